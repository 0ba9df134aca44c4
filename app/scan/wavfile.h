// WAV files of 16-bit mono PCM samples: written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace wavfile {

// The RIFF WAVE bytes of the samples at the sample rate.
QByteArray encode(const std::vector<int16_t>& samples, int sampleRate);

// Writes encode() to path, replacing any file there only once written. On
// failure the reason goes into error and errno keeps the system's error.
bool write(const QString& path, const std::vector<int16_t>& samples, int sampleRate, QString* error = nullptr);

}  // namespace wavfile
