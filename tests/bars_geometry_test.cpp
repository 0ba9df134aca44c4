// Where the bars, panes, buttons and views stand on a real 1920 x 1080
// screen, read by object name from the window built in this process, after
// its first showing and again after a restore to a smaller window and a
// maximise back (each a resize that re-runs the relayout).
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QMutexLocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <memory>
#include <vector>

#include "appcontext.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "screensuite.h"

// The pictures under ":/static/" live in the program's static library.
static void loadPictures()
{
    Q_INIT_RESOURCE(static);
}

namespace {

struct Place {
    const char* name;
    QRect geometry;  // in the parent's coordinates
    bool hidden;     // hidden by itself, whatever its page
};

// Every widget the bar builders and the relayout place, for a window area
// of sw x sh, with the demo camera's 16:9 teaching and 4:3 scan modes.
std::vector<Place> expectedPlaces(int sw, int sh, QRect scanView)
{
    const int optionsHeight = sh - 128;  // below the top bar and one header
    std::vector<Place> places = {
        // Top bar.
        {"top_bar", {0, 0, sw, 64}, false},
        {"btn_settings", {0, 0, 64, 64}, false},
        {"btn_yanjing", {64, 0, 64, 64}, false},
        {"btn_update", {128, 0, 64, 64}, false},
        {"btn_present", {sw / 2 - 240, 0, 240, 64}, false},
        {"btn_scan", {sw / 2, 0, 240, 64}, false},
        {"btn_zuixiaohua", {sw - 192, 0, 64, 64}, false},
        {"btn_zuidahua", {sw - 128, 0, 64, 64}, false},
        {"btn_guanbi", {sw - 64, 0, 64, 64}, false},
        // Pages and the pictures under the bars.
        {"stackedWidget", {0, 0, sw, sh}, false},
        {"present_stacked", {0, 0, sw, sh}, false},
        {"video_widget", {0, 0, sw, sh}, false},
        {"baiban_widget", {0, 0, sw, sh}, false},
        {"view_bar", {(sw - (sh / 9) * 16) / 2, 0, (sh / 9) * 16, sh}, false},
        // Left side bar, bottom left, and its panes centred over their buttons.
        {"side_left_bar", {16, sh - 80, 384, 64}, false},
        {"btn_dongjie", {8, 8, 48, 48}, false},
        {"btn_duijiao", {72, 8, 48, 48}, false},
        {"btn_suofang", {136, 8, 48, 48}, false},
        {"btn_xuanzhuan", {200, 8, 48, 48}, false},
        {"btn_jingxiang", {264, 8, 48, 48}, false},
        {"btn_shuxing", {328, 8, 48, 48}, false},
        {"side_left_bar_suofang", {20, sh - 210, 312, 122}, true},
        {"side_left_bar_xuanzhuan", {84, sh - 218, 312, 130}, true},
        {"side_left_bar_jingxiang", {148, sh - 218, 312, 130}, true},
        {"btn_xuanzhuan_left", {16, 58, 132, 48}, false},
        {"btn_xuanzhuan_right", {164, 58, 132, 48}, false},
        {"btn_jingxiang_hor", {16, 58, 132, 48}, false},
        {"btn_jingxiang_ver", {164, 58, 132, 48}, false},
        // Tool bar, centred at the bottom.
        {"tool_bar", {(sw - 384) / 2, sh - 80, 384, 64}, false},
        {"btn_paizhao", {8, 8, 48, 48}, false},
        {"btn_luxiang", {72, 8, 48, 48}, false},
        {"btn_pizhu_wenzi", {136, 8, 48, 48}, false},
        {"btn_pizhu_huabi", {200, 8, 48, 48}, false},
        {"btn_mubu", {264, 8, 48, 48}, false},
        {"btn_other", {328, 8, 48, 48}, false},
        // Right side bar, bottom right, its panes above it.
        {"side_right_bar_new", {sw - 144, sh - 80, 128, 64}, false},
        {"side_right_btn_baiban", {8, 8, 48, 48}, false},
        {"side_right_btn_duibi", {72, 8, 48, 48}, false},
        {"side_baiban_widget", {sw - 288, sh - 160, 272, 64}, true},
        {"side_duibi_widget", {sw - 288, sh - 224, 272, 128}, true},
        // Scan page: left pane and its six sections.
        {"scan_left_bar", {0, 64, 300, sh - 64}, false},
        {"scrollArea", {0, 0, 300, sh - 64}, false},
        {"scan_left_widget_freeze", {0, 0, 300, 76}, false},
        {"freeze_image_label", {16, 24, 200, 28}, false},
        {"freeze_image_btn", {228, 24, 56, 28}, false},
        {"scan_left_widget_focus", {0, 76, 300, 130}, false},
        {"focus_label", {16, 24, 268, 22}, false},
        {"focus_btn", {16, 58, 268, 48}, false},
        {"scan_left_widget_zoom", {0, 206, 300, 122}, false},
        {"zoom_label", {16, 24, 268, 22}, false},
        {"zoom_slider", {16, 68, 200, 20}, false},
        {"zoom_num", {220, 58, 64, 40}, false},
        {"scan_left_widget_rotate", {0, 328, 300, 130}, false},
        {"rotate_label", {16, 24, 268, 22}, false},
        {"rotate_btn_left", {16, 58, 125, 48}, false},
        {"rotate_btn_right", {159, 58, 125, 48}, false},
        {"scan_left_widget_mirror", {0, 458, 300, 130}, false},
        {"mirror_label", {16, 24, 268, 22}, false},
        {"mirror_btn_left", {16, 58, 125, 48}, false},
        {"mirror_btn_right", {159, 58, 125, 48}, false},
        {"scan_left_widget_baoguang", {0, 588, 300, 122}, false},
        {"baoguang_label", {16, 24, 268, 22}, false},
        {"baoguang_slider", {16, 68, 200, 20}, false},
        {"baoguang_num", {220, 58, 64, 40}, false},
        {"btn_baoguang", {220, 16, 64, 40}, false},
        // Scan view between the bars; the notices hidden.
        {"scan_view", scanView, false},
        {"scan_video", {0, 0, scanView.width(), scanView.height()}, false},
        {"scan_tishi_widget", {}, true},
        {"scan_tishi_label", {}, true},
        {"scan_code_fail_widget", {}, true},
        // Right bar: two headers with their arrows, the option pages below.
        {"scan_right_bar", {sw - 300, 64, 300, sh - 64}, false},
        {"scan_right_btn_1", {0, 0, 300, 64}, false},
        {"scan_right_btn_2", {0, 64, 300, 64}, false},
        {"scan_right_label_1", {266, 20, 24, 24}, false},
        {"scan_right_label_2", {266, 84, 24, 24}, false},
        {"scan_right_stackedWidget", {0, 64, 300, optionsHeight}, true},
        {"scan_page2_widget_1", {0, 0, 300, 120}, false},
        {"scan_page2_label_1", {16, 20, 268, 20}, false},
        {"scan_page2_combobox_auto", {16, 60, 268, 40}, false},
        {"scan_page2_widget_2", {0, 120, 300, 68}, false},
        {"scan_page2_label_2", {16, 20, 190, 28}, false},
        {"scan_page2_btn_manual", {212, 20, 56, 28}, false},
        {"scan_page2_widget_3", {0, 188, 300, 68}, false},
        {"scan_page2_label_3", {16, 20, 190, 28}, false},
        {"scan_page2_btn_auto_orientation", {212, 20, 56, 28}, false},
        {"scan_page2_widget_4", {0, optionsHeight - 140, 300, 140}, false},
        {"scan_page2_label_4", {16, 20, 140, 40}, false},
        {"scan_page2_combobox_jpeg", {164, 20, 120, 40}, false},
        {"scan_page2_btn_scan", {16, 80, 268, 40}, false},
        {"scan_page5_widget_1", {0, 0, 300, 80}, false},
        {"scan_page5_btn_qr", {20, 20, 130, 40}, false},
        {"scan_page5_btn_bar", {150, 20, 130, 40}, false},
        {"scan_page5_widget_2", {0, optionsHeight - 310, 300, 166}, true},
        {"scan_page5_title", {16, 16, 268, 22}, false},
        {"scan_page5_res", {16, 50, 268, 100}, false},
        {"scan_page5_widget_3", {0, optionsHeight - 144, 300, 64}, true},
        {"scan_page5_btn_openLink", {16, 16, 268, 48}, false},
        {"scan_page5_widget_4", {0, optionsHeight - 80, 300, 80}, false},
        {"scan_page5_btn_scan", {16, 16, 268, 48}, false},
        // A camera is plugged in: no notice.
        {"present_notDevice_title", {}, true},
        {"scan_notDevice_title", {}, true},
    };
    return places;
}

bool sameIcon(const QIcon& icon, const char* path)
{
    const QSize size(32, 32);
    return icon.pixmap(size).toImage() == QIcon(QString::fromLatin1(path)).pixmap(size).toImage();
}

class BarsGeometry : public InProcessScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        InProcessScreenSuite::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        loadPictures();
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
    }

    // Every test starts from the settings' defaults.
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "pelmor", "tavrenix3400");
        store.clear();
        store.sync();
    }

    // Resizes the window as the maximise button does (window area first,
    // then the window) and waits for the relayout of that size.
    void resizeTo(int w, int h)
    {
        AppContext* ctx = AppContext::instance();
        ctx->screenWidth = w;
        ctx->screenHeight = h;
        window->resize(w, h);
        ASSERT_TRUE(
            xvfb::waitWithEvents([&] { return window->ui->top_bar->width() == w && window->size() == QSize(w, h); }));
    }

    void expectPlaces(int sw, int sh, QRect scanView)
    {
        for (const Place& place : expectedPlaces(sw, sh, scanView)) {
            auto* widget = window->findChild<QWidget*>(QString::fromLatin1(place.name));
            ASSERT_TRUE(widget) << place.name;
            if (!place.geometry.isNull()) {
                EXPECT_EQ(widget->geometry(), place.geometry) << place.name << " at " << sw << "x" << sh;
            }
            EXPECT_EQ(widget->isHidden(), place.hidden) << place.name << " at " << sw << "x" << sh;
        }
    }

    std::unique_ptr<Tavrenix> window;
};

}  // namespace

