// One scanned page from one camera frame: the document cut out along its
// outline and rectified (or the user's rectangle of the frame), turned
// upright when asked, and carrying the resolution at which it prints on its
// paper (papersize.h). Touches no widget and no shared state, so it runs on
// a pool thread while the live picture goes on.
#pragma once

#include <QImage>
#include <QRect>

namespace scanpage {

// The user's rectangle, drawn on a view viewWidth pixels wide, cut out of
// the page. One factor, page width / view width, serves both axes. Without
// a rectangle, or when nothing of it lies on the page, the page as it is.
QImage cutToSelection(const QImage& page, const QRect& selection, int viewWidth);

// The document the outline layer finds in the frame, rectified, as a picture
// of its own; a null image when it finds none.
QImage rectifyByOutline(void* outlineHandle, const QImage& frame);

// The clockwise turn (0, 90, 180 or 270 degrees) that brings a page upright,
// for the orientation layer's answer: quarter turns clockwise by which the
// page lies turned. Anything but 1, 2 or 3 means no turn.
int uprightTurnFor(int answer);

// The page turned upright as the orientation layer sees it, or unturned when
// it cannot tell.
QImage turnUpright(const QImage& page);

struct PageRequest {
    QImage frame;                   // a deep copy of the camera frame, or the user's cut of it
    bool rectify = false;           // look for the document's outline
    void* outlineHandle = nullptr;  // the outline layer's handle
    bool orientation = false;       // turn the page upright
    QSize field;                    // the camera frame's size; empty: the frame's own
};

// The page, or a null image when there is no frame to make it from.
QImage makePage(const PageRequest& request);

}  // namespace scanpage
