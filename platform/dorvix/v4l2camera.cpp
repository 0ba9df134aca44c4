/*
 * Opens a V4L2 capture node and streams decoded frames from memory-mapped buffers to a callback.
 * The mode list built in open() is what startStream() indexes; from there the format is set, the
 * buffers are mapped and queued, streaming is switched on and the capture thread starts. That
 * thread runs captureLoop(), which shares the file descriptor and the mappings with the owner, so
 * stopStream() stops the thread before it takes the buffers away. The control setters pass
 * straight to the descriptor and need no running stream.
 */
#include "v4l2camera.h"

#include "frameconvert.h"
#include "v4l2controls.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace dorvix {

namespace {

constexpr int kBufferCount = 4;
// Longest single wait for a frame. With no frames arriving, the loop still checks stopping() about
// ten times a second.
constexpr int kPollMs = 100;

// Asks for index 0, 1, 2 and so on until the driver refuses one, which is how a V4L2 enumeration
// ends. A format with no sizes gives an empty list.
std::vector<std::pair<int, int>> frameSizes(int fd, uint32_t fourcc)
{
    std::vector<std::pair<int, int>> sizes;
    v4l2_frmsizeenum size{};
    size.pixel_format = fourcc;
    for (size.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.emplace_back(int(size.discrete.width), int(size.discrete.height));
        } else {
            // A size range: offer its largest size only.
            sizes.emplace_back(int(size.stepwise.max_width), int(size.stepwise.max_height));
            break;
        }
    }
    return sizes;
}

}  // namespace

std::vector<FormatSizes> queryFormatSizes(int fd)
{
    std::vector<FormatSizes> formats;
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (desc.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index)
        formats.push_back(FormatSizes{desc.pixelformat, frameSizes(fd, desc.pixelformat)});
    return formats;
}

std::unique_ptr<V4l2Camera> V4l2Camera::open(const std::string& node)
{
    // O_NONBLOCK is what lets captureLoop() drain the queue: with no filled buffer left, the
    // dequeue fails with EAGAIN instead of blocking.
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::vector<Mode> modes = buildModeList(queryFormatSizes(fd));
    if (modes.empty()) {
        ::close(fd);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique. From here the object owns fd
    // and closes it in its destructor.
    return std::unique_ptr<V4l2Camera>(new V4l2Camera(fd, std::move(modes)));
}

V4l2Camera::V4l2Camera(int fd, std::vector<Mode> modes) : fd_(fd), modes_(std::move(modes))
{}

V4l2Camera::~V4l2Camera()
{
    stopStream();
    ::close(fd_);
}

bool V4l2Camera::setFormat(const Mode& mode, Format& format)
{
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = uint32_t(mode.width);
    fmt.fmt.pix.height = uint32_t(mode.height);
    fmt.fmt.pix.pixelformat = mode.fourcc;
    fmt.fmt.pix.field = V4L2_FIELD_NONE;
    if (xioctl(fd_, VIDIOC_S_FMT, &fmt) != 0)
        return false;
    // The driver may change the request to the nearest thing it supports and writes the result
    // back into fmt, so decoding must use these values and not those of the mode.
    format.fourcc = fmt.fmt.pix.pixelformat;
    format.width = int(fmt.fmt.pix.width);
    format.height = int(fmt.fmt.pix.height);
    format.stride = int(fmt.fmt.pix.bytesperline);
    // YUYV takes two bytes a pixel, so a row 640 pixels wide needs at least 1280 bytes; a smaller
    // reported stride, such as 0, is raised to that.
    if (format.fourcc == V4L2_PIX_FMT_YUYV && format.stride < format.width * 2)
        format.stride = format.width * 2;

    // Ask for 30 frames a second; cameras that cannot are left at theirs.
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe.numerator = 1;
    parm.parm.capture.timeperframe.denominator = 30;
    xioctl(fd_, VIDIOC_S_PARM, &parm);
    return format.fourcc == V4L2_PIX_FMT_MJPEG || format.fourcc == V4L2_PIX_FMT_YUYV;
}

// On failure some buffers may already be mapped; the caller then runs releaseBuffers(), which
// unmaps what buffers_ holds.
bool V4l2Camera::mapBuffers()
{
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count == 0)
        return false;
    // The driver may grant another number of buffers than asked for, so the loop follows the
    // returned count.
    for (uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (xioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0)
            return false;
        void* start = ::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
        if (start == MAP_FAILED)
            return false;
        // Recorded before queueing, so that a failed VIDIOC_QBUF still leaves the mapping where
        // releaseBuffers() finds it. The position in buffers_ equals the driver's buffer index,
        // which captureLoop() relies on.
        buffers_.push_back(Buffer{start, buf.length});
        if (xioctl(fd_, VIDIOC_QBUF, &buf) != 0)
            return false;
    }
    return true;
}

