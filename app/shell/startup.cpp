#include "startup.h"

#include "appcontext.h"
#include "savefailure.h"
#include "settings.h"
#include "singleinstance.h"
#include "tavrenix.h"
#include "tishidialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QPixmap>
#include <QSplashScreen>
#include <QTranslator>

namespace startup {

namespace {
const char kSplashPicture[] = ":/static/software_loading.png";

bool& lockUnavailable()
{
    static bool unavailable = false;
    return unavailable;
}
}  // namespace

void leaveOpenGlOut()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

QString languageFileName(int language)
{
    switch (language) {
        case 0:
            return QStringLiteral("language/en.qm");
        case 1:
            return QStringLiteral("language/cn.qm");
        default:
            return QString();
    }
}

int storedLanguage()
{
    return readIntSetting(settingkeys::language, 0, 1);
}

namespace {

// Qt's own dialogs (the folder and file choosers, the question's buttons)
// speak Chinese from Qt's translations; their source texts are English.
QTranslator& qtDialogsTranslator()
{
    static QTranslator translator;
    return translator;
}

void installQtDialogsLanguage(int language)
{
    QTranslator& translator = qtDialogsTranslator();
    QCoreApplication::removeTranslator(&translator);
    if (language == 1 &&
        translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

}  // namespace

bool installLanguage(QTranslator& translator)
{
    const int language = storedLanguage();
    installQtDialogsLanguage(language);
    // Installed last, so the program's own texts are looked up first.
    QCoreApplication::removeTranslator(&translator);
    const bool loaded = translator.load(languageFileName(language), QCoreApplication::applicationDirPath());
    QCoreApplication::installTranslator(&translator);
    return loaded;
}

bool takeSingleInstanceLock()
{
    lockUnavailable() = false;
    switch (singleinstance::acquire()) {
        case singleinstance::LockResult::Acquired:
            return true;
        case singleinstance::LockResult::Unavailable:
            lockUnavailable() = true;
            return true;
        case singleinstance::LockResult::AlreadyRunning:
            break;
    }
    singleinstance::showAlreadyRunningWarning();
    return false;
}

QString lockProblem()
{
    if (!lockUnavailable())
        return QString();
    // Worded when asked, in the language installed by then. The lock does
    // not tell the file's own error; the state of its folder does.
    return QCoreApplication::translate("startup", "The program cannot tell whether it is already running. %1")
        .arg(savefailure::temporaryNotice());
}

void showStartupNotices(QWidget* mainWindow)
{
    auto* window = qobject_cast<Tavrenix*>(mainWindow);
    if (!window || lockProblem().isEmpty())
        return;
    // Once the event loop runs: by then the window is up and placed, and the
    // notice shows over it rather than behind it.
    const QString text = lockProblem();
    QMetaObject::invokeMethod(
        window,
        [window, text] {
            window->fn_showFailedTip(text);
            // Above the main window even where no window manager keeps a
            // tool window over its owner.
            if (window->savedTip)
                window->savedTip->raise();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<QSplashScreen> showSplash()
{
    const QString picture = QString::fromLatin1(kSplashPicture);
    if (!QFile::exists(picture))
        return nullptr;
    auto splash = std::make_unique<QSplashScreen>(QPixmap(picture));
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

}  // namespace startup

// Builds the program's main window; main owns it.
QWidget* createMainWindow()
{
    return new Tavrenix();
}
