// Test helper: the main window for the pen and text tool tests, with no
// camera plugged in (so nothing repaints on its own and the pages show only
// what the tools paint), the present page shown and its three sub-pages,
// canvases and text overlay over the whole window, as the relayout and the
// page switch leave them.
#pragma once

#include <QAbstractButton>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "appcontext.h"
#include "pizhuwidget.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "tavrenix_form.h"

class ToolWindow {
public:
    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }

    // Call from initTestCase.
    void build()
    {
        Q_INIT_RESOURCE(static);
        resetSettings();
        AppContext::writeSetting("root/language", "2");
        QFile presence(dir.filePath("presence"));
        QVERIFY(presence.open(QIODevice::WriteOnly));
        presence.write("0");
        presence.close();
        setenv("TAVRENIX_CAMERA_PRESENCE", QFile::encodeName(presence.fileName()).constData(), 1);
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        window = std::make_unique<Tavrenix>();
        layOut();
        window->move(0, 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void layOut()
    {
        const AppContext* ctx = AppContext::instance();
        const QRect all(0, 0, ctx->screenWidth, ctx->screenHeight);
        ui()->stackedWidget->setCurrentIndex(0);
        ui()->present_stacked->setGeometry(all);
        for (QWidget* layer :
             {static_cast<QWidget*>(ui()->video_widget), static_cast<QWidget*>(ui()->baiban_widget),
              static_cast<QWidget*>(ui()->duibi_widget), static_cast<QWidget*>(ui()->duibi_widget_draw)})
            layer->setGeometry(all);
    }

    void teardown()
    {
        window.reset();
        unsetenv("TAVRENIX_CAMERA_PRESENCE");
        resetSettings();
    }

    QImage grab() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    PizhuWidget* canvas(int page)
    {
        PizhuWidget* canvases[] = {ui()->video_widget, ui()->baiban_widget, ui()->duibi_widget};
        return canvases[page];
    }

private:
    QTemporaryDir dir;
};

// Clicks the named button of a dialog.
inline void clickNamed(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QAbstractButton*>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A window pixel as an opaque colour, for exact comparisons.
inline QColor pixelAt(const QImage& image, QPoint at)
{
    return QColor(image.pixel(at));
}