TEST_F(BarsGeometry, EveryBarPaneAndButtonInPlaceAfterEachResize)
{
    ASSERT_EQ(AppContext::instance()->screenWidth, 1920);
    ASSERT_EQ(AppContext::instance()->screenHeight, 1080);
    window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->ui->top_bar->width() == 1920; }));
    // The scan area (300, 64, 1320, 1016) filled at 4:3.
    const QRect fullScanView(300, 77, 1320, 990);
    expectPlaces(1920, 1080, fullScanView);
    EXPECT_TRUE(sameIcon(window->ui->btn_zuidahua->icon(), ":/static/top_bar/bianxiao.png"));
    EXPECT_EQ(window->ui->btn_xuanzhuan->iconSize(), QSize(28, 28));
    EXPECT_EQ(window->ui->btn_dongjie->iconSize(), QSize(24, 24));

    // Restored to a smaller window: area (300, 64, 680, 656), 4:3 of 170.
    resizeTo(1280, 720);
    expectPlaces(1280, 720, QRect(300, 137, 680, 510));
    // Both pages of the restored window, once the picture shows in each view.
    auto grabWithPictureIn = [&](QWidget* view, const QString& name) {
        const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        EXPECT_TRUE(xvfb::waitWithEvents([&] {
            return !xvfb::matchingBox(server->grab(), area & QRect(0, 0, 1280, 720), xvfb::isPureGreen).isEmpty();
        })) << name.toStdString();
        server->grab(name);
    };
    grabWithPictureIn(window->ui->view_bar, "bars_restored_present");
    window->ui->stackedWidget->setCurrentIndex(1);
    grabWithPictureIn(window->ui->scan_video, "bars_restored_scan");
    window->ui->stackedWidget->setCurrentIndex(0);
    EXPECT_TRUE(sameIcon(window->ui->btn_zuidahua->icon(), ":/static/top_bar/bianda.png"));

    resizeTo(1920, 1080);
    expectPlaces(1920, 1080, fullScanView);
    window.reset();
}

