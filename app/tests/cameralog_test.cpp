// The camera log helper against a layer that appends while the test takes.
#include "cameralog.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cstdio>
#include <thread>

TEST(CameraLog, TakesEveryLineWhileTheLayerAppends)
{
    const QString path = QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/appending.log");
    QFile::remove(path);
    constexpr int kLines = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The layer's own way: open to append, one line, close.
        for (int i = 0; i < kLines; ++i) {
            FILE* out = std::fopen(QFile::encodeName(path).constData(), "a");
            ASSERT_NE(out, nullptr);
            std::fprintf(out, "call %d\n", i);
            std::fclose(out);
        }
        done = true;
    });
    QByteArray taken;
    while (!done)
        taken += takeCameraLog(path);
    writer.join();
    taken += takeCameraLog(path);

    const QList<QByteArray> lines = taken.split('\n');
    ASSERT_EQ(lines.size(), kLines + 1);  // the last newline leaves an empty tail
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(lines[i], QByteArray("call ") + QByteArray::number(i));
    EXPECT_EQ(takeCameraLog(path), QByteArray());
}
