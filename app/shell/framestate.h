// How the live picture is turned and mirrored. Written on the GUI thread
// under the window's frameMutex and read by the frame path under it.
#pragma once

extern int rotateAngle;  // 0, 90, 180 or 270
extern bool mirrorHor;
extern bool mirrorVer;
