// Which tool of the present page's tool bar is open. The mouse handlers send
// presses, moves and releases to the tool it names; the tool switch closes
// whatever it names before another tool opens. GUI thread only.
#pragma once

// The values are compared across the tools' code; 1 is never used.
enum ToolModeValue : int {
    ToolNone = 0,
    ToolRecording = 2,
    ToolText = 3,
    ToolPen = 4,
    ToolMaskChooser = 5,
};

extern int toolMode;
