// Start-up time and memory of the main program as a user meets them: the
// program is launched on a private 1920x1080 X server with the demo camera,
// and the clock stops at the first screen grab that shows the camera's red,
// green and blue corner markers, i.e. the first painted live frame. The
// baseline is a bare Qt window painting the same markers, started the same
// way in the same run. Resident memory is read once the program has run for
// a few seconds after its first frame (start-up work done).
//
//   bench_startup [rounds] [--busy N]
//
// --busy N keeps N other threads spinning meanwhile, for the busy-machine
// figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "xvfbsession.h"

namespace {

struct Launch {
    double firstFrameMs = -1;
    long rssAfterKb = -1;
};

long residentKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

Launch launch(const xvfb::Server& server, const QString& program, int settleMs)
{
    Launch result;
    xvfb::App app(server, program);
    QElapsedTimer clock;
    clock.start();
    if (!app.start())
        return result;
    const bool shown = xvfb::waitUntil([&] { return xvfb::demoMarkersShown(server.grab()); }, 60000, 5);
    if (shown)
        result.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QThread::msleep(ulong(settleMs));
    result.rssAfterKb = residentKb(app.pid());
    app.close();
    app.waitForExit(30000);
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    int rounds = 5;
    int busy = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc)
            busy = std::atoi(argv[++i]);
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }

    xvfb::Server server;
    if (!server.start(1920, 1080)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < busy; ++i)
        spinners.emplace_back([&] {
            volatile unsigned long n = 0;
            while (!stop.load(std::memory_order_relaxed))
                n = n + 1;
        });

    std::printf("round  bare ms  program ms  ratio  program RSS MB\n");
    std::vector<double> bare, program, rss;
    for (int r = 0; r < rounds; ++r) {
        const Launch b = launch(server, QStringLiteral(BARE_WINDOW_PATH), 0);
        const Launch p = launch(server, QStringLiteral(TAVRENIX_PROGRAM_PATH), 3000);
        if (b.firstFrameMs < 0 || p.firstFrameMs < 0) {
            std::printf("%5d  no frame seen (bare %.0f, program %.0f)\n", r, b.firstFrameMs, p.firstFrameMs);
            continue;
        }
        bare.push_back(b.firstFrameMs);
        program.push_back(p.firstFrameMs);
        rss.push_back(double(p.rssAfterKb) / 1024.0);
        std::printf("%5d  %7.0f  %10.0f  %5.2f  %14.0f\n", r, b.firstFrameMs, p.firstFrameMs,
                    p.firstFrameMs / b.firstFrameMs, double(p.rssAfterKb) / 1024.0);
        std::fflush(stdout);
    }
    stop = true;
    for (std::thread& t : spinners)
        t.join();
    if (program.empty())
        return 1;
    std::printf("median (%d busy threads): bare %.0f ms, program %.0f ms, ratio %.2f, program RSS %.0f MB\n", busy,
                median(bare), median(program), median(program) / median(bare), median(rss));
    return 0;
}
