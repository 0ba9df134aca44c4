// One OCR export (straightening, page image, recognition, text file) of a
// rendered A4 page against the tesseract command line reading the same page
// with the same languages, measured in the same run, with how much of the
// page each got right.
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

Timing exportRuns(const ocrpages::Page& page, const QString& dir, int runs)
{
    std::vector<double> times;
    QString text;
    for (int i = 0; i < runs; ++i) {
        ocrexport::Job job;
        job.page = page.image;
        job.outputPath = dir + "/export.txt";
        job.chosen = ocrexport::Text;
        QElapsedTimer clock;
        clock.start();
        const ocrexport::Result result = ocrexport::run(job);
        times.push_back(clock.nsecsElapsed() / 1e6);
        if (result.ret != 0)
            std::fprintf(stderr, "export failed: %d\n", result.ret);
        text = readUtf8(job.outputPath);
    }
    return {median(times), ocrpages::shareRightInOrder(page.lines.join('\n'), text)};
}

Timing commandLineRuns(const ocrpages::Page& page, const QString& dir, const QString& languages, int runs)
{
    const QString image = dir + "/page.png";
    page.image.save(image);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(QStringLiteral("tesseract"), {image, dir + "/cli", QStringLiteral("-l"), languages});
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return {median(times), ocrpages::shareRightInOrder(page.lines.join('\n'), readUtf8(dir + "/cli.txt"))};
}

void compare(const char* name, const ocrpages::Page& page, const QString& languages, int runs)
{
    QTemporaryDir dir;
    ocrSetLanguages(languages.toLatin1().constData());
    // The program loads the data at start-up; the first export waits for it.
    fnInitOCR();
    QElapsedTimer first;
    first.start();
    exportRuns(page, dir.path(), 1);
    const double firstMs = first.nsecsElapsed() / 1e6;
    const Timing ours = exportRuns(page, dir.path(), runs);
    const Timing cli = commandLineRuns(page, dir.path(), languages, runs);
    std::printf("%-8s %-12s export %7.0f ms (%5.1f%% right; first %6.0f ms with loading)  "
                "tesseract %7.0f ms (%5.1f%% right)  ratio %.2f\n",
                name, qPrintable(languages), ours.ms, 100 * ours.right, firstMs, cli.ms, 100 * cli.right,
                ours.ms / cli.ms);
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
