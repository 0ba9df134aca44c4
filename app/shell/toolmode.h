// Which tool of the present page's tool bar is open. One tool is open at a
// time; fn_changeToolBarStatus closes whichever it is. The values are fixed:
// the mouse handling routes presses and moves by them, and 1 is never used.
#pragma once

enum ToolModeValue : int {
    ToolModeNone = 0,
    ToolModeRecording = 2,    // the recording bar
    ToolModeText = 3,
    ToolModePen = 4,
    ToolModeMaskChooser = 5,
};

extern int toolMode;  // GUI thread only
