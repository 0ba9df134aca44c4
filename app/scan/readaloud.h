// The read-aloud recognition of the live picture, run on a pool thread: the
// page is cut out of the copied frame along its outline, as a scan cuts it,
// straightened, saved as the job's own JPEG and read by the recognition
// engine. A free function over copied inputs, testable without a window.
#pragma once

#include <QImage>
#include <QString>

// The recognised text of the frame; empty when there is no frame, nothing is
// recognised or the engine fails (ocrHandle from OcrInit, may be null;
// outlineHandle from U2NetP_Create, may be null: the whole frame is read).
// When the page could not be handed over (its file in the temporary folder
// could not be written), failure receives the notice saying why.
QString readAloudRecognise(const QImage& frame, void* ocrHandle, void* outlineHandle, QString* failure = nullptr);

// The text of an engine's result buffer: UTF-8 up to the first NUL, never
// beyond size bytes.
QString textOfResultBuffer(const char* buffer, int size);

// What the interface language setting ("root/language") chooses for
// recognition and speech: Chinese and English text for the Chinese interface,
// English alone otherwise.

// The setting as stored: 0 English, 1 Chinese; anything else reads as English.
int interfaceLanguage();

// "chi_sim+eng" for 1, "eng" otherwise.
QString recognitionLanguagesFor(int languageSetting);

// Hands the languages of the current setting to the recognition engines;
// the next recognition uses them.
void applyRecognitionLanguages();