// A 4:3 teaching mode fills the page height at 4:3 whatever shape the stored
// ratio setting names, and a picture is on screen in that place.
TEST_F(BarsGeometry, FourThreeTeachingModeGetsAFourThreeView)
{
    AppContext::writeSetting("root/resolution_teaching", "6");  // the demo's 1024 x 768
    AppContext::writeSetting("root/resolution_teaching_ratio", "1");
    window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->ui->top_bar->width() == 1920; }));
    EXPECT_EQ(window->ui->view_bar->geometry(), QRect(240, 0, 1440, 1080));
    EXPECT_EQ(AppContext::instance()->viewBaseWidth, 1440);

    // Again once frames flow, through a resize.
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        QMutexLocker lock(&window->frameMutex);
        return window->displayFrame.size() == QSize(1024, 768);
    }));
    resizeTo(1280, 720);
    EXPECT_EQ(window->ui->view_bar->geometry(), QRect(160, 0, 960, 720));
    resizeTo(1920, 1080);
    EXPECT_EQ(window->ui->view_bar->geometry(), QRect(240, 0, 1440, 1080));
    window.reset();
}

// In the restored 1280 x 720 window the scan page's left pane is lower than
// its six sections: a scroll bar shows, and at its end the exposure slider,
// number box and automatic button lie inside the pane, at its start the
// freeze switch. The full screen needs no bar.
TEST_F(BarsGeometry, ScanPaneControlsReachableInTheRestoredWindow)
{
    window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->ui->top_bar->width() == 1920; }));
    window->ui->stackedWidget->setCurrentIndex(1);
    QScrollArea* pane = window->ui->scrollArea;
    QScrollBar* bar = pane->verticalScrollBar();
    const auto inPane = [&](QWidget* control) {
        const QRect shown(control->mapTo(pane->viewport(), QPoint(0, 0)), control->size());
        return pane->viewport()->rect().contains(shown);
    };
    EXPECT_FALSE(bar->isVisible());
    for (QWidget* control :
         {static_cast<QWidget*>(window->ui->baoguang_slider), static_cast<QWidget*>(window->ui->baoguang_num)})
        EXPECT_TRUE(inPane(control)) << control->objectName().toStdString() << " at full screen";

    resizeTo(1280, 720);
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return bar->isVisible() && bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    for (QWidget* control :
         {static_cast<QWidget*>(window->ui->baoguang_slider), static_cast<QWidget*>(window->ui->baoguang_num),
          static_cast<QWidget*>(window->ui->btn_baoguang), static_cast<QWidget*>(window->ui->mirror_btn_right)})
        EXPECT_TRUE(inPane(control)) << control->objectName().toStdString() << " at the end";
    server->grab("scan_pane_restored_scrolled");
    bar->setValue(0);
    EXPECT_TRUE(inPane(window->ui->freeze_image_btn));

    resizeTo(1920, 1080);
    EXPECT_TRUE(xvfb::waitWithEvents([&] { return !bar->isVisible(); }));
    window.reset();
}
