/*
 * Captures PCM sound through QAudioInput on a dedicated thread and hands each block of bytes to a
 * sink. create settles on a format that Qt delivers and FFmpeg can name; start moves a
 * CaptureWorker to a new thread and queues begin there. From then on readyRead drives
 * readAvailable, which calls the sink on that thread. stop runs end and the worker's deletion on
 * the same thread and waits for both, so the sink is not called after it returns.
 */
#include "qtaudiosource.h"

#include "movrellog.h"

#include <QAudioInput>
#include <QThread>

namespace movrel {

namespace {

// The sample format FFmpeg calls the same layout, or none.
bool toAvFormat(const QAudioFormat& f, AVSampleFormat* out)
{
    if (f.codec() != "audio/pcm" || f.byteOrder() != QAudioFormat::LittleEndian)
        return false;
    if (f.sampleType() == QAudioFormat::UnSignedInt && f.sampleSize() == 8)
        *out = AV_SAMPLE_FMT_U8;
    else if (f.sampleType() == QAudioFormat::SignedInt && f.sampleSize() == 16)
        *out = AV_SAMPLE_FMT_S16;
    else if (f.sampleType() == QAudioFormat::SignedInt && f.sampleSize() == 32)
        *out = AV_SAMPLE_FMT_S32;
    else if (f.sampleType() == QAudioFormat::Float && f.sampleSize() == 32)
        *out = AV_SAMPLE_FMT_FLT;
    else
        return false;
    return true;
}

}  // namespace

CaptureWorker::CaptureWorker(const QAudioDeviceInfo& device, const QAudioFormat& format, AudioSink sink)
    : device_(device), format_(format), sink_(std::move(sink))
{}

void CaptureWorker::begin()
{
    // Made here, not in the constructor, which runs on the caller's thread: the input must belong
    // to the thread whose event loop serves it.
    input_ = new QAudioInput(device_, format_, this);
    stream_ = input_->start();
    if (!stream_) {
        MOVREL_WARN("audio input \"%s\" did not start (error %d); recording without sound",
                    device_.deviceName().toUtf8().constData(), int(input_->error()));
        return;
    }
    connect(stream_, &QIODevice::readyRead, this, &CaptureWorker::readAvailable);
}

void CaptureWorker::end()
{
    // Also runs after a begin that failed, when there is an input but no stream.
    if (input_)
        input_->stop();
    delete input_;
    input_ = nullptr;
    stream_ = nullptr;
}

void CaptureWorker::readAvailable()
{
    const QByteArray bytes = stream_->readAll();
    if (!bytes.isEmpty())
        sink_(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

std::unique_ptr<AudioSource> QtAudioSource::create(const QAudioDeviceInfo& device)
{
    QAudioFormat wanted;
    wanted.setSampleRate(48000);
    wanted.setChannelCount(2);
    wanted.setSampleSize(16);
    wanted.setCodec("audio/pcm");
    wanted.setByteOrder(QAudioFormat::LittleEndian);
    wanted.setSampleType(QAudioFormat::SignedInt);
    // The nearest format can still be one toAvFormat has no match for, 24-bit samples for example;
    // create then returns null.
    const QAudioFormat chosen = device.isFormatSupported(wanted) ? wanted : device.nearestFormat(wanted);
    AudioFormat format;
    if (!toAvFormat(chosen, &format.sampleFormat) || chosen.channelCount() < 1 || chosen.sampleRate() < 8000) {
        MOVREL_WARN("audio input \"%s\" offers no usable sample format; recording without sound",
                    device.deviceName().toUtf8().constData());
        return nullptr;
    }
    format.rate = chosen.sampleRate();
    format.channels = chosen.channelCount();
    return std::unique_ptr<AudioSource>(new QtAudioSource(device, chosen, format));
}

QtAudioSource::QtAudioSource(const QAudioDeviceInfo& device, const QAudioFormat& qtFormat, const AudioFormat& format)
    : device_(device), qtFormat_(qtFormat), format_(format)
{}

QtAudioSource::~QtAudioSource()
{
    stop();
}

void QtAudioSource::start(AudioSink sink)
{
    stop();  // a second start replaces the first capture, never leaves its thread behind
    thread_ = new QThread;
    worker_ = new CaptureWorker(device_, qtFormat_, std::move(sink));
    worker_->moveToThread(thread_);
    thread_->start();
    // Queued, so start returns before the device is opened; a device that does not start is only
    // logged, and the sink then gets nothing.
    QMetaObject::invokeMethod(worker_, &CaptureWorker::begin, Qt::QueuedConnection);
}

void QtAudioSource::stop()
{
    if (!thread_)
        return;
    // Blocks until the capture thread has run it, so stop must not be called from the sink: that
    // thread would wait for itself.
    QMetaObject::invokeMethod(worker_, &CaptureWorker::end, Qt::BlockingQueuedConnection);
    // The worker is deleted on its own thread, while the event loop that runs this call is still
    // alive; quit has to come after.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { delete w; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    worker_ = nullptr;
}

}  // namespace movrel
