// Text recognition engine used by read-aloud.
#pragma once

extern "C" {

struct OcrOptions {
    unsigned char reserved[28];
};
static_assert(sizeof(OcrOptions) == 28, "OcrOptions is a 28-byte block");

void* OcrInit(const char* detModel, const char* clsModel, const char* recModel, const char* keysFile, int threads);
// Non-zero on success; folder ends with '/'.
unsigned char OcrDetect(void* handle, const char* folder, const char* fileName, const OcrOptions* options);
// Bytes the recognised text needs, its terminating NUL included.
int OcrGetLen(void* handle);
// Writes at most size bytes, always NUL-terminated.
void OcrGetResult(void* handle, char* buffer, int size);
}
