// How the live picture is turned, mirrored and zoomed. Written on the GUI
// thread under the window's frameMutex and read by the frame path under it.
#pragma once

class LiveViewState {
public:
    int rotateAngle() const { return rotateAngle_; }  // 0, 90, 180 or 270
    void setRotateAngle(int angle) { rotateAngle_ = angle; }
    bool mirrorHor() const { return mirrorHor_; }
    void setMirrorHor(bool on) { mirrorHor_ = on; }
    bool mirrorVer() const { return mirrorVer_; }
    void setMirrorVer(bool on) { mirrorVer_ = on; }
    // The live zoom slider's previous value: each change moves the zoom one
    // step up or down from it.
    int zoomSliderLast() const { return zoomSliderLast_; }
    void setZoomSliderLast(int value) { zoomSliderLast_ = value; }

    // Back to the start: upright, unmirrored, slider at 1.
    void reset() { *this = LiveViewState(); }

private:
    int rotateAngle_ = 0;
    bool mirrorHor_ = false;
    bool mirrorVer_ = false;
    int zoomSliderLast_ = 1;
};

// The program's one live view state.
LiveViewState& liveView();
