// How the live picture is turned, mirrored and zoomed. Written on the GUI
// thread under the window's frameMutex and read by the frame path under it.
#pragma once

extern int rotateAngle;  // 0, 90, 180 or 270
extern bool mirrorHor;
extern bool mirrorVer;
// The live zoom slider's previous value: each change moves the zoom one
// step up or down from it.
extern int zoomSliderLast;
