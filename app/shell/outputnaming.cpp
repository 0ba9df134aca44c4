#include "outputnaming.h"

#include "appcontext.h"
#include "logger.h"
#include "settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <climits>

int saveType = outputnaming::ByDate;
int saveNum = 0;

namespace outputnaming {

namespace {

QString realSaveDialog(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(nullptr, caption, dir, filter);
}

SaveDialog& saveDialog()
{
    static SaveDialog dialog = realSaveDialog;
    return dialog;
}

QTime realClock()
{
    return QTime::currentTime();
}

Clock& clock()
{
    static Clock current = realClock;
    return current;
}

QString askSavePath(const QString& caption, const QString& filter)
{
    return saveDialog()(caption, saveDir, filter);
}

QTime now()
{
    return clock()();
}

}  // namespace

QString counterText(int counter)
{
    return QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0'));
}

QString scanFormatSuffix(int format)
{
    static const char* const suffixes[] = {".jpg", ".png", ".tiff", ".pdf", ".docx", ".xlsx", ".txt"};
    if (format < 0 || format >= int(sizeof suffixes / sizeof *suffixes))
        format = 0;
    return QString::fromLatin1(suffixes[format]);
}

QString snapshotSuffix(int snapshotFormat)
{
    return snapshotFormat == 1 || snapshotFormat == 2 ? scanFormatSuffix(snapshotFormat) : QStringLiteral(".jpg");
}

QString sanitizePrefix(const QString& prefix)
{
    QString clean = prefix;
    for (QChar& c : clean) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return clean;
}

QString withSuffix(const QString& path, const QString& suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + suffix : path;
}

QString timeStampedPath(const QString& dir, const QString& today, const QTime& time, const QString& suffix)
{
    return dir + QLatin1Char('/') + today + QLatin1Char('_') + time.toString(QStringLiteral("hh-mm-ss-zzz")) + suffix;
}

QString ttsPath(const QString& dir, const QString& today, const QTime& time)
{
    return dir + QLatin1Char('/') + today + time.toString(QStringLiteral("hh_mm_ss_zzz")) + QStringLiteral(".wav");
}

QString nextFreeCountedPath(const QString& stem, const QString& suffix, int& counter)
{
    const auto nameFor = [&](int n) { return stem + QLatin1Char('_') + counterText(n) + suffix; };
    int n = qMax(counter, 0);
    while (QFileInfo::exists(nameFor(n)) && n < INT_MAX - 1)
        ++n;
    counter = n + 1;
    return nameFor(n);
}

void setSaveDialog(SaveDialog dialog)
{
    saveDialog() = dialog ? std::move(dialog) : SaveDialog(realSaveDialog);
}

void setClock(Clock clock)
{
    outputnaming::clock() = clock ? std::move(clock) : Clock(realClock);
}

}  // namespace outputnaming

using namespace outputnaming;

namespace {

// Builds the next counted name for the rule and stores the moved counter.
QString countedPath(int rule, const QString& suffix)
{
    const QString stem = saveDir + QLatin1Char('/') + (rule == ByPrefix ? sanitizePrefix(savePrefix) : todayString);
    const QString path = nextFreeCountedPath(stem, suffix, saveNum);
    AppContext::writeSetting(QString::fromLatin1(settingkeys::saveFileNum.key), QString::number(saveNum));
    return path;
}

// Made at start-up and again before every name: a folder removed while the
// program runs (a USB stick pulled and put back, a cleanup) comes back.
void ensureSaveFolder()
{
    if (!QDir(saveDir).exists() && !QDir().mkpath(saveDir))
        LOGW("save folder not created: %s", qPrintable(saveDir));
}

bool isCountingRule(int rule)
{
    return rule == ByDate || rule == ByPrefix;
}

}  // namespace

void AppContext::loadSaveSettings()
{
    const QString stored = QDir::cleanPath(
        QDir::fromNativeSeparators(readSetting(QString::fromLatin1(settingkeys::saveFileDir.key), saveDir)));
    if (!stored.isEmpty() && stored != QLatin1String("."))
        saveDir = stored;
    ensureSaveFolder();

    saveType = readIntSetting(settingkeys::saveFileType, ByDate, AskEveryTime);

    const QString storedDay = readSetting(QString::fromLatin1(settingkeys::saveFileYmd.key), todayString);
    const int storedNum = readIntSetting(QString::fromLatin1(settingkeys::saveFileNum.key), 0, 0, INT_MAX);
    if (storedDay == todayString && storedNum != 0) {
        saveNum = storedNum;
        return;
    }
    // A new day (or no usable counter): start counting again.
    writeSetting(QString::fromLatin1(settingkeys::saveFileYmd.key), todayString);
    writeSetting(QString::fromLatin1(settingkeys::saveFileNum.key), QStringLiteral("0"));
    saveNum = 0;
}

QString AppContext::snapshotSavePath()
{
    ensureSaveFolder();
    const QString suffix = snapshotSuffix(readIntSetting(settingkeys::scanType, 0, 2));
    if (isCountingRule(saveType))
        return countedPath(saveType, suffix);
    if (saveType != AskEveryTime)
        return QString();
    const QString chosen = askSavePath(QStringLiteral("Save Image"), QLatin1Char('*') + suffix);
    return chosen.isEmpty() ? QString() : withSuffix(chosen, suffix);
}

QString AppContext::scanExportSavePath(int format)
{
    ensureSaveFolder();
    const QString suffix = scanFormatSuffix(format);
    if (isCountingRule(saveType))
        return countedPath(saveType, suffix);
    if (saveType != AskEveryTime)
        return QString();
    const QString chosen =
        askSavePath(QStringLiteral("Save Image"), QStringLiteral("*.jpg;;*.png;;*.tiff;;*.pdf;;*.docx;;*.xlsx;;*.txt"));
    // A cancelled dialog does not cancel the scan.
    return chosen.isEmpty() ? timeStampedPath(saveDir, todayString, now(), suffix) : withSuffix(chosen, suffix);
}

QString AppContext::autoScanSavePath(int format)
{
    ensureSaveFolder();
    // Auto-scan never asks: under "ask every time" it names by date.
    if (saveType == AskEveryTime)
        return countedPath(ByDate, scanFormatSuffix(format));
    return isCountingRule(saveType) ? countedPath(saveType, scanFormatSuffix(format)) : QString();
}

QString AppContext::videoSavePath()
{
    ensureSaveFolder();
    const QString suffix = QStringLiteral(".mp4");
    if (isCountingRule(saveType)) {
        lastVideoPath = countedPath(saveType, suffix);
    } else if (saveType == AskEveryTime) {
        const QString chosen = askSavePath(QStringLiteral("Save Video"), QStringLiteral("Video files (*.mp4)"));
        lastVideoPath =
            chosen.isEmpty() ? timeStampedPath(saveDir, todayString, now(), suffix) : withSuffix(chosen, suffix);
    } else {
        lastVideoPath.clear();
    }
    return lastVideoPath;
}

QString AppContext::ttsSavePath()
{
    ensureSaveFolder();
    return ttsPath(saveDir, todayString, now());
}
