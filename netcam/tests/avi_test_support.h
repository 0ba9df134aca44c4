// Helpers for the AVI and recorder tests: real JPEG frames, a scratch folder,
// outputs that fail like a full or flaky disk, and readers of the written file
// (our own chunk walk, and ffprobe/ffmpeg as an independent reader).
#pragma once

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "avi_writer.h"

namespace avitest {

using Bytes = std::vector<uint8_t>;

// A baseline JPEG of a grey ramp whose brightness follows `shade`, so frames differ.
inline Bytes makeJpeg(int width, int height, int shade)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(shade * 37);
            p[2] = uint8_t(y * 255 / height);
        }
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 80, 0);
    Bytes jpeg;
    if (rc == 0)
        jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

inline std::vector<Bytes> makeJpegs(int count, int width = 160, int height = 120)
{
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(makeJpeg(width, height, i));
    return frames;
}

// Interleaved 16-bit PCM: a slow saw, so blocks can be told apart.
inline Bytes makePcm(int samples, int channels, int start = 0)
{
    Bytes pcm;
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c) {
            const int16_t v = int16_t(((start + i) * 97 + c * 1000) % 20000 - 10000);
            pcm.push_back(uint8_t(v));
            pcm.push_back(uint8_t(uint16_t(v) >> 8));
        }
    return pcm;
}

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint32_t u32At(const Bytes& b, size_t at)
{
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}
inline uint16_t u16At(const Bytes& b, size_t at)
{
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}
inline std::string tagAt(const Bytes& b, size_t at)
{
    return std::string(reinterpret_cast<const char*>(&b.at(at)), 4);
}

// A fresh folder under the test's own TMPDIR.
class ScratchDir {
public:
    ScratchDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/avitest-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data()) ? buf.data() : "";
    }
    // AVITEST_KEEP=1 keeps the files for a look with other tools.
    ~ScratchDir()
    {
        if (!path_.empty() && !std::getenv("AVITEST_KEEP"))
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A real file on a disk that holds only `capacity` bytes: a write past it
// stores what fits and then fails, as write() does on a full disk. Rewriting
// bytes already allocated still works, as does cutting the file.
class FullDiskOutput : public AviOutput {
public:
    FullDiskOutput(std::unique_ptr<AviOutput> inner, uint64_t capacity) : inner_(std::move(inner)), capacity_(capacity)
    {}
    bool writeAt(uint64_t offset, const AviPiece* pieces, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const uint64_t room = offset < capacity_ ? capacity_ - offset : 0;
            const size_t fits = size_t(std::min<uint64_t>(room, pieces[i].size));
            if (fits > 0) {
                AviPiece part{pieces[i].data, fits};
                if (!inner_->writeAt(offset, &part, 1))
                    return false;
            }
            if (fits < pieces[i].size)
                return false;
            offset += fits;
        }
        return true;
    }
    bool cut(uint64_t length) override { return inner_->cut(length); }

private:
    std::unique_ptr<AviOutput> inner_;
    uint64_t capacity_;
};

// Fails exactly the writes whose numbers (counted from 0) are listed, after
// storing half of the first piece, like an I/O error in mid-chunk.
class FlakyOutput : public AviOutput {
public:
    FlakyOutput(std::unique_ptr<AviOutput> inner, std::vector<int> failing)
        : inner_(std::move(inner)), failing_(std::move(failing))
    {}
    bool writeAt(uint64_t offset, const AviPiece* pieces, int count) override
    {
        const int n = writes_++;
        for (int f : failing_)
            if (f == n) {
                AviPiece half{pieces[0].data, pieces[0].size / 2};
                inner_->writeAt(offset, &half, 1);
                return false;
            }
        return inner_->writeAt(offset, pieces, count);
    }
    bool cut(uint64_t length) override { return inner_->cut(length); }

private:
    std::unique_ptr<AviOutput> inner_;
    std::vector<int> failing_;
    int writes_ = 0;
};

// One media chunk of the movi list, found by walking the chunks themselves.
struct Chunk {
    std::string tag;
    size_t offset;  // of the chunk header
    Bytes data;
};

// Walks movi from byte 2048 up to the end given by the movi length.
inline std::vector<Chunk> moviChunks(const Bytes& file)
{
    std::vector<Chunk> chunks;
    if (file.size() < 2048)
        return chunks;
    const size_t end = 2044 + size_t(u32At(file, 2040));
    size_t at = 2048;
    while (at + 8 <= end && at + 8 <= file.size()) {
        const uint32_t len = u32At(file, at + 4);
        if (at + 8 + len > file.size())
            break;
        chunks.push_back({tagAt(file, at), at, Bytes(file.begin() + at + 8, file.begin() + at + 8 + len)});
        at += 8 + len + (len & 1);
    }
    return chunks;
}

struct IndexEntry {
    std::string tag;
    uint32_t flags, offset, length;
};

// The idx1 entries, or none when the file has no index after movi.
inline std::vector<IndexEntry> indexEntries(const Bytes& file)
{
    std::vector<IndexEntry> entries;
    const size_t at = 2044 + size_t(u32At(file, 2040));
    if (at + 8 > file.size() || tagAt(file, at) != "idx1")
        return entries;
    const uint32_t len = u32At(file, at + 4);
    for (size_t e = at + 8; e + 16 <= at + 8 + len && e + 16 <= file.size(); e += 16)
        entries.push_back({tagAt(file, e), u32At(file, e + 4), u32At(file, e + 8), u32At(file, e + 12)});
    return entries;
}

inline std::string runCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int rc = pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

// ffprobe's view of the file as flat "key=value" pairs, e.g.
// "streams.stream.0.codec_name" -> "mjpeg" (quotes removed).
inline std::map<std::string, std::string> probe(const std::string& path)
{
    std::map<std::string, std::string> values;
    const std::string out = runCommand(
        "ffprobe -v error -count_frames -count_packets -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,nb_frames,nb_read_frames,nb_read_packets,"
        "sample_rate,"
        "channels,duration,bit_rate:format=duration,format_name -of flat '" +
        path + "' 2>&1");
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// Decodes every stream to the end; empty when ffmpeg had nothing to complain about.
inline std::string decodeErrors(const std::string& path)
{
    int status = 0;
    std::string out = runCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1", &status);
    if (status != 0)
        out += "\n(ffmpeg exit status " + std::to_string(status) + ")";
    return out;
}

inline double toDouble(const std::string& s)
{
    return s.empty() ? -1.0 : std::atof(s.c_str());
}

}  // namespace avitest
