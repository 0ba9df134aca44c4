/*
 * Turns video frames and audio blocks into AVI chunks, keeping in one AviFile record what the
 * closing header and index need. The calls run begin, declare streams, put data, end. Each put
 * goes through AVI_store_data, which checks the size limit, reserves index room, writes the chunk
 * at `position` and then records it. `position` marks the end of the complete data: header
 * rewrites go to offset 0 without moving it, and what a failed write leaves behind it is
 * overwritten by the next chunk or cut off at the end.
 */
#include "avi_writer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "wire.h"

using kestrom::wire::putU16;
using kestrom::wire::putU32;

namespace {

// Written as the RIFF and movi sizes while recording, when neither end is known; closing replaces
// both.
constexpr uint32_t kProvisionalLength = 0xFEFFF003u;
constexpr uint32_t kFlagHasIndex = 0x10;
constexpr uint32_t kFlagInterleaved = 0x100;
constexpr uint32_t kKeyFrameFlag = 0x10;
// These sizes go into list headers, so they must change together with the fields written below.
// Here 4 for the hdrl tag, 64 for the avih chunk and 124 for the video stream list make 192.
constexpr int kVideoListBytes = 192;  // hdrl contents without audio tracks
constexpr int kAudioListBytes = 100;
// Includes the list's own 8-byte header, which its size field leaves out.
constexpr int kInfoListBytes = 84;
// The movi tag takes the last 4 bytes of the header area, so the first chunk starts right behind
// it.
constexpr int kMoviTagOffset = 2044;

// Fills the header area front to back; the layout is a fixed sequence of fields.
class HeaderCursor {
public:
    explicit HeaderCursor(uint8_t* area) : p_(area) {}
    void tag(const char* fourcc) { std::memcpy(take(4), fourcc, 4); }
    void fourcc(const char raw[4]) { std::memcpy(take(4), raw, 4); }
    void u32(uint32_t v) { putU32(take(4), v); }
    void u16(uint16_t v) { putU16(take(2), v); }
    void zeros(int n) { take(n); }  // the area starts zeroed
    int offset() const { return at_; }

private:
    // Has no bounds check; the fixed layout and the limit of eight tracks keep it inside the area.
    uint8_t* take(int n)
    {
        uint8_t* here = p_ + at_;
        at_ += n;
        return here;
    }
    uint8_t* p_;
    int at_ = 0;
};

uint32_t clampU32(double v)
{
    // The negated comparison also catches NaN, whose conversion to an integer would be undefined.
    if (!(v > 0))
        return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

uint32_t clampU32(uint64_t v)
{
    return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// Readers take rate / scale as units per second, and length counts the same units.
struct AudioStreamValues {
    uint32_t scale;
    uint32_t rate;
    uint32_t length;
    uint32_t sampleSize;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
};

// PCM gets its true figures (one block = one sample of every channel), so
// players keep time with the video. Other formats keep the nominal bit-rate
// figure and count in quarters of a sample unit of at least 4 bytes.
AudioStreamValues audioValues(const AviAudioTrack& t)
{
    const int64_t bytesPerSample = (std::max(t.bitsPerSample, 0) + 7) / 8;
    const int64_t channels = std::max(t.channels, 0);
    if (t.format == kAviFormatPcm) {
        // At least 1, because it is a divisor below. 16-bit stereo at 48000 gives a block of 4 and
        // 192000 bytes per second, so rate / scale is 48000 and 1920000 audio bytes make 480000
        // blocks, or 10 seconds.
        const uint64_t block = static_cast<uint64_t>(std::max<int64_t>(1, bytesPerSample * channels));
        const uint32_t perSecond = clampU32(block * static_cast<uint64_t>(std::max(t.sampleRate, 0)));
        const uint32_t b = clampU32(block);
        return {b, perSecond, clampU32(t.audioBytes / block), b, perSecond, static_cast<uint16_t>(b)};
    }
    const int64_t unit = std::max<int64_t>(4, bytesPerSample * channels);
    // A bitRate of 128 gives 16000 bytes per second. With a unit of 4 the quarter is 1 and length
    // counts bytes; with a unit of 8 the quarter is 2 and length is half the byte count.
    const uint32_t perSecond = clampU32(uint64_t(1000) * static_cast<uint64_t>(std::max(t.bitRate, 0)) / 8);
    const uint32_t quarter = static_cast<uint32_t>(unit / 4);
    return {quarter, perSecond, clampU32(4 * t.audioBytes / static_cast<uint64_t>(unit)),
            quarter, perSecond, static_cast<uint16_t>(quarter)};
}

// While `final` is false, buildHeader ignores the other three values.
struct HeaderFigures {
    bool final;
    bool indexWritten;
    uint64_t moviEnd;     // position after the last media chunk
    uint64_t fileLength;  // final only
};

void writeVideoStreamList(HeaderCursor& h, const AviFile& f, uint32_t frames, uint32_t rate)
{
    h.tag("LIST");
    // The strl tag takes 4, the strh chunk 64 and the strf chunk 48; a field added below must be
    // counted here and in kVideoListBytes.
    h.u32(116);
    h.tag("strl");
    h.tag("strh");
    h.u32(56);
    h.tag("vids");
    h.fourcc(f.compressor);
    h.zeros(12);
    // The scale for a rate in millionths of a frame, so 29.97 fps is kept as 29970000 / 1000000.
    h.u32(1000000);
    h.u32(rate);
    h.u32(0);
    h.u32(frames);
    h.u32(0);
    h.u32(0xFFFFFFFFu);
    h.zeros(12);
    h.tag("strf");
    h.u32(40);
    h.u32(40);
    h.u32(static_cast<uint32_t>(f.width));
    h.u32(static_cast<uint32_t>(f.height));
    h.u16(1);
    h.u16(24);
    h.fourcc(f.compressor);
    // Multiplied in 64 bits, since large dimensions would overflow int.
    h.u32(static_cast<uint32_t>(int64_t(f.width) * f.height * 3));
    h.zeros(16);
}

void writeAudioStreamList(HeaderCursor& h, const AviAudioTrack& t)
{
    const AudioStreamValues v = audioValues(t);
    h.tag("LIST");
    h.u32(92);
    h.tag("strl");
    h.tag("strh");
    h.u32(56);
    h.tag("auds");
    h.zeros(16);
    h.u32(v.scale);
    h.u32(v.rate);
    h.u32(0);
    h.u32(v.length);
    h.u32(0);
    h.u32(0xFFFFFFFFu);
    h.u32(v.sampleSize);
    h.zeros(8);
    h.tag("strf");
    h.u32(16);
    h.u16(static_cast<uint16_t>(t.format));
    h.u16(static_cast<uint16_t>(t.channels));
    h.u32(static_cast<uint32_t>(t.sampleRate));
    h.u32(v.bytesPerSecond);
    h.u16(v.blockAlign);
    h.u16(static_cast<uint16_t>(t.bitsPerSample));
}

void buildHeader(const AviFile& f, const HeaderFigures& fig, uint8_t* area)
{
    // HeaderCursor::zeros only skips bytes, so without this stale stack contents would reach the
    // file.
    std::memset(area, 0, kAviHeaderBytes);
    const int tracks = f.trackCount;
    const uint32_t frames = fig.final ? static_cast<uint32_t>(f.videoFrames) : 0;
    // Guards the division below; a rate that is too small, negative or NaN is written as 0.
    const bool usableFps = f.fps >= 0.001;
    HeaderCursor h(area);
    h.tag("RIFF");
    h.u32(fig.final ? clampU32(fig.fileLength - 8) : kProvisionalLength);
    h.tag("AVI ");
    h.tag("LIST");
    h.u32(static_cast<uint32_t>(kVideoListBytes + kAudioListBytes * tracks));
    h.tag("hdrl");
    h.tag("avih");
    h.u32(56);
    // Microseconds per frame, rounded: 25 fps gives 40000.
    h.u32(usableFps ? clampU32(1000000.0 / f.fps + 0.5) : 0);
    h.u32(0);
    h.u32(0);
    // The closing header announces an index only when idx1 was written whole.
    h.u32(fig.final ? (kFlagInterleaved | (fig.indexWritten ? kFlagHasIndex : 0)) : (kFlagInterleaved | kFlagHasIndex));
    h.u32(frames);
    h.u32(0);
    h.u32(static_cast<uint32_t>(tracks + 1));
    h.u32(0);
    h.u32(static_cast<uint32_t>(f.width));
    h.u32(static_cast<uint32_t>(f.height));
    h.zeros(16);
    writeVideoStreamList(h, f, frames, usableFps ? clampU32(f.fps * 1000000.0 + 0.5) : 0);
    for (int k = 0; k < tracks; ++k)
        writeAudioStreamList(h, f.tracks[k]);
    // Only the closing header holds this list. The JUNK chunk shrinks by the same 84 bytes, so the
    // media chunks keep their offsets.
    if (fig.final) {
        h.tag("LIST");
        h.u32(kInfoListBytes - 8);
        h.tag("INFO");
        h.tag("ISFT");
        h.u32(64);
        h.zeros(64);  // an empty software name
    }
    // JUNK fills up to the movi list head; with at most eight tracks it always fits.
    const int junk = kMoviTagOffset - 16 - h.offset();
    // The 16 bytes taken off are the JUNK and LIST tags with their sizes. A provisional header
    // without audio reaches 212, so junk is 1816 and 212 + 8 + 1816 + 8 = 2044. A closing header
    // with eight tracks reaches 1096 and leaves 932.
    h.tag("JUNK");
    h.u32(static_cast<uint32_t>(junk));
    h.zeros(junk);
    h.tag("LIST");
    // Counted from the movi tag itself, so a recording without chunks has size 4.
    h.u32(fig.final ? clampU32(fig.moviEnd - kMoviTagOffset) : kProvisionalLength);
    h.tag("movi");
}

bool writeHeader(AviFile* f, const HeaderFigures& fig)
{
    uint8_t area[kAviHeaderBytes];
    buildHeader(*f, fig, area);
    const AviPiece piece{area, sizeof area};
    return f->output->writeAt(0, &piece, 1);
}

int AVI_rewrite_header(AviFile* f)
{
    return writeHeader(f, {false, false, 0, 0}) ? 0 : -1;
}

// Tag, unpadded length, data and a pad byte for odd lengths, in one write at
// `position`; only a complete chunk moves `position` on.
int AVI_append_chunk(AviFile* f, const char tag[4], const void* data, size_t length)
{
    uint8_t head[8];
    std::memcpy(head, tag, 4);
    putU32(head + 4, static_cast<uint32_t>(length));
    static const uint8_t pad = 0;
    AviPiece pieces[3] = {{head, 8}, {data, length}, {&pad, 1}};
    const int count = (length & 1) ? 3 : 2;
    if (!f->output->writeAt(f->position, pieces, count))
        return -1;
    // Padding keeps chunks at even offsets: 5 data bytes advance it by 8 + 5 + 1 = 14, while the
    // length field says 5.
    f->position += 8 + length + (length & 1);
    return 0;
}

// Runs before the chunk is written, so the later push_back needs no memory and cannot fail with
// the chunk already on disk.
bool reserveIndexEntry(AviFile* f)
{
    if (f->index.size() < f->index.capacity())
        return true;
    try {
        f->index.reserve(f->index.capacity() + kAviIndexGrowth);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void AVI_append_index_entry(AviFile* f, const char tag[4], uint32_t flags, uint64_t offset, size_t length)
{
    AviIndexEntry e;
    std::memcpy(e.tag, tag, 4);
    e.flags = flags;
    e.offset = static_cast<uint32_t>(offset);
    e.length = static_cast<uint32_t>(length);
    f->index.push_back(e);  // room was reserved before the chunk was written
}

// The index entry is added only once its chunk is on disk, so a failed write
// never leaves the index pointing at a chunk that is not there.
int AVI_store_data(AviFile* f, const void* data, size_t length, bool audio, bool keyFrame)
{
    if (!data && length > 0)
        return -1;
    // Leaves room to close the file: 16 bytes for each existing index entry, and 32 for this
    // chunk's header, its own entry and the idx1 header.
    if (f->position + length + 16 * uint64_t(f->index.size()) + 32 > kAviSizeLimit)
        return -1;
    // Audio of track k (from 0) goes into "0<k+1>wb"; there are at most eight.
    char tag[4] = {'0', '0', 'd', 'b'};
    if (audio) {
        tag[1] = char('1' + f->currentTrack);
        tag[2] = 'w';
    }
    const uint32_t flags = (!audio && keyFrame) ? kKeyFrameFlag : 0;
    if (!reserveIndexEntry(f))
        return -1;
    // Saved before the append moves `position`, because the index needs the start of the chunk.
    const uint64_t at = f->position;
    if (AVI_append_chunk(f, tag, data, length) != 0)
        return -1;
    AVI_append_index_entry(f, tag, flags, at, length);
    return 0;
}

// The index goes first because the final header needs its outcome and the resulting file length.
// If it fails, `position` stays at moviEnd and the header is still written, without the index
// flag, but the result is -1.
int AVI_close_output_file(AviFile* f)
{
    const uint64_t moviEnd = f->position;
    std::vector<uint8_t> entries;
    bool indexWritten = false;
    try {
        entries.resize(16 * f->index.size());
        uint8_t* p = entries.data();
        for (const AviIndexEntry& e : f->index) {
            std::memcpy(p, e.tag, 4);
            putU32(p + 4, e.flags);
            putU32(p + 8, e.offset);
            putU32(p + 12, e.length);
            p += 16;
        }
        indexWritten = AVI_append_chunk(f, "idx1", entries.data(), entries.size()) == 0;
    } catch (const std::bad_alloc&) {
        indexWritten = false;
    }
    const bool headerWritten = writeHeader(f, {true, indexWritten, moviEnd, f->position});
    // Drops whatever a failed write left beyond `position`.
    const bool cut = f->output->cut(f->position);
    return (indexWritten && headerWritten && cut) ? 0 : -1;
}

}  // namespace

AviFile* AVI_begin_output(const char* path)
{
    return AVI_begin_output_to(openAviFileOutput(path));
}

AviFile* AVI_begin_output_to(std::unique_ptr<AviOutput> output)
{
    if (!output)
        return nullptr;
    // If this fails, the parameter still owns the output and destroys it on return; after the
    // move, deleting the record does.
    AviFile* f = new (std::nothrow) AviFile;
    if (!f)
        return nullptr;
    f->output = std::move(output);
    static const uint8_t zeros[kAviHeaderBytes] = {};
    const AviPiece piece{zeros, sizeof zeros};
    if (!f->output->writeAt(0, &piece, 1)) {
        delete f;
        return nullptr;
    }
    f->position = kAviHeaderBytes;
    return f;
}

int AVI_declare_video(AviFile* f, int width, int height, double fps, const char* compressor)
{
    if (!f)
        return -1;
    f->width = width;
    f->height = height;
    f->fps = fps;
    // Four zero bytes mean uncompressed; they also pad a name shorter than four letters.
    std::memset(f->compressor, 0, 4);
    if (compressor && std::strncmp(compressor, "RGB", 3) != 0)
        std::memcpy(f->compressor, compressor, strnlen(compressor, 4));
    return AVI_rewrite_header(f);
}

bool AVI_audio_track_readable(int channels, int sampleRate, int bitsPerSample)
{
    // Rounds up to whole bytes: 12 bits count as 2 and pass, 40 bits count as 5 and are refused.
    const int bytes = bitsPerSample >= 1 ? (bitsPerSample + 7) / 8 : 0;
    const bool bitsKnown = (bytes >= 1 && bytes <= 4) || bytes == 8;
    return channels >= 1 && channels <= kAviMaxAudioChannels && sampleRate > 0 && bitsKnown;
}

int AVI_declare_audio_track(AviFile* f, int channels, int sampleRate, int bitsPerSample, int format, int bitRate)
{
    if (!f || !AVI_audio_track_readable(channels, sampleRate, bitsPerSample))
        return -1;
    if (f->trackCount >= kAviMaxAudioTracks) {
        std::fprintf(stderr, "error - only %d audio tracks supported\n", kAviMaxAudioTracks);
        return -1;
    }
    // Nothing else changes currentTrack, so AVI_put_audio feeds the track declared last.
    f->currentTrack = f->trackCount++;
    AviAudioTrack& t = f->tracks[f->currentTrack];
    t = AviAudioTrack{};
    t.format = format;
    t.channels = channels;
    t.sampleRate = sampleRate;
    t.bitsPerSample = bitsPerSample;
    t.bitRate = bitRate;
    return AVI_rewrite_header(f);
}

int AVI_put_frame(AviFile* f, const void* data, size_t length, bool keyFrame)
{
    if (!f || AVI_store_data(f, data, length, false, keyFrame) != 0)
        return -1;
    // Reached only once the chunk is stored, so the total in the closing header matches the video
    // chunks.
    ++f->videoFrames;
    return 0;
}

int AVI_put_audio(AviFile* f, const void* data, size_t length)
{
    // Chunks of a track that was never declared would be unreadable orphans.
    if (!f || f->trackCount == 0 || AVI_store_data(f, data, length, true, false) != 0)
        return -1;
    // Excludes padding; audioValues derives the stream length from this sum.
    f->tracks[f->currentTrack].audioBytes += length;
    return 0;
}

int AVI_end_output(AviFile* f)
{
    if (!f)
        return -1;
    // Must come before the delete, which destroys the output it still writes to.
    const int result = AVI_close_output_file(f);
    delete f;  // closes the output
    return result;
}

// ---- Output ----
namespace {

// Owns the descriptor and uses no current file offset, so header rewrites and appended chunks can
// alternate freely.
class FileOutput final : public AviOutput {
public:
    explicit FileOutput(int fd) : fd_(fd) {}
    ~FileOutput() override { ::close(fd_); }

    bool writeAt(uint64_t offset, const AviPiece* pieces, int count) override
    {
        // One positioned gather write per chunk keeps the system calls as few
        // as a plain sequential write of the same bytes.
        iovec vec[8];
        if (count < 0 || count > 8)
            return false;
        size_t left = 0;
        for (int i = 0; i < count; ++i) {
            vec[i].iov_base = const_cast<void*>(pieces[i].data);
            vec[i].iov_len = pieces[i].size;
            left += pieces[i].size;
        }
        iovec* cur = vec;
        int curCount = count;
        off_t at = off_t(offset);
        while (left > 0) {
            ssize_t n = ::pwritev(fd_, cur, curCount, at);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero counts as failure too, since retrying without progress could loop forever.
            if (n <= 0)
                return false;
            left -= size_t(n);
            at += n;
            // After a short write, drops the finished pieces and trims the one it stopped in. With
            // pieces of 8, 100 and 1 bytes and n = 50, the first goes and the second loses 42, so
            // the next call starts at its remaining 58.
            while (curCount > 0 && size_t(n) >= cur->iov_len) {
                n -= ssize_t(cur->iov_len);
                ++cur;
                --curCount;
            }
            if (curCount > 0) {
                cur->iov_base = static_cast<char*>(cur->iov_base) + n;
                cur->iov_len -= size_t(n);
            }
        }
        return true;
    }

    bool cut(uint64_t length) override { return ::ftruncate(fd_, off_t(length)) == 0; }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<AviOutput> openAviFileOutput(const char* path)
{
    if (!path)
        return nullptr;
    // Emptied on open: a recording cut short must not run on into the tail of
    // an older, longer file at the same path.
    int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::make_unique<FileOutput>(fd);
}
