// The left side bar's floating panes by number: 0 zoom, 1 rotate, 2 mirror,
// 3 image adjustment. Whether one is open is kept in a dynamic bool
// property of side_left_bar, which the snapshot also reads to hide the open
// pane while it grabs the screen.
#pragma once

inline constexpr int kLeftPaneCount = 4;
inline constexpr const char* kLeftPaneProperty[kLeftPaneCount] = {"h_zoom", "h_rotate", "h_mirror", "h_attribute"};
