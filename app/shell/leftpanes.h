// The left side bar's floating panes by number: 0 zoom, 1 rotate, 2 mirror,
// 3 image adjustment. Whether one is open is kept in a dynamic bool
// property of side_left_bar, which the snapshot also reads to hide the open
// pane while it grabs the screen.
#pragma once

inline constexpr int kLeftPaneCount = 4;
inline constexpr const char* kLeftPaneProperty[kLeftPaneCount] = {"h_zoom", "h_rotate", "h_mirror", "h_attribute"};

// The pane buttons' looks: at rest, with their pane open, and as the page
// and mode switches and the hiding of the bars leave them (rounder).
inline constexpr const char kPaneButtonIdle[] =
    "QToolButton:enabled{background-color:#000;border:1px solid #000;border-radius:8px;}"
    "QToolButton:disabled{background-color:#858383;border:1px solid #858383;border-radius:8px;}";
inline constexpr const char kPaneButtonOpen[] =
    "QToolButton:enabled{background-color:#0096D6;border:1px solid #0096D6;border-radius:8px;}"
    "QToolButton:disabled{background-color:#858383;border:1px solid #858383;border-radius:8px;}";
inline constexpr const char kPaneButtonRound[] =
    "QToolButton:enabled{background-color:#000;border:1px solid #000;border-radius:24px;}"
    "QToolButton:disabled{background-color:#858383;border:1px solid #858383;border-radius:24px;}";
