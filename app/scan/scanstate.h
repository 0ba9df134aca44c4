// The scan page's state that the shell shows and the frame path reads.
// Everything except scanOutlineShown and codeScanMode is used on the GUI
// thread only.
#pragma once

#include <atomic>

// -1 while the right bar is collapsed, 0 document options open, 1 code options open.
extern int scanRightBarMode;
// 1 while the frame path draws the live document outline. Read for every
// frame on the camera thread, hence atomic.
extern std::atomic<int> scanOutlineShown;
// Document scans are cut by the user's rectangle instead of the outline.
extern bool scanManualCrop;
// Scans are turned upright.
extern bool scanAutoOrientation;
// A timed automatic scan is running.
extern bool scanAutoRunning;
// 0 QR code mode, 1 barcode mode. The code reading job reads it on a pool
// thread when it picks its result, hence atomic.
extern std::atomic<int> codeScanMode;
// The scan zoom slider's previous value: the zoom moves one step per change.
extern int scanZoomSliderLast;
// The export format chosen when the running automatic scan started.
extern int scanAutoFormat;
