// Names of the files the program writes into the save folder. The rule comes
// from "root/user_image_save_type": 0 start-up date and counter, 1 prefix and
// counter, 2 a save dialog every time. The AppContext builders (snapshot,
// scan export, auto-scan, recording, read-aloud) use the pieces below.
#pragma once

#include <QString>
#include <QTime>

#include <functional>

namespace outputnaming {

// The stored rule numbers; they are written to the settings file.
enum SaveRule { ByDate = 0, ByPrefix = 1, AskEveryTime = 2 };

// The counter padded with '0' to five digits, never cut: 7 -> "00007",
// 123456 -> "123456".
QString counterText(int counter);

// ".jpg" ".png" ".tiff" ".pdf" ".docx" ".xlsx" ".txt" for the scan page's
// export formats 0 to 6; ".jpg" for anything else.
QString scanFormatSuffix(int format);

// ".png" for 1, ".tiff" for 2, ".jpg" for anything else.
QString snapshotSuffix(int snapshotFormat);

// The prefix as a file-name part: path separators and control characters
// become '_', so a prefix can never leave the save folder.
QString sanitizePrefix(const QString& prefix);

// The longest prefix the settings dialog's field takes.
constexpr int kMaxPrefixLength = 50;

// A prefix read from the settings file held to what the settings dialog
// accepts: sanitised, at most kMaxPrefixLength characters, and "MyScan" for
// "." or "..". A hand-made file cannot hand the window a megabyte name.
QString usablePrefix(const QString& stored);

// A name chosen in a save dialog gets the format's suffix when it has none.
QString withSuffix(const QString& path, const QString& suffix);

// A scan-export name chosen in a save dialog, made to end in the chosen
// format's suffix: kept when it has it already (in any case, ".jpeg" and
// ".tif" too), another scan format's suffix replaced ("lesson.jpg" for Text
// is "lesson.txt"), any other suffix or none kept with the suffix added.
QString withFormatSuffix(const QString& path, const QString& suffix);

// The scan-export dialog's filter: the chosen format's "*.suffix" first,
// then the other formats' in the format box's order.
QString scanExportFilter(int format);

// <dir>/<today>_hh-mm-ss-zzz<suffix>: where a cancelled scan-export dialog
// still saves. The builders step a taken name on by a millisecond.
QString timeStampedPath(const QString& dir, const QString& today, const QTime& time, const QString& suffix);

// <dir>/<today>hh_mm_ss_zzz.wav: read-aloud exports, no separator, no
// counter; a taken name is stepped on by a millisecond, as above.
QString ttsPath(const QString& dir, const QString& today, const QTime& time);

// The first <stem>_<counter><suffix> from counter on whose file does not exist
// yet; counter is moved to the number after the one used. Counted names never
// overwrite: after a daily reset yesterday's files are stepped over. Past the
// largest int (or below 0) the count starts again at 0, still stepping over
// taken names.
QString nextFreeCountedPath(const QString& stem, const QString& suffix, int& counter);

// The save dialog (caption, start folder or name, filter) -> chosen path or
// empty on cancel; the question asked before an existing file is replaced
// under a name the dialog did not return (caption, that path) -> true to
// replace; and the clock of the time-stamped names. Tests replace them; an
// empty function restores the real one.
using SaveDialog = std::function<QString(const QString& caption, const QString& dir, const QString& filter)>;
using ReplaceQuestion = std::function<bool(const QString& caption, const QString& path)>;
using Clock = std::function<QTime()>;
void setSaveDialog(SaveDialog dialog);
void setReplaceQuestion(ReplaceQuestion question);
void setClock(Clock clock);

}  // namespace outputnaming
