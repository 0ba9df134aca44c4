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

// How a tool bar button shows its tool open or closed.
inline constexpr char kToolButtonOpenStyle[] = "background-color:#0096D6;border:1px solid #0096D6;border-radius:8px";
inline constexpr char kToolButtonClosedStyle[] = "background-color:#231F20;border:1px solid #231F20;border-radius:8px";
