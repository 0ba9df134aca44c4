// Recorder layer: camera video fed frame by frame, the screen by itself,
// the audio input list, and image-to-PDF. Paths are 8-bit file-system names.
#pragma once

#include <string>

// Results of the start and stop calls. A failed start leaves no file
// behind, and so does a recording whose file could not be written whole.
enum MovrelStatus {
    MOVREL_OK = 0,
    MOVREL_BUSY = -1,          // a recording of this kind already runs
    MOVREL_BAD_ARGUMENT = -2,  // size, rate or path unusable
    MOVREL_PATH_UNWRITABLE = -3,
    MOVREL_ENCODER_FAILED = -4,  // the video or sound encoder would not open
    MOVREL_NO_SCREEN = -5,       // screen capture without a GUI application
    MOVREL_DISK_FULL = -6,       // the file's disk filled up while recording
    MOVREL_WRITE_FAILED = -7,    // writing the file failed otherwise
    MOVREL_NOT_RECORDING = -8,   // a stop with no recording running
    MOVREL_NO_FRAMES = -9,       // not a single picture arrived: nothing kept
    MOVREL_FILE_GONE = -10,      // the path no longer names the file written (moved or deleted)
};

extern "C" {

int Movrel_VideoCap_start(int width, int height, int fps, int audioIndex, int quality, const char* path);
// Upright BGR at the recording's size; called on the camera thread.
void Movrel_VideoCap_writrDate(unsigned char* bgr, int unused1, int unused2, int unused3);
// Upright BGR described by its real size and row length; a size other than
// the recording's is fitted into it. Same thread rules as writrDate.
void Movrel_VideoCap_writeFrame(const unsigned char* bgr, int width, int height, int bytesPerLine);
void Movrel_VideoCap_pause();
void Movrel_VideoCap_resume();
void Movrel_VideoCap_mute();
void Movrel_VideoCap_unmute();
// Ends the recording and completes its file: MOVREL_OK only for a whole file
// that its path still names.
int Movrel_VideoCap_stop();
// Any thread. MOVREL_OK while the recording's file is being written, why
// writing failed once it has, MOVREL_NOT_RECORDING when none runs.
int Movrel_VideoCap_status();

// Call from the GUI thread: the screen is grabbed there.
int Movrel_ScreenCap_start(int screenWidth, int screenHeight, int fps, int audioIndex, int quality, const char* path);
void Movrel_ScreenCap_pause();
void Movrel_ScreenCap_resume();
void Movrel_ScreenCap_mute();
void Movrel_ScreenCap_unmute();
int Movrel_ScreenCap_stop();
int Movrel_ScreenCap_status();

void Movrel_Audio_init();
int Movrel_Audio_Count();
void Movrel_Audio_uninit();

// One PDF page holding the picture, the size the picture prints at by the
// resolution its file carries. False when nothing was written.
bool Movrel_PDF(const char* imagePath, const char* pdfPath);
}

std::string Movrel_Audio_getName(int index);
