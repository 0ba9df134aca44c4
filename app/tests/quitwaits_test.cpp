// Quitting (the quit question's "Quit", or SIGTERM, which goes the same way)
// while a save-as dialog waits for an answer, or just after Scan was pressed
// for a text export: the dialog is answered, the export is written, and the
// program ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

#include "appcontext.h"
#include "outputnaming.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "tavrenix_form.h"

namespace {

// A hang ends the process by the alarm's signal instead of its status.
constexpr unsigned kHangBoundSeconds = 120;

// What the signal handler does.
void quit(Tavrenix& window)
{
    QMetaObject::invokeMethod(&window, "func_topBar_guanbi_receive", Q_ARG(bool, true));
}

// Runs the window until it quits; exits with the event loop's status, or 3
// when check() fails afterwards.
[[noreturn]] void runWindow(const std::function<void(Tavrenix&)>& drive, const std::function<bool()>& check)
{
    alarm(kHangBoundSeconds);
    int argc = 1;
    char name[] = "quitwaits_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    resetSettings();
    AppContext::instance()->loadFonts();
    AppContext::instance()->loadScreenGeometry();
    int status = -1;
    {
        Tavrenix window;
        window.show();
        drive(window);
        status = QApplication::exec();
    }
    std::exit(status == 0 && !check() ? 3 : status);
}

[[noreturn]] void quitWhileSaveDialogIsOpen()
{
    runWindow(
        [](Tavrenix& window) {
            saveType = outputnaming::AskEveryTime;
            QTimer::singleShot(0, &window, [] { AppContext::instance()->videoSavePath(); });
            auto* poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, &window, [poll, &window] {
                if (!QApplication::activeModalWidget())
                    return;
                poll->stop();
                quit(window);
            });
            poll->start(10);
        },
        [] { return true; });
}

[[noreturn]] void quitRightAfterScanForText(const QString& folder)
{
    runWindow(
        [folder](Tavrenix& window) {
            saveDir = folder;
            saveType = outputnaming::ByDate;
            window.ui->stackedWidget->setCurrentIndex(1);
            window.ui->scan_page2_combobox_auto->setCurrentIndex(0);
            window.ui->scan_page2_combobox_jpeg->setCurrentIndex(6);  // text
            auto* poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, &window, [poll, &window] {
                {
                    QMutexLocker lock(&window.frameMutex);
                    if (window.rawFrame.isNull())
                        return;
                }
                poll->stop();
                window.scan_mode_doc_scan();
                quit(window);
            });
            poll->start(10);
        },
        [folder] { return QDir(folder).entryList({"*.txt"}, QDir::Files).size() == 1; });
}

}  // namespace

TEST(QuitWaits, OpenSaveDialogIsAnsweredAndTheProgramEnds)
{
    EXPECT_EXIT(quitWhileSaveDialogIsOpen(), testing::ExitedWithCode(0), "");
}

TEST(QuitWaits, ScanPressedJustBeforeKeepsItsTextExport)
{
    QTemporaryDir folder;
    EXPECT_EXIT(quitRightAfterScanForText(folder.path()), testing::ExitedWithCode(0), "");
}
