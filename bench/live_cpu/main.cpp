// CPU of the idle present page as a user runs it: the program on a private
// 1920x1080 X server with the demo camera (1280 x 720, its default), beside
// baselines on X servers of their own, all measured over the same span in
// the same run: a plain Qt image widget showing a 1280 x 720 stream scaled to
// the full height, and mpv (Xlib output, no hardware decoding) playing a
// 1280 x 720 clip at the camera's 25 frames a second, when mpv and ffmpeg
// are installed. CPU is user plus system time of each process, all threads.
//
//   bench_live_cpu [seconds per round] [rounds]
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "xvfbsession.h"

namespace {

bool markersShown(const QImage& screen)
{
    const QRect all = screen.rect();
    const auto big = [](const QRect& box) { return box.width() >= 6 && box.height() >= 6; };
    return big(xvfb::matchingBox(screen, all, xvfb::isPureRed, 3)) &&
           big(xvfb::matchingBox(screen, all, xvfb::isPureGreen, 3)) &&
           big(xvfb::matchingBox(screen, all, xvfb::isPureBlue, 3));
}

// User plus system CPU seconds of a process so far, -1 when it is gone.
double cpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which may hold spaces: state is the
    // third field, utime the 14th and stime the 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// mpv playing a generated clip on its own server; null without mpv or ffmpeg.
std::unique_ptr<QProcess> startMpv(const xvfb::Server& server, const QString& folder)
{
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (mpv.isEmpty() || ffmpeg.isEmpty())
        return nullptr;
    const QString clip = folder + QStringLiteral("/clip.mp4");
    if (QProcess::execute(ffmpeg, {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
                                   "-t", "20", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip}) != 0)
        return nullptr;
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.displayName());
    env.insert(QStringLiteral("HOME"), folder);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(mpv, {"--no-config", "--vo=x11", "--hwdec=no", "--fs", "--loop-file=inf", "--no-audio",
                         "--really-quiet", "--osc=no", clip});
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

struct Measured {
    const char* name;
    pid_t pid;
    std::vector<double> percent;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    xvfb::Server programServer, widgetServer, mpvServer;
    if (!programServer.start(1920, 1080) || !widgetServer.start(1920, 1080) || !mpvServer.start(1920, 1080)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    xvfb::App program(programServer, QStringLiteral(TAVRENIX_PROGRAM_PATH));
    program.writeSettings("[root]\nlanguage=0\n");
    xvfb::App widget(widgetServer, QStringLiteral(IMAGE_WIDGET_PATH));
    if (!program.start() || !widget.start() ||
        !xvfb::waitUntil([&] { return markersShown(programServer.grab()) && markersShown(widgetServer.grab()); })) {
        std::fprintf(stderr, "the live picture did not show\n");
        return 1;
    }
    QTemporaryDir folder;
    std::unique_ptr<QProcess> mpv = startMpv(mpvServer, folder.path());
    if (!mpv)
        std::printf("mpv or ffmpeg not installed: the Qt widget is the only baseline\n");
    QThread::sleep(3);  // start-up work done

    std::vector<Measured> all = {{"program", program.pid(), {}}, {"Qt widget", widget.pid(), {}}};
    if (mpv)
        all.push_back({"mpv", pid_t(mpv->processId()), {}});
    std::printf("%d rounds of %d s; CPU %% of one core\nround", rounds, seconds);
    for (const Measured& m : all)
        std::printf("  %10s", m.name);
    std::printf("  program/widget%s\n", mpv ? "  program/mpv" : "");
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> before;
        for (const Measured& m : all)
            before.push_back(cpuSeconds(m.pid));
        QThread::sleep(ulong(seconds));
        std::printf("%5d", r);
        for (size_t i = 0; i < all.size(); ++i) {
            const double used = cpuSeconds(all[i].pid) - before[i];
            all[i].percent.push_back(100.0 * used / seconds);
            std::printf("  %10.1f", all[i].percent.back());
        }
        std::printf("  %14.2f", all[0].percent.back() / all[1].percent.back());
        if (mpv)
            std::printf("  %11.2f", all[0].percent.back() / all[2].percent.back());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median:");
    for (const Measured& m : all)
        std::printf(" %s %.1f%%", m.name, median(m.percent));
    std::printf("; program/widget %.2f", median(all[0].percent) / median(all[1].percent));
    if (mpv)
        std::printf(", program/mpv %.2f", median(all[0].percent) / median(all[2].percent));
    std::printf("\n");
    if (mpv) {
        mpv->kill();
        mpv->waitForFinished();
    }
    program.close();
    program.waitForExit(30000);
    return 0;
}
