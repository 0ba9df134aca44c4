// The live picture's geometry rules, kept apart from the window so they can
// be checked on their own: the proportion test that the page switch, the
// quarter turns and the resolution change share, reading a resolution entry,
// the sizes the display widget takes when the picture is fitted, turned or
// zoomed, and the zoom's step law.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace viewfit {

// A picture counts as 4:3 when (width / 4) * 3 == height in integer
// arithmetic; everything else is shown as 16:9.
bool isFourThree(QSize picture);
// The same test on a size that may be lying (taller than wide).
bool isFourThreeEitherWay(QSize size);
// (4, 3) or (16, 9).
QSize ratioOf(bool fourThree);

// A resolution entry "w x h" (blanks around the numbers ignored); an empty
// size when the text is not one.
QSize parseResolution(const QString& entry);

// The list position a stored index stands for: clamped into 0..count-1.
// Only meaningful for a list with entries.
int clampedIndex(int index, int count);

// The unzoomed display size on a screen of the given height: the full
// height, the width by the picture's proportion, upright at 0 and 180
// degrees, lying at 90 and 270.
QSize fittedViewSize(bool fourThree, int rotateAngle, int screenHeight);

// A rectangle of that size centred on the screen (integer halves truncated
// toward zero, so negative offsets when it is larger than the screen).
QRect centredOnScreen(QSize size, int screenWidth, int screenHeight);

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
