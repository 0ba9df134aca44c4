// The comparison and mask tools on their own: the tile grid's tables, the
// tile picture reader's refusals, the mask chooser, and the curtain and the
// spotlight dragged and resized by real mouse events over a 1920 x 1080
// window.
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "appcontext.h"
#include "hmask.h"
#include "hmaskreverse.h"
#include "maskzones.h"
#include "mubuandgaoliangdialog.h"
#include "tilegrid.h"
#include "tilepicture.h"

namespace {
constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds
}

using namespace maskzones;

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

const HMask::Limits kLimits{kW, kH, 128, 128};

// The main window's stand-in: a top-level the masks are children of.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Host(QPoint at = QPoint(0, 0))
    {
        window->setGeometry(QRect(at, QSize(kW, kH)));
        window->show();
    }
    QWindow* handle() { return window->windowHandle(); }
};

// Press, moves along the way, release: what a hand on the mouse sends, in
// the host window's coordinates, hit-tested by the window system.
void drag(QWindow* window, QPoint from, QPoint to, int steps = 8)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (to - from) * i / steps);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

// A child of a tool by its form name.
template <typename T = QWidget>
T* part(QWidget* tool, const char* name)
{
    T* child = tool->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

QString curtainStyle(const HMask& curtain)
{
    return curtain.styleSheet();
}

}  // namespace

class MaskToolsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);
        AppContext::instance()->loadFonts();
    }

    // --- the tile grid ---

    void cellSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("cell");
        QTest::newRow("1") << 1 << QSize(1920, 1080);
        QTest::newRow("2") << 2 << QSize(960, 1080);
        QTest::newRow("4") << 4 << QSize(960, 540);
        QTest::newRow("6") << 6 << QSize(640, 540);
    }

    void cellSizes()
    {
        QFETCH(int, count);
        QFETCH(QSize, cell);
        QCOMPARE(tilegrid::cellSize(count, kW, kH), cell);
        // Odd page sizes truncate.
        QCOMPARE(tilegrid::cellSize(6, 1281, 721), QSize(427, 360));
    }

    // Framed (empty) and filled cells of every shown tile of every grid:
    // the framed tiles stand 4 pixels apart, the filled ones tile the page.
    void tileRects_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("n");
        QTest::addColumn<QRect>("framed");
        QTest::addColumn<QRect>("filled");
        QTest::newRow("2: 1") << 2 << 1 << QRect(0, 0, 958, 1080) << QRect(0, 0, 960, 1080);
        QTest::newRow("2: 2") << 2 << 2 << QRect(962, 0, 958, 1080) << QRect(960, 0, 960, 1080);
        QTest::newRow("4: 1") << 4 << 1 << QRect(0, 0, 958, 538) << QRect(0, 0, 960, 540);
        QTest::newRow("4: 2") << 4 << 2 << QRect(962, 0, 958, 538) << QRect(960, 0, 960, 540);
        QTest::newRow("4: 3") << 4 << 3 << QRect(0, 542, 958, 538) << QRect(0, 540, 960, 540);
        QTest::newRow("4: 4") << 4 << 4 << QRect(962, 542, 958, 538) << QRect(960, 540, 960, 540);
        QTest::newRow("6: 1") << 6 << 1 << QRect(0, 0, 638, 538) << QRect(0, 0, 640, 540);
        QTest::newRow("6: 2") << 6 << 2 << QRect(642, 0, 636, 538) << QRect(640, 0, 640, 540);
        QTest::newRow("6: 3") << 6 << 3 << QRect(1282, 0, 638, 538) << QRect(1280, 0, 640, 540);
        QTest::newRow("6: 4") << 6 << 4 << QRect(0, 542, 638, 538) << QRect(0, 540, 640, 540);
        QTest::newRow("6: 5") << 6 << 5 << QRect(642, 542, 636, 538) << QRect(640, 540, 640, 540);
        QTest::newRow("6: 6") << 6 << 6 << QRect(1282, 542, 638, 538) << QRect(1280, 540, 640, 540);
    }

    void tileRects()
    {
        QFETCH(int, count);
        QFETCH(int, n);
        QFETCH(QRect, framed);
        QFETCH(QRect, filled);
        const QSize cell = tilegrid::cellSize(count, kW, kH);
        QCOMPARE(tilegrid::tileRect(n, count, true, cell), std::optional<QRect>(framed));
        QCOMPARE(tilegrid::tileRect(n, count, false, cell), std::optional<QRect>(filled));
        QCOMPARE(tilegrid::gridRect(n, count, cell), std::optional<QRect>(framed));
    }

    void singleTileFillsThePageInEveryState()
    {
        const QSize page(kW, kH);
        QCOMPARE(tilegrid::gridRect(1, 1, page), std::optional<QRect>(QRect(0, 0, kW, kH)));
        QVERIFY(!tilegrid::tileRect(1, 1, true, page));  // never moved by a state
        QVERIFY(!tilegrid::tileRect(1, 1, false, page));
        for (int n = 2; n <= 6; ++n)
            QVERIFY(!tilegrid::gridRect(n, 1, page));
        // Tiles 3 and 4 have no place in a grid of two; the grid leaves them.
        QVERIFY(!tilegrid::tileRect(3, 2, true, tilegrid::cellSize(2, kW, kH)));
        QVERIFY(!tilegrid::gridRect(5, 4, tilegrid::cellSize(4, kW, kH)));
    }

    void buttonsStandCentredInTheTile()
    {
        const tilegrid::ButtonPlaces p = tilegrid::buttonPlaces(QSize(638, 538), QSize(160, 83), QSize(160, 83),
                                                                QSize(160, 40), QSize(200, 48), QSize(200, 48));
        QCOMPARE(p.t1, QPoint(149, 197));  // (638 - 340) / 2, (538 - 143) / 2
        QCOMPARE(p.t2, QPoint(329, 197));
        QCOMPARE(p.t3, QPoint(149, 300));
        QCOMPARE(p.t4, QPoint(329, 300));
        QCOMPARE(p.t5, QPoint(109, 100));  // (638 - 420) / 2
        QCOMPARE(p.t6, QPoint(329, 100));
    }

    // --- the tile picture reader ---

    void pictureReaderRefusesWhatItCannotShow()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.png");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
        }
        // A header claiming 9000 x 8000 pixels, with no pixels behind it: the
        // size alone refuses it, before anything is decoded.
        const QString huge = dir.filePath("huge.pgm");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("P5\n9000 8000\n255\n");
        }
        const QString good = dir.filePath("good.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(good));

        tilepicture::Refusal why = tilepicture::Refusal::None;
        QVERIFY(tilepicture::read(text, &why).isNull());
        QCOMPARE(why, tilepicture::Refusal::NotAPicture);
        QVERIFY(tilepicture::read(dir.filePath("missing.jpg"), &why).isNull());
        QCOMPARE(why, tilepicture::Refusal::NotAPicture);
        QVERIFY(tilepicture::read(huge, &why).isNull());
        QCOMPARE(why, tilepicture::Refusal::TooLarge);
        QCOMPARE(tilepicture::read(good, &why).size(), QSize(40, 30));
        QCOMPARE(why, tilepicture::Refusal::None);

        // A JPEG cut off halfway: Qt's reader fills its lower half with grey
        // and calls it read. Whole, it is shown.
        const QString whole = dir.filePath("whole.jpg");
        QImage photo(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x ^ y) & 0xFF));
        QVERIFY(photo.save(whole, "JPEG", 90));
        QCOMPARE(tilepicture::read(whole, &why).size(), photo.size());
        QCOMPARE(why, tilepicture::Refusal::None);
        const QString cut = dir.filePath("cut.jpg");
        {
            QFile in(whole), out(cut);
            QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            out.write(in.read(in.size() / 2));
        }
        QVERIFY(!QImageReader(cut).read().isNull());  // what the fault showed
        QVERIFY(tilepicture::read(cut, &why).isNull());
        QCOMPARE(why, tilepicture::Refusal::Incomplete);
    }

    // The limit is inclusive: a header of exactly 64,000,000 pixels passes
    // the size check (its missing pixels then fail the read, and nothing of
    // the half-read picture comes back), one pixel more is refused by the
    // size alone.
    void pictureReaderAllowsExactlyTheLimit()
    {
        QTemporaryDir dir;
        const auto header = [&](const QString& name, const QByteArray& size) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write("P5\n" + size + "\n255\n");
            return f.fileName();
        };
        tilepicture::Refusal why = tilepicture::Refusal::None;
        QVERIFY(tilepicture::read(header("limit.pgm", "8000 8000"), &why).isNull());
        QCOMPARE(why, tilepicture::Refusal::NotAPicture);
        QVERIFY(tilepicture::read(header("over.pgm", "5213 12277"), &why).isNull());
        QCOMPARE(why, tilepicture::Refusal::TooLarge);
    }

    // --- the chooser ---

    void chooserReportsTheChoice()
    {
        MubuAndGaoliangDialog chooser;
        QCOMPARE(chooser.size(), QSize(280, 56));
        QVERIFY(chooser.windowFlags() & Qt::Tool);
        QVERIFY(chooser.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(part<QPushButton>(&chooser, "btn_mask")->geometry(), QRect(0, 0, 140, 56));
        QCOMPARE(part<QPushButton>(&chooser, "btn_highlight")->geometry(), QRect(140, 0, 140, 56));
        QCOMPARE(part<QPushButton>(&chooser, "btn_mask")->text(), QString("Cover Up"));
        QCOMPARE(part<QPushButton>(&chooser, "btn_highlight")->text(), QString("Highlight"));
        QSignalSpy chosen(&chooser, &MubuAndGaoliangDialog::s_showWidgetType);
        part<QPushButton>(&chooser, "btn_mask")->click();
        part<QPushButton>(&chooser, "btn_highlight")->click();
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(0).at(0).toInt(), 0);
        QCOMPARE(chosen.at(1).at(0).toInt(), 1);
    }

    // --- the curtain ---

    void curtainStartsCentredWithItsMarks()
    {
        Host host;
        auto* curtain = new HMask(host.window.get());
        curtain->show();
        QCOMPARE(curtain->geometry(), QRect(660, 390, 600, 300));
        QCOMPARE(curtain->findChild<QLabel*>("label1")->pos(), QPoint(0, 0));
        QCOMPARE(curtain->findChild<QLabel*>("label2")->pos(), QPoint(564, 0));
        QCOMPARE(curtain->findChild<QLabel*>("label3")->pos(), QPoint(564, 264));
        QCOMPARE(curtain->findChild<QLabel*>("label4")->pos(), QPoint(0, 264));
        QCOMPARE(curtain->findChild<QToolButton*>("btn_close")->geometry(), QRect(564, 16, 20, 20));
        QCOMPARE(curtainStyle(*curtain), QString("background-color: rgba(0, 0, 0, 255);"));
    }

    // One drag step of each zone against each limit.
    void curtainDragRules_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("end");
        const QRect c(660, 390, 600, 300);
        QTest::newRow("move") << c << kMove << QPoint(10, -20) << QRect(670, 370, 600, 300);
        QTest::newRow("move past left and top") << c << kMove << QPoint(-999, -999) << QRect(0, 0, 600, 300);
        QTest::newRow("move past right and bottom")
            << c << kMove << QPoint(2000, 2000) << QRect(kW - 600, kH - 300, 600, 300);
        QTest::newRow("right edge to its minimum") << c << kRight << QPoint(-1000, 0) << QRect(660, 390, 129, 300);
        QTest::newRow("right edge past the window")
            << c << kRight << QPoint(1000, 0) << QRect(QPoint(660, 390), QPoint(kW, 689));
        QTest::newRow("left edge to its minimum") << c << kLeft << QPoint(1000, 0) << QRect(1131, 390, 129, 300);
        QTest::newRow("left edge past the window") << c << kLeft << QPoint(-1000, 0) << QRect(0, 390, 1260, 300);
        QTest::newRow("top edge to its minimum") << c << kTop << QPoint(0, 1000) << QRect(660, 561, 600, 129);
        QTest::newRow("top edge past the window") << c << kTop << QPoint(0, -1000) << QRect(660, 0, 600, 690);
        QTest::newRow("bottom edge to its minimum") << c << kBottom << QPoint(0, -1000) << QRect(660, 390, 600, 129);
        QTest::newRow("bottom edge past the window")
            << c << kBottom << QPoint(0, 1000) << QRect(QPoint(660, 390), QPoint(1259, kH));
        QTest::newRow("top-left corner") << c << kTopLeft << QPoint(-10, -20) << QRect(650, 370, 610, 320);
        QTest::newRow("top-right corner") << c << kTopRight << QPoint(10, -20) << QRect(660, 370, 610, 320);
        QTest::newRow("bottom-right corner") << c << kBottomRight << QPoint(10, 20) << QRect(660, 390, 610, 320);
        QTest::newRow("bottom-left corner") << c << kBottomLeft << QPoint(-10, 20) << QRect(650, 390, 610, 320);
    }

    void curtainDragRules()
    {
        QFETCH(QRect, start);
        QFETCH(int, zone);
        QFETCH(QPoint, delta);
        QFETCH(QRect, end);
        QCOMPARE(HMask::dragged(start, zone, delta, kLimits), end);
    }

    // Hover shows the zone's cursor; a press holds it half transparent; the
    // middle moves it, the edges and corners resize it, never below its
    // minimum and never past the window.
    void curtainByMouse()
    {
        Host host;
        auto* curtain = new HMask(host.window.get());
        curtain->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));

        QTest::mouseMove(host.handle(), QPoint(1250, 395));  // top-right corner
        QCOMPARE(curtain->cursor().shape(), Qt::SizeBDiagCursor);
        QTest::mouseMove(host.handle(), QPoint(960, 540));
        QCOMPARE(curtain->cursor().shape(), Qt::SizeAllCursor);

        QTest::mousePress(host.handle(), Qt::LeftButton, Qt::NoModifier, QPoint(960, 540));
        QCOMPARE(curtainStyle(*curtain), QString("background-color: rgba(0, 0, 0, 128);"));
        QTest::mouseMove(host.handle(), QPoint(900, 500));
        QTest::mouseRelease(host.handle(), Qt::LeftButton, Qt::NoModifier, QPoint(900, 500));
        QCOMPARE(curtainStyle(*curtain), QString("background-color: rgba(0, 0, 0, 255);"));
        QCOMPARE(curtain->geometry(), QRect(600, 350, 600, 300));

        // Against the left edge and back: it comes back as soon as the hand does.
        drag(host.handle(), QPoint(900, 500), QPoint(100, 500));
        QCOMPARE(curtain->geometry(), QRect(0, 350, 600, 300));
        drag(host.handle(), QPoint(100, 500), QPoint(150, 500), 1);
        QCOMPARE(curtain->geometry(), QRect(50, 350, 600, 300));

        // The right edge (zone 3, 36 pixels wide) to the left: 129 pixels wide.
        drag(host.handle(), QPoint(50 + 580, 500), QPoint(0, 500));
        QCOMPARE(curtain->geometry(), QRect(50, 350, 129, 300));
        // Past the window's right edge: stops there.
        drag(host.handle(), QPoint(50 + 110, 500), QPoint(kW + 50, 500));
        QCOMPARE(curtain->geometry().right(), kW);
        // The left edge past the window's left edge, the top past the top,
        // the bottom past the bottom.
        drag(host.handle(), QPoint(60, 500), QPoint(-300, 500));
        QCOMPARE(curtain->geometry().left(), 0);
        drag(host.handle(), QPoint(900, 360), QPoint(900, -300));
        QCOMPARE(curtain->geometry().top(), 0);
        drag(host.handle(), QPoint(900, 640), QPoint(900, kH + 300));
        QCOMPARE(curtain->geometry().bottom(), kH);
        // The bottom-right corner up and to the left: both minimums at once.
        const QRect before = curtain->geometry();
        // (QTest reads a null point as the window's centre.)
        drag(host.handle(), before.bottomRight() - QPoint(10, 10), QPoint(1, 1));
        QCOMPARE(curtain->geometry(), QRect(before.topLeft(), QSize(129, 129)));
        // The corner marks follow the size.
        QCOMPARE(curtain->findChild<QLabel*>("label3")->pos(), QPoint(129 - 36, 129 - 36));
    }

    // The frameless window can be dragged while the curtain is up: the edges
    // still resize where they are shown.
    void curtainZonesFollowAMovedWindow()
    {
        Host host;
        auto* curtain = new HMask(host.window.get());
        curtain->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        const QPoint builtAt = host.window->mapToGlobal(QPoint(0, 0));
        host.window->move(300, 200);
        QTRY_COMPARE_WITH_TIMEOUT(host.window->mapToGlobal(QPoint(0, 0)) - builtAt, QPoint(300, 200), kWait);
        drag(host.handle(), QPoint(660 + 590, 540), QPoint(660 + 490, 540));  // the right edge
        QCOMPARE(curtain->geometry(), QRect(660, 390, 500, 300));
        QCOMPARE(curtain->currentZone(), kMove);  // released
        QCOMPARE(curtain->zoneAt(host.window->mapToGlobal(QPoint(660 + 5, 540))), kLeft);
    }

    void curtainCloseButtonOnlyHidesIt()
    {
        Host host;
        QPointer<HMask> curtain = new HMask(host.window.get());
        curtain->show();
        curtain->findChild<QToolButton*>("btn_close")->click();
        QVERIFY(curtain);
        QVERIFY(curtain->isHidden());
    }

    // --- the spotlight ---

    void spotlightStartsCentredAroundItsClearWindow()
    {
        Host host;
        HMaskReverse spot(host.window.get());
        QCOMPARE(spot.geometry(), QRect(0, 0, kW, kH));
        QCOMPARE(spot.windowRect(), QRect(660, 390, 600, 300));
        QWidget* s = &spot;
        const QRect clear(
            QPoint(part(s, "label_left")->geometry().right() + 1, part(s, "label_top")->geometry().bottom() + 1),
            QPoint(part(s, "label_right")->x() - 1, part(s, "label_bottom")->y() - 1));
        QCOMPARE(clear, QRect(696, 426, 528, 228));
        QCOMPARE(part(s, "btn_close")->geometry(), QRect(696, 390, 36, 36));
        QCOMPARE(part(s, "widget_top")->geometry(), QRect(0, 0, kW, 390));
        QCOMPARE(part(s, "widget_left")->geometry(), QRect(0, 390, 660, 300));
        QCOMPARE(part(s, "widget_right")->geometry(), QRect(1260, 390, 660, 300));
        QCOMPARE(part(s, "widget_bottom")->geometry(), QRect(0, 690, kW, 390));
        QCOMPARE(part(s, "widget_top")->styleSheet(), QString("background-color:#231F20;"));
        QCOMPARE(part(s, "label_leftTop")->styleSheet(), QString("background-color:red;"));
    }

    void spotlightDragRules_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("end");  // x1, y1, x2, y2 as a rectangle's corners
        QTest::newRow("move") << kMove << QPoint(10, 20) << QRect(QPoint(670, 410), QPoint(1234, 674));
        QTest::newRow("move past top-left") << kMove << QPoint(-999, -999) << QRect(QPoint(0, 0), QPoint(564, 264));
        QTest::newRow("move past bottom-right")
            << kMove << QPoint(2000, 2000) << QRect(QPoint(kW - 600, kH - 300), QPoint(kW - 36, kH - 36));
        QTest::newRow("left edge to its minimum")
            << kLeft << QPoint(2000, 0) << QRect(QPoint(1132, 390), QPoint(1224, 654));
        QTest::newRow("left edge past the window")
            << kLeft << QPoint(-2000, 0) << QRect(QPoint(0, 390), QPoint(1224, 654));
        QTest::newRow("right edge to its minimum")
            << kRight << QPoint(-2000, 0) << QRect(QPoint(660, 390), QPoint(752, 654));
        QTest::newRow("top edge to its minimum")
            << kTop << QPoint(0, 2000) << QRect(QPoint(660, 562), QPoint(1224, 654));
        QTest::newRow("bottom-right past the window")
            << kBottomRight << QPoint(2000, 2000) << QRect(QPoint(660, 390), QPoint(kW - 36, kH - 36));
        QTest::newRow("top-right up and right")
            << kTopRight << QPoint(100, -100) << QRect(QPoint(660, 290), QPoint(1324, 654));
        QTest::newRow("bottom-left corner")
            << kBottomLeft << QPoint(-10, 10) << QRect(QPoint(650, 390), QPoint(1224, 664));
    }

    void spotlightDragRules()
    {
        QFETCH(int, zone);
        QFETCH(QPoint, delta);
        QFETCH(QRect, end);
        const HMaskReverse::Corners result = HMaskReverse::dragged({660, 390, 1224, 654}, zone, delta, QSize(kW, kH));
        QCOMPARE(QRect(QPoint(result.x1, result.y1), QPoint(result.x2, result.y2)), end);
    }

    // Pressing on a dark panel moves the window and dims the panels while
    // held; the left edge stops at 128 pixels wide; the top-right corner
    // keeps the side handles spanning between the corners.
    void spotlightByMouse()
    {
        Host host;
        auto* spot = new HMaskReverse(host.window.get());
        spot->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QWidget* s = spot;

        QTest::mousePress(host.handle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));  // a dark panel
        QCOMPARE(part(s, "widget_top")->styleSheet(), QString("background-color:#80231F20;"));
        QCOMPARE(part(s, "label_left")->styleSheet(), QString("background-color:#80231F20;"));
        QTest::mouseMove(host.handle(), QPoint(150, 120));
        QTest::mouseRelease(host.handle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 120));
        QCOMPARE(part(s, "widget_top")->styleSheet(), QString("background-color:#231F20;"));
        QCOMPARE(spot->windowRect(), QRect(710, 410, 600, 300));

        // The left edge (zone 1) far to the right.
        drag(host.handle(), QPoint(720, 560), QPoint(1900, 560));
        QCOMPARE(spot->windowRect(), QRect(1182, 410, 128, 300));
        // The top-right corner up and to the right.
        drag(host.handle(), QPoint(1300, 420), QPoint(1500, 300));
        QCOMPARE(spot->windowRect(), QRect(QPoint(1182, 290), QPoint(1509, 709)));
        QCOMPARE(part(s, "label_right")->geometry(), QRect(1474, 326, 36, 348));
        QCOMPARE(part(s, "label_right")->geometry().top(), part(s, "label_rightTop")->geometry().bottom() + 1);
        QCOMPARE(part(s, "label_right")->geometry().bottom(), part(s, "label_rightBottom")->geometry().top() - 1);
        // The bottom-right corner beyond the window: it stops at the edges.
        drag(host.handle(), QPoint(1490, 690), QPoint(kW + 200, kH + 200));
        QCOMPARE(spot->windowRect().bottomRight(), QPoint(kW - 1, kH - 1));
        QCOMPARE(part(s, "widget_right")->width(), 0);
        QCOMPARE(part(s, "widget_bottom")->height(), 0);
        // Against the left edge and back: it moves back as soon as the hand does.
        drag(host.handle(), QPoint(1300, 100), QPoint(-500, 100));
        QCOMPARE(spot->windowRect().left(), 0);
        drag(host.handle(), QPoint(100, 100), QPoint(130, 100), 1);
        QCOMPARE(spot->windowRect().left(), 30);
    }

    void spotlightZonesFollowAMovedWindowAndItsCloseAsksToGo()
    {
        Host host(QPoint(0, 0));
        auto* spot = new HMaskReverse(host.window.get());
        spot->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        const QPoint builtAt = host.window->mapToGlobal(QPoint(0, 0));
        host.window->move(250, 150);
        QTRY_COMPARE_WITH_TIMEOUT(host.window->mapToGlobal(QPoint(0, 0)) - builtAt, QPoint(250, 150), kWait);
        drag(host.handle(), QPoint(1240, 540), QPoint(1140, 540));  // the right edge handle
        QCOMPARE(spot->windowRect(), QRect(660, 390, 500, 300));

        QSignalSpy closing(spot, &HMaskReverse::s_close);
        QTest::mouseClick(host.handle(), Qt::LeftButton, Qt::NoModifier, part(spot, "btn_close")->geometry().center());
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing.at(0).at(0).toInt(), 1);
    }
};

QTEST_MAIN(MaskToolsTest)
#include "masktools_qtest.moc"
