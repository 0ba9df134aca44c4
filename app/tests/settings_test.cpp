// The settings store: one INI file under the user's config folder, parsed
// once and written through, every value as text.
#include "appcontext.h"
#include "settings.h"
#include "settings_reset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <optional>
#include <string>

#include "filesizelimit.h"
#include "ownnamespaces.h"
#include "smalldisk.h"

namespace {

QString settingsFile()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/pelmor/tavrenix3400.ini");
}

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { resetSettings(); }
};

QString fileText()
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST_F(SettingsStore, MissingFileReadsDefaultsAndCreatesNothing)
{
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/language"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("sx/baohe"), QStringLiteral("64")), QStringLiteral("64"));
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(SettingsStore, WriteIsOnDiskAtOnceInItsGroup)
{
    AppContext::writeSetting(QStringLiteral("root/language"), QStringLiteral("0"));
    AppContext::writeSetting(QStringLiteral("sx/baoguang"), QStringLiteral("-7"));
    // Visible to the next read and already in the file, as its group's section.
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/language"), QStringLiteral("1")), QStringLiteral("0"));
    const QString text = fileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[root]\nlanguage=0\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("[sx]\nbaoguang=-7\n"))) << qPrintable(text);

    AppContext::writeSetting(QStringLiteral("root/language"), QStringLiteral("1"));
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/language"), QStringLiteral("0")), QStringLiteral("1"));
}

// The store is parsed once and kept, yet what another program writes into
// the file is seen by the next read, and a write reaches the file at once.
TEST_F(SettingsStore, ChangesOnDiskAreSeenAndWritesReachTheFile)
{
    AppContext::writeSetting(QStringLiteral("root/language"), QStringLiteral("0"));
    ASSERT_EQ(AppContext::readSetting(QStringLiteral("root/language"), QStringLiteral("1")), QStringLiteral("0"));
    {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[root]\nlanguage=1\nskin=3\n");
    }
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/language"), QStringLiteral("0")), QStringLiteral("1"));
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/skin"), QStringLiteral("0")), QStringLiteral("3"));

    AppContext::writeSetting(QStringLiteral("sx/duibi"), QStringLiteral("40"));
    EXPECT_TRUE(fileText().contains(QStringLiteral("[sx]\nduibi=40\n"))) << qPrintable(fileText());
    EXPECT_TRUE(fileText().contains(QStringLiteral("skin=3"))) << "what the other program wrote stays";
}

TEST_F(SettingsStore, StoredEmptyTextIsNotReplacedByTheDefault)
{
    AppContext::writeSetting(QStringLiteral("root/user_image_save_prefix"), QString());
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/user_image_save_prefix"), QStringLiteral("MyScan")),
              QString());
}

TEST_F(SettingsStore, TextWithSpacesAndNonAsciiRoundTrips)
{
    const QString folder = QString::fromUtf8("/home/老师/My Scans, 2025");
    AppContext::writeSetting(QStringLiteral("root/user_image_save_dir"), folder);
    EXPECT_EQ(AppContext::readSetting(QStringLiteral("root/user_image_save_dir"), QString()), folder);
}

TEST_F(SettingsStore, IntegerReadsFallBackToTheDefaultWhenUnusable)
{
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {nullptr, 1}, {"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"abc", 1}, {"", 1}, {"1.5", 1},
    };
    for (const auto& c : cases) {
        resetSettings();
        if (c.stored)
            AppContext::writeSetting(QStringLiteral("root/language"), QString::fromLatin1(c.stored));
        EXPECT_EQ(readIntSetting(settingkeys::language, 0, 1), c.expected) << (c.stored ? c.stored : "absent");
    }
    AppContext::writeSetting(QStringLiteral("sx/baoguang"), QStringLiteral("-13"));
    EXPECT_EQ(readIntSetting(settingkeys::baoguang, -13, -1), -13);
    AppContext::writeSetting(QStringLiteral("sx/baoguang"), QStringLiteral("0"));
    EXPECT_EQ(readIntSetting(settingkeys::baoguang, -13, -1), -5);
}

namespace {

// Writes into a settings folder that is full, then has room again, then is
// full once more: what the user was told, one notice a line, with what the
// writes did in between. The first failure comes before anyone listens.
QString toldOverWrites(const std::function<void()>& fill, const std::function<void()>& makeRoom)
{
    QStringList log;
    fill();
    writeSetting(settingkeys::skin, QStringLiteral("1"));
    setSettingsFailureHandler([&log](const QString& notice) { log << notice; });
    writeSetting(settingkeys::skin, QStringLiteral("2"));
    log << QStringLiteral("kept ") + AppContext::readSetting(QStringLiteral("root/skin"), QStringLiteral("0"));
    makeRoom();
    writeSetting(settingkeys::skin, QStringLiteral("3"));
    log << (fileText().contains(QStringLiteral("skin=3")) ? QStringLiteral("written") : QStringLiteral("lost"));
    fill();
    writeSetting(settingkeys::skin, QStringLiteral("4"));
    // A write that works leaves the store untold for the next test.
    makeRoom();
    writeSetting(settingkeys::skin, QStringLiteral("5"));
    setSettingsFailureHandler(nullptr);
    return log.join(QLatin1Char('\n'));
}

QString expectedTold(const QString& notice)
{
    return QStringList{notice, QStringLiteral("kept 2"), QStringLiteral("written"), notice}.join(QLatin1Char('\n'));
}

}  // namespace

// A full settings folder loses every change: the user is told once, not at
// every write, and again only after a write has worked in between. A
// failure before anyone listens is kept for the first listener.
TEST_F(SettingsStore, FailedWriteIsToldOnceUntilAWriteWorksAgain)
{
    std::optional<FileSizeLimit> limit;
    const QString told = toldOverWrites([&limit] { limit.emplace(0); }, [&limit] { limit.reset(); });
    // The store hides the write's error and the folder has room: no cause is guessed.
    EXPECT_EQ(told.toStdString(),
              expectedTold(QStringLiteral("Settings could not be saved to %1").arg(settingsFile())).toStdString());
}

// The same on a disk that is full: the notice says so, from the folder. The
// small disk is mounted in a child with namespaces of its own, which root
// has and, where the system allows it, everyone else.
TEST_F(SettingsStore, FailedWriteOnAFullDiskSaysSo)
{
    const std::optional<std::string> told = ownnamespaces::run([]() -> std::optional<std::string> {
        SmallDisk disk(256 * 1024);
        const QString folder = QFileInfo(settingsFile()).path();
        if (disk.path().isEmpty() || !QDir(folder).removeRecursively() || !QFile::link(disk.path(), folder))
            return std::nullopt;
        const QString text =
            toldOverWrites([&disk] { disk.fill(0); }, [&disk] { QFile::remove(disk.path() + "/.filler"); });
        QFile::remove(folder);
        QDir().mkpath(folder);
        return text.toStdString();
    });
    if (!told)
        GTEST_SKIP() << "a small disk needs root, or a user namespace of this process's own, to mount";
    const QString notice = QStringLiteral("Settings could not be saved to %1: disk full").arg(settingsFile());
    EXPECT_EQ(*told, expectedTold(notice).toStdString());
}
