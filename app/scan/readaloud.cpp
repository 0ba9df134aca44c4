#include "readaloud.h"

#include <QFile>

#include <cstring>
#include <vector>

#include "appcontext.h"
#include "jobimage.h"
#include "ocrlanguages.h"
#include "savefailure.h"
#include "scanpage.h"
#include "settings.h"
#include "zentrope.h"

QString textOfResultBuffer(const char* buffer, int size)
{
    if (!buffer || size <= 0)
        return QString();
    const void* nul = std::memchr(buffer, '\0', size_t(size));
    const int length = nul ? int(static_cast<const char*>(nul) - buffer) : size;
    return QString::fromUtf8(buffer, length);
}

QString readAloudRecognise(const QImage& frame, void* ocrHandle, void* outlineHandle, QString* failure)
{
    if (frame.isNull())
        return QString();
    // The page cut out along its outline first, as the scan page cuts it for
    // the exports: the skew step alone takes a coloured desk for paper and
    // hands the whole picture on unturned.
    scanpage::PageRequest page;
    page.frame = frame.copy();
    page.rectify = true;
    page.outlineHandle = outlineHandle;
    JobImage image;
    if (!image.saveStraightened(scanpage::makePage(page))) {
        if (failure)
            *failure = savefailure::temporaryNotice(image.osError());
        return QString();
    }
    const QByteArray folder = QFile::encodeName(image.folder());
    const QByteArray name = QFile::encodeName(image.fileName());
    const OcrOptions options{};  // 28 zero bytes
    if (!OcrDetect(ocrHandle, folder.constData(), name.constData(), &options))
        return QString();
    const int size = OcrGetLen(ocrHandle);
    if (size <= 0)
        return QString();
    std::vector<char> buffer(size_t(size), '\0');
    OcrGetResult(ocrHandle, buffer.data(), size);
    return textOfResultBuffer(buffer.data(), size);
}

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
