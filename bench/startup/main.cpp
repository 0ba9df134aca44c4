// Launch to first frame: the time from starting the program until its
// window shows the demo camera's picture (its three corner markers), idle
// and while busy threads keep every core occupied.
//
//   bench_startup [runs]     (default 3 runs each)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "xvfbsession.h"

namespace {

bool pictureShown(const xvfb::Server& server)
{
    const QImage shot = server.grab();
    return !xvfb::matchingBox(shot, shot.rect(), xvfb::isPureRed).isEmpty() &&
           !xvfb::matchingBox(shot, shot.rect(), xvfb::isPureGreen).isEmpty() &&
           !xvfb::matchingBox(shot, shot.rect(), xvfb::isPureBlue).isEmpty();
}

struct Launch {
    double windowMs = -1;
    double pictureMs = -1;
};

Launch launchOnce(const xvfb::Server& server)
{
    Launch result;
    xvfb::App app(server, xvfb::programPath());
    app.setPresence(1);
    QElapsedTimer clock;
    clock.start();
    if (!app.start())
        return result;
    if (xvfb::waitUntil([&] { return app.window() != 0; }, 120000, 10))
        result.windowMs = clock.elapsed();
    if (xvfb::waitUntil([&] { return pictureShown(server); }, 120000, 10))
        result.pictureMs = clock.elapsed();
    app.close();
    app.waitForExit();
    return result;
}

// Spinning threads at normal priority on every core, as other work would.
class BusyCores {
public:
    explicit BusyCores(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back([this] {
                volatile unsigned long sink = 0;
                while (!stop)
                    for (int k = 0; k < 100000; ++k)
                        sink = sink + k;
            });
    }
    ~BusyCores()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

void report(const char* label, const std::vector<Launch>& runs)
{
    for (size_t i = 0; i < runs.size(); ++i)
        std::printf("%-6s run %zu: window %7.0f ms, first frame %7.0f ms\n", label, i + 1, runs[i].windowMs,
                    runs[i].pictureMs);
    std::vector<double> picture;
    for (const Launch& l : runs)
        picture.push_back(l.pictureMs);
    std::sort(picture.begin(), picture.end());
    std::printf("%-6s median launch to first frame: %.0f ms\n", label, picture[picture.size() / 2]);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (qEnvironmentVariableIsEmpty("TAVRENIX_PROGRAM"))
        qputenv("TAVRENIX_PROGRAM", (QCoreApplication::applicationDirPath() + "/Tavrenix").toLocal8Bit());

    xvfb::Server server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::vector<Launch> idle, busy;
    for (int i = 0; i < runs; ++i)
        idle.push_back(launchOnce(server));
    {
        BusyCores load(std::max(1u, std::thread::hardware_concurrency()));
        for (int i = 0; i < runs; ++i)
            busy.push_back(launchOnce(server));
    }
    report("idle", idle);
    report("busy", busy);
    return 0;
}
