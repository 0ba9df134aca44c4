// Camera access layer. Every call names device 0; all calls but the frame
// callback come from the GUI thread.
//
// Identifier texts: eGetCameraPID yields the USB vendor id ("e3a9" for the
// maker's cameras) and eGetCameraVID the product id, both as lower-case hex.
// The names are the other way round from their meaning; the program compares
// them that way.
#pragma once

#include <string>
#include <vector>

#if defined(DORVIX_BUILD)
#define DORVIX_API __attribute__((visibility("default")))
#else
#define DORVIX_API
#endif

extern "C" {

// Frame callback: bgr pixels, 3 bytes a pixel, rows of exactly width * 3
// bytes, bottom row first; valid only during the call, which runs on the
// layer's capture thread. Never call eCloseCamera from inside it. A stream
// that ends by itself (the camera went away) calls it once more with a null
// bgr and zero sizes; no frame of that stream follows.
typedef void (*DorvixVideoCallback)(unsigned char* bgr, int unused, int width, int height);

// Re-reads the list of cameras.
DORVIX_API int eInitLib();
// The number of the maker's cameras plugged in now (read afresh each call).
DORVIX_API int eGetCameraCount();
// Opens camera 0 at its first mode; 0 on success, -1 when there is none.
DORVIX_API int eOpenCamera(int device, int flags);
// Selects a mode of the open camera; an index outside the list is clamped.
DORVIX_API int eSetResolution(int device, int index);
// Registers the callback and starts the capture thread (null stops it).
DORVIX_API int hSetVideoCB(int device, DorvixVideoCallback callback);
// Stops and joins the capture thread and closes the camera; safe to repeat.
DORVIX_API int eCloseCamera(int device);
// Modes of the open camera, in a stable order; 0 modes when none is open.
DORVIX_API int eGetResCount(int device);
DORVIX_API int eGetResWidth(int device, int index);
DORVIX_API int eGetResHeight(int device, int index);
// Never null; empty when there is no camera.
DORVIX_API const char* eGetCameraVID(int device);
DORVIX_API const char* eGetCameraPID(int device);
// property 1 exposure (flag 1 automatic, flag 0 manual -13..-1, read as
// log2 seconds); property 7 focus (flag 0 then flag 1 focuses once).
DORVIX_API int eSetCameraProp(int device, int value, int property, int flag);
// property 1 brightness (-64..64), 2 contrast (32..96), 3 saturation
// (64..192), mapped onto the camera's own range.
DORVIX_API int eSetVideoProcAmp(int device, int property, int value, int flag);
}

// Every camera the system lists now, one name each, in the form
// "usb-<vendor>-<product>:/dev/videoN" (vendor and product as lower-case
// hex; "platform:/dev/videoN" when not on USB). Same source as
// eGetCameraCount, so the hot-plug check can count the names holding "e3a9".
DORVIX_API std::vector<std::string> dorvixDeviceNames();
