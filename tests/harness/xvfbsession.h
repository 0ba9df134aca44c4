// Runs the built program on a private X server the way a user sees it, for
// tests that look at the real window: a server of its own (Xvfb, 24-bit, on
// a free display), the program with the demo camera in its own home, config,
// runtime and temp folders, screenshots of the whole screen, clicks, and a
// clean close through the window manager's close request.
//
//   xvfb::Server server;                   // one per test program is enough
//   ASSERT_TRUE(server.start());
//   xvfb::App app(server, xvfb::programPath());
//   app.setPresence(1);                     // optional: camera plug file
//   ASSERT_TRUE(app.start());
//   ASSERT_TRUE(app.waitForWindow());
//   QImage shot = server.grab();
//   app.close(); EXPECT_EQ(app.waitForExit(), 0);
#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>

typedef struct _XDisplay Display;

namespace xvfb {

// Upper bound for every wait, long enough for a sanitizer build on a busy
// machine; waits return as soon as their condition holds.
constexpr int kDefaultTimeoutMs = 60000;

// The program under test: $TAVRENIX_PROGRAM, set by the build for each test.
QString programPath();

// Where screenshots are kept: $TAVRENIX_SHOT_DIR, else the temp folder.
QString shotFolder();

// Polls until done() holds or the time is up; true when it held.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kDefaultTimeoutMs, int pollMs = 100);
// The same while running this process's events, for tests that build the
// window in-process.
bool waitWithEvents(const std::function<bool()>& done, int timeoutMs = kDefaultTimeoutMs);

class Server {
public:
    Server() = default;
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool start(int width = 1920, int height = 1080);
    void stop();

    QString displayName() const { return display_; }
    Display* connection() const { return connection_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The whole screen as it is now.
    QImage grab() const;
    // Also saves it as <shotFolder>/<name>.png.
    QImage grab(const QString& name) const;

private:
    pid_t pid_ = -1;
    QString display_;
    Display* connection_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

class App {
public:
    App(const Server& server, const QString& program);
    ~App();  // kills a program still running
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Extra environment for the program; set before start().
    void setEnv(const QString& name, const QString& value) { extraEnv_[name] = value; }
    // Writes how many demo cameras are plugged in; may be called while running.
    void setPresence(int cameras);
    // The program's settings file, written whole before start(); false when it could not be.
    bool writeSettings(const QByteArray& ini) const;
    QString settingsPath() const { return root_ + "/config/pelmor/tavrenix3400.ini"; }

    bool start();
    bool running();
    pid_t pid() const { return pid_; }
    // The program's own folder: home/, config/, runtime/, tmp/ and its log.
    QString root() const { return root_; }

    // Everything the program wrote to stdout and stderr so far.
    QString log() const;
    int countInLog(const QString& text) const;
    // Waits until text appears in the log at least `times` times.
    bool waitForLog(const QString& text, int times = 1, int timeoutMs = kDefaultTimeoutMs) const;

    // The program's main window: its viewable top-level window at least as
    // large as given. 0 until there is one.
    unsigned long window(int minWidth = 1000, int minHeight = 700) const;
    bool waitForWindow(int timeoutMs = kDefaultTimeoutMs) const;

    void click(int x, int y) const;
    // Moves the pointer to (x, y) and leaves it resting there.
    void hover(int x, int y) const;
    // Presses the left button at from, moves through steps points on the
    // way and releases at to, as a hand on the mouse drags.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 6) const;
    // Asks the main window to close, as a window manager's close button does.
    bool close() const;
    // The exit status (0 clean), or -1 when it had to be killed after the
    // time ran out, or 128 + signal when a signal ended it.
    int waitForExit(int timeoutMs = kDefaultTimeoutMs);

private:
    const Server& server_;
    QString program_;
    QString root_;
    QString logPath_;
    QString presencePath_;
    QMap<QString, QString> extraEnv_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// Pixels that count as a colour of the demo scene's corner markers.
bool isPureRed(QRgb c);
bool isPureGreen(QRgb c);
bool isPureBlue(QRgb c);
// Pixels that count as white: notices, tips and icons on dark buttons.
bool isWhite(QRgb c);

// How many pixels of the area match.
int countMatching(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match);

// The box around every cell (cell x cell pixels) of the area in which at
// least 80 percent of the pixels match; empty when none does. Stray matching
// pixels of icons and text do not fill a cell, the picture's markers do.
QRect matchingBox(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match, int cell = 4);

// The demo scene's red, green and blue corner markers are all on the screen,
// each a solid box of a decent size: the live picture is painted.
bool demoMarkersShown(const QImage& screen);

}  // namespace xvfb
