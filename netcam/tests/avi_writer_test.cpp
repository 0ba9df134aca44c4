/*
 * Drives the AVI writer from opening to finishing and then judges the bytes it left, either at
 * fixed header offsets or through ffprobe and ffmpeg. The usual path opens a handle, declares
 * video and then audio tracks, puts frames and audio, ends the output and reads the file back;
 * some tests stop early or skip steps to look at refusals and unfinished files. The output behind
 * a handle can be replaced by one that fills up, fails chosen writes or stores nothing, so
 * failures and huge offsets need no real full disk. No test touches a handle after AVI_end_output,
 * so counters such as position and videoFrames are checked before it.
 */
#include "avi_writer.h"

#include <climits>

#include "avi_test_support.h"

using namespace avitest;

namespace {

// Offsets and values of the finished header, checked as one table.
struct Field {
    // Counted from the start of the file. The table holds only 32-bit little-endian values; 16-bit
    // ones, such as those at 184 and 186, go through u16At instead.
    size_t offset;
    uint32_t value;
};

// Uses EXPECT rather than ASSERT, so one run lists each wrong field with its offset. A file too
// short for an offset makes u32At throw instead of reading past the end.
void expectFields(const Bytes& file, const std::vector<Field>& fields)
{
    for (const Field& f : fields)
        EXPECT_EQ(u32At(file, f.offset), f.value) << "at offset " << f.offset;
}

// The capacity counts from byte 0, so it has to cover the 2048-byte header area before a single
// chunk fits. The writer takes over the limited disk, which in turn owns the real file.
AviFile* beginOnDisk(const std::string& path, uint64_t capacity)
{
    return AVI_begin_output_to(std::make_unique<FullDiskOutput>(openAviFileOutput(path.c_str()), capacity));
}

// Records where writes go without storing them, for offsets near 4 GiB.
class CountingOutput : public AviOutput {
public:
    // Reports success without storing anything, so the writer moves its position on as if the
    // bytes were on disk.
    bool writeAt(uint64_t, const AviPiece*, int) override
    {
        ++writes;
        return true;
    }
    bool cut(uint64_t) override { return true; }
    // Counts calls, not bytes or pieces. A store refused before it reaches the output leaves this
    // number as it was.
    int writes = 0;
};

}  // namespace

