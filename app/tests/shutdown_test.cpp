// Quitting through the quit question while the camera's frames flow: the
// window closes under the frame lock, the event loop ends, the destruction
// stops the camera before anything of the window goes, and the process
// exits at once with status 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

#include "appcontext.h"
#include "closedialog.h"
#include "tavrenix.h"

namespace {

// A hang ends the process by the alarm's signal instead of its status.
constexpr unsigned kHangBoundSeconds = 60;

[[noreturn]] void quitWhileFramesFlow()
{
    alarm(kHangBoundSeconds);
    int argc = 1;
    char name[] = "shutdown_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    AppContext::instance()->loadFonts();
    AppContext::instance()->loadScreenGeometry();
    int status = -1;
    {
        Tavrenix window;
        window.show();
        // Once frames arrive, press "Quit" in the quit question.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &window, [&] {
            {
                QMutexLocker lock(&window.frameMutex);
                if (window.rawFrame.isNull())
                    return;
            }
            answer.stop();
            window.func_topBar_guanbi();
            window.closeDialog->findChild<QPushButton*>("pushButton_2")->click();
        });
        answer.start(10);
        status = QApplication::exec();
    }
    std::exit(status);
}

}  // namespace

TEST(Shutdown, QuitWhileFramesFlowExitsAtOnce)
{
    EXPECT_EXIT(quitWhileFramesFlow(), testing::ExitedWithCode(0), "");
}
