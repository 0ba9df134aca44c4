// Test helper: the main window as the program builds and shows it, with
// the shared fonts and the screen size loaded first.
#pragma once

#include <QImage>
#include <QMutexLocker>

#include <memory>

#include "appcontext.h"
#include "tavrenix.h"

inline std::unique_ptr<Tavrenix> showMainWindow()
{
    AppContext::instance()->loadFonts();
    AppContext::instance()->loadScreenGeometry();
    auto window = std::make_unique<Tavrenix>();
    window->show();
    return window;
}

// Both copies of the latest frame, taken under the frame lock as every
// reader on the GUI thread takes them.
struct WindowFrames {
    QImage shown;
    QImage raw;
};

inline WindowFrames framesOf(Tavrenix& window)
{
    QMutexLocker lock(&window.frameMutex);
    return {window.displayFrame, window.rawFrame};
}
