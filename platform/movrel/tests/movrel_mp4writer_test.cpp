// The MP4 file as a crash, a power cut or a full disk leaves it, and as
// players that trust its header read it: one writer fed on the test's own
// thread, so every time stamp is the test's.
#include "mediaprobe.h"
#include "movrel.h"
#include "mp4writer.h"
#include "fullfolder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using movrel::Mp4Writer;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Fine stripes with a bright bar moving down: a few kilobytes a key frame,
// little between them, and never a cut that would force a key frame.
void paint(AVFrame* picture, int index)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int h = plane ? kHeight / 2 : kHeight;
        const int w = plane ? kWidth / 2 : kWidth;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = picture->data[plane] + y * picture->linesize[plane];
            for (int x = 0; x < w; ++x)
                row[x] = plane ? 128 : (y == index % h ? 235 : uint8_t(60 + ((x * 7 + y * 13) % 17) * 8));
        }
    }
}

movrel::Mp4Settings settings()
{
    movrel::Mp4Settings s;
    s.width = kWidth;
    s.height = kHeight;
    s.fps = 30;
    s.quality = 2;
    return s;
}

Mp4Writer::VideoResult encodeAt(Mp4Writer& writer, int index, int64_t timeUs)
{
    AVFrame* picture = writer.videoFrame();
    if (!picture)
        return Mp4Writer::VideoResult::Failed;
    paint(picture, index);
    return writer.encodeVideo(timeUs);
}

// The encoder's chatter stays out of the test's output.
const int quiet = (av_log_set_level(AV_LOG_ERROR), 0);

}  // namespace

// Fragments went by frame count (a key frame's group of pictures): at the
// ten frames a second of a screen recording under load, a copy taken three
// seconds in held nothing playable.
TEST(Mp4Writer, FragmentsAreCutByTimeNotByFrameCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("slow.mp4");
    Mp4Writer writer;
    ASSERT_EQ(writer.open(QFile::encodeName(path).toStdString(), settings()), MOVREL_OK);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(encodeAt(writer, i, i * 100000), Mp4Writer::VideoResult::Encoded);
    // What a power cut three seconds in leaves on the disk.
    const QString copy = dir.filePath("copy.mp4");
    ASSERT_TRUE(QFile::copy(path, copy));
    const MediaInfo info = probeMedia(copy);
    ASSERT_TRUE(info.readable);
    const auto video = info.stream("video");
    ASSERT_TRUE(video);
    // The encoder holds a few frames back and the fragment still open is
    // not out yet: a second or more of the three is kept.
    EXPECT_GE(video->frames, 10) << "of 30 frames over 3 s";
    writer.finish();
}

// A finished file's header says how long it is; it said 0 and left the
// length to players that read every fragment.
TEST(Mp4Writer, FinishedFileHeaderGivesItsDuration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("whole.mp4");
    Mp4Writer writer;
    ASSERT_EQ(writer.open(QFile::encodeName(path).toStdString(), settings()), MOVREL_OK);
    for (int i = 0; i < 45; ++i)
        ASSERT_EQ(encodeAt(writer, i, i * 33333), Mp4Writer::VideoResult::Encoded);
    ASSERT_TRUE(writer.finish());
    const Mp4HeaderDurations header = readMp4HeaderDurations(path);
    EXPECT_NEAR(header.movie, 1.5, 0.05);
    ASSERT_EQ(header.tracks.size(), 1);
    EXPECT_NEAR(header.tracks.first(), 1.5, 0.05);
    EXPECT_NEAR(probeMedia(path).duration, 1.5, 0.05);
}

class Mp4WriterIntoAFullDisk : public testing::TestWithParam<FullDiskWay> {};

// A disk that fills up: the writing fails within a fragment's time and the
// encoder's few frames of delay, not at the next key frame two seconds on.
// The disk fills once the part up to the key frame at 2 s is out: a small
// disk's filler takes the rest of its room, or the file may grow no more.
TEST_P(Mp4WriterIntoAFullDisk, FailsWithinASecondOfRecording)
{
    const bool small = GetParam() == FullDiskWay::SmallDisk;
    QTemporaryDir plain;
    std::optional<SmallDisk> disk;
    if (small)
        disk.emplace(16 * 1024 * 1024);
    const QString folder = small ? disk->path() : plain.path();
    if (folder.isEmpty())
        GTEST_SKIP() << "a small disk needs root to mount";
    const QString path = folder + "/full.mp4";
    Mp4Writer writer;
    ASSERT_EQ(writer.open(QFile::encodeName(path).toStdString(), settings()), MOVREL_OK);
    constexpr int kFilledAt = 80;
    std::optional<FileSizeLimit> limit;
    int failedAt = -1;
    for (int i = 0; i < 240 && failedAt < 0; ++i) {
        if (i == kFilledAt && small)
            disk->fill(0);
        if (i == kFilledAt && !small) {
            limit.emplace(rlim_t(QFileInfo(path).size()));
            ASSERT_TRUE(limit->active());
        }
        if (encodeAt(writer, i, i * 33333) == Mp4Writer::VideoResult::Failed)
            failedAt = i;
    }
    const int status = writer.status();
    const bool finished = writer.finish();
    limit.reset();
    ASSERT_GE(failedAt, kFilledAt);
    EXPECT_LE(failedAt - kFilledAt, 30) << "frames of 1/30 s after the disk filled";
    EXPECT_EQ(status, MOVREL_DISK_FULL);
    EXPECT_FALSE(finished);
}

INSTANTIATE_TEST_SUITE_P(EachWay, Mp4WriterIntoAFullDisk,
                         testing::Values(FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk),
                         [](const testing::TestParamInfo<FullDiskWay>& info) {
                             return info.param == FullDiskWay::SmallDisk ? "SmallDisk" : "FileSizeLimit";
                         });
