// Camera access layer. Every call names device 0; all calls but the frame
// callback come from the GUI thread.
#pragma once

extern "C" {

// Frame callback: bgr pixels, 3 bytes a pixel, rows of exactly width * 3
// bytes, bottom row first; valid only during the call, which runs on the
// layer's capture thread.
typedef void (*DorvixVideoCallback)(unsigned char* bgr, int unused, int width, int height);

int eInitLib();
int eGetCameraCount();
int eOpenCamera(int device, int flags);
int eSetResolution(int device, int index);
int hSetVideoCB(int device, DorvixVideoCallback callback);
int eCloseCamera(int device);
int eGetResCount(int device);
int eGetResWidth(int device, int index);
int eGetResHeight(int device, int index);
const char* eGetCameraVID(int device);
const char* eGetCameraPID(int device);
// property 1 exposure (flag 1 automatic, flag 0 manual -13..-1); property 7 focus.
int eSetCameraProp(int device, int value, int property, int flag);
// property 1 brightness, 2 contrast, 3 saturation.
int eSetVideoProcAmp(int device, int property, int value, int flag);

}
