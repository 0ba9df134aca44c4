// Start-up: language choice, the single-instance lock with its warning, the
// self-restart with the launch step replaced, and a clean start of the real
// program.
#include "appcontext.h"
#include "fulltemporaryfolder.h"
#include "ownnamespaces.h"
#include "restarter.h"
#include "settings_reset.h"
#include "singleinstance.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>

#include <csignal>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <optional>
#include <string>

namespace {

QApplication& app()
{
    static int argc = 3;
    static char a0[] = "startup_test";
    static char a1[] = "--flag";
    static char a2[] = "two words";
    static char* argv[] = {a0, a1, a2, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

QString settingsFile(const QString& configHome)
{
    return configHome + QStringLiteral("/pelmor/tavrenix3400.ini");
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString tavrenixProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Tavrenix");
}

bool counterWritten(const QString& ini)
{
    return readAll(ini).contains(QStringLiteral("user_image_save_num"));
}

// Runs the event loop until something quits it; false when nothing did (a
// guard ends the loop so that a missing quit cannot hang the test).
bool loopEndedByQuit(QApplication& a)
{
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        a.quit();
    });
    guard.start(30000);
    a.exec();
    return !timedOut;
}

// Waits (bounded) until cond holds; the outcome, not the time, is what counts.
template <typename Cond>
bool eventually(Cond cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > 60000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

}  // namespace

TEST(Language, StoredValueChoosesTheFile)
{
    app();
    const struct {
        const char* stored;
        const char* file;
    } cases[] = {
        {nullptr, "language/cn.qm"}, {"0", "language/en.qm"},   {"1", "language/cn.qm"},
        {"2", "language/cn.qm"},     {"abc", "language/cn.qm"}, {"", "language/cn.qm"},
    };
    for (const auto& c : cases) {
        resetSettings();
        if (c.stored)
            AppContext::writeSetting(QStringLiteral("root/language"), QString::fromLatin1(c.stored));
        EXPECT_EQ(startup::languageFileName(startup::storedLanguage()), QString::fromLatin1(c.file))
            << (c.stored ? c.stored : "absent");
    }
    EXPECT_TRUE(startup::languageFileName(2).isEmpty());
}

TEST(Language, StoredLanguageLoadsFromTheProgramFolder)
{
    app();
    for (const char* stored : {"0", "1", "7"}) {
        AppContext::writeSetting(QStringLiteral("root/language"), QString::fromLatin1(stored));
        QTranslator translator;
        EXPECT_TRUE(startup::installLanguage(translator)) << stored;
        EXPECT_FALSE(translator.isEmpty()) << stored;
        EXPECT_EQ(translator.language(), QString::fromLatin1(stored[0] == '0' ? "en_US" : "zh_CN")) << stored;
    }
}

// Switching back and forth with the one translator leaves exactly the chosen
// language in force: nothing of the other is left to fall back on.
TEST(Language, SwitchLeavesOneLanguageInstalled)
{
    app();
    QTranslator translator;
    const auto quitCaption = [] { return QCoreApplication::translate("CloseDialog", "Quit"); };
    // Qt's own folder chooser follows the language too.
    const auto folderField = [] { return QCoreApplication::translate("QFileDialog", "Directory:"); };
    for (int round = 0; round < 2; ++round) {
        AppContext::writeSetting(QStringLiteral("root/language"), QStringLiteral("1"));
        startup::installLanguage(translator);
        EXPECT_EQ(quitCaption(), QString::fromUtf8("退出"));
        EXPECT_EQ(folderField(), QString::fromUtf8("目录："));
        AppContext::writeSetting(QStringLiteral("root/language"), QStringLiteral("0"));
        startup::installLanguage(translator);
        EXPECT_EQ(quitCaption(), QStringLiteral("Quit"));
        EXPECT_EQ(folderField(), QStringLiteral("Directory:"));
    }
    QCoreApplication::removeTranslator(&translator);
}

// The GL integration stays out unless the user chose one.
TEST(Platform, OpenGlIsLeftOutUnlessChosen)
{
    const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    startup::leaveOpenGlOut();
    EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_glx");
    startup::leaveOpenGlOut();
    EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_glx"));
    if (wasSet)
        qputenv("QT_XCB_GL_INTEGRATION", saved);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
}

TEST(SingleInstance, LockIsTakenInThePrivateFolderAndHandedBack)
{
    app();
    const QString path = singleinstance::lockPath();
    EXPECT_EQ(path, QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/tavrenix/myapp.lock"));
    ASSERT_EQ(singleinstance::acquire(), singleinstance::LockResult::Acquired);
    EXPECT_TRUE(QFile::exists(path));
    QLockFile other(path);
    EXPECT_FALSE(other.tryLock(0));
    singleinstance::release();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(singleinstance::acquire(QString()), singleinstance::LockResult::Unavailable);
}

// The warning speaks the stored interface language and stays above the
// running program's window, which fills the screen.
TEST(SingleInstance, SecondInstanceWarnsAndStops)
{
    app();
    QLockFile first(singleinstance::lockPath());
    ASSERT_TRUE(first.tryLock(0));

    const struct {
        const char* language;
        const char* title;
        const char* text;
    } cases[] = {
        {"0", "Warning", "The program is already running!"},
        {"1", "警告", "程序已经在运行！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        AppContext::writeSetting(QStringLiteral("root/language"), QString::fromLatin1(c.language));
        QTranslator translator;
        startup::installLanguage(translator);
        QString title, text;
        int buttons = 0;
        bool onTop = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            buttons = int(box->standardButtons());
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_FALSE(startup::takeSingleInstanceLock());
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(buttons, int(QMessageBox::Ok));
        EXPECT_TRUE(onTop);
    }
}

// A full temporary folder: no lock can be written there. The program runs
// on, as the only way left, and the main window says why. The lock does not
// tell its write's error, so the disk must be full for the notice to say
// so: a small disk, mounted in a child with namespaces of its own, which
// root has and, where the system allows it, everyone else.
TEST(SingleInstance, LockThatCannotBeWrittenIsToldAndTheProgramRunsOn)
{
    app();
    singleinstance::release();
    const std::optional<std::string> told = ownnamespaces::run([]() -> std::optional<std::string> {
        FullTemporaryFolder temp(FullDiskWay::SmallDisk);
        if (!temp.ready())
            return std::nullopt;
        const bool runsOn = startup::takeSingleInstanceLock();
        QString problem = startup::lockProblem();
        singleinstance::release();
        problem.replace(temp.notice(), QStringLiteral("<notice>"));
        return (runsOn ? problem : QStringLiteral("stopped")).toStdString();
    });
    if (!told)
        GTEST_SKIP() << "a small disk needs root, or a user namespace of this process's own, to mount";
    EXPECT_EQ(QString::fromStdString(*told),
              QStringLiteral("The program cannot tell whether it is already running. <notice>"));
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver)
{
    app();
    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile lock(singleinstance::lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nTavrenix\n\n");
    lock.close();
    EXPECT_EQ(singleinstance::acquire(), singleinstance::LockResult::Acquired);
    singleinstance::release();
}

TEST(Restart, CommandKeepsThePathWholeAndArgumentsOnce)
{
    const struct {
        QString path;
        QStringList full;
        QStringList args;
    } cases[] = {
        {"/opt/tavrenix/Tavrenix", {"/opt/tavrenix/Tavrenix"}, {}},
        {"/opt/My Apps/Tavrenix", {"/opt/My Apps/Tavrenix", "-x", "a b"}, {"-x", "a b"}},
        {"/opt/t/Tavrenix", {"Tavrenix", "--style", "fusion"}, {"--style", "fusion"}},
    };
    for (const auto& c : cases) {
        const RestartCommand cmd = restartCommand(c.path, c.full);
        EXPECT_EQ(cmd.program, c.path);  // never quoted: no shell reads it
        EXPECT_EQ(cmd.arguments, c.args);
    }
}

TEST(Restart, HandsTheLockOverLaunchesAgainAndQuits)
{
    QApplication& a = app();
    ASSERT_EQ(singleinstance::acquire(), singleinstance::LockResult::Acquired);
    QString program;
    QStringList arguments;
    bool lockFreeAtLaunch = false;
    bool quitting = false;
    QTimer::singleShot(0, [&] {
        quitting = restartApplication([&](const QString& p, const QStringList& args) {
            program = p;
            arguments = args;
            // The new instance must be able to take the lock while we still run.
            QLockFile probe(singleinstance::lockPath());
            lockFreeAtLaunch = probe.tryLock(100);
            return true;
        });
    });
    EXPECT_TRUE(loopEndedByQuit(a)) << "the running instance did not quit";
    EXPECT_TRUE(quitting);
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--flag"), QStringLiteral("two words")}));
    EXPECT_TRUE(lockFreeAtLaunch);
}

TEST(Restart, ScreenDpiChangeRestarts)
{
    QApplication& a = app();
    auto launches = std::make_shared<int>(0);
    const QMetaObject::Connection hook = connectDpiRestart([launches](const QString&, const QStringList&) {
        ++*launches;
        return true;
    });
    ASSERT_TRUE(hook);
    QTimer::singleShot(0, [] { emit QGuiApplication::primaryScreen()->logicalDotsPerInchChanged(144.0); });
    EXPECT_TRUE(loopEndedByQuit(a));
    QObject::disconnect(hook);
    EXPECT_EQ(*launches, 1);
}

TEST(Restart, FailedLaunchKeepsThisInstanceRunningWithItsLock)
{
    app();
    ASSERT_EQ(singleinstance::acquire(), singleinstance::LockResult::Acquired);
    EXPECT_FALSE(restartApplication([](const QString&, const QStringList&) { return false; }));
    QLockFile probe(singleinstance::lockPath());
    EXPECT_FALSE(probe.tryLock(0));  // still ours: no second instance can slip in
    singleinstance::release();
}

// The program's environment in fresh home, config, runtime and temp folders
// under root, offscreen.
QProcessEnvironment freshProgramEnvironment(const QString& root)
{
    QDir(root).removeRecursively();
    for (const char* sub : {"home", "config", "runtime", "tmp"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The real program in a fresh home: one instance, and after a clean start
// the settings file holds exactly the day's counter.
TEST(Program, CleanStartWritesOnlyTheCounter)
{
    app();
    const QString program = tavrenixProgram();
    if (!QFile::exists(program))
        GTEST_SKIP() << "Tavrenix is not built";

    const QString root = QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/clean-start");
    const QProcessEnvironment env = freshProgramEnvironment(root);

    const QString ini = settingsFile(root + QStringLiteral("/config"));
    const QString expected = QStringLiteral("[root]\nuser_image_save_num=0\nuser_image_save_ymd=%1\n")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")));
    for (int start = 0; start < 2; ++start) {
        QProcess tavrenix;
        tavrenix.setProcessEnvironment(env);
        tavrenix.setProcessChannelMode(QProcess::ForwardedChannels);
        tavrenix.start(program, QStringList());
        ASSERT_TRUE(tavrenix.waitForStarted());
        EXPECT_TRUE(eventually([&] { return counterWritten(ini); })) << "start " << start;
        EXPECT_EQ(tavrenix.state(), QProcess::Running);
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/runtime/tavrenix/myapp.lock")));
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/home/Documents/VozuraroVuredo")).isDir());
        EXPECT_EQ(readAll(ini), expected);
        // Killed without clean-up: the next start must take the stale lock over.
        tavrenix.kill();
        tavrenix.waitForFinished();
        QFile::remove(ini);
    }
}

// The restart with the real program as the new instance: it must come up and
// take the lock while the old instance is still alive.
TEST(Program, RestartedInstanceComesUpBesideTheOldOne)
{
    QApplication& a = app();
    const QString program = tavrenixProgram();
    if (!QFile::exists(program))
        GTEST_SKIP() << "Tavrenix is not built";
    resetSettings();
    const QString ini = settingsFile(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
    ASSERT_EQ(singleinstance::acquire(), singleinstance::LockResult::Acquired);

    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedChannels);
    QTimer::singleShot(0, [&] {
        restartApplication([&](const QString&, const QStringList& arguments) {
            next.start(program, arguments);
            return next.waitForStarted();
        });
    });
    EXPECT_TRUE(loopEndedByQuit(a));
    EXPECT_TRUE(eventually([&] { return counterWritten(ini); }));
    EXPECT_EQ(next.state(), QProcess::Running);
    QLockFile probe(singleinstance::lockPath());
    EXPECT_FALSE(probe.tryLock(0));  // the new instance holds it now
    next.kill();
    next.waitForFinished();
}

// Logout, shutdown and Ctrl+C end the program like the quit question's
// "Quit": exit code 0 and the lock handed back, not death by the signal.
TEST(Program, TerminationSignalsQuitCleanly)
{
    app();
    const QString program = tavrenixProgram();
    if (!QFile::exists(program))
        GTEST_SKIP() << "Tavrenix is not built";
    const QString root = QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/signals");
    const QProcessEnvironment env = freshProgramEnvironment(root);
    const QString ini = settingsFile(root + QStringLiteral("/config"));
    const QString lock = root + QStringLiteral("/runtime/tavrenix/myapp.lock");
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QProcess tavrenix;
        tavrenix.setProcessEnvironment(env);
        tavrenix.setProcessChannelMode(QProcess::ForwardedChannels);
        tavrenix.start(program, QStringList());
        ASSERT_TRUE(tavrenix.waitForStarted());
        ASSERT_TRUE(eventually([&] { return counterWritten(ini); }));
        ASSERT_TRUE(QFile::exists(lock));
        ::kill(pid_t(tavrenix.processId()), signalNumber);
        ASSERT_TRUE(tavrenix.waitForFinished(60000));
        EXPECT_EQ(tavrenix.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tavrenix.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(lock));
        QFile::remove(ini);
    }
}
