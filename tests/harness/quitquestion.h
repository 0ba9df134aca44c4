// The running program's quit question on a 1920 x 1080 screen: asked by the
// top bar's close button, answered by the buttons of its panel. The question
// is a window of its own that the X server maps some time after the press;
// a press on "Quit" before that lands on the main window and is lost, so
// answer only once the panel is on screen.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QtGlobal>

#include "xvfbsession.h"

namespace quitquestion {

// The panel, 360 x 187 in the middle of the screen, and its title bar colour.
inline const QPoint kPanelTitle(800, 460);
inline const QPoint kCancel(862, 597);
inline const QPoint kQuit(1058, 597);
inline const QPoint kCloseButton(1888, 32);
inline const QRgb kTitleBar = qRgb(0x30, 0x9D, 0xBC);

inline bool shown(const xvfb::Server& server)
{
    const QRgb c = server.grab().pixel(kPanelTitle);
    return qAbs(qRed(c) - qRed(kTitleBar)) <= 3 && qAbs(qGreen(c) - qGreen(kTitleBar)) <= 3 &&
           qAbs(qBlue(c) - qBlue(kTitleBar)) <= 3;
}

// Presses the close button until the question is on screen: a press that
// comes while the window still settles may be lost. Each press gets time to
// bring the question up before the next, since a press while the question
// is on its way asks it anew. True once it shows.
inline bool ask(const xvfb::Server& server, const xvfb::App& app)
{
    constexpr int kPressAgainMs = 5000;
    QElapsedTimer clock;
    clock.start();
    while (!shown(server)) {
        if (clock.elapsed() > xvfb::kDefaultTimeoutMs)
            return false;
        // From beside the button first: a synchronous move to where the
        // pointer already is would wait for ever.
        app.click(kCloseButton.x() - 8, kCloseButton.y());
        app.click(kCloseButton.x(), kCloseButton.y());
        xvfb::waitUntil([&] { return shown(server); }, kPressAgainMs);
    }
    return true;
}

}  // namespace quitquestion
