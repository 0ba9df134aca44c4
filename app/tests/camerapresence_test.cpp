// The hot-plug check: counting the maker's cameras by name and what a change
// of the count does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

#include "camerapresence.h"
#include "settings_reset.h"

namespace {

QStringList g_debugLines;

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_debugLines << text;
}

struct Recorded {
    QStringList calls;
    int result = 0;
};

Recorded runCheck(int last, const QStringList& names)
{
    Recorded r;
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const camerapresence::Actions actions{
        [&r] { r.calls << QStringLiteral("close"); },
        [&r](bool exist) { r.calls << (exist ? QStringLiteral("exist") : QStringLiteral("none")); }};
    r.result = camerapresence::check(last, names, actions);
    qInstallMessageHandler(previous);
    r.calls = g_debugLines + r.calls;
    return r;
}

const QString kMaker = QStringLiteral("usb-e3a9-a3c4:/dev/video2");
const QString kMaker2 = QStringLiteral("usb-e3a9-a3c0:/dev/video4");

}  // namespace

TEST(CameraPresence, ChangesOfTheCount)
{
    const QString lose = QStringLiteral("device lose------------------");
    const QString add = QStringLiteral("device add------------------");
    struct Case {
        const char* what;
        int last;
        QStringList names;
        int count;
        QStringList calls;  // debug lines first, then the actions in order
    } cases[] = {
        {"unchanged", 1, {kMaker}, 1, {}},
        {"unplugged", 1, {}, 0, {lose, "close", "none"}},
        {"plugged in", 0, {kMaker}, 1, {add, "exist"}},
        {"two to one reopens the other", 2, {kMaker2}, 1, {lose, "close", "exist"}},
        {"a second one arrives", 1, {kMaker, kMaker2}, 2, {}},
        {"other makers and plain nodes",
         0,
         {"usb-046d-0825:/dev/video0", "platform:/dev/video1", "/dev/video3"},
         0,
         {}},
        {"vendor id in upper case", 0, {"usb-E3A9-A3C4:/dev/video2"}, 0, {}},
        {"library counted what the list names otherwise", 1, {"/dev/video2"}, 0, {lose, "close", "none"}},
    };
    for (const Case& c : cases) {
        const Recorded r = runCheck(c.last, c.names);
        EXPECT_EQ(r.result, c.count) << c.what;
        EXPECT_EQ(r.calls, c.calls) << c.what << ": " << r.calls.join(" | ").toStdString();
    }
}

// The names come from the camera layer's enumerator, which the demo camera
// fills from its presence file.
TEST(CameraPresence, CountsThroughTheCameraLayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString presence = dir.filePath("presence");
    setenv("TAVRENIX_CAMERA_PRESENCE", QFile::encodeName(presence).constData(), 1);
    for (int plugged : {0, 2, 1}) {
        QFile file(presence);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(plugged));
        file.close();
        const QStringList names = camerapresence::deviceNames();
        EXPECT_EQ(camerapresence::makerCount(names), plugged) << names.join(", ").toStdString();
    }
    unsetenv("TAVRENIX_CAMERA_PRESENCE");
}

TEST(CameraPresence, PageResolutionFromTheSettings)
{
    resetSettings();
    EXPECT_EQ(camerapresence::pageResolutionIndex(0), 5);
    EXPECT_EQ(camerapresence::pageResolutionIndex(1), 1);
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "pelmor", "tavrenix3400");
    store.setValue("root/resolution_teaching", "3");
    store.setValue("root/resolution_scan", "2");
    store.sync();
    EXPECT_EQ(camerapresence::pageResolutionIndex(0), 3);
    EXPECT_EQ(camerapresence::pageResolutionIndex(1), 2);
    // What is no number gives the page's default; a number off the list is
    // handed on as stored, for the open to take as the list's last or first
    // entry, as every other reader does.
    store.setValue("root/resolution_teaching", "99");
    store.setValue("root/resolution_scan", "abc");
    store.sync();
    EXPECT_EQ(camerapresence::pageResolutionIndex(0), 99);
    EXPECT_EQ(camerapresence::pageResolutionIndex(1), 1);
    store.setValue("root/resolution_scan", "-2");
    store.sync();
    EXPECT_EQ(camerapresence::pageResolutionIndex(1), -2);
    resetSettings();
}
