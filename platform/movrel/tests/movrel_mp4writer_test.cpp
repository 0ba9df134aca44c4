// The MP4 file as a crash, a power cut or a full disk leaves it, and as
// players that trust its header read it: one writer fed on the test's own
// thread, so every time stamp is the test's.
#include "mediaprobe.h"
#include "movrel.h"
#include "mp4writer.h"
#include "fullfolder.h"
#include "ownnamespaces.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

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

namespace {

constexpr int kFilledAt = 80;  // once the part up to the key frame at 2 s is out

// What a recording into `path` came to when its disk filled at kFilledAt.
struct FullDiskOutcome {
    int failedAt = -1;  // the frame whose writing failed; -2 when none opened
    int status = MOVREL_OK;
    bool finished = false;

    std::string text() const
    {
        return std::to_string(failedAt) + " " + std::to_string(status) + " " + std::to_string(int(finished));
    }
    static FullDiskOutcome fromText(const std::string& text)
    {
        FullDiskOutcome outcome;
        std::istringstream(text) >> outcome.failedAt >> outcome.status >> outcome.finished;
        return outcome;
    }
};

FullDiskOutcome recordUntilFull(const QString& path, const std::function<void()>& fill)
{
    FullDiskOutcome outcome;
    Mp4Writer writer;
    if (writer.open(QFile::encodeName(path).toStdString(), settings()) != MOVREL_OK) {
        outcome.failedAt = -2;
        return outcome;
    }
    for (int i = 0; i < 240 && outcome.failedAt < 0; ++i) {
        if (i == kFilledAt)
            fill();
        if (encodeAt(writer, i, i * 33333) == Mp4Writer::VideoResult::Failed)
            outcome.failedAt = i;
    }
    outcome.status = writer.status();
    outcome.finished = writer.finish();
    return outcome;
}

// The small disk is mounted in a child with namespaces of its own, which
// root has and, where the system allows it, everyone else; the file-size
// limit lets the file grow no more.
std::optional<FullDiskOutcome> recordUntilFull(FullDiskWay way)
{
    if (way == FullDiskWay::SmallDisk) {
        const std::optional<std::string> told = ownnamespaces::run([]() -> std::optional<std::string> {
            SmallDisk disk(16 * 1024 * 1024);
            if (disk.path().isEmpty())
                return std::nullopt;
            return recordUntilFull(disk.path() + "/full.mp4", [&disk] { disk.fill(0); }).text();
        });
        return told ? std::optional<FullDiskOutcome>(FullDiskOutcome::fromText(*told)) : std::nullopt;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("full.mp4");
    std::optional<FileSizeLimit> limit;
    const FullDiskOutcome outcome = recordUntilFull(path, [&] { limit.emplace(rlim_t(QFileInfo(path).size())); });
    if (limit && !limit->active())
        return std::nullopt;
    return outcome;
}

}  // namespace

class Mp4WriterIntoAFullDisk : public testing::TestWithParam<FullDiskWay> {};

// A disk that fills up: the writing fails within a fragment's time and the
// encoder's few frames of delay, not at the next key frame two seconds on.
TEST_P(Mp4WriterIntoAFullDisk, FailsWithinASecondOfRecording)
{
    const std::optional<FullDiskOutcome> outcome = recordUntilFull(GetParam());
    if (!outcome)
        GTEST_SKIP() << (GetParam() == FullDiskWay::SmallDisk
                             ? "a small disk needs root, or a user namespace of this process's own, to mount"
                             : "no file-size limit can be set here");
    ASSERT_GE(outcome->failedAt, kFilledAt);
    EXPECT_LE(outcome->failedAt - kFilledAt, 30) << "frames of 1/30 s after the disk filled";
    EXPECT_EQ(outcome->status, MOVREL_DISK_FULL);
    EXPECT_FALSE(outcome->finished);
}

INSTANTIATE_TEST_SUITE_P(EachWay, Mp4WriterIntoAFullDisk,
                         testing::Values(FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk),
                         [](const testing::TestParamInfo<FullDiskWay>& info) {
                             return info.param == FullDiskWay::SmallDisk ? "SmallDisk" : "FileSizeLimit";
                         });
