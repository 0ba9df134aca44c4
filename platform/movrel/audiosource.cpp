/*
 * Lists the sound inputs and opens one by its position, both from the same filtered device list,
 * so a position from one call fits the other. Nothing is kept between calls: the devices and the
 * tone setting are read afresh, and a position holds only while neither changes.
 */
#include "audiosource.h"

#include "movrellog.h"
#include "qtaudiosource.h"
#include "tonesource.h"

#include <QAudioDeviceInfo>

#include <cstdlib>
#include <cstring>

namespace movrel {

namespace {

bool toneWanted()
{
    const char* value = std::getenv("TAVRENIX_AUDIO");
    return value && std::strcmp(value, "tone") == 0;
}

// Without a sound server Qt may still report one input with no name that
// cannot open; it is no input at all.
QList<QAudioDeviceInfo> availableInputs()
{
    QList<QAudioDeviceInfo> inputs;
    for (const QAudioDeviceInfo& device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput))
        if (!device.isNull() && !device.deviceName().isEmpty())
            inputs << device;
    return inputs;
}

}  // namespace

QStringList audioInputNames()
{
    if (toneWanted())
        return {QString::fromLatin1(kToneName)};
    QStringList names;
    for (const QAudioDeviceInfo& device : availableInputs())
        names << device.deviceName();
    return names;
}

std::unique_ptr<AudioSource> openAudioInput(int index)
{
    // A negative position gives no source and, unlike one past the end, no warning.
    if (index < 0)
        return nullptr;
    // The tone list has one name, so only position 0 opens it.
    if (toneWanted())
        return index == 0 ? std::make_unique<ToneSource>() : nullptr;
    const QList<QAudioDeviceInfo> devices = availableInputs();
    if (index >= devices.size()) {
        MOVREL_WARN("no audio input %d (%d known); recording without sound", index, int(devices.size()));
        return nullptr;
    }
    return QtAudioSource::create(devices.at(index));
}

}  // namespace movrel
