// The pop-ups, bars and notices on an X server without a compositor, as on
// many classroom machines: each must look on screen as it is drawn, its
// rounded corners showing what lies behind and its fills white, never black
// corners or grey fills. Disabled controls of the main window must look
// disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMovie>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

#include "appcontext.h"
#include "chexiaodialog.h"
#include "huabidialog.h"
#include "mubuandgaoliangdialog.h"
#include "ocrloading.h"
#include "recordstartdialog.h"
#include "screensuite.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "wenzidialog.h"
#include "yansedialog.h"

static void loadPictures()
{
    Q_INIT_RESOURCE(static);
}

namespace {

const QColor kBehind(200, 40, 160);  // a colour no pop-up paints
const QPoint kAt(300, 300);

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

// What a compositor would show: the window as it paints itself over what
// lies behind, cut to its shape.
QImage drawnOver(QWidget* popup)
{
    QImage painted(popup->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    popup->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage expected(popup->size(), QImage::Format_RGB32);
    expected.fill(kBehind);
    QPainter painter(&expected);
    if (!popup->mask().isEmpty())
        painter.setClipRegion(popup->mask());
    painter.drawImage(0, 0, painted);
    return expected;
}

double differingShare(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += near(a.pixel(x, y), b.pixel(x, y)) ? 0 : 1;
    return double(differ) / (a.width() * a.height());
}

struct Popup {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
};

class PopupsScreen : public InProcessScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        InProcessScreenSuite::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        loadPictures();
        resetSettings();
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
    }
};

}  // namespace

TEST_F(PopupsScreen, PopupsLookAsDrawnWithoutACompositor)
{
    QWidget behind(nullptr, Qt::FramelessWindowHint);
    behind.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, kBehind);
    behind.setPalette(palette);
    behind.setGeometry(0, 0, server->width(), server->height());
    behind.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind, xvfb::kDefaultTimeoutMs));

    const Popup popups[] = {
        {"loading", [](QWidget* p) { return new OCRLoading(p); }},
        {"saved", [](QWidget* p) { return new TishiDialog(p, "/home/teacher/2025_03_07_00001.jpg"); }},
        {"failed", [](QWidget* p) { return new TishiDialog(p, "Could not save", TishiDialog::Kind::Failed); }},
        {"pen_bar", [](QWidget* p) { return new HuabiDialog(p); }},
        {"text_bar", [](QWidget* p) { return new WenziDialog(p); }},
        {"undo_bar", [](QWidget* p) { return new ChexiaoDialog(p); }},
        {"colours", [](QWidget* p) { return new YanseDialog(p, YanseDialog::BackgroundColour); }},
        {"mask_chooser", [](QWidget* p) { return new MubuAndGaoliangDialog(p); }},
        {"recording_bar", [](QWidget* p) { return new RecordStartDialog(p); }},
    };
    for (const Popup& made : popups) {
        std::unique_ptr<QWidget> popup(made.make(&behind));
        // One still picture of the spinner, on screen and drawn alike.
        if (auto* loading = qobject_cast<OCRLoading*>(popup.get()))
            loading->movie()->setPaused(true);
        popup->move(kAt);
        popup->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get(), xvfb::kDefaultTimeoutMs)) << made.name;
        const QImage expected = drawnOver(popup.get());
        const QRect area(kAt, popup->size());
        QImage shot;
        const bool same = xvfb::waitWithEvents([&] {
            shot = server->grab().copy(area).convertToFormat(QImage::Format_RGB32);
            return differingShare(shot, expected) < 0.003;
        });
        shot.save(xvfb::shotFolder() + "/popup_" + made.name + ".png");
        EXPECT_TRUE(same) << made.name << ": " << differingShare(shot, expected) << " of the pixels differ";
        // The corners show what lies behind.
        EXPECT_TRUE(near(shot.pixel(0, 0), kBehind.rgb())) << made.name;
        EXPECT_TRUE(near(shot.pixel(shot.width() - 1, shot.height() - 1), kBehind.rgb())) << made.name;
    }
}

// Controls that do nothing say so by their look: each one drawn enabled and
// then disabled must differ clearly.
TEST_F(PopupsScreen, DisabledControlsLookDisabled)
{
    auto window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    Ui_Tavrenix* ui = window->ui;
    // The freeze button after a freeze and back carries a style of its own.
    window->func_sideBarLeft_dongjie();
    window->func_sideBarLeft_dongjie();

    const struct {
        const char* name;
        QWidget* control;
    } controls[] = {
        {"freeze", ui->btn_dongjie},      {"focus", ui->btn_duijiao},   {"settings", ui->btn_settings},
        {"adjustments", ui->btn_shuxing}, {"pen", ui->btn_pizhu_huabi},
    };
    for (const auto& c : controls) {
        c.control->setEnabled(true);
        const QImage enabled = c.control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        c.control->setEnabled(false);
        const QImage disabled = c.control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        c.control->setEnabled(true);
        disabled.save(xvfb::shotFolder() + "/disabled_" + c.name + ".png");
        EXPECT_GT(differingShare(enabled, disabled), 0.02) << c.name;
    }
    window.reset();
}
