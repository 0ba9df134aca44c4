// The scan page on a 1920 x 1080 X server, with the window built in this
// process so the test can turn the page and the outline overlay on without
// relying on where the bars put their buttons: the shown copy is halved, the
// scan view on screen shows the upright picture with the page outlined, and
// the no-device notice comes and goes with the camera; in the 1280 x 720
// window a long notice leaves every control of the bars within reach.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include "appcontext.h"
#include "myvideo.h"
#include "savefailure.h"
#include "scanstate.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "timedscanfailure.h"
#include "screensuite.h"

// The notices' icons live in the program's static library.
static void loadPictures()
{
    Q_INIT_RESOURCE(static);
}

namespace {

int countMatching(const QImage& image, const QRect& area, bool (*match)(QRgb))
{
    const QImage rgb = image.copy(area).convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += match(rgb.pixel(x, y)) ? 1 : 0;
    return n;
}

// The notice's print, #231F20, with room for anti-aliasing.
bool isInk(QRgb c)
{
    return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70;
}

QString presencePath()
{
    return QDir::tempPath() + "/scan_page_presence";
}

void writePresence(int cameras)
{
    QFile file(presencePath() + ".part");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(cameras));
    file.close();
    ::rename(QFile::encodeName(presencePath() + ".part").constData(), QFile::encodeName(presencePath()).constData());
}

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// What the user can see of each control of the two bars that is shown now:
// the left pane's as far as its scrolled view shows them.
std::vector<std::pair<QString, QRect>> shownControls(Ui_Tavrenix* ui)
{
    const QRect paneView = onScreen(ui->scrollArea->viewport());
    std::vector<std::pair<QString, QRect>> shown;
    for (QWidget* bar : {ui->scan_left_bar, ui->scan_right_bar}) {
        for (QWidget* control : bar->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control) ||
                                   qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control);
            QRect seen = onScreen(control);
            if (bar == ui->scan_left_bar && !qobject_cast<QScrollBar*>(control))
                seen &= paneView;
            if (isControl && control->isVisible() && !seen.isEmpty())
                shown.emplace_back(control->objectName(), seen);
        }
    }
    return shown;
}

// The notice's text label shows all of its text within the notice.
void expectWholeText(const QWidget* notice, const QLabel* text)
{
    const QRect needed =
        text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 10000), Qt::TextWordWrap, text->text());
    EXPECT_LE(needed.width(), text->width()) << text->text().toStdString();
    EXPECT_LE(needed.height(), text->height()) << text->text().toStdString();
    EXPECT_TRUE(notice->rect().contains(QRect(text->mapTo(notice, QPoint(0, 0)), text->size())));
}

// The notices' borders: #FF3900 for a failure, #00D072 for a saved scan.
bool isFailureBorder(QRgb c)
{
    return qRed(c) > 230 && qGreen(c) > 40 && qGreen(c) < 80 && qBlue(c) < 30;
}

bool isSavedBorder(QRgb c)
{
    return qRed(c) < 30 && qGreen(c) > 190 && qGreen(c) < 230 && qBlue(c) > 90 && qBlue(c) < 130;
}

class ScanPageScreen : public InProcessScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        writePresence(1);
        qputenv("TAVRENIX_CAMERA_PRESENCE", QFile::encodeName(presencePath()));
        InProcessScreenSuite::SetUpTestSuite();
    }
};

}  // namespace

TEST_F(ScanPageScreen, HalvedPictureWithTheOutline)
{
    AppContext::instance()->loadFonts();
    AppContext::instance()->loadScreenGeometry();

    auto window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    Ui_Tavrenix* ui = window->ui;
    auto frames = [&] {
        QMutexLocker lock(&window->frameMutex);
        return std::make_pair(window->displayFrame, window->rawFrame);
    };

    ui->stackedWidget->setCurrentIndex(1);
    scanPage().setScanOutlineShown(1);
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        const auto f = frames();
        return !f.second.isNull() && f.first.size() == f.second.size() / 2;
    }));

    const QRect view(ui->scan_video->mapToGlobal(QPoint(0, 0)), ui->scan_video->size());
    QImage shot;
    // Red appears as the outline's lines besides the red marker's corner.
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        shot = server->grab();
        return countMatching(shot, view, xvfb::isPureRed) > 3 * countMatching(shot, view, xvfb::isPureGreen);
    }));
    shot.save(xvfb::shotFolder() + "/scan_outline.png");
    const QRect green = xvfb::matchingBox(shot, view, xvfb::isPureGreen, 2);
    const QRect blue = xvfb::matchingBox(shot, view, xvfb::isPureBlue, 2);
    ASSERT_FALSE(green.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_GT(green.center().x(), view.center().x());  // top right
    EXPECT_LT(green.center().y(), view.center().y());
    EXPECT_LT(blue.center().x(), view.center().x());  // bottom left
    EXPECT_GT(blue.center().y(), view.center().y());

    scanPage().setScanOutlineShown(0);

    // Unplugged: the notice stands in the scan view where the picture was,
    // which now shows no picture at all.
    writePresence(0);
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return ui->scan_notDevice_title->text() == "No Device Connected."; }));
    const QRect title(ui->scan_notDevice_title->mapToGlobal(QPoint(0, 0)), ui->scan_notDevice_title->size());
    ASSERT_TRUE(view.contains(title.center()));
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        shot = server->grab();
        return !xvfb::matchingBox(shot, title, isInk, 4).isEmpty() &&
               xvfb::matchingBox(shot, view, xvfb::isPureGreen, 2).isEmpty();
    }));
    shot.save(xvfb::shotFolder() + "/scan_nodevice.png");

    writePresence(1);
    const bool back = xvfb::waitWithEvents([&] {
        shot = server->grab();
        // A frame from after the return: the outline is off by now.
        const int green = countMatching(shot, view, xvfb::isPureGreen);
        return ui->scan_notDevice_title->isHidden() && green > 0 &&
               countMatching(shot, view, xvfb::isPureRed) < 2 * green;
    });
    shot.save(xvfb::shotFolder() + "/scan_back.png");
    ASSERT_TRUE(back) << "notice hidden " << ui->scan_notDevice_title->isHidden();
    // Closed while frames flow.
    window.reset();
}

