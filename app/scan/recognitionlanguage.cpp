#include "recognitionlanguage.h"

#include "appcontext.h"
#include "ocrlanguages.h"
#include "settings.h"

int interfaceLanguage()
{
    // Read as the translator is chosen: text that is no number counts as 0.
    const SettingKey key = settingkeys::language;
    const int value =
        AppContext::readSetting(QString::fromLatin1(key.key), QString::fromLatin1(key.defaultValue)).toInt();
    return value == 1 ? 1 : 0;
}

QString recognitionLanguagesFor(int languageSetting)
{
    return languageSetting == 1 ? QStringLiteral("chi_sim+eng") : QStringLiteral("eng");
}

void applyRecognitionLanguages()
{
    ocrSetLanguages(recognitionLanguagesFor(interfaceLanguage()).toLatin1().constData());
}
