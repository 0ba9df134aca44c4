// One OCR export (straightening, page image, recognition, text file) of a
// rendered A4 page against the tesseract command line reading the same page
// with the same languages, measured in the same run, with how much of the
// page each got right. The command line runs as installed and, for a second
// figure, on one thread like the program's engine.
//
//   bench_ocr [runs]     (default 3; the median is reported)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ocrexport.h"
#include "ocrlanguages.h"
#include "ocrpages.h"
#include "pexoocrex.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString readUtf8(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Timing {
    double ms = 0;
    double right = 0;
};

// One export into a text file; its time and the text it wrote.
double exportOnce(const ocrpages::Page& page, const QString& dir, QString& text)
{
    ocrexport::Job job;
    job.page = page.image;
    job.outputPath = dir + "/export.txt";
    job.chosen = ocrexport::Text;
    QElapsedTimer clock;
    clock.start();
    const ocrexport::Result result = ocrexport::run(job);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (result.ret != 0)
        std::fprintf(stderr, "export failed: %d\n", result.ret);
    text = readUtf8(job.outputPath);
    return ms;
}

// The command line on the page saved losslessly; its time and its text. As
// installed it spreads its work over threads; oneThread keeps it to one, as
// the program does.
double commandLineOnce(const QString& image, const QString& languages, const QString& dir, bool oneThread,
                       QString& text)
{
    QProcess tesseract;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (oneThread)
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tesseract.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    tesseract.start(QStringLiteral("tesseract"), {image, dir + "/cli", QStringLiteral("-l"), languages});
    tesseract.waitForFinished(-1);
    const double ms = clock.nsecsElapsed() / 1e6;
    text = readUtf8(dir + "/cli.txt");
    return ms;
}

void compare(const char* name, const ocrpages::Page& page, const QString& languages, int runs)
{
    QTemporaryDir dir;
    const QString image = dir.path() + "/page.png";
    page.image.save(image);
    ocrSetLanguages(languages.toLatin1().constData());
    // The program only checks the data at start-up; the first export loads it.
    fnInitOCR();
    QString ourText, cliText;
    const double firstMs = exportOnce(page, dir.path(), ourText);
    // Turn about, so both meet the same load on a busy machine.
    std::vector<double> ours, cli, cliOne;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(exportOnce(page, dir.path(), ourText));
        cli.push_back(commandLineOnce(image, languages, dir.path(), false, cliText));
        cliOne.push_back(commandLineOnce(image, languages, dir.path(), true, cliText));
    }
    const QString expected = page.lines.join('\n');
    const double oursMs = median(ours), cliMs = median(cli), cliOneMs = median(cliOne);
    std::printf(
        "%-8s %-12s export %6.0f ms (%5.1f%% right; first %5.0f ms with loading)  "
        "tesseract %6.0f ms (%5.1f%% right), one thread %6.0f ms  ratio %.2f (one thread %.2f)\n",
        name, qPrintable(languages), oursMs, 100 * ocrpages::shareRightInOrder(expected, ourText), firstMs, cliMs,
        100 * ocrpages::shareRightInOrder(expected, cliText), cliOneMs, oursMs / cliMs, oursMs / cliOneMs);
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ocrpages::ensureGuiApp();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const ocrpages::Page english = ocrpages::englishPage();
    const ocrpages::Page chinese = ocrpages::chinesePage();
    compare("English", english, QStringLiteral("eng"), runs);
    compare("English", english, QStringLiteral("chi_sim+eng"), runs);
    compare("Chinese", chinese, QStringLiteral("chi_sim+eng"), runs);
    return 0;
}
