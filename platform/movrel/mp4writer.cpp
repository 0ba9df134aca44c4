#include "mp4writer.h"

#include "movrel.h"
#include "movrellog.h"
#include "mp4duration.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <thread>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movrel {

namespace {

constexpr AVRational kMicroseconds{1, 1000000};
// Written as fragments, each with its own index: a recording cut off by a
// crash or a power cut still plays up to its last whole fragment. Each
// fragment goes to the file as it is made, at each key frame and at least
// every half second of recording, however few pictures a second come; so a
// full disk also shows within that time.
constexpr const char* kFragmentFlags = "frag_keyframe+empty_moov+default_base_moof";
constexpr int64_t kFragmentUs = 500000;
// The fastest preset: a 1080p camera picture with sensor noise encodes at
// about twice real time on two cores, where "superfast" barely keeps real
// time and a recording on a small laptop would drop frames. The quality
// setting moves the rate factor, not the preset.
constexpr const char* kPreset = "ultrafast";
constexpr int kMaxEncoderThreads = 4;

// The cores this process may run on, which a container or an affinity mask
// can hold below the machine's count: more encoder threads than that only
// take turns.
int usableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isDiskFull(int averror)
{
    return averror == AVERROR(ENOSPC) || averror == AVERROR(EDQUOT) || averror == AVERROR(EFBIG);
}

}  // namespace

FileIdentity identityOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return FileIdentity();
    return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino), true};
}

bool stillNames(const std::string& path, const FileIdentity& identity)
{
    const FileIdentity now = identityOf(path);
    return identity.known && now.known && now.device == identity.device && now.inode == identity.inode;
}

int crfForQuality(int quality)
{
    // Two steps below the usual 28, 23 and 18: the fastest preset spends
    // fewer bits at a given factor, and print on paper needs them.
    static const int table[3] = {26, 21, 16};
    if (quality < 0)
        quality = 0;
    if (quality > 2)
        quality = 2;
    return table[quality];
}

Mp4Writer::Mp4Writer() = default;

Mp4Writer::~Mp4Writer()
{
    finish();
    release();
}

int Mp4Writer::open(const std::string& path, const Mp4Settings& settings)
{
    fps_ = settings.fps;
    path_ = path;
    // Always a plain file: FFmpeg would read a name such as "pipe:1" or
    // "http:..." as another kind of output.
    const std::string url = "file:" + path;
    if (avformat_alloc_output_context2(&format_, nullptr, "mp4", url.c_str()) < 0 || !format_)
        return MOVREL_ENCODER_FAILED;
    packet_ = av_packet_alloc();
    if (!packet_ || !openVideo(settings) || (settings.audio && !openAudio(settings))) {
        release();
        return MOVREL_ENCODER_FAILED;
    }
    const bool existed = fileExists(path);
    int rc = avio_open(&format_->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        MOVREL_WARN("cannot write \"%s\": %s", path.c_str(), errorText(rc).c_str());
        release();
        return MOVREL_PATH_UNWRITABLE;
    }
    // The file just made; at the end the path must still name it.
    written_ = identityOf(path);
    gone_ = false;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", kFragmentFlags, 0);
    av_dict_set_int(&options, "frag_duration", kFragmentUs, 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) {
        MOVREL_WARN("cannot start \"%s\": %s", path.c_str(), errorText(rc).c_str());
        avio_closep(&format_->pb);
        if (!existed)
            ::unlink(path.c_str());
        release();
        return MOVREL_PATH_UNWRITABLE;
    }
    open_ = true;
    return MOVREL_OK;
}

bool Mp4Writer::openVideo(const Mp4Settings& settings)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        MOVREL_WARN("no H.264 encoder in this FFmpeg build");
        return false;
    }
    video_ = avcodec_alloc_context3(codec);
    picture_ = av_frame_alloc();
    if (!video_ || !picture_)
        return false;
    video_->width = (settings.width + 1) & ~1;
    video_->height = (settings.height + 1) & ~1;
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick a frame: players then report the real frame rate.
    video_->time_base = AVRational{1, settings.fps};
    video_->framerate = AVRational{settings.fps, 1};
    video_->gop_size = settings.fps * 2;  // a key frame every two seconds keeps seeking quick
    // Each encoder thread holds frames of its own; a few threads reach the
    // speed needed and keep memory and the GUI's share of the cores in bounds.
    // One more than the cores: while the recording's thread converts the next
    // picture, the cores still have a frame each to encode.
    video_->thread_count = std::min(kMaxEncoderThreads, usableCores() + 1);
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", kPreset, 0);
    av_dict_set_int(&options, "crf", crfForQuality(settings.quality), 0);
    int rc = avcodec_open2(video_, codec, &options);
    av_dict_free(&options);
    if (rc < 0) {
        MOVREL_WARN("H.264 encoder refused %dx%d: %s", video_->width, video_->height, errorText(rc).c_str());
        return false;
    }
    videoStream_ = avformat_new_stream(format_, nullptr);
    if (!videoStream_ || avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0)
        return false;
    videoStream_->time_base = video_->time_base;
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    return av_frame_get_buffer(picture_, 0) >= 0;
}

