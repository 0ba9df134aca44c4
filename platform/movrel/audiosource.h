// Sound inputs: the audio input devices Qt Multimedia knows, in its order.
// Setting TAVRENIX_AUDIO=tone replaces them by one steady 440 Hz tone, so
// machines without a sound card can test recordings with sound.
#pragma once

#include "audiotrack.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace movrel {

// Device names in list order.
QStringList audioInputNames();

// Receives interleaved samples in the source's format, on the source's thread.
using AudioSink = std::function<void(const uint8_t* bytes, size_t size)>;

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual AudioFormat format() const = 0;
    virtual void start(AudioSink sink) = 0;
    // Returns once no more sink calls can come.
    virtual void stop() = 0;
};

// The input at this position of audioInputNames(), or null when there is none
// there or its sample format cannot be used.
std::unique_ptr<AudioSource> openAudioInput(int index);

}  // namespace movrel
