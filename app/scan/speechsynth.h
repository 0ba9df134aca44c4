// Speech synthesis with espeak-ng into WAV files (16-bit mono PCM at the
// synthesiser's rate). The synthesiser keeps global state, so calls are
// serialised; any thread may call, and a synthesis is best run off the GUI
// thread. Text is spoken as plain text, never as markup.
#pragma once

#include <QString>

namespace speech {

// The voice for the interface language setting: "cmn" (Mandarin) for
// Chinese, "en" otherwise.
QString voiceForLanguage(int languageSetting);

// Whether the synthesiser starts and has the voice.
bool available(const QString& voice);

// How a synthesis ended: written, or which part failed. fileFailed tells a
// file that could not be written (with the system's error, 0 when not
// known) from speech that could not be made.
struct Result {
    bool written = false;
    bool fileFailed = false;
    int osError = 0;
};

// Speaks text with the voice into a WAV file at path (replaced once the
// whole file is written). An empty text gives a valid file with no samples.
Result synthesizeToWav(const QString& text, const QString& voice, const QString& path);

}  // namespace speech