bool Mp4Writer::openAudio(const Mp4Settings& settings)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return false;
    audio_ = avcodec_alloc_context3(codec);
    if (!audio_)
        return false;
    audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio_->sample_rate = settings.audioRate;
    av_channel_layout_default(&audio_->ch_layout, settings.audioChannels);
    audio_->bit_rate = 64000 * settings.audioChannels;
    audio_->time_base = AVRational{1, settings.audioRate};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(audio_, codec, nullptr);
    if (rc < 0) {
        MOVREL_WARN("AAC encoder refused: %s", errorText(rc).c_str());
        return false;
    }
    audioStream_ = avformat_new_stream(format_, nullptr);
    if (!audioStream_ || avcodec_parameters_from_context(audioStream_->codecpar, audio_) < 0)
        return false;
    audioStream_->time_base = audio_->time_base;
    return true;
}

AVFrame* Mp4Writer::videoFrame()
{
    if (picture_ && av_frame_make_writable(picture_) < 0)
        return nullptr;
    return picture_;
}

Mp4Writer::VideoResult Mp4Writer::encodeVideo(int64_t timeUs)
{
    if (!open_ || failed_)
        return VideoResult::Failed;
    // A picture whose slot is taken goes into the next one, as two pictures
    // a little early and late around one slot do; one more slot late would
    // put the picture behind the sound, so it is left out.
    const int64_t slot = av_rescale_q_rnd(timeUs, kMicroseconds, video_->time_base, AV_ROUND_NEAR_INF);
    const int64_t pts = std::max(slot, lastVideoPts_ + 1);
    if (pts > slot + 1)
        return VideoResult::Skipped;
    lastVideoPts_ = pts;
    picture_->pts = pts;
    return sendAndWrite(video_, videoStream_, picture_) ? VideoResult::Encoded : VideoResult::Failed;
}

int Mp4Writer::audioFrameSize() const
{
    return audio_ ? audio_->frame_size : 0;
}

bool Mp4Writer::encodeAudio(AVFrame* frame)
{
    if (!open_ || failed_ || !audio_)
        return false;
    return sendAndWrite(audio_, audioStream_, frame);
}

bool Mp4Writer::sendAndWrite(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        MOVREL_WARN("encoder: %s", errorText(rc).c_str());
        fail(0);
        return false;
    }
    for (;;) {
        rc = avcodec_receive_packet(codec, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            fail(0);
            return false;
        }
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        // The last picture's length is otherwise unknown; give it one frame time.
        if (packet_->duration == 0 && codec == video_)
            packet_->duration = av_rescale_q(1, AVRational{1, fps_}, stream->time_base);
        packet_->stream_index = stream->index;
        endUs_ = std::max(endUs_, av_rescale_q(packet_->pts + packet_->duration, stream->time_base, kMicroseconds));
        rc = av_interleaved_write_frame(format_, packet_);
        if (rc < 0) {
            MOVREL_WARN("writing \"%s\": %s", path_.c_str(), errorText(rc).c_str());
            fail(rc);
            return false;
        }
    }
}

bool Mp4Writer::finish()
{
    if (!open_)
        return !failed_ && !gone_;
    open_ = false;
    bool ok = !failed_;
    if (ok) {
        ok = sendAndWrite(video_, videoStream_, nullptr);
        if (audio_)
            ok = sendAndWrite(audio_, audioStream_, nullptr) && ok;
    }
    int rc = av_write_trailer(format_);
    if (rc < 0 && ok)
        fail(rc);
    rc = avio_closep(&format_->pb);
    if (rc < 0 && !failed_)
        fail(rc);
    release();
    if (!stillNames(path_, written_)) {
        // Whatever the path names now is not ours to remove.
        gone_ = true;
        MOVREL_WARN("\"%s\" no longer names the recording: its folder or file was moved or deleted", path_.c_str());
        return false;
    }
    if (failed_) {
        // What reached the disk is cut off somewhere: no file beats one
        // that looks saved and is not.
        ::unlink(path_.c_str());
        MOVREL_WARN("\"%s\" not completed and removed", path_.c_str());
        return false;
    }
    // The header was written before the first picture; players that take
    // the length from it, not from the fragments, would read 0.
    if (!writeHeaderDuration(path_, endUs_))
        MOVREL_WARN("\"%s\": its header keeps no duration", path_.c_str());
    return true;
}

void Mp4Writer::fail(int averror)
{
    if (!failed_)
        error_ = averror;
    failed_ = true;
}

void Mp4Writer::removeFile()
{
    if (!open_ && !gone_)
        ::unlink(path_.c_str());
}

int Mp4Writer::status() const
{
    if (gone_)
        return MOVREL_FILE_GONE;
    if (!failed_)
        return MOVREL_OK;
    return isDiskFull(error_) ? MOVREL_DISK_FULL : MOVREL_WRITE_FAILED;
}

void Mp4Writer::release()
{
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    if (format_) {
        if (format_->pb)
            avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    videoStream_ = nullptr;
    audioStream_ = nullptr;
}

}  // namespace movrel
