// Runs a copy of the real launcher in a program folder of its own, beside a
// stand-in main program that records how it was started.
#include "privatetemp.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

void put(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    f.setPermissions(f.permissions() | extra);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class LauncherRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + "/program";
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QFile::copy(LAUNCHER_BINARY, program + "/launcher"));
        const std::string base = privatetemp::folder();
        ASSERT_FALSE(base.empty());
        staging = QString::fromStdString(base) + "/pelmor_v3400/xx";
        QDir(QString::fromStdString(base) + "/pelmor_v3400").removeRecursively();
    }

    // A main program that writes its working folder and argument count.
    void installMainProgram()
    {
        put(program + "/Tavrenix",
            "#!/bin/sh\n{ pwd; echo \"$#\"; } > \"$(dirname \"$0\")/started.part\"\n"
            "mv \"$(dirname \"$0\")/started.part\" \"$(dirname \"$0\")/started.txt\"\n",
            QFile::ExeOwner);
    }

    void makeStaging()
    {
        ASSERT_TRUE(QDir().mkpath(staging));
        QFile::setPermissions(staging, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(QFileInfo(staging).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs the launcher with some arguments of its own; returns its exit code.
    int runLauncher()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        // Under the sanitizers: Qt's offscreen platform leaves its screen objects
        // behind at exit, which would turn the exit code into a leak report.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(program + "/launcher", {"--ignored", "argument"});
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    // The stand-in runs detached; give it a moment to write.
    QByteArray startRecord()
    {
        const QString path = program + "/started.txt";
        for (int i = 0; i < 200 && !QFile::exists(path); ++i)
            QThread::msleep(50);
        return read(path);
    }

    QTemporaryDir dir;
    QString program, staging;
};

}  // namespace

TEST_F(LauncherRun, InstallsTheUpdateAndStartsTheProgram)
{
    installMainProgram();
    put(program + "/data.txt", "old");
    makeStaging();
    put(staging + "/data.txt", "new");
    put(staging + "/added.txt", "added");
    ASSERT_TRUE(QDir().mkpath(staging + "/sub"));
    put(staging + "/sub/deep.txt", "deep");

    EXPECT_EQ(runLauncher(), 0);
    EXPECT_EQ(startRecord(), (program + "\n0\n").toUtf8()) << "working folder, no arguments";
    EXPECT_EQ(read(program + "/data.txt"), "new");
    EXPECT_EQ(read(program + "/added.txt"), "added");
    EXPECT_FALSE(QFile::exists(program + "/deep.txt"));
    EXPECT_EQ(QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"sub"});
}

// An update that cannot be applied whole is not applied at all: the program
// that was there starts, nothing staged is lost, and the log file says what
// was skipped and what went wrong.
TEST_F(LauncherRun, UpdateThatCannotBeAppliedStartsTheOldProgram)
{
    installMainProgram();
    const QByteArray oldProgram = read(program + "/Tavrenix");
    put(program + "/data.txt", "old");
    ASSERT_TRUE(QDir().mkpath(program + "/plugins"));
    makeStaging();
    put(staging + "/Tavrenix", "#!/bin/sh\necho new > \"$(dirname \"$0\")/started.txt\"\n", QFile::ExeOwner);
    put(staging + "/data.txt", "new");
    put(staging + "/plugins", "a file where a folder is");
    ASSERT_TRUE(QDir().mkpath(staging + "/sub"));
    ASSERT_TRUE(QFile::link(staging + "/data.txt", staging + "/link"));
    ASSERT_EQ(mkfifo(QFile::encodeName(staging + "/pipe").constData(), 0600), 0);
    const QString log = QString::fromStdString(privatetemp::path("launcher.log"));
    const qint64 logStart = QFileInfo(log).size();

    EXPECT_EQ(runLauncher(), 1);
    EXPECT_EQ(startRecord(), (program + "\n0\n").toUtf8()) << "the old program started";
    EXPECT_EQ(read(program + "/Tavrenix"), oldProgram);
    EXPECT_EQ(read(program + "/data.txt"), "old");
    EXPECT_EQ(read(staging + "/data.txt"), "new");
    QStringList staged = QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    staged.sort();
    EXPECT_EQ(staged, (QStringList{"Tavrenix", "data.txt", "link", "pipe", "plugins", "sub"}));

    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    logFile.seek(logStart);
    const QString written = QString::fromUtf8(logFile.readAll());
    for (const char* line :
         {"link skipped: it is a symbolic link", "pipe skipped: it is a FIFO", "sub skipped: it is a folder",
          "plugins: a folder of that name is in the way", "the update could not be applied"})
        EXPECT_TRUE(written.contains(line)) << line << "\nin:\n" << qPrintable(written);
}

TEST_F(LauncherRun, WithoutStagingFolderItStillStartsTheProgramAndQuits)
{
    installMainProgram();
    EXPECT_EQ(runLauncher(), 0);
    EXPECT_EQ(startRecord(), (program + "\n0\n").toUtf8());
}

TEST_F(LauncherRun, MissingMainProgramIsAFailure)
{
    EXPECT_EQ(runLauncher(), 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
