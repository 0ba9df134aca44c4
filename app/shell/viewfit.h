// How the live view and the scan view take the picture's proportion: the
// pages know two shapes, 4:3 and 16:9, and size their views by them.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace viewfit {

// 4:3 in either orientation: the shorter side is three quarters of the
// longer one, the quarter rounded down. Everything else counts as 16:9.
bool isFourThree(QSize picture);

// A resolution list entry, "1280 x 720", as a size; invalid when it is not one.
QSize parseResolution(const QString& entry);

// The entry at a stored index of the camera's list, the index clamped to the
// list; an invalid size when the list is empty.
QSize resolutionAt(const QStringList& list, int index);

// The size of the picture a page shows: the frame being delivered while that
// page is shown, else the mode the open camera streams for the page (its
// stored index clamped to the list); invalid when neither is known.
QSize pagePictureSize(bool pageShown, QSize frame, bool cameraOpen, const QStringList& resolutions,
                      int storedIndex);

// The live view's unzoomed place: the full screen height, the width of the
// shape, centred across (a negative x when wider than the screen).
QRect liveViewRect(int screenWidth, int screenHeight, bool fourThree);

}  // namespace viewfit
