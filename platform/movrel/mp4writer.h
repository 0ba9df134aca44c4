// One MP4 file: H.264 video and, when asked, AAC sound. Used from one thread
// (the recording's encoder thread) after open.
#pragma once

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace movrel {

// Which file a path names: its device and inode.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool known = false;
};

// The file at path now; not known when there is none.
FileIdentity identityOf(const std::string& path);
// True when path still names the same file as identity.
bool stillNames(const std::string& path, const FileIdentity& identity);

struct Mp4Settings {
    int width = 0;  // made even: the colour planes are half size
    int height = 0;
    int fps = 30;
    int quality = 1;  // 0 low, 1 medium, 2 high
    bool audio = false;
    int audioRate = 48000;
    int audioChannels = 1;
};

// Constant rate factor of the H.264 encoder for quality 0, 1 and 2.
int crfForQuality(int quality);

class Mp4Writer {
public:
    Mp4Writer();
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Opens the encoders, then the file. Returns a MovrelStatus; on failure
    // no file made here is left behind.
    int open(const std::string& path, const Mp4Settings& settings);

    // The writable picture that the next encodeVideo call sends.
    AVFrame* videoFrame();
    enum class VideoResult { Encoded, Skipped, Failed };
    // Skipped: the picture's frame slot was taken and the next one is too
    // late for it (pictures coming faster than the rate).
    VideoResult encodeVideo(int64_t timeUs);
    int audioFrameSize() const;
    // A planar float frame of audioFrameSize samples (fewer only at the end), pts set.
    bool encodeAudio(AVFrame* frame);

    // Flushes both encoders and completes the file; a file that could not be
    // written whole is removed. False too when the path no longer names the
    // file written (its folder deleted or renamed, the file moved): that file
    // is left alone. Safe to call twice.
    bool finish();
    // MOVREL_OK, or why writing failed (MOVREL_DISK_FULL, MOVREL_WRITE_FAILED,
    // MOVREL_FILE_GONE).
    int status() const;
    // Removes the finished file.
    void removeFile();

private:
    bool openVideo(const Mp4Settings& settings);
    bool openAudio(const Mp4Settings& settings);
    bool sendAndWrite(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    void release();
    void fail(int averror);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t lastVideoPts_ = -1;
    int64_t endUs_ = 0;  // the end of the last packet written, in either track
    int fps_ = 30;
    std::string path_;
    FileIdentity written_;  // the file made at open
    bool gone_ = false;     // the path no longer names it at the end
    bool open_ = false;
    bool failed_ = false;
    int error_ = 0;  // the AVERROR that failed the file; 0 for an encoder fault
};

}  // namespace movrel
