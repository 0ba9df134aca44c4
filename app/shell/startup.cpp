#include "startup.h"

#include "appcontext.h"
#include "savefailure.h"
#include "settings.h"
#include "singleinstance.h"
#include "tavrenix.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QSplashScreen>
#include <QTranslator>

namespace startup {

namespace {
const char kSplashPicture[] = ":/static/software_loading.png";

QString& lockProblemText()
{
    static QString text;
    return text;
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

bool installLanguage(QTranslator& translator)
{
    QCoreApplication::removeTranslator(&translator);
    const bool loaded = translator.load(languageFileName(storedLanguage()), QCoreApplication::applicationDirPath());
    QCoreApplication::installTranslator(&translator);
    return loaded;
}

bool takeSingleInstanceLock()
{
    lockProblemText().clear();
    switch (singleinstance::acquire()) {
        case singleinstance::LockResult::Acquired:
            return true;
        case singleinstance::LockResult::Unavailable:
            // The lock file's own error is not told by the lock; the state of
            // its folder is.
            lockProblemText() =
                QCoreApplication::translate("startup", "The program cannot tell whether it is already running. %1")
                    .arg(savefailure::temporaryNotice());
            return true;
        case singleinstance::LockResult::AlreadyRunning:
            break;
    }
    singleinstance::showAlreadyRunningWarning();
    return false;
}

QString lockProblem()
{
    return lockProblemText();
}

void showStartupNotices(QWidget* mainWindow)
{
    auto* window = qobject_cast<Tavrenix*>(mainWindow);
    if (window && !lockProblem().isEmpty())
        window->fn_showFailedTip(lockProblem());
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
