// Which tool of the present page's tool bar is open. Every tool, the mouse
// dispatch and the page switches compare against these values, so they
// never change; 1 is never used.
#pragma once

enum ToolModeValue {
    ToolNone = 0,
    ToolRecording = 2,
    ToolText = 3,
    ToolPen = 4,
    ToolMask = 5,
};

extern int toolMode;  // 0 at start; GUI thread only

// How a tool bar button shows its tool open or closed.
inline constexpr char kToolButtonOpenStyle[] =
    "background-color:#0096D6;border:1px solid #0096D6;border-radius:8px";
inline constexpr char kToolButtonClosedStyle[] =
    "background-color:#231F20;border:1px solid #231F20;border-radius:8px";
