// What the interface language setting ("root/language") chooses for
// recognition and speech: Chinese and English text for the Chinese interface,
// English alone otherwise.
#pragma once

#include <QString>

// The setting as stored: 0 English, 1 Chinese; anything else reads as English.
int interfaceLanguage();

// "chi_sim+eng" for 1, "eng" otherwise.
QString recognitionLanguagesFor(int languageSetting);

// Hands the languages of the current setting to the recognition engines;
// the next recognition uses them.
void applyRecognitionLanguages();