// Pins the whole file layout with an even, an odd and an empty frame, because each is stored
// differently: 1000 bytes need no pad, 999 need one pad byte, and the empty one is a bare 8-byte
// chunk header.
TEST(AviWriterLayout, ThreeFramesOfOddAndEmptySizes)
{
    ScratchDir dir;
    const std::string path = dir.file("three.avi");
    AviFile* f = AVI_begin_output(path.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(AVI_declare_video(f, 320, 240, 15.0, "MJPG"), 0);
    const Bytes a(1000, 0xAA), b(999, 0xBB);
    ASSERT_EQ(AVI_put_frame(f, a.data(), a.size(), false), 0);
    ASSERT_EQ(AVI_put_frame(f, b.data(), b.size(), true), 0);  // the one key frame
    // A null pointer is accepted when the size is 0. The empty frame still gets a chunk and an
    // index entry and counts as a frame, which is why the header below says 3.
    ASSERT_EQ(AVI_put_frame(f, nullptr, 0, false), 0);
    ASSERT_EQ(AVI_end_output(f), 0);

    const Bytes file = readFile(path);
    // 2048 of header area, then chunks of 1008, 1008 and 8 bytes end at 4072; the index adds 8 + 3
    // x 16 = 56, giving 4128.
    ASSERT_EQ(file.size(), 4128u);
    EXPECT_EQ(tagAt(file, 0), "RIFF");
    EXPECT_EQ(tagAt(file, 8), "AVI ");
    EXPECT_EQ(tagAt(file, 212), "LIST");
    EXPECT_EQ(tagAt(file, 220), "INFO");
    EXPECT_EQ(tagAt(file, 296), "JUNK");
    EXPECT_EQ(tagAt(file, 2036), "LIST");
    EXPECT_EQ(tagAt(file, 2044), "movi");
    EXPECT_EQ(tagAt(file, 112), "MJPG");
    EXPECT_EQ(tagAt(file, 188), "MJPG");
    // The lengths must lead from one block to the next. 20 + 192 = 212 is the INFO list, 220 + 76
    // = 296 is the filler, and 304 + 1732 = 2036 is the movi list, whose length 2028 ends at 2044
    // + 2028 = 4072, where the index starts. The RIFF length leaves out its own 8 bytes: 4128 - 8
    // = 4120. The frame rate is the quotient 15000000 / 1000000 = 15.
    expectFields(file, {{4, 4120},
                        {16, 192},
                        {32, 66667},
                        {44, 0x110},
                        {48, 3},
                        {56, 1},
                        {64, 320},
                        {68, 240},
                        {128, 1000000},
                        {132, 15000000},
                        {140, 3},
                        {148, 0xFFFFFFFFu},
                        {192, 320 * 240 * 3},
                        {216, 76},
                        {300, 2028 - 296},
                        {2040, 2028}});
    EXPECT_EQ(u16At(file, 184), 1);
    EXPECT_EQ(u16At(file, 186), 24);

    // Chunks at 2048, 3056 (999 bytes and a pad) and 4064 (empty); idx1 at 4072.
    EXPECT_EQ(tagAt(file, 2048), "00db");
    EXPECT_EQ(u32At(file, 2052), 1000u);
    EXPECT_EQ(u32At(file, 3060), 999u);
    EXPECT_EQ(file[3056 + 8 + 999], 0);
    EXPECT_EQ(u32At(file, 4068), 0u);
    EXPECT_EQ(tagAt(file, 4072), "idx1");
    EXPECT_EQ(u32At(file, 4076), 48u);  // 56 bytes with the chunk header
    const auto index = indexEntries(file);
    ASSERT_EQ(index.size(), 3u);
    // Offsets count from the start of the file and point at the chunk header, not at the data.
    // Lengths leave out the pad byte, so the second entry says 999 although its chunk takes 1008
    // bytes. Only the frame put with the key argument true carries flag 0x10.
    const uint32_t offsets[] = {2048, 3056, 4064}, lengths[] = {1000, 999, 0}, flags[] = {0, 0x10, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(index[i].tag, "00db");
        EXPECT_EQ(index[i].flags, flags[i]);
        EXPECT_EQ(index[i].offset, offsets[i]);
        EXPECT_EQ(index[i].length, lengths[i]);
    }
}

// Checks the header that stands in the file while recording goes on. A reader of an interrupted
// recording has nothing else to go by, so tracks and sizes must already be right while the frame
// counts are still 0.
TEST(AviWriterLayout, ProvisionalHeaderBeforeFinishing)
{
    ScratchDir dir;
    const std::string path = dir.file("provisional.avi");
    AviFile* f = AVI_begin_output(path.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(AVI_declare_video(f, 64, 48, 10.0, "MJPG"), 0);
    ASSERT_EQ(AVI_declare_audio_track(f, 1, 8000, 16, kAviFormatPcm, 65536), 0);
    const Bytes frame(10, 1);
    ASSERT_EQ(AVI_put_frame(f, frame.data(), frame.size(), false), 0);

    // Read while the handle is still open: header and chunk must have reached the file without any
    // help from AVI_end_output.
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 2048u + 18u);
    // One audio track adds 100 bytes to the header list, 192 + 100 = 292, so the filler starts at
    // 20 + 292 = 312. The RIFF and movi lengths share one provisional value far beyond the real
    // file size until the end is written.
    expectFields(file, {{4, 0xFEFFF003u}, {16, 292}, {44, 0x110}, {48, 0}, {56, 2}, {140, 0}, {2040, 0xFEFFF003u}});
    EXPECT_EQ(tagAt(file, 312), "JUNK") << "no INFO list before the end";
    EXPECT_EQ(u32At(file, 316), 2028u - 312u);
    AVI_end_output(f);
}

// PCM states its true rates; other formats keep the nominal bit-rate figure.
TEST(AviWriterLayout, AudioStreamFigures)
{
    struct Case {
        int channels, rate, bits, format, bitRate;
        uint32_t scale, perSecond, sampleSize, length;
        uint16_t blockAlign;
    };
    // For PCM the scale is the block size and the rate is sample rate x block size, whatever bit
    // rate was passed: 24-bit stereo gives 2 x 3 = 6 and 22050 x 6 = 132300. For other formats the
    // rate comes from the bit-rate argument in thousands of bits: 128 x 1000 / 8 = 16000.
    const Case cases[] = {
        {1, 8000, 16, kAviFormatPcm, 65536, 2, 16000, 2, 4000, 2},
        {2, 44100, 16, kAviFormatPcm, 65536, 4, 176400, 4, 2000, 4},
        {1, 8000, 8, kAviFormatPcm, 65536, 1, 8000, 1, 8000, 1},
        {2, 22050, 24, kAviFormatPcm, 0, 6, 132300, 6, 1333, 6},
        // Not PCM: S = max(4, bytes x channels), counted in quarters.
        {1, 8000, 16, 0x55, 65536, 1, 8192000, 1, 8000, 1},
        {2, 48000, 16, 0x55, 128, 1, 16000, 1, 8000, 1},
        {2, 48000, 32, 0x55, 128, 2, 16000, 2, 4000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bits format " << c.format);
        ScratchDir dir;
        const std::string path = dir.file("audio.avi");
        AviFile* f = AVI_begin_output(path.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(AVI_declare_video(f, 64, 48, 10.0, "MJPG"), 0);
        ASSERT_EQ(AVI_declare_audio_track(f, c.channels, c.rate, c.bits, c.format, c.bitRate), 0);
        // 8000 bytes divided by the sample size give the expected stream length. With 6-byte
        // blocks that is 1333, as the 2 bytes left over do not make a whole sample.
        const Bytes pcm(8000, 7);
        ASSERT_EQ(AVI_put_audio(f, pcm.data(), pcm.size()), 0);
        ASSERT_EQ(AVI_end_output(f), 0);
        const Bytes file = readFile(path);
        // The audio stream list follows the video headers directly, at 20 + 192 = 212. The offsets
        // below are relative to it: the stream header's fields start at +20 and the wave format at
        // +84.
        const size_t a = 212;
        EXPECT_EQ(tagAt(file, a + 20), "auds");
        expectFields(file, {{a + 40, c.scale},
                            {a + 44, c.perSecond},
                            {a + 52, c.length},
                            {a + 64, c.sampleSize},
                            {a + 88, uint32_t(c.rate)},
                            {a + 92, c.perSecond}});
        EXPECT_EQ(u16At(file, a + 84), c.format);
        EXPECT_EQ(u16At(file, a + 86), c.channels);
        EXPECT_EQ(u16At(file, a + 96), c.blockAlign);
        EXPECT_EQ(u16At(file, a + 98), c.bits);
        EXPECT_EQ(tagAt(file, 2048), "01wb");
    }
}

TEST(AviWriterLayout, RgbCompressorAndOddRates)
{
    struct Case {
        double fps;
        const char* compressor;
        uint32_t microsPerFrame, rate, fourcc;
    };
    // The time per frame is rounded to the nearest microsecond: 1000000 / 29.97 = 33366.7 becomes
    // 33367. The number 0x47504A4D is "MJPG" read as a little-endian word, while both RGB names
    // are stored as 0, the code for uncompressed pictures.
    const Case cases[] = {
        {15.0, "MJPG", 66667, 15000000, 0x47504A4D}, {29.97, "MJPG", 33367, 29970000, 0x47504A4D},
        {0.0005, "MJPG", 0, 0, 0x47504A4D},  // too slow to state: both figures 0
        {25.0, "RGB ", 40000, 25000000, 0},          {25.0, "RGB2", 40000, 25000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        ScratchDir dir;
        const std::string path = dir.file("rates.avi");
        AviFile* f = AVI_begin_output(path.c_str());
        ASSERT_NE(f, nullptr);
        AVI_declare_video(f, 8, 8, c.fps, c.compressor);
        // No frame was put: finishing an empty recording has to succeed and still write the
        // declared figures.
        ASSERT_EQ(AVI_end_output(f), 0);
        const Bytes file = readFile(path);
        expectFields(file, {{32, c.microsPerFrame}, {132, c.rate}, {112, c.fourcc}, {188, c.fourcc}});
    }
}

// Compares the whole file before and after each group of refusals, since a half-done declaration
// could rewrite the header or raise trackCount and so misplace later audio.
TEST(AviWriterTracks, NinthOrUnreadableTrackIsRefusedAndChangesNothing)
{
    ScratchDir dir;
    const std::string path = dir.file("tracks.avi");
    AviFile* f = AVI_begin_output(path.c_str());
    ASSERT_NE(f, nullptr);
    AVI_declare_video(f, 8, 8, 10.0, "MJPG");
    // A track no reader takes is refused without a trace, like a ninth one.
    const Bytes videoOnly = readFile(path);
    EXPECT_EQ(AVI_declare_audio_track(f, 9999, 8000, 16, 1, 0), -1);
    EXPECT_EQ(AVI_declare_audio_track(f, 1, -1, 16, 1, 0), -1);
    EXPECT_EQ(readFile(path), videoOnly);
    EXPECT_EQ(f->trackCount, 0);
    for (int i = 0; i < kAviMaxAudioTracks; ++i)
        ASSERT_EQ(AVI_declare_audio_track(f, 1, 8000, 16, 1, 0), 0);
    const Bytes before = readFile(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AVI_declare_audio_track(f, 2, 44100, 16, 1, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error - only 8 audio tracks supported\n");
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(f->trackCount, 8);

    // Audio goes to the last declared track: 08wb.
    const Bytes pcm(4, 1);
    ASSERT_EQ(AVI_put_audio(f, pcm.data(), pcm.size()), 0);
    ASSERT_EQ(AVI_end_output(f), 0);
    const Bytes file = readFile(path);
    // Eight tracks of 100 bytes each on top of the 192 bytes for video; the refused ones take no
    // room.
    EXPECT_EQ(u32At(file, 16), 192u + 800u);
    EXPECT_EQ(tagAt(file, 2048), "08wb");
}

// Starts with a 100000-byte file under the same name. If opening merely overwrote its beginning,
// old bytes would remain behind the new chunks, and a reader walking an unfinished file would run
// into them.
TEST(AviWriterFiles, LongerOldFileIsReplacedWhole)
{
    ScratchDir dir;
    const std::string path = dir.file("old.avi");
    writeFile(path, Bytes(100000, 0x5A));
    AviFile* f = AVI_begin_output(path.c_str());
    ASSERT_NE(f, nullptr);
    // Cut short (no finish yet): nothing of the old file may follow the chunks.
    AVI_declare_video(f, 8, 8, 10.0, "MJPG");
    const Bytes frame(100, 3);
    AVI_put_frame(f, frame.data(), frame.size(), false);
    EXPECT_EQ(readFile(path).size(), 2048u + 108u);
    ASSERT_EQ(AVI_end_output(f), 0);
    EXPECT_EQ(readFile(path).size(), 2048u + 108u + 8u + 16u);
}

TEST(AviWriterFiles, OpenFailures)
{
    EXPECT_EQ(AVI_begin_output(nullptr), nullptr);
    EXPECT_EQ(AVI_begin_output("/nonexistent-folder/x.avi"), nullptr);
    // A device that takes no bytes: the header area cannot be written.
    EXPECT_EQ(AVI_begin_output("/dev/full"), nullptr);
    // A null handle is answered with the ordinary failure result, so a caller whose opening failed
    // gets -1 from these calls and not a crash.
    EXPECT_EQ(AVI_put_frame(nullptr, "x", 1, false), -1);
    EXPECT_EQ(AVI_end_output(nullptr), -1);
}

TEST(AviWriterFiles, AudioWithoutTrackIsRefused)
{
    ScratchDir dir;
    AviFile* f = AVI_begin_output(dir.file("a.avi").c_str());
    ASSERT_NE(f, nullptr);
    AVI_declare_video(f, 8, 8, 10.0, "MJPG");
    EXPECT_EQ(AVI_put_audio(f, "abcd", 4), -1);
    // The refused block leaves no trace: the next chunk would still go right behind the header
    // area, and no index entry points at bytes that were not stored.
    EXPECT_EQ(f->position, uint64_t(kAviHeaderBytes));
    EXPECT_TRUE(f->index.empty());
    AVI_end_output(f);
}

TEST(AviWriterLimits, StoreThatWouldPassTheSizeLimitFails)
{
    auto counting = std::make_unique<CountingOutput>();
    // The raw pointer has to be taken before the move hands ownership to the writer. It is used
    // only while the handle is open.
    CountingOutput* out = counting.get();
    AviFile* f = AVI_begin_output_to(std::move(counting));
    ASSERT_NE(f, nullptr);
    // Moves the writer by hand to just below the limit, with an empty index. 69 bytes then give
    // -100 + 69 + 32 = 1 byte too many, while 68 land exactly on the limit and pass.
    f->position = kAviSizeLimit - 100;
    const Bytes frame(100, 0);
    const int writes = out->writes;
    // position + length + 16 x entries + 32 must stay within the limit.
    EXPECT_EQ(AVI_put_frame(f, frame.data(), 69, false), -1);
    // The size check comes before any output call, so a refused frame neither writes nor changes
    // the position, the frame count or the index.
    EXPECT_EQ(out->writes, writes);
    EXPECT_EQ(f->position, kAviSizeLimit - 100);
    EXPECT_EQ(f->videoFrames, 0);
    EXPECT_TRUE(f->index.empty());
    EXPECT_EQ(AVI_put_frame(f, frame.data(), 68, false), 0);
    EXPECT_EQ(f->position, kAviSizeLimit - 100 + 76);
    EXPECT_EQ(f->videoFrames, 1);
    AVI_end_output(f);
}

TEST(AviWriterLimits, IndexGrowsPastItsFirstBlock)
{
    ScratchDir dir;
    const std::string path = dir.file("many.avi");
    AviFile* f = AVI_begin_output(path.c_str());
    ASSERT_NE(f, nullptr);
    AVI_declare_video(f, 8, 8, 10.0, "MJPG");
    // Five more entries than kAviIndexGrowth, so the index has to grow while keeping the entries
    // it already holds.
    const int frames = kAviIndexGrowth + 5;
    for (int i = 0; i < frames; ++i) {
        const uint8_t byte = uint8_t(i);
        ASSERT_EQ(AVI_put_frame(f, &byte, 1, false), 0);
    }
    ASSERT_EQ(AVI_end_output(f), 0);
    const Bytes file = readFile(path);
    const auto index = indexEntries(file);
    ASSERT_EQ(index.size(), size_t(frames));
    // A 1-byte frame takes 8 + 1 + 1 pad = 10 bytes, so the last chunk starts 10 x (frames - 1)
    // bytes after the first.
    EXPECT_EQ(index.back().offset, 2048u + 10u * (frames - 1));
    EXPECT_EQ(u32At(file, 48), uint32_t(frames));
}

// ---- Real JPEG frames, read back by ffprobe and decoded by ffmpeg ----

TEST(AviWriterPlayback, VideoOnlyAndVideoWithAudio)
{
    const auto frames = makeJpegs(30);
    for (bool withAudio : {false, true}) {
        SCOPED_TRACE(withAudio ? "with audio" : "video only");
        ScratchDir dir;
        const std::string path = dir.file("clip.avi");
        AviFile* f = AVI_begin_output(path.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(AVI_declare_video(f, 160, 120, 15.0, "MJPG"), 0);
        if (withAudio) {
            ASSERT_EQ(AVI_declare_audio_track(f, 2, 8000, 16, kAviFormatPcm, 65536), 0);
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_EQ(AVI_put_frame(f, frames[i].data(), frames[i].size(), false), 0);
            // About 2 s of stereo audio in blocks of 1/15 s.
            if (withAudio) {
                // The start argument continues the saw where the previous block stopped, so the
                // blocks join into one signal. 533 samples at 8000 Hz are 66.6 ms, just under one
                // frame time.
                const Bytes pcm = makePcm(533, 2, int(i) * 533);
                ASSERT_EQ(AVI_put_audio(f, pcm.data(), pcm.size()), 0);
            }
        }
        ASSERT_EQ(AVI_end_output(f), 0);

        auto p = probe(path);
        EXPECT_EQ(p["format.format_name"], "avi");
        EXPECT_EQ(p["streams.stream.0.codec_type"], "video");
        EXPECT_EQ(p["streams.stream.0.codec_name"], "mjpeg");
        EXPECT_EQ(p["streams.stream.0.width"], "160");
        EXPECT_EQ(p["streams.stream.0.height"], "120");
        EXPECT_EQ(p["streams.stream.0.r_frame_rate"], "15/1");
        EXPECT_EQ(p["streams.stream.0.nb_read_frames"], "30");
        EXPECT_NEAR(toDouble(p["streams.stream.0.duration"]), 2.0, 1e-6);
        if (withAudio) {
            EXPECT_EQ(p["streams.stream.1.codec_type"], "audio");
            EXPECT_EQ(p["streams.stream.1.codec_name"], "pcm_s16le");
            EXPECT_EQ(p["streams.stream.1.sample_rate"], "8000");
            EXPECT_EQ(p["streams.stream.1.channels"], "2");
            EXPECT_EQ(p["streams.stream.1.bit_rate"], "256000");
            // The stream length counts samples: 30 blocks of 533.
            EXPECT_EQ(p["streams.stream.1.nb_frames"], "15990");
            EXPECT_EQ(p["streams.stream.1.nb_read_packets"], "30");
        } else {
            EXPECT_EQ(p.count("streams.stream.1.codec_type"), 0u);
        }
        // The tolerance leaves room for the audio, which ends slightly early: 15990 / 8000 =
        // 1.99875 s against 30 / 15 = 2 s of video.
        EXPECT_NEAR(toDouble(p["format.duration"]), 2.0, 0.01);
        EXPECT_EQ(decodeErrors(path), "");
    }
}

// A recording that never finished (the program died) still plays up to its last chunk.
TEST(AviWriterPlayback, UnfinishedFileStillPlays)
{
    const auto frames = makeJpegs(10);
    ScratchDir dir;
    const std::string path = dir.file("live.avi");
    AviFile* f = AVI_begin_output(path.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(AVI_declare_video(f, 160, 120, 10.0, "MJPG"), 0);
    for (const Bytes& jpeg : frames)
        ASSERT_EQ(AVI_put_frame(f, jpeg.data(), jpeg.size(), false), 0);
    // The copy has to be made before AVI_end_output, which would complete the header and add the
    // index. It therefore has the provisional lengths and frame count 0, and the reader must find
    // the ten frames by walking the chunks.
    const std::string copy = dir.file("crashed.avi");
    writeFile(copy, readFile(path));
    AVI_end_output(f);

    auto p = probe(copy);
    EXPECT_EQ(p["streams.stream.0.codec_name"], "mjpeg");
    EXPECT_EQ(p["streams.stream.0.nb_read_frames"], "10");
    EXPECT_EQ(decodeErrors(copy), "");
}

// ---- Write failures ----

// The disk fills up mid-chunk: that chunk and later ones fail, the finished
// file keeps every chunk before it, has no stray bytes and still plays; the
// index did not fit, which the result reports.
TEST(AviWriterFailures, FullDiskLeavesAPlayableFile)
{
    const auto frames = makeJpegs(20);
    // Adds up the header area and the first ten chunks with their pads, so the disk has room for
    // exactly these plus the spare bytes.
    size_t firstTen = 2048;
    for (int i = 0; i < 10; ++i)
        firstTen += 8 + frames[i].size() + (frames[i].size() & 1);
    // With 0 spare bytes nothing of the eleventh chunk fits, with 100 a part of it does, and 172
    // are too few for that JPEG but enough for the 168-byte index. The partial writes have to be
    // removed again in each case.
    for (uint64_t spare : {uint64_t(0), uint64_t(100), uint64_t(8 + 16 * 10 + 4)}) {
        SCOPED_TRACE(spare);
        ScratchDir dir;
        const std::string path = dir.file("full.avi");
        AviFile* f = beginOnDisk(path, firstTen + spare);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(AVI_declare_video(f, 160, 120, 10.0, "MJPG"), 0);
        int written = 0;
        for (const Bytes& jpeg : frames)
            if (AVI_put_frame(f, jpeg.data(), jpeg.size(), false) == 0)
                ++written;
        EXPECT_EQ(written, 10);
        EXPECT_EQ(f->videoFrames, 10);
        EXPECT_EQ(f->index.size(), 10u);
        const bool indexFits = spare >= 8 + 16 * 10;
        EXPECT_EQ(AVI_end_output(f), indexFits ? 0 : -1);

        const Bytes file = readFile(path);
        EXPECT_EQ(file.size(), firstTen + (indexFits ? 8 + 160 : 0));
        // Without room for the index its flag 0x10 must be cleared, leaving 0x100; otherwise a
        // reader would look for an index that is not there. The header itself can still be
        // rewritten because its bytes are already allocated.
        EXPECT_EQ(u32At(file, 44), indexFits ? 0x110u : 0x100u);
        EXPECT_EQ(u32At(file, 48), 10u);
        EXPECT_EQ(u32At(file, 2040), firstTen - 2044);
        EXPECT_EQ(moviChunks(file).size(), 10u);
        auto p = probe(path);
        EXPECT_EQ(p["streams.stream.0.nb_read_frames"], "10");
        EXPECT_EQ(decodeErrors(path), "");
    }
}

// A single failed write in mid-chunk: the chunk is not indexed, the next
// chunk takes its place, and the file is whole.
TEST(AviWriterFailures, FailedChunkIsNeitherIndexedNorLeftBehind)
{
    const auto frames = makeJpegs(6);
    ScratchDir dir;
    const std::string path = dir.file("flaky.avi");
    // Writes: 0 header area, 1 provisional header, 2.. chunks. Fail frames 1 and 4.
    AviFile* f =
        AVI_begin_output_to(std::make_unique<FlakyOutput>(openAviFileOutput(path.c_str()), std::vector<int>{3, 6}));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(AVI_declare_video(f, 160, 120, 10.0, "MJPG"), 0);
    // The failing numbers hold only while opening makes two writes, declaring video makes none and
    // each chunk is a single writeAt call: frame 1 is write 3 and frame 4 is write 6. A change to
    // that pattern would make other frames fail.
    std::vector<int> results;
    for (const Bytes& jpeg : frames)
        results.push_back(AVI_put_frame(f, jpeg.data(), jpeg.size(), false));
    EXPECT_EQ(results, (std::vector<int>{0, -1, 0, 0, -1, 0}));
    ASSERT_EQ(AVI_end_output(f), 0);

    const Bytes file = readFile(path);
    const auto chunks = moviChunks(file);
    const auto index = indexEntries(file);
    // Source frame of each surviving chunk. Comparing data as well as offsets shows that the frame
    // after a failure overwrote the half-written bytes instead of following them.
    const int kept[] = {0, 2, 3, 5};
    ASSERT_EQ(chunks.size(), 4u);
    ASSERT_EQ(index.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chunks[i].data, frames[kept[i]]);
        EXPECT_EQ(index[i].offset, chunks[i].offset);
        EXPECT_EQ(index[i].length, frames[kept[i]].size());
    }
    EXPECT_EQ(u32At(file, 48), 4u);
    EXPECT_EQ(probe(path)["streams.stream.0.nb_read_frames"], "4");
    EXPECT_EQ(decodeErrors(path), "");
}
