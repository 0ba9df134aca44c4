/*
 * Paints the demo camera's still scene and the changing counter that goes over it, and fits a
 * chosen picture into a frame. The scene is built in layers: a desk-coloured frame, a page drawn
 * upright on its own and then turned onto it, and the corner markers last. Sizes derive from the
 * frame or page size with lower bounds, so the same layout serves each mode. The counter is drawn
 * separately into a patch the caller supplies, whose place follows from the same marker margin.
 */
#include "demoscene.h"

#include <opencv2/imgproc.hpp>
#include <qrencode.h>

#include <algorithm>
#include <cstdio>

namespace dorvix {

const char* const kDemoQrText = "Tavrenix demo page 1";

namespace {

// The colours are in blue, green, red order, as the BGR images need.
const cv::Scalar kDesk(58, 66, 78);
const cv::Scalar kPaper(246, 248, 248);
const cv::Scalar kInk(40, 34, 30);
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kGreen(0, 255, 0);
const cv::Scalar kBlue(255, 0, 0);
constexpr double kPageTurnDegrees = 4.0;
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;

// An empty entry leaves a blank line. The longest line limits the text size of the whole list, so
// a longer one shrinks them all.
const char* const kPageLines[] = {
    "Lesson 4: Light and Shadow",
    "",
    "Light travels in straight lines.",
    "An opaque object in its way blocks the light",
    "and casts a shadow behind it.",
    "The lower the light, the longer the shadow.",
    "",
    "Task: measure the shadow of a pencil every",
    "hour and draw its length against the time.",
};

void putLine(cv::Mat& page, const char* text, int x, int baseline, int pixelHeight, int thickness)
{
    const double scale = cv::getFontScaleFromHeight(kFont, pixelHeight, thickness);
    cv::putText(page, text, cv::Point(x, baseline), kFont, scale, kInk, thickness, cv::LINE_AA);
}

// The largest text height up to wanted at which every line of the page fits
// its width: the font's width per height varies with the pixel size.
int fittingTextHeight(int wanted, int thickness, int width)
{
    // Heights are tried from the largest down, each measured against all lines, so the first that
    // fits is the answer.
    for (int height = wanted; height > 4; --height) {
        const double scale = cv::getFontScaleFromHeight(kFont, height, thickness);
        bool fits = true;
        for (const char* line : kPageLines) {
            int baseline = 0;
            fits = fits && cv::getTextSize(line, kFont, scale, thickness, &baseline).width <= width;
        }
        if (fits)
            return height;
    }
    // The floor is returned without measuring, so on a very small page the lines may still be
    // wider than asked.
    return 4;
}

// The QR code's modules drawn as black squares of cell pixels at (x, y).
void drawQrCode(cv::Mat& page, int x, int y, int size)
{
    // Version 0 lets the library pick the smallest code that holds the text, and the final 1 keeps
    // lower-case letters as they are.
    QRcode* code = QRcode_encodeString(kDemoQrText, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return;
    // Whole pixels per module keep the squares even. With a size of 114 and a code 25 modules
    // wide, 114 / 33 gives 3 pixels; the lower bound of 1 keeps tiny pages drawable.
    const int cell = std::max(1, size / (code->width + 8));  // four modules of quiet zone each side
    const int origin = 4 * cell;
    for (int r = 0; r < code->width; ++r) {
        for (int c = 0; c < code->width; ++c) {
            // Only the lowest bit says whether the module is dark; the other bits carry the
            // library's own marks.
            if (code->data[r * code->width + c] & 1)
                cv::rectangle(page, cv::Rect(x + origin + c * cell, y + origin + r * cell, cell, cell),
                              cv::Scalar(0, 0, 0), cv::FILLED);
        }
    }
    QRcode_free(code);
}

cv::Mat drawPage(int pageWidth, int pageHeight)
{
    cv::Mat page(pageHeight, pageWidth, CV_8UC3, kPaper);
    const int margin = pageWidth / 10;
    const int lineHeight = std::max(6, pageHeight / 26);
    // Stroke width grows with the text: a line height of 79 gives 43 / 14 = 3, while 15 gives 0
    // and is raised to 1.
    const int thin = std::max(1, lineHeight * 11 / 20 / 14);
    // The lines start one margin in and may run to a quarter margin from the right edge. A page
    // 285 wide has a margin of 28, which leaves 250 pixels.
    const int textHeight = fittingTextHeight(lineHeight * 11 / 20, thin, pageWidth - margin - margin / 4);
    const int bold = std::max(1, textHeight / 8);

    int baseline = margin + lineHeight;
    putLine(page, "Tavrenix Demo Camera", margin, baseline, lineHeight * 4 / 5, bold);
    baseline += lineHeight * 2;
    for (const char* line : kPageLines) {
        if (*line)
            putLine(page, line, margin, baseline, textHeight, thin);
        // Advances for blank entries too, which makes the gaps between paragraphs.
        baseline += lineHeight;
    }
    const int qrSize = pageWidth * 2 / 5;
    drawQrCode(page, pageWidth - margin - qrSize, pageHeight - margin - qrSize - lineHeight, qrSize);
    putLine(page, "- 1 -", pageWidth / 2 - textHeight, pageHeight - margin / 2, textHeight, thin);
    return page;
}

}  // namespace

int markerSide(int width, int height)
{
    return std::max(4, std::min(width, height) / 14);
}

int markerMargin(int width, int height)
{
    return markerSide(width, height) / 2;
}

cv::Rect counterArea(int width, int height)
{
    const int areaWidth = std::max(40, width / 4);
    const int areaHeight = std::max(10, height / 16);
    const int margin = markerMargin(width, height);
    // The bounds keep the rectangle inside the frame even when the minimum size exceeds it, since
    // callers cut this area out of the scene. At 640 x 480 it is 160 x 30 at (463, 433).
    return cv::Rect(std::max(0, width - areaWidth - margin), std::max(0, height - areaHeight - margin),
                    std::min(areaWidth, width), std::min(areaHeight, height));
}

void drawCounter(cv::Mat& area, long frameNumber)
{
    char text[32];
    // The remainder keeps the number to six digits, so the text does not widen as the stream runs
    // on: 1000000 shows as 000000.
    std::snprintf(text, sizeof text, "frame %06ld", frameNumber % 1000000);
    const int pixelHeight = std::max(4, area.rows * 3 / 5);
    const int thickness = std::max(1, pixelHeight / 10);
    double scale = cv::getFontScaleFromHeight(kFont, pixelHeight, thickness);
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kFont, scale, thickness, &baseline);
    // Text width follows the scale, so multiplying by the ratio of the widths brings a too wide
    // text down to about the patch's width.
    if (size.width > area.cols)
        scale *= double(area.cols) / size.width;
    cv::putText(area, text, cv::Point(0, area.rows - area.rows / 5), kFont, scale, cv::Scalar(220, 220, 220), thickness,
                cv::LINE_AA);
}

cv::Mat drawDemoScene(int width, int height)
{
    cv::Mat scene(height, width, CV_8UC3, kDesk);

    // The page: A4 upright, most of the frame's height, turned a little.
    const int pageHeight = height * 84 / 100;
    // The divisor is the A4 side ratio, about the square root of 2: at 640 x 480 the page is 403
    // high and 285 wide.
    const int pageWidth = int(pageHeight / 1.414);
    const cv::Mat page = drawPage(std::max(1, pageWidth), std::max(1, pageHeight));
    const cv::Point2f centre(width / 2.0f, height / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(page.cols / 2.0f, page.rows / 2.0f), kPageTurnDegrees, 1.0);
    // The matrix turns the page about its own centre; adding the difference of the centres to its
    // last column moves that point to the middle of the frame.
    turn.at<double>(0, 2) += centre.x - page.cols / 2.0;
    turn.at<double>(1, 2) += centre.y - page.rows / 2.0;
    // The transparent border leaves desk pixels outside the turned page as they are. This relies
    // on the scene already having the output's size and type, so that it is drawn into and not
    // replaced.
    cv::warpAffine(page, scene, turn, scene.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);

    const int side = markerSide(width, height);
    const int margin = markerMargin(width, height);
    cv::rectangle(scene, cv::Rect(margin, margin, side, side), kRed, cv::FILLED);
    cv::rectangle(scene, cv::Rect(width - margin - side, margin, side, side), kGreen, cv::FILLED);
    cv::rectangle(scene, cv::Rect(margin, height - margin - side, side, side), kBlue, cv::FILLED);
    return scene;
}

cv::Mat fitPicture(const cv::Mat& picture, int width, int height)
{
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
    if (picture.empty())
        return frame;
    // The smaller ratio makes both sides fit: 4000 x 1000 into 640 x 480 gives 0.16, so 640 x 160
    // with 160 black rows above and below.
    const double scale = std::min(double(width) / picture.cols, double(height) / picture.rows);
    // The lower bound matters for extreme shapes, where a side could round to 0 and the resize
    // would fail.
    const int w = std::clamp(int(picture.cols * scale + 0.5), 1, width);
    const int h = std::clamp(int(picture.rows * scale + 0.5), 1, height);
    cv::Mat scaled;
    // Area averaging when shrinking avoids the jagged patterns that plain interpolation would
    // leave in fine detail.
    cv::resize(picture, scaled, cv::Size(w, h), 0, 0, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    scaled.copyTo(frame(cv::Rect((width - w) / 2, (height - h) / 2, w, h)));
    return frame;
}

}  // namespace dorvix
