// Skew correction: image conversions, the turn and cut, and what comes back
// when no page region is found.

#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "deskew.h"
#include "deskew_pages.h"

namespace {

// The same seed gives the same pixels on every run. The colours are always made in RGB32 and
// converted last, so images asked for in different formats start from the same colours.
QImage randomImage(int w, int h, QImage::Format format, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 x = seed;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            // The unsigned product wraps modulo 2^32, which the generator relies on. Shifting by 8
            // drops the lowest bits, the least random ones of such a generator, and leaves 24 bits
            // for red, green and blue under an opaque alpha.
            x = x * 1664525u + 1013904223u;
            img.setPixel(i, y, 0xff000000u | (x >> 8));
        }
    return img.convertToFormat(format);
}

// Compares colours through pixel(), so row padding plays no part. The size check comes first
// because pixel() must not be asked for coordinates outside an image.
bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Pages 3 pixels wide never hold a page region, so they come back unturned.
TEST(SkewCorrection, PageWithoutRegionComesBackConverted)
{
    struct Case {
        const char* name;
        QImage::Format in;
        QImage::Format out;
    };
    const Case cases[] = {
        {"RGB888 stays", QImage::Format_RGB888, QImage::Format_RGB888},
        {"RGB32 becomes RGB888", QImage::Format_RGB32, QImage::Format_RGB888},
        {"Grayscale8 stays", QImage::Format_Grayscale8, QImage::Format_Grayscale8},
        // Formats the conversion table lacks are not lost as a null page.
        {"ARGB32 becomes RGB888", QImage::Format_ARGB32, QImage::Format_RGB888},
        {"RGBA8888 becomes RGB888", QImage::Format_RGBA8888, QImage::Format_RGB888},
        {"RGB16 becomes RGB888", QImage::Format_RGB16, QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage original = randomImage(3, 40, c.in, 7);
        // deskewImage takes its argument by non-const reference and may replace it, so the
        // untouched original is kept for the comparison below.
        QImage page = original;
        const QImage out = deskew::deskewImage(page);
        EXPECT_EQ(out.format(), c.out);
        // The expected pixels go through Qt's own conversion, so precision already lost in a
        // format such as RGB16 does not count as a difference.
        EXPECT_TRUE(samePixels(out, original.convertToFormat(c.out)));
        // The result is also left in the argument. QImage equality includes the format, so an
        // RGB32 page must itself have become RGB888.
        EXPECT_EQ(page, out);
    }

    // Indexed8: the colour-table indices come back as grey values.
    QImage indexed(3, 40, QImage::Format_Indexed8);
    // As colours these entries would turn into greys 87, 127 and 39. Reading back 2 at (2, 0) and
    // 1 at (0, 1) therefore shows that the index (x + y) % 3 was kept and the table ignored.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 3; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    QImage page = indexed;
    const QImage out = deskew::deskewImage(page);
    ASSERT_EQ(out.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(out.pixel(2, 0)), 2);
    EXPECT_EQ(qGray(out.pixel(0, 1)), 1);

    QImage null;
    EXPECT_TRUE(deskew::deskewImage(null).isNull());
}

// The caller's other copies of the page never see a channel swap.
TEST(SkewCorrection, CallersCopiesAreNotTouched)
{
    using namespace deskewtest;
    const QImage paper = renderPaper(QSize(400, 520), {"Liberation Serif", 13, false, 1, true});
    const QImage scene = placeOnDesk(paper, QSize(900, 700), QColor(70, 72, 75), 9.0);
    // A deep copy is needed here: a plain assignment would share the pixels with scene and change
    // along with them if they were written in place.
    const QImage before = scene.copy();
    QImage page = scene;  // shares pixels with scene
    const QImage out = deskew::deskewImage(page);
    // A changed size shows that the page really was turned or cut. Without this check, a call that
    // did nothing would pass the next one.
    EXPECT_NE(out.size(), scene.size());
    EXPECT_EQ(scene, before);
}

// A grey page is straightened like a colour one, and stays grey; on the
// lighter desks it used to come back unturned.
TEST(SkewCorrection, GreyPageIsStraightenedToo)
{
    using namespace deskewtest;
    const QImage paper = renderPaper(QSize(400, 520), {"Liberation Serif", 13, false, 1, true});
    for (const QColor& desk : {QColor(70, 72, 75), QColor(130, 125, 120), QColor(190, 185, 180)}) {
        for (const double degrees : {-21.0, 9.0}) {
            SCOPED_TRACE("desk " + std::to_string(desk.red()) + " at " + std::to_string(degrees));
            const QImage scene = placeOnDesk(paper, QSize(900, 700), desk, degrees);
            QImage colour = scene.convertToFormat(QImage::Format_RGB888);
            QImage grey = scene.convertToFormat(QImage::Format_Grayscale8);
            const QImage colourOut = deskew::deskewImage(colour);
            const QImage greyOut = deskew::deskewImage(grey);
            ASSERT_EQ(greyOut.format(), QImage::Format_Grayscale8);
            EXPECT_NEAR(greyOut.width(), colourOut.width(), 3);
            EXPECT_NEAR(greyOut.height(), colourOut.height(), 3);
            // The range is widened from the default 3 degrees because a page left at -21 would lie
            // outside it, and the search could then report a meaningless angle near 0.
            EXPECT_NEAR(textLineAngle(greyOut, 25.0), 0.0, 0.2);
        }
    }
}

TEST(SkewCorrection, TurnAndCut)
{
    cv::Mat src(600, 1000, CV_8UC3);
    cv::RNG(3).fill(src, cv::RNG::UNIFORM, 0, 256);
    // A small matrix with its own size and colour, so that any write to dst by a failing call
    // shows up.
    const cv::Mat kept(5, 5, CV_8UC3, cv::Scalar(1, 2, 3));

    struct Case {
        const char* name;
        float angle;
        cv::Rect rect;
        int rc;
        cv::Size size;  // of dst after the call
    };
    // At 0.1 rad the canvas is trunc(995.0 + 59.9) = 1054 by trunc(99.8 + 597.0) = 696. A cut
    // starting at (1000, 600) thus keeps 1054 - 1000 = 54 columns and 696 - 600 = 96 rows, while
    // one starting at x = 2000 has nothing left.
    const Case cases[] = {
        {"level: only cut", 0.0f, {10, 20, 30, 40}, 0, {30, 40}},
        // trunc(1000 cos 0.1 + 600 sin 0.1) x trunc(1000 sin 0.1 + 600 cos 0.1)
        {"canvas at 0.1 rad", 0.1f, {0, 0, 5000, 5000}, 0, {1054, 696}},
        {"rect beyond the canvas is shortened", 0.1f, {1000, 600, 500, 500}, 0, {54, 96}},
        {"negative x", 0.1f, {-1, 0, 10, 10}, -1, {5, 5}},
        {"negative height", 0.1f, {0, 0, 10, -1}, -1, {5, 5}},
        {"cut without area keeps the page", 0.1f, {2000, 0, 10, 10}, -1, {5, 5}},
        {"zero width", 0.0f, {10, 10, 0, 10}, -1, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own clone, since copying a cv::Mat only shares the pixels of kept.
        cv::Mat dst = kept.clone();
        EXPECT_EQ(deskew::rotateBySkew(src, dst, c.angle, c.rect), c.rc);
        EXPECT_EQ(dst.size(), c.size);
        if (c.rc != 0) {
            // countNonZero accepts one channel only, so the three-channel comparison mask is first
            // viewed as 5 rows of 15 values.
            EXPECT_EQ(cv::countNonZero(cv::Mat(dst != kept).reshape(1)), 0);
        }
    }

    cv::Mat dst;
    ASSERT_EQ(deskew::rotateBySkew(src, dst, 0.0f, {10, 20, 30, 40}), 0);
    EXPECT_EQ(cv::countNonZero(cv::Mat(dst != src(cv::Rect(10, 20, 30, 40))).reshape(1)), 0);
    EXPECT_EQ(deskew::rotateBySkew(cv::Mat(), dst, 0.0f, {0, 0, 1, 1}), -1);
}

// Only the cut is warped; it must match the cut of the whole turned canvas
// apart from the rounding of the sub-pixel sampling position.
TEST(SkewCorrection, CutMatchesTheTurnedCanvas)
{
    cv::Mat src(600, 1000, CV_8UC3);
    cv::RNG(5).fill(src, cv::RNG::UNIFORM, 0, 256);
    // Smoothing brings neighbouring pixels close together, so a tiny shift in sampling position
    // changes a value only slightly. On raw noise the same shift could exceed the limits below.
    cv::GaussianBlur(src, src, cv::Size(7, 7), 0);
    for (float angle : {-0.5f, -0.1f, 0.0001f, 0.1f, 0.3f}) {
        SCOPED_TRACE(angle);
        const float c = std::cos(angle), s = std::sin(angle);
        const int newW = int(std::fabs(1000 * c) + std::fabs(600 * s));
        const int newH = int(std::fabs(1000 * s) + std::fabs(600 * c));
        cv::Mat m;
        // OpenCV takes degrees and returns a matrix of doubles; it must become CV_32F before
        // at<float> may touch it.
        cv::getRotationMatrix2D(cv::Point2f(500.5f, 300.5f), angle * 180.0f / 3.1415926f, 1.0).convertTo(m, CV_32F);
        // Moves the turned page to the middle of the larger canvas, in whole pixels: at 0.1 rad by
        // 54 / 2 = 27 across and 96 / 2 = 48 down.
        m.at<float>(0, 2) += float((newW - 1000) / 2);
        m.at<float>(1, 2) += float((newH - 600) / 2);
        cv::Mat canvas;
        cv::warpAffine(src, canvas, m, cv::Size(newW, newH), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));

        // Lies wholly inside the canvas at every angle, so rotateBySkew has nothing to shorten and
        // canvas(rect) is a valid view.
        const cv::Rect rect(newW / 5, newH / 6, newW / 2, newH / 2);
        cv::Mat dst;
        ASSERT_EQ(deskew::rotateBySkew(src, dst, angle, rect), 0);
        cv::Mat diff;
        cv::absdiff(dst, canvas(rect), diff);
        double worst = 0;
        cv::minMaxLoc(diff.reshape(1), nullptr, &worst);
        EXPECT_LE(worst, 8.0);
        // total() counts pixels but the reshaped matrix holds three values for each, hence the
        // factor 3.
        EXPECT_LE(cv::countNonZero(diff.reshape(1)), int(diff.total() * 3 / 100));  // under 1 %
    }
}

TEST(SkewCorrection, ImageConversions)
{
    const QImage rgb = randomImage(7, 5, QImage::Format_RGB888, 1);
    const cv::Mat bgr = deskew::qImageToMat(rgb);
    ASSERT_EQ(bgr.type(), CV_8UC3);
    const QRgb p = rgb.pixel(4, 3);
    // QImage addresses pixels as (x, y) and cv::Mat as (row, column), so (4, 3) becomes (3, 4).
    // The channels are stored blue first.
    EXPECT_EQ(bgr.at<cv::Vec3b>(3, 4), cv::Vec3b(uchar(qBlue(p)), uchar(qGreen(p)), uchar(qRed(p))));
    EXPECT_NE(bgr.data, rgb.constBits());

    const QImage rgb32 = randomImage(7, 5, QImage::Format_RGB32, 2);
    const cv::Mat bgr32 = deskew::qImageToMat(rgb32);
    ASSERT_EQ(bgr32.type(), CV_8UC3);
    EXPECT_EQ(bgr32.at<cv::Vec3b>(1, 6)[2], qRed(rgb32.pixel(6, 1)));

    // Qt pads rows to 4 bytes, so 9 pixels take 12 bytes and the matrix step has to be 12. As idx
    // points into the image's rows, indexed must outlive it.
    QImage indexed(9, 4, QImage::Format_Indexed8);
    indexed.fill(3);
    const cv::Mat idx = deskew::qImageToMat(indexed);
    EXPECT_EQ(idx.data, indexed.constBits());  // the page's own rows
    EXPECT_EQ(int(idx.step), indexed.bytesPerLine());
    EXPECT_EQ(idx.at<uchar>(2, 8), 3);

    // An unsupported format gives an empty matrix here, although deskewImage still returns such a
    // page as RGB888.
    EXPECT_TRUE(deskew::qImageToMat(QImage(4, 4, QImage::Format_ARGB32)).empty());
    EXPECT_TRUE(deskew::qImageToMat(QImage()).empty());

    struct Case {
        const char* name;
        cv::Mat mat;
        QImage::Format format;
    };
    const Case cases[] = {
        {"one channel", cv::Mat(5, 7, CV_8UC1, cv::Scalar(77)), QImage::Format_Grayscale8},
        {"three channels", cv::Mat(5, 7, CV_8UC3, cv::Scalar(10, 20, 30)), QImage::Format_RGB888},
        {"four channels", cv::Mat(5, 7, CV_8UC4, cv::Scalar(10, 20, 30, 255)), QImage::Format_ARGB32},
        {"two channels", cv::Mat(5, 7, CV_8UC2), QImage::Format_Invalid},
        {"16 bit", cv::Mat(5, 7, CV_16UC1), QImage::Format_Invalid},
        {"empty", cv::Mat(), QImage::Format_Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = deskew::matToQImage(c.mat);
        EXPECT_EQ(img.format(), c.format);
        // Format_Invalid marks the cases that must give a null image, which has no size or pixels
        // to check further.
        if (c.format == QImage::Format_Invalid) {
            EXPECT_TRUE(img.isNull());
            continue;
        }
        EXPECT_EQ(img.size(), QSize(7, 5));
        EXPECT_NE(img.constBits(), c.mat.data);  // its own pixels
    }
    EXPECT_EQ(deskew::matToQImage(cv::Mat(5, 7, CV_8UC3, cv::Scalar(10, 20, 30))).pixel(3, 2), qRgb(30, 20, 10));
}

}  // namespace