// In the 1280 x 720 window the failure notice with a long path, the timed
// scan's closing summary and a long saved notice stand between the bars,
// wrapped where they must: none lies over a control (the exposure "Auto"
// button, the scan button), with the left pane scrolled to either end, in
// English and in Chinese.
TEST_F(ScanPageScreen, LongNoticesCoverNoControlInTheWindow)
{
    loadPictures();
    AppContext* ctx = AppContext::instance();
    ctx->loadFonts();
    ctx->loadScreenGeometry();
    auto window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    Ui_Tavrenix* ui = window->ui;
    ui->stackedWidget->setCurrentIndex(1);
    window->fn_scanRightBar_mode(0);  // the document options with the scan button
    ctx->screenWidth = 1280;          // as the maximise button does: the area first
    ctx->screenHeight = 720;
    window->resize(1280, 720);
    ASSERT_TRUE(
        xvfb::waitWithEvents([&] { return ui->top_bar->width() == 1280 && window->size() == QSize(1280, 720); }));
    QScrollBar* paneScroll = ui->scrollArea->verticalScrollBar();

    const QString path = "/home/teacher/Documents/Class 5b/Photos of the school garden/2026_12_18_00010.jpg";
    TimedScanFailure timed;
    timed.kind = TimedScanFailure::Kind::SaveFolder;
    timed.folder = "/home/teacher/Documents/Class 5b/Photos of the school garden";
    timed.cause = savefailure::Cause::FolderNotWritable;
    QTranslator chinese;
    ASSERT_TRUE(chinese.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));
    for (const QString language : {"en", "cn"}) {
        if (language == "cn") {
            QCoreApplication::installTranslator(&chinese);
            ASSERT_TRUE(xvfb::waitWithEvents(
                [&] { return ui->baoguang_label->text() == QCoreApplication::translate("Tavrenix", "Exposure"); }));
        }
        const QString failures[] = {savefailure::notice(path), timed.summary()};
        for (const QString& failure : failures) {
            window->fn_showScanFailTip(failure);
            expectWholeText(ui->scan_code_fail_widget, ui->scan_code_text);
            for (const int scrolled : {0, paneScroll->maximum()}) {
                paneScroll->setValue(scrolled);
                for (const auto& [name, control] : shownControls(ui))
                    EXPECT_FALSE(control.intersects(onScreen(ui->scan_code_fail_widget)))
                        << name.toStdString() << " under " << failure.toStdString();
            }
        }
        ASSERT_TRUE(xvfb::waitWithEvents([&] {
            return xvfb::countMatching(server->grab(), onScreen(ui->scan_code_fail_widget), isFailureBorder) > 50;
        }));
        server->grab("scan_long_failure_1280x720_" + language);
        window->fn_showScanTip(QCoreApplication::translate("Tavrenix", "Scan saved to ") + path);
        expectWholeText(ui->scan_tishi_widget, ui->scan_tishi_text);
        for (const auto& [name, control] : shownControls(ui))
            EXPECT_FALSE(control.intersects(onScreen(ui->scan_tishi_widget))) << name.toStdString();
        ASSERT_TRUE(xvfb::waitWithEvents(
            [&] { return xvfb::countMatching(server->grab(), onScreen(ui->scan_tishi_widget), isSavedBorder) > 50; }));
        server->grab("scan_long_saved_1280x720_" + language);
    }
    QCoreApplication::removeTranslator(&chinese);
    window.reset();
}
