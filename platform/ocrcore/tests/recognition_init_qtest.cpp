// The recognition layers start on the system's Tesseract data without
// loading it, load each language set once between them at the first
// recognition, fail cleanly without data, find model files beside the program before the working
// folder, tell a page's quarter turn, and keep the texts of jobs on different
// threads apart.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "logger.h"
#include "ocrengine.h"
#include "ocrlanguages.h"
#include "ocrrecognize.h"
#include "pexoocrex.h"
#include "tilvorn.h"
#include "zentrope.h"

namespace {

// Creates an empty file together with the folders above it. A failing QVERIFY returns from this
// helper alone: the failure is recorded, but the calling test runs on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

const char* const kFoxLines[] = {
    "The quick brown fox jumps over the lazy dog near the river bank.",
    "Teachers show printed pages to the whole class with a camera.",
    "Every line of this page is plain text that reads from left to right.",
    "Orientation detection needs a few dozen characters to decide.",
    "Pack my box with five dozen liquor jugs before the lesson starts.",
    "A second paragraph follows, with numbers like 1234 and 5678.",
    "How vexingly quick daft zebras jump over the sleeping cat today.",
    "The end of the page is near; the last line is as long as others.",
};

// Shares neither "fox" nor "lazy dog" with the lines above, and those hold no "lighthouse", so
// text that strays from one job into another is noticed.
const char* const kHarbourLines[] = {
    "Seven lighthouses guard the northern harbour every winter night.",
    "Fishermen mend their yellow nets while gulls circle overhead.",
    "The ferry leaves at noon and returns before the evening tide.",
};

// A page of printed English, turned clockwise by quarter turns.
template <size_t N>
QString writePage(const QString& dir, const char* const (&lines)[N], int quarterTurns, const QString& name)
{
    QImage page(1400, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(34);
    p.setFont(font);
    // Baselines run from 80 in steps of 110: the eighth fox line stands at 80 + 7 * 110 = 850,
    // still inside the 1000 pixels of the page.
    int y = 80;
    for (const char* line : lines) {
        p.drawText(60, y, QString::fromLatin1(line));
        y += 110;
    }
    // Painting has to be finished before the image is copied or transformed.
    p.end();
    // One quarter turn is 90 degrees clockwise, because y grows downwards; odd turns give an image
    // 1000 wide and 1400 high.
    const QImage turned = page.transformed(QTransform().rotate(90 * quarterTurns));
    const QString path = dir + "/" + name + ".png";
    turned.save(path);
    return path;
}

// Collects the program log while it lives.
class LogCapture {
public:
    // The order matters: spdlog::get returns null for a logger not yet registered, so a line is
    // logged first to have it made. The sink list has no lock of its own, so a capture is made and
    // dropped while no other thread logs.
    LogCapture()
    {
        LOGI("log capture starts");  // creates the program's logger
        sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
        spdlog::get("tavrenix")->sinks().push_back(sink);
    }
    // Takes off whichever sink is last, so nothing else may add a sink that outlives this capture,
    // and nested captures must end in reverse order.
    ~LogCapture() { spdlog::get("tavrenix")->sinks().pop_back(); }
    int count(const std::string& needle) const
    {
        const std::string all = text.str();
        int n = 0;
        for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1))
            ++n;
        return n;
    }

private:
    std::ostringstream text;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink;
};

