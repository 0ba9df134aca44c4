#include "deskew.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "printbox.h"
#include "skewdetect.h"

namespace deskew {
namespace {

// Rows of a QImage as a matrix header; the pixels stay the image's.
cv::Mat wrapRows(const QImage& page, int type)
{
    return cv::Mat(page.height(), page.width(), type, const_cast<uchar*>(page.constBits()),
                   size_t(page.bytesPerLine()));
}

}  // namespace

cv::Mat qImageToMat(const QImage& page)
{
    cv::Mat out;
    switch (page.format()) {
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
            return wrapRows(page, CV_8UC1);
        case QImage::Format_RGB32:
            cv::cvtColor(wrapRows(page, CV_8UC4), out, cv::COLOR_BGRA2BGR);
            return out;
        case QImage::Format_RGB888:
            // A converted copy, so the caller's pixels are never reordered.
            cv::cvtColor(wrapRows(page, CV_8UC3), out, cv::COLOR_RGB2BGR);
            return out;
        default:
            return out;
    }
}

QImage matToQImage(const cv::Mat& mat)
{
    if (mat.empty() || mat.depth() != CV_8U)
        return QImage();
    const int step = int(mat.step);
    switch (mat.channels()) {
        case 1:
            return QImage(mat.data, mat.cols, mat.rows, step, QImage::Format_Grayscale8).copy();
        case 3:
            return QImage(mat.data, mat.cols, mat.rows, step, QImage::Format_RGB888).rgbSwapped();
        case 4:
            return QImage(mat.data, mat.cols, mat.rows, step, QImage::Format_ARGB32).copy();
        default:
            return QImage();
    }
}

int rotateBySkew(cv::Mat src, cv::Mat& dst, float angle, cv::Rect rect)
{
    if (src.empty() || rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0)
        return -1;
    const int w = src.cols, h = src.rows;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const int newW = int(std::fabs(float(w) * c) + std::fabs(float(h) * s));
    const int newH = int(std::fabs(float(w) * s) + std::fabs(float(h) * c));

    if (rect.x + rect.width > newW)
        rect.width = newW - rect.x;
    if (rect.y + rect.height > newH)
        rect.height = newH - rect.y;
    // A cut with no area would lose the whole page: keep the unturned copy.
    if (rect.width <= 0 || rect.height <= 0)
        return -1;

    // Rotation about the page centre onto the enlarged canvas, single precision.
    const float degrees = angle * 180.0f / 3.1415926f;
    cv::Mat m;
    cv::getRotationMatrix2D(cv::Point2f(0.5f * float(w) + 0.5f, 0.5f * float(h) + 0.5f), degrees, 1.0)
        .convertTo(m, CV_32F);
    m.at<float>(0, 2) += float((newW - w) / 2);
    m.at<float>(1, 2) += float((newH - h) / 2);
    // Only the cut is warped, not the whole canvas: the canvas of a camera page
    // is tens of megabytes that would be filled and thrown away. The pixels are
    // those of the canvas up to the rounding of the sub-pixel sampling position.
    m.at<float>(0, 2) -= float(rect.x);
    m.at<float>(1, 2) -= float(rect.y);

    cv::Mat out;
    cv::warpAffine(src, out, m, rect.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    dst = out;
    return 0;
}

namespace {

// A page's own pixel rows, and the conversion that gives the detector its
// blue-green-red order. Resizing is done per channel, so converting the small
// working copy gives the same working copy as converting the whole page first.
struct PagePixels {
    cv::Mat rows;
    int toBgr = -1;  // cvtColor code into the detector's three channels
};

bool wrapPage(const QImage& page, PagePixels& out)
{
    switch (page.format()) {
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
            // The detector measures three channels: a grey page read as one
            // channel lost its page region on light desks and came back unturned.
            out = {wrapRows(page, CV_8UC1), cv::COLOR_GRAY2BGR};
            return true;
        case QImage::Format_RGB888:
            out = {wrapRows(page, CV_8UC3), cv::COLOR_RGB2BGR};
            return true;
        case QImage::Format_RGB32:
            out = {wrapRows(page, CV_8UC4), cv::COLOR_BGRA2BGR};
            return true;
        default:
            return false;
    }
}

// A QImage over the matrix's own pixels, keeping the matrix alive.
QImage adopt(const cv::Mat& m, QImage::Format format)
{
    auto* keep = new cv::Mat(m);
    return QImage(
        keep->data, keep->cols, keep->rows, int(keep->step), format, [](void* p) { delete static_cast<cv::Mat*>(p); },
        keep);
}

// The result page: one channel as Grayscale8, colour as RGB888. own says
// whether pixels already belong to the result.
QImage toResultPage(const cv::Mat& pixels, bool own)
{
    cv::Mat out;
    switch (pixels.channels()) {
        case 1:
            return adopt(own ? pixels : pixels.clone(), QImage::Format_Grayscale8);
        case 3:
            return adopt(own ? pixels : pixels.clone(), QImage::Format_RGB888);
        default:
            cv::cvtColor(pixels, out, cv::COLOR_BGRA2RGB);
            return adopt(out, QImage::Format_RGB888);
    }
}

// The turned canvas of a page of size, as rotateBySkew makes it.
cv::Rect canvasFor(cv::Size size, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return cv::Rect(0, 0, int(std::fabs(float(size.width) * c) + std::fabs(float(size.height) * s)),
                    int(std::fabs(float(size.width) * s) + std::fabs(float(size.height) * c)));
}

// The page turned by angle and cut to rect, the cut widened to hold every
// mark of print. False, and the page is best left as it is, when print lies
// well outside the region found: the region was then a brighter patch of the
// paper under uneven light, not the page, and its angle means nothing. The
// print is looked for on the working copy (s times smaller), turned alike.
bool turnKeepingPrint(const cv::Mat& rows, const cv::Mat& work, int s, float angle, const cv::Rect& rect, cv::Mat& out)
{
    const cv::Rect canvas = canvasFor(rows.size(), angle);
    cv::Rect cut = rect & canvas;
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || cut.area() <= 0)
        return false;
    const cv::Rect smallCanvas = canvasFor(work.size(), angle);
    cv::Mat turned, covered;
    if (rotateBySkew(work, turned, angle, smallCanvas) != 0 ||
        rotateBySkew(cv::Mat(work.size(), CV_8UC1, cv::Scalar(255)), covered, angle, smallCanvas) != 0)
        return false;
    const cv::Point middle((cut.x + cut.width / 2) / s, (cut.y + cut.height / 2) / s);
    const cv::Rect small = printBox(turned, covered, middle);
    if (!small.empty()) {
        // Both canvases are centred on the page, so they differ by the scale
        // up to a pixel or two of rounding.
        const cv::Rect print =
            cv::Rect(small.x * s - 2 * s, small.y * s - 2 * s, small.width * s + 4 * s, small.height * s + 4 * s) &
            canvas;
        // The region's outline runs a little inside the paper's edge.
        const int slack = std::max(8, std::min(canvas.width, canvas.height) / 25);
        const cv::Rect around(cut.x - slack, cut.y - slack, cut.width + 2 * slack, cut.height + 2 * slack);
        if ((print & around) != print)
            return false;
        cut |= print;
    }
    return rotateBySkew(rows, out, angle, cut) == 0;
}

}  // namespace

QImage deskewImage(QImage& page)
{
    if (page.isNull())
        return page;
    QImage source = page;
    PagePixels pixels;
    if (!wrapPage(source, pixels)) {
        // Pages of other formats are measured as RGB888 rather than lost.
        source = page.convertToFormat(QImage::Format_RGB888);
        wrapPage(source, pixels);
    }

    cv::Mat work;
    const int s = makeWorkingCopy(pixels.rows, work);
    if (pixels.toBgr >= 0) {
        // Into a new matrix: at full scale the working copy is the page's own rows.
        cv::Mat bgr;
        cv::cvtColor(work, bgr, pixels.toBgr);
        work = bgr;
    }

    float angles[10] = {};
    SkewCorner corners[40] = {};
    cv::Rect rects[10] = {};
    cv::Mat straight;
    if (detectOnWorkingCopy(work, s, pixels.rows.size(), angles, corners, rects) == 0 &&
        turnKeepingPrint(pixels.rows, work, s, angles[0], rects[0], straight)) {
        page = toResultPage(straight, true);
    } else {
        page = toResultPage(pixels.rows, false);
    }
    return page;
}

}  // namespace deskew
