// CPU of the idle present page as a user runs it: the program on a private
// 1920x1080 X server with the demo camera (1280 x 720, its default), beside
// baselines on X servers of their own, all measured over the same span in
// the same run: a plain Qt image widget showing a 1280 x 720 stream scaled to
// the full height, and mpv (Xlib output, no hardware decoding) playing a
// 1280 x 720 clip at the camera's 25 frames a second scaled to the full
// screen, when mpv and ffmpeg are installed. CPU is user plus system time of each process, all threads.
//
//   bench_live_cpu [seconds per round] [rounds] [--other PATH]
//
// --other PATH measures another build of the program beside it, for a
// before and after in one run.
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
#include <cstring>
#include <memory>
#include <vector>

#include "xvfbsession.h"

namespace {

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
    // Like the demo camera's picture: a still scene in which one patch
    // changes, so decoding costs little and showing the picture is measured.
    const QString scene = QStringLiteral(
        "color=c=0x4a4038:s=1280x720:r=25[desk];testsrc=s=320x240:r=25[patch];[desk][patch]overlay=880:440");
    if (QProcess::execute(ffmpeg, {"-loglevel", "error", "-y", "-filter_complex", scene, "-t", "20", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", clip}) != 0)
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

bool startShowing(xvfb::App& app, const xvfb::Server& server)
{
    return app.start() && xvfb::waitUntil([&] { return xvfb::demoMarkersShown(server.grab()); });
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    int seconds = 10;
    int rounds = 3;
    QString other;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--other") == 0 && i + 1 < argc)
            other = QString::fromLocal8Bit(argv[++i]);
        else
            numbers.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (!numbers.empty())
        seconds = numbers[0];
    if (numbers.size() > 1)
        rounds = numbers[1];

    xvfb::Server servers[4];
    for (xvfb::Server& server : servers)
        if (!server.start(1920, 1080)) {
            std::fprintf(stderr, "no X server\n");
            return 1;
        }
    xvfb::App program(servers[0], QStringLiteral(TAVRENIX_PROGRAM_PATH));
    program.writeSettings("[root]\nlanguage=0\n");
    xvfb::App widget(servers[1], QStringLiteral(IMAGE_WIDGET_PATH));
    std::unique_ptr<xvfb::App> otherBuild;
    if (!other.isEmpty()) {
        otherBuild = std::make_unique<xvfb::App>(servers[3], other);
        otherBuild->writeSettings("[root]\nlanguage=0\n");
    }
    if (!startShowing(program, servers[0]) || !startShowing(widget, servers[1]) ||
        (otherBuild && !startShowing(*otherBuild, servers[3]))) {
        std::fprintf(stderr, "the live picture did not show\n");
        return 1;
    }
    QTemporaryDir folder;
    std::unique_ptr<QProcess> mpv = startMpv(servers[2], folder.path());
    if (!mpv)
        std::printf("mpv or ffmpeg not installed: the Qt widget is the only baseline\n");
    QThread::sleep(3);  // start-up work done

    std::vector<Measured> all = {{"program", program.pid(), {}}, {"Qt widget", widget.pid(), {}}};
    if (mpv)
        all.push_back({"mpv", pid_t(mpv->processId()), {}});
    if (otherBuild)
        all.push_back({"other build", otherBuild->pid(), {}});
    std::printf("%d rounds of %d s; CPU %% of one core, and the program's ratio to each\nround", rounds, seconds);
    for (const Measured& m : all)
        std::printf("  %11s", m.name);
    std::printf("\n");
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> before;
        for (const Measured& m : all)
            before.push_back(cpuSeconds(m.pid));
        QThread::sleep(ulong(seconds));
        std::printf("%5d", r);
        for (size_t i = 0; i < all.size(); ++i) {
            all[i].percent.push_back(100.0 * (cpuSeconds(all[i].pid) - before[i]) / seconds);
            std::printf("  %11.1f", all[i].percent.back());
        }
        for (size_t i = 1; i < all.size(); ++i)
            std::printf("  /%s %.2f", all[i].name, all[0].percent.back() / all[i].percent.back());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median:");
    for (const Measured& m : all)
        std::printf(" %s %.1f%%", m.name, median(m.percent));
    for (size_t i = 1; i < all.size(); ++i)
        std::printf("; program/%s %.2f", all[i].name, median(all[0].percent) / median(all[i].percent));
    std::printf("\n");
    if (mpv) {
        mpv->kill();
        mpv->waitForFinished();
    }
    program.close();
    program.waitForExit(30000);
    if (otherBuild) {
        otherBuild->close();
        otherBuild->waitForExit(30000);
    }
    return 0;
}
