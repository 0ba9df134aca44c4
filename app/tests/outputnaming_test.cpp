// Output file names: the three rules, the daily counter, the cancel paths,
// the question before a file is replaced and the read-aloud WAV name. The
// save dialog, its replace question and the clock are replaced.
#include "appcontext.h"
#include "outputnaming.h"
#include "settings_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTranslator>

using namespace outputnaming;

namespace {

QString storedCounter()
{
    return AppContext::readSetting(QStringLiteral("root/user_image_save_num"), QStringLiteral("absent"));
}

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
}

// A fresh save folder, a fixed day and time of day, and a scripted dialog.
class Naming : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSettings();
        folder = QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/naming");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        saveDir = folder;
        todayString = QStringLiteral("2025_03_07");
        savePrefix = QStringLiteral("MyScan");
        saveNum = 7;
        lastVideoPath = QStringLiteral("stale");
        asked.clear();
        answer.clear();
        setClock([] { return QTime(14, 5, 9, 123); });
        setSaveDialog([this](const QString& caption, const QString& dir, const QString& filter) {
            asked = caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
            return answer;
        });
    }
    void TearDown() override
    {
        setClock(nullptr);
        setSaveDialog(nullptr);
        setReplaceQuestion(nullptr);
    }

    QString folder;
    QString answer;  // what the dialog returns; empty = cancelled
    QString asked;   // caption|folder|filter of the last dialog, empty when none
};

enum Builder { Snapshot, ScanExport, AutoScan, Video, Tts };

QString build(Builder b, int format)
{
    AppContext* ctx = AppContext::instance();
    switch (b) {
        case Snapshot:
            return ctx->snapshotSavePath();
        case ScanExport:
            return ctx->scanExportSavePath(format);
        case AutoScan:
            return ctx->autoScanSavePath(format);
        case Video:
            return ctx->videoSavePath();
        case Tts:
            return ctx->ttsSavePath();
    }
    return QString();
}

}  // namespace

