// Document outline layer: finds a page in a frame, for the live overlay and
// for the scan's perspective rectification. Calls on one handle may overlap.
#pragma once

extern "C" {

// Only the first byte is read by callers: non-zero means a page was found.
struct RectifyResult {
    unsigned char found;
    unsigned char reserved[263];
};
static_assert(sizeof(RectifyResult) == 264, "RectifyResult is a 264-byte record");

void* U2NetP_Create(int threads);

// out must hold width * height * 3 bytes; the rectified page never exceeds it.
RectifyResult U2NetP_DetectAndRectify(void* handle, const unsigned char* rgb, int width, int height, int channels,
                                      int stride, unsigned char* out, int* outWidth, int* outHeight, int* outChannels,
                                      int* outStride, int flag, int* reserved);

// vertices receives x0,y0 .. x3,y3, the corners in order around the page.
RectifyResult U2NetP_DetectVertices(void* handle, const unsigned char* rgb, int width, int height, int channels,
                                    int stride, int flag, int* vertices);
}
