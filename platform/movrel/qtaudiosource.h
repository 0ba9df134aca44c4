// Capture from a Qt Multimedia input. QAudioInput needs an event loop, so it
// lives on a thread of its own, apart from the GUI and the encoder.
#pragma once

#include "audiosource.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QObject>

#include <memory>

class QAudioInput;
class QIODevice;
class QThread;

namespace movrel {

class CaptureWorker : public QObject {
    Q_OBJECT
public:
    CaptureWorker(const QAudioDeviceInfo& device, const QAudioFormat& format, AudioSink sink);

public slots:
    void begin();
    void end();

private:
    void readAvailable();

    QAudioDeviceInfo device_;
    QAudioFormat format_;
    AudioSink sink_;
    QAudioInput* input_ = nullptr;
    QIODevice* stream_ = nullptr;
};

class QtAudioSource : public AudioSource {
public:
    static std::unique_ptr<AudioSource> create(const QAudioDeviceInfo& device);
    // create() checks that the device takes the format; this does not.
    QtAudioSource(const QAudioDeviceInfo& device, const QAudioFormat& qtFormat, const AudioFormat& format);
    ~QtAudioSource() override;
    AudioFormat format() const override { return format_; }
    void start(AudioSink sink) override;
    void stop() override;

private:
    QAudioDeviceInfo device_;
    QAudioFormat qtFormat_;
    AudioFormat format_;
    QThread* thread_ = nullptr;
    CaptureWorker* worker_ = nullptr;
};

}  // namespace movrel