TEST(NamingParts, CounterTextIsPaddedNeverCut)
{
    const struct {
        int n;
        const char* text;
    } cases[] = {
        {0, "00000"}, {7, "00007"}, {42, "00042"}, {99999, "99999"}, {100000, "100000"}, {123456, "123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(counterText(c.n), QString::fromLatin1(c.text));
}

TEST(NamingParts, Suffixes)
{
    const char* scan[] = {".jpg", ".png", ".tiff", ".pdf", ".docx", ".xlsx", ".txt"};
    for (int f = 0; f < 7; ++f)
        EXPECT_EQ(scanFormatSuffix(f), QString::fromLatin1(scan[f]));
    EXPECT_EQ(scanFormatSuffix(7), QStringLiteral(".jpg"));
    EXPECT_EQ(scanFormatSuffix(-1), QStringLiteral(".jpg"));
    const struct {
        int type;
        const char* suffix;
    } snaps[] = {{0, ".jpg"}, {1, ".png"}, {2, ".tiff"}, {3, ".jpg"}, {-1, ".jpg"}};
    for (const auto& s : snaps)
        EXPECT_EQ(snapshotSuffix(s.type), QString::fromLatin1(s.suffix));
}

TEST(NamingParts, PrefixNeverLeavesTheSaveFolder)
{
    const struct {
        const char* prefix;
        const char* clean;
    } cases[] = {
        {"MyScan", "MyScan"},
        {"../up", ".._up"},
        {"a/b\\c", "a_b_c"},
        {"tab\there", "tab_here"},
        {"line\nbreak\r", "line_break_"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizePrefix(QString::fromLatin1(c.prefix)), QString::fromLatin1(c.clean)) << c.prefix;
    EXPECT_EQ(sanitizePrefix(QString::fromUtf8("课堂 1")), QString::fromUtf8("课堂 1"));
}

// What the settings file holds is held to what the settings dialog accepts.
TEST(NamingParts, StoredPrefixIsHeldToTheDialogsLimits)
{
    const QString huge(10 * 1024 * 1024, QLatin1Char('A'));
    EXPECT_EQ(usablePrefix(huge), QString(kMaxPrefixLength, QLatin1Char('A')));
    const struct {
        const char* stored;
        const char* usable;
    } cases[] = {
        {"Class 7b", "Class 7b"}, {"a/b\\c", "a_b_c"}, {".", "MyScan"}, {"..", "MyScan"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usablePrefix(QString::fromLatin1(c.stored)), QString::fromLatin1(c.usable)) << c.stored;
}

TEST(NamingParts, DialogNamesGetTheFormatSuffixWhenTheyHaveNone)
{
    EXPECT_EQ(withSuffix(QStringLiteral("/x/pic"), QStringLiteral(".png")), QStringLiteral("/x/pic.png"));
    EXPECT_EQ(withSuffix(QStringLiteral("/x/pic.jpeg"), QStringLiteral(".png")), QStringLiteral("/x/pic.jpeg"));
    EXPECT_EQ(withSuffix(QStringLiteral("/x.d/pic"), QStringLiteral(".pdf")), QStringLiteral("/x.d/pic.pdf"));
}

TEST(NamingParts, ScanDialogNamesEndInTheChosenFormatsSuffix)
{
    const struct {
        const char* chosen;
        const char* suffix;
        const char* written;
    } cases[] = {
        {"/x/lesson.jpg", ".txt", "/x/lesson.txt"},     {"/x/photo.txt", ".jpg", "/x/photo.jpg"},
        {"/x/photo.JPEG", ".jpg", "/x/photo.JPEG"},     {"/x/scan.TIF", ".tiff", "/x/scan.TIF"},
        {"/x/table.Docx", ".xlsx", "/x/table.xlsx"},    {"/x/notes.v2", ".txt", "/x/notes.v2.txt"},
        {"/x.jpg/notes", ".docx", "/x.jpg/notes.docx"}, {"/x/page", ".pdf", "/x/page.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withFormatSuffix(QString::fromLatin1(c.chosen), QString::fromLatin1(c.suffix)),
                  QString::fromLatin1(c.written))
            << c.chosen;
}

TEST_F(Naming, EveryBuilderUnderEveryRule)
{
    const struct {
        int rule;
        Builder builder;
        int format;         // scan format, or the snapshot format setting
        const char* reply;  // dialog answer; nullptr = cancel
        const char* name;   // expected path inside the save folder, or absolute, or "" for none
        int counterAfter;
        const char* dialog;  // expected caption|filter, or nullptr when none is shown
    } cases[] = {
        // Rule 0: start-up date and counter.
        {0, Snapshot, 1, nullptr, "2025_03_07_00007.png", 8, nullptr},
        {0, Snapshot, 2, nullptr, "2025_03_07_00007.tiff", 8, nullptr},
        {0, Snapshot, 9, nullptr, "2025_03_07_00007.jpg", 8, nullptr},
        {0, ScanExport, 5, nullptr, "2025_03_07_00007.xlsx", 8, nullptr},
        {0, ScanExport, 9, nullptr, "2025_03_07_00007.jpg", 8, nullptr},
        {0, AutoScan, 3, nullptr, "2025_03_07_00007.pdf", 8, nullptr},
        {0, Video, 0, nullptr, "2025_03_07_00007.mp4", 8, nullptr},
        // Rule 1: prefix and counter.
        {1, Snapshot, 0, nullptr, "MyScan_00007.jpg", 8, nullptr},
        {1, ScanExport, 4, nullptr, "MyScan_00007.docx", 8, nullptr},
        {1, AutoScan, 6, nullptr, "MyScan_00007.txt", 8, nullptr},
        {1, Video, 0, nullptr, "MyScan_00007.mp4", 8, nullptr},
        // Rule 2: ask; the counter stays except for the auto-scan.
        {2, Snapshot, 0, nullptr, "", 7, "Save Image|*.jpg"},
        {2, Snapshot, 2, "/elsewhere/pic", "/elsewhere/pic.tiff", 7, "Save Image|*.tiff"},
        {2, Snapshot, 1, "/elsewhere/pic.png", "/elsewhere/pic.png", 7, "Save Image|*.png"},
        // The chosen format's filter comes first, and its suffix is written.
        {2, ScanExport, 5, nullptr, "2025_03_07_14-05-09-123.xlsx", 7,
         "Save Image|*.xlsx;;*.jpg;;*.png;;*.tiff;;*.pdf;;*.docx;;*.txt"},
        {2, ScanExport, 3, "/elsewhere/doc", "/elsewhere/doc.pdf", 7,
         "Save Image|*.pdf;;*.jpg;;*.png;;*.tiff;;*.docx;;*.xlsx;;*.txt"},
        {2, ScanExport, 6, "/elsewhere/lesson.jpg", "/elsewhere/lesson.txt", 7,
         "Save Image|*.txt;;*.jpg;;*.png;;*.tiff;;*.pdf;;*.docx;;*.xlsx"},
        {2, ScanExport, 0, "/elsewhere/photo.txt", "/elsewhere/photo.jpg", 7,
         "Save Image|*.jpg;;*.png;;*.tiff;;*.pdf;;*.docx;;*.xlsx;;*.txt"},
        {2, AutoScan, 1, nullptr, "2025_03_07_00007.png", 8, nullptr},
        // A cancelled recording dialog records nothing.
        {2, Video, 0, nullptr, "", 7, "Save Video|Video files (*.mp4)"},
        {2, Video, 0, "/elsewhere/talk", "/elsewhere/talk.mp4", 7, "Save Video|Video files (*.mp4)"},
        // An unknown rule names nothing and counts nothing.
        {5, Snapshot, 0, nullptr, "", 7, nullptr},
        {5, ScanExport, 0, nullptr, "", 7, nullptr},
        {5, AutoScan, 0, nullptr, "", 7, nullptr},
        {5, Video, 0, nullptr, "", 7, nullptr},
        // Read-aloud: date and time joined, whatever the rule.
        {0, Tts, 0, nullptr, "2025_03_0714_05_09_123.wav", 7, nullptr},
        {1, Tts, 0, nullptr, "2025_03_0714_05_09_123.wav", 7, nullptr},
        {2, Tts, 0, nullptr, "2025_03_0714_05_09_123.wav", 7, nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " builder " << c.builder << " format " << c.format);
        saveType = c.rule;
        answer = c.reply ? QString::fromLatin1(c.reply) : QString();
        AppContext::writeSetting(QStringLiteral("root/settings_scan_type"), QString::number(c.format));
        const QString expected = QString::fromLatin1(c.name).isEmpty() || c.name[0] == '/'
                                     ? QString::fromLatin1(c.name)
                                     : folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        const QString path = build(c.builder, c.format);
        EXPECT_EQ(path, expected);
        EXPECT_EQ(saveNum, c.counterAfter);
        const bool counted = c.counterAfter != 7;
        EXPECT_EQ(storedCounter(), counted ? QString::number(c.counterAfter) : QStringLiteral("absent"));
        EXPECT_EQ(asked.isEmpty()
                      ? QString()
                      : asked.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + asked.section(QLatin1Char('|'), 2),
                  c.dialog ? QString::fromLatin1(c.dialog) : QString());
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.section(QLatin1Char('|'), 1, 1), folder);  // the dialog starts in the save folder
        }
        if (c.builder == Video) {
            EXPECT_EQ(lastVideoPath, expected);
        }
    }
}

// The save dialog speaks the interface language, as the program's other
// texts do.
TEST_F(Naming, DialogCaptionsInChinese)
{
    static int argc = 1;
    static char name[] = "outputnaming_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QTranslator cn;
    ASSERT_TRUE(cn.load(QStringLiteral("cn.qm"), QCoreApplication::applicationDirPath() + QStringLiteral("/language")));
    QCoreApplication::installTranslator(&cn);
    saveType = 2;
    AppContext::instance()->snapshotSavePath();
    EXPECT_EQ(asked.section(QLatin1Char('|'), 0, 0), QString::fromUtf8("保存图片"));
    AppContext::instance()->videoSavePath();
    EXPECT_EQ(asked.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + asked.section(QLatin1Char('|'), 2),
              QString::fromUtf8("保存视频|视频文件 (*.mp4)"));
    QCoreApplication::removeTranslator(&cn);
}

// The dialog asks before it returns a taken name; a name the program makes
// from it (its suffix added or changed) may be taken too, and is asked about
// by its own name: "No" opens the dialog again there, "Yes" replaces.
TEST_F(Naming, NoFileIsReplacedWithoutAQuestionAboutItsName)
{
    const struct {
        Builder builder;
        int format;
        const char* typed;      // the name the dialog returns
        const char* taken;      // the file already there
        const char* question;   // caption of the question about the taken file; nullptr: none
        const char* unchecked;  // without a question, the name returned
    } cases[] = {
        {ScanExport, 6, "lesson.jpg", "lesson.txt", "Save Image", nullptr},  // Text
        {ScanExport, 4, "lesson", "lesson.docx", "Save Image", nullptr},     // Word
        {ScanExport, 3, "lesson.pdf", "lesson.pdf", nullptr, "lesson.pdf"},  // the dialog asked itself
        {ScanExport, 5, "lesson", "lesson.txt", nullptr, "lesson.xlsx"},     // nothing taken is touched
        {Snapshot, 0, "pic", "pic.jpg", "Save Image", nullptr},              // snapshot format JPEG
        {Video, 0, "talk", "talk.mp4", "Save Video", nullptr},
    };
    for (const auto& c : cases) {
        for (bool replace : {false, true}) {
            SetUp();
            SCOPED_TRACE(testing::Message() << c.typed << (replace ? " replace" : " keep"));
            saveType = AskEveryTime;
            AppContext::writeSetting(QStringLiteral("root/settings_scan_type"), QString::number(c.format));
            const QString typed = folder + QLatin1Char('/') + QLatin1String(c.typed);
            const QString taken = folder + QLatin1Char('/') + QLatin1String(c.taken);
            touch(taken);
            // The first dialog returns the typed name, a second one is cancelled.
            QStringList starts;
            setSaveDialog([&](const QString&, const QString& dir, const QString&) {
                starts << dir;
                return starts.size() == 1 ? typed : QString();
            });
            QStringList questions;
            setReplaceQuestion([&](const QString& caption, const QString& path) {
                questions << caption + QLatin1Char('|') + path;
                return replace;
            });
            const QString path = build(c.builder, c.format);
            if (!c.question) {
                EXPECT_TRUE(questions.isEmpty());
                EXPECT_EQ(starts.size(), 1);
                EXPECT_EQ(path, folder + QLatin1Char('/') + QLatin1String(c.unchecked));
                continue;
            }
            EXPECT_EQ(questions, QStringList{QLatin1String(c.question) + QLatin1Char('|') + taken});
            if (replace) {
                EXPECT_EQ(path, taken);
                EXPECT_EQ(starts.size(), 1);
            } else {
                // Asked again, on the name, and cancelled there.
                ASSERT_EQ(starts.size(), 2);
                EXPECT_EQ(starts[1], taken);
                EXPECT_NE(path, taken);
            }
        }
    }
}

// The names that carry the time (a cancelled scan-export dialog, the
// read-aloud export) never replace a file: a taken one moves on a millisecond.
TEST_F(Naming, TimeStampedNamesStepOverTakenFiles)
{
    saveType = AskEveryTime;
    touch(folder + QStringLiteral("/2025_03_07_14-05-09-123.txt"));
    touch(folder + QStringLiteral("/2025_03_07_14-05-09-124.txt"));
    EXPECT_EQ(build(ScanExport, 6), folder + QStringLiteral("/2025_03_07_14-05-09-125.txt"));
    touch(folder + QStringLiteral("/2025_03_0714_05_09_123.wav"));
    EXPECT_EQ(build(Tts, 0), folder + QStringLiteral("/2025_03_0714_05_09_124.wav"));
}

// A folder removed while the program runs (a stick pulled and put back)
// comes back at the next name, as at start-up.
TEST_F(Naming, RemovedSaveFolderIsMadeAgain)
{
    saveType = ByDate;
    for (Builder b : {Snapshot, ScanExport, AutoScan, Video, Tts}) {
        QDir(folder).removeRecursively();
        build(b, 0);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << b;
    }
}

TEST_F(Naming, CounterGrowsPastFiveDigits)
{
    saveType = ByDate;
    saveNum = 99999;
    EXPECT_EQ(QFileInfo(AppContext::instance()->snapshotSavePath()).fileName(), QStringLiteral("2025_03_07_99999.jpg"));
    EXPECT_EQ(storedCounter(), QStringLiteral("100000"));
    EXPECT_EQ(QFileInfo(AppContext::instance()->snapshotSavePath()).fileName(),
              QStringLiteral("2025_03_07_100000.jpg"));
    EXPECT_EQ(storedCounter(), QStringLiteral("100001"));
}

// A stored counter at the top of the int range: the next name starts the
// count again (stepping over taken names) instead of overflowing into a
// negative counter.
TEST_F(Naming, CounterAtTheTopOfTheRangeStartsAgain)
{
    saveType = ByDate;
    AppContext::writeSetting(QStringLiteral("root/user_image_save_ymd"), QStringLiteral("2025_03_07"));
    AppContext::writeSetting(QStringLiteral("root/user_image_save_num"), QStringLiteral("2147483647"));
    AppContext::instance()->loadSaveSettings();
    touch(folder + QStringLiteral("/2025_03_07_00000.jpg"));
    EXPECT_EQ(QFileInfo(AppContext::instance()->snapshotSavePath()).fileName(), QStringLiteral("2025_03_07_00001.jpg"));
    EXPECT_EQ(storedCounter(), QStringLiteral("2"));

    int counter = 2147483646;
    EXPECT_EQ(QFileInfo(nextFreeCountedPath(folder + QStringLiteral("/a"), QStringLiteral(".jpg"), counter)).fileName(),
              QStringLiteral("a_2147483646.jpg"));
    EXPECT_EQ(counter, 2147483647);
    touch(folder + QStringLiteral("/a_2147483646.jpg"));
    counter = 2147483646;
    EXPECT_EQ(QFileInfo(nextFreeCountedPath(folder + QStringLiteral("/a"), QStringLiteral(".jpg"), counter)).fileName(),
              QStringLiteral("a_00000.jpg"));
    EXPECT_EQ(counter, 1);
}

TEST_F(Naming, CountedNamesStepOverExistingFiles)
{
    // After the daily reset yesterday's prefix-named files are still there.
    saveType = ByPrefix;
    saveNum = 0;
    touch(folder + QStringLiteral("/MyScan_00000.jpg"));
    touch(folder + QStringLiteral("/MyScan_00001.jpg"));
    touch(folder + QStringLiteral("/MyScan_00003.jpg"));
    touch(folder + QStringLiteral("/MyScan_00002.png"));  // another format does not block the name
    AppContext* ctx = AppContext::instance();
    EXPECT_EQ(ctx->snapshotSavePath(), folder + QStringLiteral("/MyScan_00002.jpg"));
    EXPECT_EQ(storedCounter(), QStringLiteral("3"));
    touch(folder + QStringLiteral("/MyScan_00002.jpg"));
    EXPECT_EQ(ctx->snapshotSavePath(), folder + QStringLiteral("/MyScan_00004.jpg"));
    EXPECT_EQ(saveNum, 5);
    EXPECT_EQ(storedCounter(), QStringLiteral("5"));
}

TEST_F(Naming, HostilePrefixStaysInTheSaveFolder)
{
    saveType = ByPrefix;
    savePrefix = QStringLiteral("../../etc/x\n");
    const QString path = AppContext::instance()->snapshotSavePath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(".._.._etc_x__00007.jpg"));
}

// Start-up loading of the naming state with the daily reset.
TEST_F(Naming, LoadingKeepsTodaysCounterAndResetsOtherwise)
{
    const struct {
        const char* day;  // stored date; nullptr = absent
        const char* num;  // stored counter; nullptr = absent
        int saveNum;
        bool rewritten;  // date and counter stored afresh as today / "0"
    } cases[] = {
        {nullptr, nullptr, 0, true},                                     // first start
        {"2025_03_07", "3", 3, false},                                   // same day: carry on
        {"2025_03_06", "3", 0, true},                                    // a later day: start again
        {"2025_03_07", "0", 0, true},  {"2025_03_07", "many", 0, true},  // no number
        {"2025_03_07", "-4", 0, true}, {"2025_03_07", nullptr, 0, true},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << (c.day ? c.day : "-") << " " << (c.num ? c.num : "-"));
        if (c.day)
            AppContext::writeSetting(QStringLiteral("root/user_image_save_ymd"), QString::fromLatin1(c.day));
        if (c.num)
            AppContext::writeSetting(QStringLiteral("root/user_image_save_num"), QString::fromLatin1(c.num));
        saveNum = 42;
        AppContext::instance()->loadSaveSettings();
        EXPECT_EQ(saveNum, c.saveNum);
        const QString day =
            AppContext::readSetting(QStringLiteral("root/user_image_save_ymd"), QStringLiteral("absent"));
        if (c.rewritten) {
            EXPECT_EQ(day, QStringLiteral("2025_03_07"));
            EXPECT_EQ(storedCounter(), QStringLiteral("0"));
        } else {
            EXPECT_EQ(day, QString::fromLatin1(c.day));
            EXPECT_EQ(storedCounter(), QString::fromLatin1(c.num));
        }
    }
}

TEST_F(Naming, LoadingReadsTheFolderAndRule)
{
    const QString stored = folder + QStringLiteral("/deeper/still/");
    AppContext::writeSetting(QStringLiteral("root/user_image_save_dir"), stored);
    const struct {
        const char* stored;
        int rule;
    } rules[] = {
        {nullptr, 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"ask", 0},
    };
    for (const auto& r : rules) {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"), QStringLiteral("tavrenix3400"))
            .remove(QStringLiteral("root/user_image_save_type"));
        if (r.stored)
            AppContext::writeSetting(QStringLiteral("root/user_image_save_type"), QString::fromLatin1(r.stored));
        saveType = 9;
        AppContext::instance()->loadSaveSettings();
        EXPECT_EQ(saveType, r.rule) << (r.stored ? r.stored : "absent");
    }
    // Created with its parents, kept without the trailing separator.
    EXPECT_EQ(saveDir, folder + QStringLiteral("/deeper/still"));
    EXPECT_TRUE(QFileInfo(saveDir).isDir());

    // An empty stored folder keeps the current one instead of naming files at the root.
    AppContext::writeSetting(QStringLiteral("root/user_image_save_dir"), QString());
    AppContext::instance()->loadSaveSettings();
    EXPECT_EQ(saveDir, folder + QStringLiteral("/deeper/still"));

    // A relative folder in a hand-edited file lies in the home folder, not in
    // whatever folder the program was started from.
    AppContext::writeSetting(QStringLiteral("root/user_image_save_dir"), QStringLiteral("Pictures/../Scans"));
    AppContext::instance()->loadSaveSettings();
    EXPECT_EQ(saveDir, QDir::homePath() + QStringLiteral("/Scans"));
    EXPECT_TRUE(QFileInfo(saveDir).isDir());
}

TEST_F(Naming, SameDayRestartContinuesTheCount)
{
    saveType = ByDate;
    AppContext::instance()->loadSaveSettings();  // first start of the day
    for (int i = 0; i < 3; ++i)
        AppContext::instance()->snapshotSavePath();
    saveNum = 0;  // as in a new process
    AppContext::instance()->loadSaveSettings();
    EXPECT_EQ(QFileInfo(AppContext::instance()->snapshotSavePath()).fileName(), QStringLiteral("2025_03_07_00003.jpg"));
}
