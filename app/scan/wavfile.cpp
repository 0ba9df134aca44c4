/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, and hands the bytes
 * to wholefile to be written. put16 and put32 append each number byte by byte, so the result does
 * not depend on the machine's byte order.
 */
#include "wavfile.h"

#include "wholefile.h"

namespace wavfile {

namespace {

// Low byte first, as RIFF requires: 0x1234 becomes 34 12.
void put16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xFF));
}

}  // namespace

QByteArray encode(const std::vector<int16_t>& samples, int sampleRate)
{
    const uint16_t channels = 1, bitsPerSample = 16;
    const uint16_t blockAlign = channels * bitsPerSample / 8;
    const uint32_t dataBytes = uint32_t(samples.size()) * blockAlign;
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF", 4);
    // The RIFF size leaves out the tag and this field, 8 bytes: three samples give 6 data bytes
    // and 42 here.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, uint32_t(sampleRate));
    put32(out, uint32_t(sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, bitsPerSample);
    out.append("data", 4);
    put32(out, dataBytes);
    for (const int16_t s : samples)
        put16(out, uint16_t(s));
    return out;
}

bool write(const QString& path, const std::vector<int16_t>& samples, int sampleRate, QString* error)
{
    return wholefile::writeBytes(path, encode(samples, sampleRate), error);
}

}  // namespace wavfile