void V4l2Camera::releaseBuffers()
{
    for (const Buffer& b : buffers_)
        ::munmap(b.start, b.length);
    buffers_.clear();
    // A request for zero buffers frees the driver's own; it comes after the unmapping because
    // mapped buffers can keep the driver from freeing them.
    v4l2_requestbuffers request{};
    request.count = 0;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    xioctl(fd_, VIDIOC_REQBUFS, &request);
}

bool V4l2Camera::startStream(int modeIndex, FrameSink sink)
{
    // Ends a running stream first, even if modeIndex then proves invalid.
    stopStream();
    if (modeIndex < 0 || modeIndex >= int(modes_.size()))
        return false;
    Format format;
    if (!setFormat(modes_[size_t(modeIndex)], format) || !mapBuffers()) {
        releaseBuffers();
        return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        releaseBuffers();
        return false;
    }
    streaming_ = true;
    // The sink and format are captured by value because the thread outlives this call's locals.
    thread_.start([this, sink = std::move(sink), format](StreamThread& t) {
        captureLoop(t, sink, format);
        if (!t.stopping())
            sink(nullptr, 0, 0);  // the camera is gone: tell the controller
    });
    return true;
}

void V4l2Camera::stopStream()
{
    // Comes before the streaming_ test and the unmapping, since the loop reads the mapped memory.
    // A loop that ended by itself leaves streaming_ set, so the buffers are still released here.
    thread_.stop();
    if (!streaming_)
        return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(fd_, VIDIOC_STREAMOFF, &type);
    releaseBuffers();
    streaming_ = false;
}

void V4l2Camera::captureLoop(StreamThread& thread, const FrameSink& sink, const Format& format)
{
    MjpegDecoder mjpeg;
    BgrFrame frame;
    while (!thread.stopping()) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;  // the camera is gone
        if (ready == 0)
            continue;

        // Take every filled buffer and keep only the newest: the callback
        // holds this thread for a while, so older frames are stale.
        v4l2_buffer newest{};
        bool have = false;
        for (;;) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            if (xioctl(fd_, VIDIOC_DQBUF, &buf) != 0) {
                if (errno == EAGAIN)
                    break;
                // Hands back the frame already held before giving up on the dequeue error.
                if (have)
                    xioctl(fd_, VIDIOC_QBUF, &newest);
                return;
            }
            if (have)
                xioctl(fd_, VIDIOC_QBUF, &newest);
            newest = buf;
            have = true;
        }
        if (!have)
            continue;

        const auto* data = static_cast<const uint8_t*>(buffers_[newest.index].start);
        const size_t used = newest.bytesused;
        bool decoded = false;
        if (!(newest.flags & V4L2_BUF_FLAG_ERROR)) {
            decoded = format.fourcc == V4L2_PIX_FMT_MJPEG
                          ? mjpeg.decode(data, used, frame)
                          : decodeYuyv(data, used, format.width, format.height, format.stride, frame);
        }
        // The pixels are decoded into frame by now, so the driver gets the buffer back before the
        // sink runs and can fill it meanwhile. A damaged or undecodable frame is requeued too, but
        // not delivered.
        xioctl(fd_, VIDIOC_QBUF, &newest);
        if (decoded && !thread.stopping())
            sink(frame.pixels.data(), frame.width, frame.height);
    }
}

void V4l2Camera::setExposure(bool automatic, int log2Seconds)
{
    v4l2SetExposure(fd_, automatic, log2Seconds);
}

void V4l2Camera::setFocus(int /*value*/, int flag)
{
    v4l2SetFocus(fd_, flag);
}

void V4l2Camera::setProcAmp(int property, int value)
{
    v4l2SetProcAmp(fd_, property, value);
}

}  // namespace dorvix
