// The live frame path's work on one camera frame, kept apart from the window
// so it can be run and checked on its own: the two copies the window keeps,
// the halving on the scan page, the live document outline, the turn and the
// mirror. Also the gate that turns the camera thread's many repaint wishes
// into at most one pending repaint on the GUI thread.
#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>

namespace liveframe {

// How the latest frame is to be shown, as read for one frame.
struct FrameView {
    bool scanPage = false;  // the scan page is showing: the shown copy is halved
    bool outline = false;   // draw the live document outline into the shown copy
    int rotateAngle = 0;    // 0, 90, 180 or 270
    bool mirrorHor = false;
    bool mirrorVer = false;
};

using Corners = std::array<int, 8>;  // x0, y0 .. x3, y3 around the page

// The shown copy on the scan page: integer halves of both sides.
QImage halved(const QImage& frame);

// Asks the outline layer for the page in an RGB888 frame, handing it the
// frame's real row length. False when no page was found (or the frame is
// empty or of another format).
bool detectOutline(void* cropHandle, const QImage& frame, Corners& corners);

// Draws the four sides 0-1, 1-2, 2-3, 3-0 in red, 5 pixels wide.
void drawOutline(QImage& frame, const Corners& corners);

// A frame turned by a quarter-turn multiple, then mirrored.
QImage turnedAndMirrored(const QImage& frame, int rotateAngle, bool mirrorHor, bool mirrorVer);

// One frame's whole work: display gets the shown copy, in the window's own
// 32-bit format so that painting it converts nothing, raw a deep copy of
// the full frame; both are turned and mirrored alike, and the outline (when
// asked for and found) is drawn into display before the turn, so it turns
// with the picture.
void processFrame(const QImage& frame, const FrameView& view, void* cropHandle, QImage& display, QImage& raw);

// Coalesces repaint requests from any thread into one queued update() of
// the widget on its own thread; a request made while one is pending adds
// nothing. A request after the widget is gone does nothing.
class RepaintGate {
public:
    void request(QWidget* widget);
    // Work that follows each new frame on the widget's thread, run just
    // before the update (child widgets fed from the frame are refreshed
    // here, never from inside the paint). Set before frames arrive.
    void setBeforeUpdate(std::function<void()> work) { beforeUpdate_ = std::move(work); }
    // Whether the widget shows the new frame at all; when it does not (a
    // page without the live picture), no update is made. Asked on the
    // widget's thread after the work above. Unset: always.
    void setShowsFrame(std::function<bool()> shows) { showsFrame_ = std::move(shows); }

private:
    std::atomic<bool> pending_{false};
    std::function<void()> beforeUpdate_;
    std::function<bool()> showsFrame_;
};

}  // namespace liveframe