// Runs one detection and returns the whole raw buffer, padding included: callers that want the
// text cut it at the NUL with c_str(). The detect, length and result calls stay together on one
// thread, because the tests share one handle between threads and want each thread to get its own
// text.
std::string detectWithZentrope(void* handle, const QString& path, int bufferSize = -1)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.path() + "/");
    const QByteArray name = QFile::encodeName(info.fileName());
    OcrOptions options{};
    if (!OcrDetect(handle, folder.constData(), name.constData(), &options))
        return "<failed>";
    const int n = bufferSize > 0 ? bufferSize : OcrGetLen(handle);
    // The eight '#' past the n bytes offered are a guard: a result written too far overwrites
    // them, which the short buffer test looks for.
    std::string buffer(size_t(n) + 8, '#');
    OcrGetResult(handle, &buffer[0], n);
    return buffer;
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and that order counts: shared engines
// live as long as the process, so a check that a set is not loaded yet holds just until the first
// slot that recognises with it. A new slot that uses "eng", "osd" or "chi_sim+eng" through the
// shared engines belongs after the slots that check their first load.
class RecognitionInitTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing may be loaded yet.
    void missingDataFailsCleanly()
    {
        QTemporaryDir empty;
        // An empty folder named here hides the system's data, since tessdataDir returns a set
        // variable without looking further.
        qputenv("TESSDATA_PREFIX", empty.path().toUtf8());
        QVERIFY(!ocrcore::languageAvailable("eng"));
        QCOMPARE(ocrcore::currentLanguages(), std::string());
        // A local engine, so this failed load leaves the shared "eng" engine untouched for the
        // later slot that times its first load.
        ocrcore::Engine engine("eng");
        QVERIFY(!engine.available());
        QVERIFY(!engine.ready());
        QCOMPARE(fnInitOCR(), -1);
        QCOMPARE(initModel_orientation(), -1);
        QVERIFY(OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1) == nullptr);
        QCOMPARE(detect_orientation("/nonexistent.png"), -1);
        QCOMPARE(std::string(fnPexoOCREx("/nonexistent.png", 50, 1024, .6f, .3f, 1.6f, 1.6f, true, true)),
                 std::string());
        qunsetenv("TESSDATA_PREFIX");
    }

    // The start-up calls of all three layers succeed without loading
    // anything; both text layers then share one load of their language set.
    void startUpLoadsNothingAndEachLanguageSetOnce()
    {
        LogCapture log;
        ocrSetLanguages("chi_sim+eng");
        QCOMPARE(ocrcore::currentLanguages(), std::string("chi_sim+eng"));
        QCOMPARE(fnInitOCR(), 0);
        QCOMPARE(initModel_orientation(), 0);
        void* handle = OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1);
        QVERIFY(handle != nullptr);
        // Asking for the shared engine makes the object if need be, but making it loads nothing,
        // so the question does not disturb the answer.
        QVERIFY(!ocrcore::sharedEngine("chi_sim+eng").loadBegun());
        QVERIFY(!ocrcore::sharedEngine("osd").loadBegun());
        QCOMPARE(log.count("text recognition engine ready"), 0);
        QTemporaryDir dir;
        const QString page = writePage(dir.path(), kFoxLines, 0, "fox");
        // This first recognition triggers the load of chi_sim+eng; the one through the handle
        // below then finds it loaded.
        const std::string viaExport =
            fnPexoOCREx(page.toUtf8().constData(), 50, 1024, .6f, .3f, 1.6f, 1.6f, true, true);
        const std::string viaReadAloud = detectWithZentrope(handle, page).c_str();
        QVERIFY2(viaExport.find("quick brown fox") != std::string::npos, viaExport.c_str());
        // Equal texts show that both layers prepare and read the page alike, not merely that both
        // find the words.
        QCOMPARE(viaReadAloud, viaExport);
        QCOMPARE(detect_orientation(page.toStdString()), 0);
        // Two recognitions have run by now, so a count of 2 would mean that each layer loaded its
        // own copy.
        QCOMPARE(log.count("text recognition engine ready: chi_sim+eng"), 1);
        QCOMPARE(log.count("text recognition engine ready: osd"), 1);
    }

    // The first recognitions of a language set, on three job threads at
    // once: one loads, the others wait for it, all read their page.
    void firstRecognitionsAtOnceShareOneLoad()
    {
        LogCapture log;
        // Earlier slots loaded "eng" just as part of chi_sim+eng, which is a different set with
        // its own engine, so this one is still unloaded.
        ocrSetLanguages("eng");
        void* handle = OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1);
        QVERIFY(handle != nullptr);
        QVERIFY(!ocrcore::sharedEngine("eng").loadBegun());
        QTemporaryDir dir;
        const QString fox = writePage(dir.path(), kFoxLines, 0, "fox");
        std::string a, b, c;
        std::thread first([&] { a = detectWithZentrope(handle, fox).c_str(); });
        // The four numbers are 0 here and .6, .3, 1.6 and 1.6 in the start-up test; in both the
        // text must equal the other layer's, so they are held to make no difference.
        std::thread second([&] { b = fnPexoOCREx(fox.toUtf8().constData(), 50, 1024, 0, 0, 0, 0, true, true); });
        std::thread third([&] { c = detectWithZentrope(handle, fox).c_str(); });
        // Joined before any check: a failing check returns at once, and destroying a thread not
        // yet joined would terminate the program. The joins also make a, b and c ready to be read
        // here.
        first.join();
        second.join();
        third.join();
        // Set back before the checks, so that a failure does not leave the later slots on "eng".
        ocrSetLanguages("chi_sim+eng");
        QVERIFY2(a.find("lazy dog") != std::string::npos, a.c_str());
        QCOMPARE(b, a);
        QCOMPARE(c, a);
        // The " from" ends the name of the set, so a longer set that begins with "eng" is not
        // counted.
        QCOMPARE(log.count("text recognition engine ready: eng from"), 1);
    }

    // Jobs on two threads at once, on one handle: each gets its own page's text.
    void concurrentJobsKeepTheirOwnText()
    {
        void* handle = OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1);
        QTemporaryDir dir;
        const QString fox = writePage(dir.path(), kFoxLines, 0, "fox");
        const QString harbour = writePage(dir.path(), kHarbourLines, 0, "harbour");
        std::string a, b, c;
        std::thread first([&] { a = detectWithZentrope(handle, fox).c_str(); });
        std::thread second([&] { b = detectWithZentrope(handle, harbour).c_str(); });
        std::thread third([&] { c = fnPexoOCREx(harbour.toUtf8().constData(), 50, 1024, 0, 0, 0, 0, true, true); });
        first.join();
        second.join();
        third.join();
        // Each text is checked for its own words and for the absence of the other page's; finding
        // the right words alone would miss two texts run together.
        QVERIFY2(a.find("lazy dog") != std::string::npos && a.find("lighthouse") == std::string::npos, a.c_str());
        QVERIFY2(b.find("lighthouses") != std::string::npos && b.find("fox") == std::string::npos, b.c_str());
        QCOMPARE(c, b);
    }

    // A buffer shorter than the text gets what fits and a terminating NUL.
    void shortResultBufferIsCutAndTerminated()
    {
        void* handle = OcrInit("model/a.onnx", "model/b.onnx", "model/c.onnx", "model/k.txt", 1);
        QTemporaryDir dir;
        const std::string cut = detectWithZentrope(handle, writePage(dir.path(), kHarbourLines, 0, "h"), 7);
        // Of 7 bytes offered, 6 hold "Seven " and the seventh holds the NUL.
        QCOMPARE(cut.substr(0, 7), std::string("Seven ") + '\0');
        // The guard bytes 7 to 14 are untouched, so nothing was written past the size given.
        QCOMPARE(cut.substr(7, 8), std::string(8, '#'));
        QVERIFY(!OcrDetect(nullptr, "/tmp/", "x.png", nullptr));
        // 0x10 is no handle OcrInit gave out: the answer has to be 0 without reading memory at
        // that address.
        QCOMPARE(OcrGetLen(reinterpret_cast<void*>(0x10)), 0);
    }

    void recognisedChineseLosesItsSpaces_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("tidy");
        QTest::newRow("between ideographs")
            << QString::fromUtf8("我 们 的 老 师\n") << QString::fromUtf8("我们的老师\n");
        // The full-width comma (U+FF0C) and the ideographic full stop (U+3002) both count as CJK,
        // so the spaces before and after them go.
        QTest::newRow("before CJK punctuation")
            << QString::fromUtf8("你 好 ， 世 界 。") << QString::fromUtf8("你好，世界。");
        // Both spaces stay: neither "e" nor "q" is CJK, and runs of spaces are not shortened, as
        // page layout may depend on them.
        QTest::newRow("latin kept") << QString::fromUtf8("the  quick fox") << QString::fromUtf8("the  quick fox");
        // A space goes when both neighbours are CJK: those around "USB" have a Latin letter on one
        // side and stay, the one between the last two characters is dropped.
        QTest::newRow("mixed") << QString::fromUtf8("用 USB 相 机") << QString::fromUtf8("用 USB 相机");
        // Covers both ends of a line: a run of spaces before a line feed, and one before the end
        // of the text.
        QTest::newRow("trailing spaces") << QString::fromUtf8("line one   \nline two ")
                                         << QString::fromUtf8("line one\nline two");
        QTest::newRow("blank lines kept") << QString::fromUtf8("a\n\nb\n") << QString::fromUtf8("a\n\nb\n");
    }

    void recognisedChineseLosesItsSpaces()
    {
        QFETCH(QString, raw);
        QFETCH(QString, tidy);
        QCOMPARE(QString::fromStdString(ocrcore::tidyRecognisedText(raw.toStdString())), tidy);
        // Bytes that are no UTF-8 pass through unchanged.
        const std::string broken = std::string("ab\xE4\xB8", 4);
        // E4 announces two more bytes but one is left, so it is taken as a single byte, and B8
        // after it likewise; each is copied from its place in the input.
        QCOMPARE(ocrcore::tidyRecognisedText(broken), broken);
    }

    void modelFilesBesideTheProgramComeFirst()
    {
        QTemporaryDir work;
        const QString relative = "i6-model-lookup/det.onnx";
        const QString inProgramDir = QString::fromStdString(ocrcore::programDir()) + "/" + relative;
        const QString inWorkDir = work.path() + "/" + relative;
        // The working folder belongs to the whole process, so it is put back at the end for the
        // slots that follow.
        const QString saved = QDir::currentPath();
        QDir::setCurrent(work.path());

        QCOMPARE(ocrcore::resolveModelPath(relative.toStdString()), std::string());
        touch(inWorkDir);
        // getcwd returns a path with links resolved, so this comparison needs a temporary folder
        // whose path holds no links.
        QCOMPARE(QString::fromStdString(ocrcore::resolveModelPath(relative.toStdString())), inWorkDir);
        touch(inProgramDir);
        // The file now exists in both places, so this shows the order of the search and not just
        // that the file is found.
        QCOMPARE(QString::fromStdString(ocrcore::resolveModelPath(relative.toStdString())), inProgramDir);

        // The program's folder outlives the run: a file left there would make the first lookup of
        // the next run find it instead of nothing.
        QFile::remove(inProgramDir);
        QDir().rmdir(QFileInfo(inProgramDir).path());
        QDir::setCurrent(saved);
    }

    void orientationOfATurnedPage_data()
    {
        // One number serves as both the turn given to the page and the answer wanted: 1 is a page
        // turned 90 degrees clockwise.
        QTest::addColumn<int>("turns");
        QTest::newRow("upright") << 0;
        QTest::newRow("quarter clockwise") << 1;
        QTest::newRow("upside down") << 2;
        QTest::newRow("quarter anticlockwise") << 3;
    }

    void orientationOfATurnedPage()
    {
        QFETCH(int, turns);
        QTemporaryDir dir;
        QCOMPARE(detect_orientation(writePage(dir.path(), kFoxLines, turns, "turned").toStdString()), turns);
    }

    // A program that ends while a job's first recognition still loads the
    // data ends cleanly: the load is waited for before what it uses goes.
    void programEndingWhileLoadingExitsCleanly()
    {
        // The delays let the child leave at different moments of the load, from right after it
        // begins to 100 milliseconds in.
        for (const char* delayMs : {"0", "20", "100"}) {
            QProcess child;
            // The child is this same test program; main sees the flag before it makes a
            // QGuiApplication or runs any test.
            child.start(QCoreApplication::applicationFilePath(), {"--exit-while-loading", delayMs});
            QVERIFY(child.waitForFinished(60000));
            // A crash while ending shows as CrashExit, and a child that hangs fails the wait of 60
            // seconds above.
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }
    }

    // A local engine loaded and dropped: it lets go of its data, and a fresh
    // one for the same languages loads again.
    void localEngineEndsAndLoadsAgain()
    {
        // A local engine can be ended here without dropping data that the shared engines hold for
        // other slots.
        auto engine = std::make_unique<ocrcore::Engine>("eng");
        QVERIFY(engine->ready());
        QVERIFY(engine->loadBegun());
        engine->end();
        // After end() the engine counts as never loaded, so loadBegun goes back to false.
        QVERIFY(!engine->loadBegun());
        engine.reset();
        ocrcore::Engine again("eng");
        QVERIFY(again.ready());
    }
};

int main(int argc, char* argv[])
{
    // The child of programEndingWhileLoadingExitsCleanly: start every layer,
    // let a job begin the first recognitions (which load), wait a little,
    // leave while they may still load.
    if (argc == 3 && std::string(argv[1]) == "--exit-while-loading") {
        fnInitOCR();
        initModel_orientation();
        OcrInit("a", "b", "c", "d", 1);
        const std::string languages = ocrcore::currentLanguages();
        // Detached, so that leaving main does not wait for the threads; each takes its own copy of
        // the name, because the list is gone once the loop ends.
        for (const std::string& set : {std::string("osd"), languages})
            std::thread([set] { ocrcore::sharedEngine(set).ready(); }).detach();
        // Without this wait a delay of 0 could end the program before either thread had asked for
        // its engine, and no load would be under way.
        while (!ocrcore::sharedEngine("osd").loadBegun() || !ocrcore::sharedEngine(languages).loadBegun())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        // Returning from main destroys the static objects while the detached threads may still be
        // inside ready().
        return 0;
    }
    // Drawing text into the test pages needs a QGuiApplication for its fonts, so it exists before
    // the tests run.
    QGuiApplication app(argc, argv);
    RecognitionInitTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "recognition_init_qtest.moc"
