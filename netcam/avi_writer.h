// A small AVI 1.0 writer: one video stream (MJPG from the camera) and up to
// eight audio tracks. A fixed 2048-byte header area is reserved up front;
// chunks follow it while an index is kept in memory, and finishing appends
// the "idx1" index and rewrites the header with the final counts. Every stream
// declaration writes a provisional header, so a file cut short still starts
// with a readable header. All values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// ---- Output ----
// Where an AVI file's bytes go. The writer only ever writes whole pieces at
// known offsets and finally cuts the file, so a failed write can be retried
// at the same place and a full disk never leaves a half chunk behind.
struct AviPiece {
    const void* data;
    size_t size;
};

class AviOutput {
public:
    virtual ~AviOutput() = default;
    // Writes the pieces back to back from offset; false unless every byte landed.
    virtual bool writeAt(uint64_t offset, const AviPiece* pieces, int count) = 0;
    // Sets the file's length; false on failure.
    virtual bool cut(uint64_t length) = 0;
};

// A file on disk, created when missing and emptied when present; null when
// it cannot be opened.
std::unique_ptr<AviOutput> openAviFileOutput(const char* path);

// ---- The writer ----
constexpr int kAviHeaderBytes = 2048;
constexpr int kAviMaxAudioTracks = 8;
constexpr int kAviIndexGrowth = 4096;
// Past this the 32-bit RIFF sizes would overflow.
constexpr uint64_t kAviSizeLimit = 0xFEFFF7FFu;
constexpr int kAviFormatPcm = 1;
constexpr int kAviMaxAudioChannels = 512;

struct AviAudioTrack {
    int32_t format = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    int32_t bitRate = 0;  // thousands of bits per second; used for formats other than PCM
    uint64_t audioBytes = 0;
};

struct AviIndexEntry {
    char tag[4];
    uint32_t flags;
    uint32_t offset;  // of the chunk header, from the start of the file
    uint32_t length;  // unpadded
};

struct AviFile {
    std::unique_ptr<AviOutput> output;
    int32_t width = 0;
    int32_t height = 0;
    double fps = 0;
    char compressor[4] = {0, 0, 0, 0};
    int32_t videoFrames = 0;
    AviAudioTrack tracks[kAviMaxAudioTracks];
    int trackCount = 0;
    int currentTrack = 0;
    uint64_t position = kAviHeaderBytes;
    std::vector<AviIndexEntry> index;
};

// Opens the file at path (8-bit text) for a new recording; null on failure.
AviFile* AVI_begin_output(const char* path);
// The same over any output; takes ownership. Null when the header area
// cannot be written.
AviFile* AVI_begin_output_to(std::unique_ptr<AviOutput> output);

// Stores the video values and rewrites the provisional header. A compressor
// starting with "RGB" means uncompressed. 0, or -1 when the header write fails.
int AVI_declare_video(AviFile* file, int width, int height, double fps, const char* compressor);

// Whether a PCM track of these figures can be read back: 1 to 512 channels,
// a sample rate above 0, and samples of 1, 2, 3, 4 or 8 whole bytes (1 to 32
// or 57 to 64 bits). Channels or rates outside these make readers refuse the
// whole file, video included (ffmpeg does); other sample sizes have no decoder.
bool AVI_audio_track_readable(int channels, int sampleRate, int bitsPerSample);

// Adds a track that becomes the current one; -1 for a ninth track, figures
// that AVI_audio_track_readable refuses, or a failed header write.
int AVI_declare_audio_track(AviFile* file, int channels, int sampleRate, int bitsPerSample, int format, int bitRate);

// Appends one video chunk; 0 or -1. A failed put leaves the file as it was.
int AVI_put_frame(AviFile* file, const void* data, size_t length, bool keyFrame);

// Appends one chunk of the current audio track; 0 or -1 (also without any track).
int AVI_put_audio(AviFile* file, const void* data, size_t length);

// Writes the index and the final header, cuts the file to its length, closes
// it and frees the record in every case; 0, or -1 when any of it failed.
int AVI_end_output(AviFile* file);
