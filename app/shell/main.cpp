#include "appcontext.h"
#include "quit.h"
#include "startup.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSplashScreen>
#include <QWidget>

#include <memory>

int main(int argc, char* argv[])
{
    startup::leaveOpenGlOut();
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    // The pictures under ":/static/" live in the program's static library,
    // whose resource object the linker keeps only when asked for by name.
    Q_INIT_RESOURCE(static);

    // The language first: a second instance's warning speaks it too. The
    // language switch reloads this same translator, so one language is ever
    // installed.
    startup::installLanguage(appTranslator);
    if (!startup::takeSingleInstanceLock())
        return 0;

    // Caught from here on: a signal during start-up ends it before the window
    // shows, one later goes the quit question's way.
    QPointer<QWidget> mainWindow;
    bool quitBeforeWindow = false;
    quitsignals::install(&app, [&mainWindow, &quitBeforeWindow] {
        if (mainWindow && mainWindow->isVisible())
            QMetaObject::invokeMethod(mainWindow, "func_topBar_guanbi_receive", Q_ARG(bool, true));
        else
            quitBeforeWindow = true;
    });

    AppContext* context = AppContext::instance();
    context->loadFonts();
    context->loadScreenGeometry();

    const std::unique_ptr<QSplashScreen> splash = startup::showSplash();
    // Destroyed first when main returns, before the splash.
    const std::unique_ptr<QWidget> window(createMainWindow());
    mainWindow = window.get();
    quitsignals::quitWhenClosed(window.get());
    if (quitBeforeWindow)
        return 0;
    // Shown first: the splash waits, up to a second, for the window it hands
    // over to to appear.
    window->show();
    startup::showStartupNotices(window.get());
    if (splash)
        splash->finish(window.get());  // runs events: a signal may come in here
    // A signal during the hand-over closed the window before the event loop
    // could take the quit.
    if (!window->isVisible())
        return 0;
    return QApplication::exec();
}
