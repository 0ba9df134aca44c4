/*
 * Gathers the synthesiser's samples in memory through a callback and writes them out as a WAV file
 * afterwards. available and synthesizeToWav both hold synthMutex while they start the engine if
 * needed and select the voice, which is set anew on each call because the engine keeps the last
 * one.
 */
#include "speechsynth.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

#include "logger.h"
#include "wavfile.h"

namespace speech {

namespace {

std::mutex synthMutex;
int sampleRate = 0;                         // > 0 once initialised; guarded by synthMutex
// Points to a local vector of synthesizeToWav, and is set only while that call holds the lock.
std::vector<int16_t>* collected = nullptr;  // the samples of the synthesis running

// Called repeatedly with pieces of the speech, which are appended in order; a null wav marks the
// end and adds nothing.
int collectSamples(short* wav, int count, espeak_EVENT*)
{
    if (wav && count > 0 && collected)
        collected->insert(collected->end(), wav, wav + count);
    return 0;  // go on
}

// With synthMutex held.
bool initialise()
{
    // A failed start leaves the rate at 0, so the next call tries again.
    if (sampleRate > 0)
        return true;
    // Synchronous output hands the samples to the callback; DONT_EXIT keeps a
    // missing data folder from ending the program.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        LOGW("speech synthesiser did not start (%d)", rate);
        return false;
    }
    espeak_SetSynthCallback(collectSamples);
    sampleRate = rate;
    return true;
}

// With synthMutex held.
bool selectVoice(const QString& voice)
{
    if (!initialise())
        return false;
    if (espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK) {
        LOGW("speech voice \"%s\" not available", qPrintable(voice));
        return false;
    }
    return true;
}

}  // namespace

QString voiceForLanguage(int languageSetting)
{
    return languageSetting == 1 ? QStringLiteral("cmn") : QStringLiteral("en");
}

bool available(const QString& voice)
{
    std::lock_guard<std::mutex> lock(synthMutex);
    return selectVoice(voice);
}

Result synthesizeToWav(const QString& text, const QString& voice, const QString& path)
{
    Result result;
    std::vector<int16_t> samples;
    int rate = 0;
    {
        std::lock_guard<std::mutex> lock(synthMutex);
        if (!selectVoice(voice))
            return result;
        rate = sampleRate;
        const QByteArray utf8 = text.toUtf8();
        if (!utf8.isEmpty()) {
            collected = &samples;
            // The size includes the closing zero byte: "Hi" passes 3.
            const espeak_ERROR spoken = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                                     espeakCHARS_UTF8, nullptr, nullptr);
            // Waits for the synthesis to finish before the pointer to the samples is cleared.
            espeak_Synchronize();
            collected = nullptr;
            if (spoken != EE_OK) {
                LOGW("speech synthesis failed (%d)", int(spoken));
                return result;
            }
        }
    }
    QString why;
    if (!wavfile::write(path, samples, rate, &why)) {
        result.fileFailed = true;
        // Read before logging, which could change errno.
        result.osError = errno;
        LOGW("speech not written to \"%s\": %s", qPrintable(path), qPrintable(why));
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace speech
