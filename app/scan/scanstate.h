// The scan page's state that the shell shows and the frame path reads.
// Everything except scanOutlineShown and codeScanMode is used on the GUI
// thread only.
#pragma once

#include <atomic>

class ScanPageState {
public:
    // -1 while the right bar is collapsed, 0 document options open, 1 code
    // options open.
    int scanRightBarMode() const { return scanRightBarMode_; }
    void setScanRightBarMode(int mode) { scanRightBarMode_ = mode; }
    // 1 while the frame path draws the live document outline. Read for every
    // frame on the camera thread, hence atomic.
    int scanOutlineShown() const { return scanOutlineShown_.load(); }
    void setScanOutlineShown(int shown) { scanOutlineShown_.store(shown); }
    // Document scans are cut by the user's rectangle instead of the outline.
    bool scanManualCrop() const { return scanManualCrop_; }
    void setScanManualCrop(bool on) { scanManualCrop_ = on; }
    // Scans are turned upright.
    bool scanAutoOrientation() const { return scanAutoOrientation_; }
    void setScanAutoOrientation(bool on) { scanAutoOrientation_ = on; }
    // A timed automatic scan is running.
    bool scanAutoRunning() const { return scanAutoRunning_; }
    void setScanAutoRunning(bool on) { scanAutoRunning_ = on; }
    // 0 QR code mode, 1 barcode mode. The code reading job reads it on a pool
    // thread when it picks its result, hence atomic.
    int codeScanMode() const { return codeScanMode_.load(); }
    void setCodeScanMode(int mode) { codeScanMode_.store(mode); }
    // The mode itself, for the code reading job to read when it picks.
    const std::atomic<int>& codeScanModeForJob() const { return codeScanMode_; }
    // The scan zoom slider's previous value: the zoom moves one step per
    // change.
    int scanZoomSliderLast() const { return scanZoomSliderLast_; }
    void setScanZoomSliderLast(int value) { scanZoomSliderLast_ = value; }
    // The export format chosen when the running automatic scan started.
    int scanAutoFormat() const { return scanAutoFormat_; }
    void setScanAutoFormat(int format) { scanAutoFormat_ = format; }

    // Back to the start: bar collapsed, no outline, QR code mode, nothing
    // running.
    void reset();

private:
    int scanRightBarMode_ = -1;
    std::atomic<int> scanOutlineShown_{0};
    bool scanManualCrop_ = false;
    bool scanAutoOrientation_ = false;
    bool scanAutoRunning_ = false;
    std::atomic<int> codeScanMode_{0};
    int scanZoomSliderLast_ = 1;
    int scanAutoFormat_ = 0;
};

// The program's one scan page state.
ScanPageState& scanPage();
