// How the live view and the scan view take the picture's proportion, and
// the live view's turns and zoom: the pages know two shapes, 4:3 and 16:9,
// and size their views by them. Kept apart from the window so the rules can
// be checked on their own.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace viewfit {

// 4:3 in either orientation: the shorter side is three quarters of the
// longer one, the quarter rounded down. Everything else counts as 16:9.
bool isFourThree(QSize picture);
// (4, 3) or (16, 9).
QSize ratioOf(bool fourThree);

// A resolution list entry, "1280 x 720", as a size; invalid when it is not one.
QSize parseResolution(const QString& entry);

// The list position a stored index stands for: clamped into the list, so an
// index written for a camera with more modes means the last one. Only
// meaningful for a list with entries.
int clampedIndex(int index, int count);

// The entry at a stored index of the camera's list, the index clamped to the
// list; an invalid size when the list is empty.
QSize resolutionAt(const QStringList& list, int index);

// The size of the picture a page shows: the frame being delivered while that
// page is shown, else the mode the open camera streams for the page (its
// stored index clamped to the list); invalid when neither is known.
QSize pagePictureSize(bool pageShown, QSize frame, bool cameraOpen, const QStringList& resolutions, int storedIndex);

// The live view's unzoomed size: the full screen height, the width of the
// shape, upright at 0 and 180 degrees, lying at 90 and 270.
QSize fittedViewSize(bool fourThree, int rotateAngle, int screenHeight);

// A rectangle of that size centred on the screen (integer halves truncated
// toward zero, so negative offsets when it is larger than the screen).
QRect centredOnScreen(QSize size, int screenWidth, int screenHeight);

// The live view's unzoomed place, upright: the full screen height, the width
// of the shape, centred across (a negative x when wider than the screen).
QRect liveViewRect(int screenWidth, int screenHeight, bool fourThree);

// Zoom steps: step 50 is 100 percent, each step above multiplies by 1.05.
constexpr int kZoomStepAtMin = 50;  // slider at 1
constexpr int kZoomStepAtMax = 70;  // slider at 20

// 100 x 1.05^(step - 50), computed as the repeated single-precision product
// the stored step law was made with, truncated: 51 gives 104, not 105.
int zoomStepToPercent(int step);

// The step a slider change leads to: the ends are fixed, every other change
// moves one step up or down, however far the slider jumped.
int nextZoomStep(int value, int lastValue, int step);

struct Zoom {
    int step;
    int percent;
};
// A step whose percent falls below 100 is raised to the first step that
// reaches it, and the percent is then exactly 100: the picture never
// shrinks below its fitted size. Steps at or above 100 percent stay.
Zoom raisedZoom(int step);

// A base size scaled by percent / 100 in single precision, truncated.
QSize zoomedSize(QSize base, int percent);

}  // namespace viewfit
