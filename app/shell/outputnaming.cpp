#include "outputnaming.h"

#include "appcontext.h"
#include "logger.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <iterator>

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

bool realReplaceQuestion(const QString& caption, const QString& path)
{
    // The save dialog's own question, about the name it did not see.
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    return QMessageBox::warning(nullptr, caption, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

ReplaceQuestion& replaceQuestion()
{
    static ReplaceQuestion question = realReplaceQuestion;
    return question;
}

bool existsOrLinks(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

// The save dialog asks before replacing the name it returns; a name made
// from it (its suffix added or changed) is asked about here when it is taken.
// "No" opens the dialog again on that name. Empty when the user cancels.
QString askSavePath(const QString& caption, const QString& filter,
                    const std::function<QString(const QString& chosen)>& finalName)
{
    QString startAt = saveDir;
    for (;;) {
        const QString chosen = saveDialog()(caption, startAt, filter);
        if (chosen.isEmpty())
            return QString();
        const QString path = finalName(chosen);
        if (path == chosen || !existsOrLinks(path) || replaceQuestion()(caption, path))
            return path;
        startAt = path;
    }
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

QString usablePrefix(const QString& stored)
{
    const QString prefix = sanitizePrefix(stored.left(kMaxPrefixLength));
    return prefix == QLatin1String(".") || prefix == QLatin1String("..")
               ? QString::fromLatin1(settingkeys::saveFilePrefix.defaultValue)
               : prefix;
}

QString withSuffix(const QString& path, const QString& suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + suffix : path;
}

namespace {

const char* const kScanSuffixes[] = {".jpg", ".png", ".tiff", ".pdf", ".docx", ".xlsx", ".txt"};

// Lower-case suffix with its dot, the other spellings of a format folded in.
QString canonicalSuffix(const QString& suffix)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String(".jpeg"))
        return QStringLiteral(".jpg");
    if (s == QLatin1String(".tif"))
        return QStringLiteral(".tiff");
    return s;
}

bool isScanSuffix(const QString& suffix)
{
    const QString s = canonicalSuffix(suffix);
    return std::any_of(std::begin(kScanSuffixes), std::end(kScanSuffixes),
                       [&](const char* known) { return s == QLatin1String(known); });
}

}  // namespace

QString withFormatSuffix(const QString& path, const QString& suffix)
{
    const QString own = QFileInfo(path).suffix();
    if (own.isEmpty())
        return path + suffix;
    const QString dotted = QLatin1Char('.') + own;
    if (canonicalSuffix(dotted) == canonicalSuffix(suffix))
        return path;
    // Another format's suffix is a slip of the user's: the chosen format
    // decides what is written, so the name must say it.
    if (isScanSuffix(dotted))
        return path.left(path.size() - dotted.size()) + suffix;
    return path + suffix;
}

QString scanExportFilter(int format)
{
    const QString chosen = scanFormatSuffix(format);
    QStringList filters{QLatin1Char('*') + chosen};
    for (const char* suffix : kScanSuffixes)
        if (chosen != QLatin1String(suffix))
            filters << QLatin1Char('*') + QLatin1String(suffix);
    return filters.join(QStringLiteral(";;"));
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
    int n = counter >= 0 && counter < INT_MAX ? counter : 0;
    while (QFileInfo::exists(nameFor(n)))
        n = n < INT_MAX - 1 ? n + 1 : 0;
    counter = n + 1;  // n is at most INT_MAX - 1: no overflow
    return nameFor(n);
}

void setSaveDialog(SaveDialog dialog)
{
    saveDialog() = dialog ? std::move(dialog) : SaveDialog(realSaveDialog);
}

void setReplaceQuestion(ReplaceQuestion question)
{
    replaceQuestion() = question ? std::move(question) : ReplaceQuestion(realReplaceQuestion);
}

void setClock(Clock clock)
{
    outputnaming::clock() = clock ? std::move(clock) : Clock(realClock);
}

}  // namespace outputnaming

using namespace outputnaming;

namespace {

// Taken time-stamped names stepped over at most: a second's worth.
constexpr int kMostTimeSteps = 1000;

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

// A time-stamped name never replaces a file: a taken one moves on by a
// millisecond, keeping the name's form.
QString freeTimeStampedName(const std::function<QString(const QTime&)>& nameAt)
{
    QTime time = now();
    QString path = nameAt(time);
    for (int tries = 0; existsOrLinks(path) && tries < kMostTimeSteps; ++tries) {
        time = time.addMSecs(1);
        path = nameAt(time);
    }
    return path;
}

bool isCountingRule(int rule)
{
    return rule == ByDate || rule == ByPrefix;
}

}  // namespace

void AppContext::loadSaveSettings()
{
    QString stored = QDir::cleanPath(
        QDir::fromNativeSeparators(readSetting(QString::fromLatin1(settingkeys::saveFileDir.key), saveDir)));
    // A relative folder (a hand-edited file) is taken from the home folder:
    // the working folder changes with how the program was started.
    if (!stored.isEmpty() && stored != QLatin1String(".") && QDir::isRelativePath(stored))
        stored = QDir::cleanPath(QDir::home().filePath(stored));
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
    return askSavePath(QCoreApplication::translate("outputnaming", "Save Image"), QLatin1Char('*') + suffix,
                       [&](const QString& chosen) { return withSuffix(chosen, suffix); });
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
        askSavePath(QCoreApplication::translate("outputnaming", "Save Image"), scanExportFilter(format),
                    [&](const QString& typed) { return withFormatSuffix(typed, suffix); });
    // A cancelled dialog does not cancel the scan.
    if (!chosen.isEmpty())
        return chosen;
    return freeTimeStampedName([&](const QTime& time) { return timeStampedPath(saveDir, todayString, time, suffix); });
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
        // Cancel means no recording: an empty name.
        lastVideoPath = askSavePath(QCoreApplication::translate("outputnaming", "Save Video"),
                                    QCoreApplication::translate("outputnaming", "Video files (*.mp4)"),
                                    [&](const QString& chosen) { return withSuffix(chosen, suffix); });
    } else {
        lastVideoPath.clear();
    }
    return lastVideoPath;
}

QString AppContext::ttsSavePath()
{
    ensureSaveFolder();
    return freeTimeStampedName([](const QTime& time) { return ttsPath(saveDir, todayString, time); });
}
