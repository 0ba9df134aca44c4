/*
 * Builds the finished page from a camera frame: makePage cuts it out along its outline, turns it
 * upright and sets its print resolution, in that order. The cutting and turning steps are
 * optional, and when one fails the picture goes on as it was. cutToSelection stands apart and
 * crops a page to a rectangle drawn in a view.
 */
#include "scanpage.h"

#include <QTransform>

#include <vector>

#include "jobimage.h"
#include "logger.h"
#include "papersize.h"
#include "salvune.h"
#include "tilvorn.h"

namespace scanpage {

QImage cutToSelection(const QImage& page, const QRect& selection, int viewWidth)
{
    if (selection.isNull() || viewWidth <= 0 || page.isNull())
        return page;
    // View to page pixels: a 3000-pixel page in a 1000-pixel view gives 3, so a selection at 100,
    // 50 starts at 300, 150.
    const float f = float(page.width()) / float(viewWidth);
    const QRect cut(int(selection.x() * f), int(selection.y() * f), int(selection.width() * f),
                    int(selection.height() * f));
    // A rectangle reaching past the picture keeps only what lies on it.
    const QRect onPage = cut.intersected(page.rect());
    return onPage.isEmpty() ? page : page.copy(onPage);
}

QImage rectifyByOutline(void* outlineHandle, const QImage& frame)
{
    if (!outlineHandle || frame.isNull())
        return QImage();
    const QImage rgb = frame.format() == QImage::Format_RGB888 ? frame : frame.convertToFormat(QImage::Format_RGB888);
    // Room for a page as large as the frame with unpadded rows; the size reported back is checked
    // against it.
    const size_t capacity = size_t(rgb.width()) * size_t(rgb.height()) * 3;
    std::vector<unsigned char> buffer(capacity);
    int outWidth = 0, outHeight = 0, outChannels = 0, outStride = 0, reserved = 0;
    const RectifyResult result =
        U2NetP_DetectAndRectify(outlineHandle, rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()),
                                buffer.data(), &outWidth, &outHeight, &outChannels, &outStride, 1, &reserved);
    if (!result.found)
        return QImage();
    // Read only what the buffer really holds.
    if (outWidth <= 0 || outHeight <= 0 || outStride < outWidth * 3 ||
        size_t(outStride) * size_t(outHeight) > capacity) {
        LOGW("outline layer reported a page of %dx%d, row %d, beyond its buffer", outWidth, outHeight, outStride);
        return QImage();
    }
    // The QImage only borrows the buffer, which goes on return, so the copy must own its pixels.
    return QImage(buffer.data(), outWidth, outHeight, outStride, QImage::Format_RGB888).copy();
}

int uprightTurnFor(int answer)
{
    switch (answer) {
        case 1:
            return 270;
        case 2:
            return 180;
        case 3:
            return 90;
        default:
            return 0;
    }
}

// The detector reads from a path, so the temporary file has to live until it has answered. If it
// cannot be written, the page stays unturned.
QImage turnUpright(const QImage& page)
{
    JobTempImage file;
    if (!file.write(page))
        return page;
    const int turn = uprightTurnFor(detect_orientation(file.nativePath().toStdString()));
    // Quarter turns move pixels exactly: no smoothing.
    return turn == 0 ? page : page.transformed(QTransform().rotate(turn));
}

QImage makePage(const PageRequest& request)
{
    if (request.frame.isNull())
        return QImage();
    QImage page = request.frame;
    bool sheet = false;  // the page is a sheet of paper cut out along its outline
    if (request.rectify) {
        const QImage document = rectifyByOutline(request.outlineHandle, request.frame);
        if (!document.isNull()) {
            page = document;
            sheet = true;
        }
    }
    if (request.orientation)
        page = turnUpright(page);
    // The page is measured after turning, so a sheet turned sideways prints as landscape. Without
    // an outline, a 1920-pixel field makes each pixel 297 / 1920, about 0.155 mm.
    const QSize field = request.field.isEmpty() ? request.frame.size() : request.field;
    return papersize::printedAt(
        page, sheet ? papersize::sheetFor(page.size()) : papersize::fieldShareFor(page.size(), field));
}

}  // namespace scanpage
