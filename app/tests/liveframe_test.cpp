// The live frame path's work on a frame: the two copies, halving, outline,
// turning and mirroring.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>

#include "liveframe.h"
#include "salvune.h"

using liveframe::FrameView;

namespace {

// Four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right, so every turn and mirror puts red somewhere else.
QImage quadrantFrame(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB888);
    QPainter p(&frame);
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, Qt::red);
    p.fillRect(hw, 0, width - hw, hh, Qt::green);
    p.fillRect(0, hh, hw, height - hh, Qt::blue);
    p.fillRect(hw, hh, width - hw, height - hh, Qt::white);
    return frame;
}

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

QColor colourAt(const QImage& image, Corner corner)
{
    const int x = (corner == TopLeft || corner == BottomLeft) ? 2 : image.width() - 3;
    const int y = (corner == TopLeft || corner == TopRight) ? 2 : image.height() - 3;
    return image.pixelColor(x, y);
}

// A white page, turned and in perspective, on a dark textured desk.
const QPolygon kPage({QPoint(180, 90), QPoint(640, 130), QPoint(600, 520), QPoint(140, 470)});

QImage deskWithPage(int width, int height, bool withPage)
{
    QImage frame(width, height, QImage::Format_RGB888);
    frame.fill(QColor(70, 50, 40));
    QPainter p(&frame);
    p.setPen(QPen(QColor(85, 62, 50), 3));
    for (int y = 0; y < height; y += 23)
        p.drawLine(0, y, width, y + 9);
    if (withPage) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 245, 240));
        p.drawPolygon(kPage);
        // Lines of print (no fonts here: the test runs without a GUI application).
        for (int i = 0; i < 8; ++i)
            p.fillRect(230, 180 + 35 * i, 280 - 17 * (i % 3), 9, QColor(30, 30, 30));
    }
    return frame;
}

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

}  // namespace

TEST(LiveFrame, CopySizesFollowPageAndTurn)
{
    struct Case {
        int width, height;
        FrameView view;
        QSize display, raw;
    } cases[] = {
        {640, 480, {}, {640, 480}, {640, 480}},
        {640, 480, {true, false, 0, false, false}, {320, 240}, {640, 480}},
        {641, 481, {true, false, 0, false, false}, {320, 240}, {641, 481}},  // halves round down
        {640, 480, {false, false, 90, false, false}, {480, 640}, {480, 640}},
        {640, 480, {false, false, 180, true, true}, {640, 480}, {640, 480}},
        {640, 480, {true, false, 270, false, false}, {240, 320}, {480, 640}},
    };
    for (const Case& c : cases) {
        QImage display, raw;
        liveframe::processFrame(quadrantFrame(c.width, c.height), c.view, nullptr, display, raw);
        EXPECT_EQ(display.size(), c.display) << c.width << "x" << c.height << " angle " << c.view.rotateAngle;
        EXPECT_EQ(raw.size(), c.raw) << c.width << "x" << c.height << " angle " << c.view.rotateAngle;
    }
}

TEST(LiveFrame, TurnAndMirrorMoveBothCopiesAlike)
{
    struct Case {
        int angle;
        bool hor, ver;
        Corner red;
    } cases[] = {
        {0, false, false, TopLeft},      {90, false, false, TopRight}, {180, false, false, BottomRight},
        {270, false, false, BottomLeft}, {0, true, false, TopRight},   {0, false, true, BottomLeft},
        {0, true, true, BottomRight},    {90, true, false, TopLeft},
    };
    for (bool scanPage : {false, true}) {
        for (const Case& c : cases) {
            QImage display, raw;
            liveframe::processFrame(quadrantFrame(320, 240), {scanPage, false, c.angle, c.hor, c.ver}, nullptr, display,
                                    raw);
            EXPECT_EQ(colourAt(display, c.red), QColor(Qt::red))
                << "display, angle " << c.angle << " hor " << c.hor << " ver " << c.ver;
            EXPECT_EQ(colourAt(raw, c.red), QColor(Qt::red))
                << "raw, angle " << c.angle << " hor " << c.hor << " ver " << c.ver;
        }
    }
}

TEST(LiveFrame, RawIsAnOwnCopyOfTheFullFrame)
{
    QImage frame = quadrantFrame(64, 48);
    QImage display, raw;
    liveframe::processFrame(frame, {}, nullptr, display, raw);
    EXPECT_NE(raw.constBits(), frame.constBits());
    frame.fill(Qt::black);
    EXPECT_EQ(colourAt(raw, TopLeft), QColor(Qt::red));
}

class LiveOutline : public ::testing::Test {
protected:
    void SetUp() override { handle = U2NetP_Create(1); }
    void* handle = nullptr;
};

// An odd width pads every row of the frame by a byte: only the real row
// length lets the layer read the page where it is.
TEST_F(LiveOutline, FindsThePageInPaddedRows)
{
    const QImage frame = deskWithPage(801, 601, true);
    ASSERT_NE(frame.bytesPerLine(), frame.width() * 3);
    liveframe::Corners corners{};
    ASSERT_TRUE(liveframe::detectOutline(handle, frame, corners));
    for (const QPoint& truth : kPage) {
        double best = 1e9;
        for (int i = 0; i < 4; ++i)
            best =
                std::min(best, std::hypot(corners[size_t(2 * i)] - truth.x(), corners[size_t(2 * i + 1)] - truth.y()));
        EXPECT_LT(best, 8.0) << "corner " << truth.x() << "," << truth.y();
    }
}

TEST_F(LiveOutline, DrawnIntoTheShownCopyOnlyAndTurnsWithIt)
{
    const QImage frame = deskWithPage(801, 601, true);
    // Middle of the page's top side, in frame coordinates.
    const QPoint top((kPage[0].x() + kPage[1].x()) / 2, (kPage[0].y() + kPage[1].y()) / 2);

    QImage display, raw;
    liveframe::processFrame(frame, {false, true, 0, false, false}, handle, display, raw);
    EXPECT_TRUE(isRed(display.pixelColor(top)));
    EXPECT_FALSE(isRed(raw.pixelColor(top)));

    // Halved on the scan page: the outline is found and drawn at half scale.
    liveframe::processFrame(frame, {true, true, 0, false, false}, handle, display, raw);
    EXPECT_TRUE(isRed(display.pixelColor(top / 2)));

    // Turned a quarter right: the top side becomes the right-hand one.
    liveframe::processFrame(frame, {false, true, 90, false, false}, handle, display, raw);
    EXPECT_TRUE(isRed(display.pixelColor(display.width() - 1 - top.y(), top.x())));
}

TEST_F(LiveOutline, NoPageLeavesTheFrameUnchanged)
{
    const QImage frame = deskWithPage(800, 600, false);
    QImage display, raw;
    liveframe::processFrame(frame, {false, true, 0, false, false}, handle, display, raw);
    EXPECT_EQ(display, frame.convertToFormat(QImage::Format_RGB32));
    // Without a model handle nothing is found either.
    liveframe::Corners corners{};
    EXPECT_FALSE(liveframe::detectOutline(nullptr, deskWithPage(800, 600, true), corners));
}
