/*
 * Runs Xvfb and the program under test as child processes, then watches and drives them from
 * outside through an X connection, screenshots, the program's log and xdotool. An App holds a
 * reference to its Server and borrows its display name and connection, so the Server must be
 * started first and outlive it. Each child is forked by spawn as leader of its own process group
 * and collected by reap or App::running. In App, a negative exitCode_ means that no exit status
 * has been collected. The pixel helpers at the end work on images alone and need no server.
 */
#include "xvfbsession.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace xvfb {

namespace {

// A window can vanish between listing and asking about it; such errors are
// expected here and must not end the test program.
int ignoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores this value; the caller learns of the failure from its own result, such as a
    // zero from XGetWindowAttributes.
    return 0;
}

// argv and envp kept alive for execve.
struct ExecArgs {
    // Owns the bytes that argv and envp point into: the arguments first, the environment entries
    // after them.
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    std::vector<char*> envp;

    ExecArgs(const QStringList& args, const QStringList& env)
    {
        storage.reserve(size_t(args.size() + env.size()));
        for (const QString& a : args)
            storage.push_back(a.toLocal8Bit());
        for (const QString& e : env)
            storage.push_back(e.toLocal8Bit());
        // Pointers are taken once storage is full, so no later push_back can move the arrays. With
        // two arguments, the first environment entry is storage[2].
        for (int i = 0; i < args.size(); ++i)
            argv.push_back(storage[size_t(i)].data());
        argv.push_back(nullptr);
        for (int i = 0; i < env.size(); ++i)
            envp.push_back(storage[size_t(args.size() + i)].data());
        envp.push_back(nullptr);
    }
};

// The inherited environment with the overrides on top, as NAME=value entries; an override replaces
// an inherited value of the same name.
QStringList environmentList(const QMap<QString, QString>& overrides)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        env.insert(it.key(), it.value());
    return env.toStringList();
}

// Starts a program in a process group of its own, its output into logPath
// (or nowhere). keepFd stays open in the child.
pid_t spawn(const QStringList& args, const QStringList& env, const QString& logPath, int keepFd = -1)
{
    // Built before the fork: if another thread held the heap lock at that moment, an allocation in
    // the child could hang.
    ExecArgs exec(args, env);
    const QByteArray log = logPath.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(logPath);
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 when fork failed.
    if (pid != 0)
        return pid;
    // The group id becomes the child's own pid, so kill(-pid) also reaches processes that the
    // child starts.
    setpgid(0, 0);
    const int out = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0)
        dup2(in, STDIN_FILENO);
    // Drops what was inherited, such as this process's X connection and the read end of the
    // server's pipe. The originals of the descriptors duplicated above go too; their copies at 0
    // to 2 stay.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            close(fd);
    }
    // Both calls return only on failure. The first takes the name as a path; a bare name such as
    // xdotool normally fails there, and the second looks for it along PATH.
    execve(exec.argv[0], exec.argv.data(), exec.envp.data());
    execvpe(exec.argv[0], exec.argv.data(), exec.envp.data());
    // The shell's status for a command that could not be run. _exit skips the exit handlers and
    // stream buffers copied from the parent.
    _exit(127);
}

// Waits for a child; its status as App::waitForExit reports it.
int reap(pid_t pid, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            // A child ended by SIGKILL, signal 9, gives 137. One killed below for running out of
            // time gives -1 instead.
            return 128 + WTERMSIG(status);
        }
        // There is no such child to wait for, for example because its status was already
        // collected.
        if (r < 0)
            return -1;
        if (clock.elapsed() > timeoutMs) {
            // Kills the whole group, then waits without a limit so that the child does not stay
            // behind as a zombie.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(20);
    }
}

long windowPid(Display* display, Window window)
{
    static Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // Xlib hands over 32-bit property items as longs, even where a long has 64 bits, hence the
        // cast to long. A missing property or another type leaves -1, which matches no started
        // program.
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

}  // namespace

// Empty when the variable is not set; App::start then returns false.
QString programPath()
{
    return QString::fromLocal8Bit(qgetenv("TAVRENIX_PROGRAM"));
}

QString shotFolder()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("TAVRENIX_SHOT_DIR"));
    if (dir.isEmpty())
        return QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. A
// slow condition or the last pause can stretch the wait past the limit.
bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
}

bool waitWithEvents(const std::function<bool()>& done, int timeoutMs)
{
    return waitUntil(
        [&] {
            // Events run before the check, so done() sees their effects in the same round.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return done();
        },
        timeoutMs, 10);
}

// --- Server ---------------------------------------------------------------

Server::~Server()
{
    stop();
}

bool Server::start(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const QStringList args = {"Xvfb",      "-displayfd", QString::number(fds[1]),
                              "-screen",   "0",          QStringLiteral("%1x%2x24").arg(width).arg(height),
                              "-nolisten", "tcp",        "-dpi",
                              "96"};
    pid_ = spawn(args, environmentList({}), QString(), fds[1]);
    // While this process held a write end, read could not report end of file if the server died
    // early.
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline. The timeout applies
    // to each poll, not to the whole loop.
    while (!number.endsWith('\n') && poll(&p, 1, kDefaultTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, int(n));
    }
    close(fds[0]);
    if (number.trimmed().isEmpty()) {
        stop();
        return false;
    }
    display_ = ":" + QString::fromLatin1(number.trimmed());
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(ignoreXError);
    connection_ = XOpenDisplay(display_.toLatin1().constData());
    width_ = width;
    height_ = height;
    if (!connection_)
        stop();
    return connection_ != nullptr;
}

void Server::stop()
{
    // The connection goes before the server: Xlib ends the whole process when it finds a
    // connection broken. Both members are reset, so a second stop(), as from the destructor, does
    // nothing.
    if (connection_) {
        XCloseDisplay(connection_);
        connection_ = nullptr;
    }
    if (pid_ > 0) {
        kill(-pid_, SIGTERM);
        reap(pid_, 10000);
        pid_ = -1;
    }
}

QImage Server::grab() const
{
    if (!connection_)
        return QImage();
    const Window root = DefaultRootWindow(connection_);
    XImage* shot = XGetImage(connection_, root, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    if (!shot)
        return QImage();
    QImage image;
    // Other pixel sizes give a null image. The QImage built here merely borrows the XImage's
    // memory, so copy() must come before XDestroyImage frees it.
    if (shot->bits_per_pixel == 32) {
        image = QImage(reinterpret_cast<const uchar*>(shot->data), width_, height_, shot->bytes_per_line,
                       QImage::Format_RGB32)
                    .copy();
    }
    XDestroyImage(shot);
    return image;
}

QImage Server::grab(const QString& name) const
{
    const QImage image = grab();
    image.save(shotFolder() + "/" + name + ".png");
    return image;
}

// --- App ------------------------------------------------------------------

App::App(const Server& server, const QString& program) : server_(server), program_(program)
{
    // A folder of its own for each run; kept in the temp folder the test
    // itself was given, so a failing run can be looked at.
    const QString base = QDir::tempPath() + "/tavrenix-app-XXXXXX";
    QByteArray pattern = QFile::encodeName(base);
    // mkdtemp fills in the X's in place. When it fails, root_ stays empty and start() refuses to
    // run.
    if (mkdtemp(pattern.data()))
        root_ = QFile::decodeName(pattern);
    for (const char* sub : {"home", "config", "runtime", "tmp"})
        QDir(root_).mkpath(QString::fromLatin1(sub));
    chmod(QFile::encodeName(root_ + "/runtime").constData(), 0700);
    logPath_ = root_ + "/program.log";
    presencePath_ = root_ + "/presence";
}

App::~App()
{
    // running() collects a program that has already ended, leaving nothing to kill. After a
    // timed-out waitForExit the pid is already collected, so running() returns false and no signal
    // goes to a pid that may be in use again.
    if (pid_ > 0 && exitCode_ < 0 && running()) {
        kill(-pid_, SIGKILL);
        reap(pid_, 5000);
    }
}

void App::setPresence(int cameras)
{
    // Written whole under another name and moved over, so the camera layer
    // never reads a half-written file.
    const QString part = presencePath_ + ".part";
    QFile file(part);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QByteArray::number(cameras) + "\n");
        // Closing flushes the data, so the file is complete before the rename puts it in place.
        file.close();
        ::rename(QFile::encodeName(part).constData(), QFile::encodeName(presencePath_).constData());
    }
    // This reaches the program at start(), so changing the count while it runs needs an earlier
    // call made before start().
    extraEnv_["TAVRENIX_CAMERA_PRESENCE"] = presencePath_;
}

bool App::writeSettings(const QByteArray& ini) const
{
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile file(settingsPath());
    return file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
}

bool App::start()
{
    if (root_.isEmpty() || program_.isEmpty())
        return false;
    QMap<QString, QString> env = {
        {"DISPLAY", server_.displayName()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"HOME", root_ + "/home"},
        {"XDG_CONFIG_HOME", root_ + "/config"},
        {"XDG_RUNTIME_DIR", root_ + "/runtime"},
        {"TMPDIR", root_ + "/tmp"},
        {"TAVRENIX_CAMERA", "demo"},
        {"LANG", "C.UTF-8"},
        // A sanitizer build should fail on errors, not on what the GUI
        // libraries keep until the process ends.
        {"ASAN_OPTIONS", "detect_leaks=0"},
    };
    // Applied last, so setEnv() can replace the defaults above.
    for (auto it = extraEnv_.begin(); it != extraEnv_.end(); ++it)
        env[it.key()] = it.value();
    pid_ = spawn({program_}, environmentList(env), logPath_);
    // True means that the fork worked. A program that could not be executed shows up later as exit
    // status 127.
    return pid_ > 0;
}

bool App::running()
{
    if (pid_ <= 0 || exitCode_ >= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0)
        return true;
    // A status can be collected once, so it is stored here for waitForExit to return.
    if (r == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

QString App::log() const
{
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int App::countInLog(const QString& text) const
{
    // Overlapping matches count separately: "aa" is found twice in "aaa".
    return log().count(text);
}

bool App::waitForLog(const QString& text, int times, int timeoutMs) const
{
    // The count covers the whole log, so text written before the call counts too. To wait for a
    // new occurrence, pass one more than the present count.
    return waitUntil([&] { return countInLog(text) >= times; }, timeoutMs);
}

unsigned long App::window(int minWidth, int minHeight) const
{
    Display* display = server_.connection();
    if (!display || pid_ <= 0)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        // A window that vanished since the listing fails here and is skipped.
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
            continue;
        if (a.width >= minWidth && a.height >= minHeight && windowPid(display, children[i]) == pid_)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

bool App::waitForWindow(int timeoutMs) const
{
    return waitUntil([&] { return window() != 0; }, timeoutMs);
}

void App::click(int x, int y) const
{
    const pid_t tool = spawn({"xdotool", "mousemove", "--sync", QString::number(x), QString::number(y), "click", "1"},
                             environmentList({{"DISPLAY", server_.displayName()}}), QString());
    // On return xdotool has finished, but the program may not have handled the click yet; callers
    // wait for its effect.
    reap(tool, kDefaultTimeoutMs);
}

void App::hover(int x, int y) const
{
    // Not synchronous: a move to where the pointer already is would wait for ever.
    const pid_t tool = spawn({"xdotool", "mousemove", QString::number(x), QString::number(y)},
                             environmentList({{"DISPLAY", server_.displayName()}}), QString());
    reap(tool, kDefaultTimeoutMs);
}

void App::drag(int fromX, int fromY, int toX, int toY, int steps) const
{
    // No synchronous moves: one to where the pointer already is would wait
    // for ever. The server keeps the order; the pauses let the program see
    // each step.
    QStringList args = {
        "xdotool", "mousemove", QString::number(fromX), QString::number(fromY), "sleep", "0.1", "mousedown", "1",
        "sleep",   "0.1"};
    // Multiplying before dividing makes the last step land exactly on the target. From 960 to 700
    // in 6 steps, x goes 917, 874 and on to 700.
    for (int i = 1; i <= steps; ++i) {
        args << "mousemove" << QString::number(fromX + (toX - fromX) * i / steps)
             << QString::number(fromY + (toY - fromY) * i / steps) << "sleep"
             << "0.05";
    }
    args << "mouseup"
         << "1"
         << "sleep"
         << "0.1";
    const pid_t tool = spawn(args, environmentList({{"DISPLAY", server_.displayName()}}), QString());
    reap(tool, 10000);
}

bool App::close() const
{
    Display* display = server_.connection();
    const Window target = window();
    if (!display || !target)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    const bool sent = XSendEvent(display, target, False, NoEventMask, &event) != 0;
    // Without the flush the request could stay in Xlib's buffer while waitForExit, which makes no
    // X calls, waits for the program to end.
    XFlush(display);
    return sent;
}

int App::waitForExit(int timeoutMs)
{
    if (exitCode_ >= 0 || pid_ <= 0)
        return exitCode_;
    exitCode_ = reap(pid_, timeoutMs);
    return exitCode_;
}

// --- pixels -----------------------------------------------------------------

bool isPureRed(QRgb c)
{
    return qRed(c) >= 200 && qGreen(c) <= 40 && qBlue(c) <= 40;
}

bool isPureGreen(QRgb c)
{
    return qGreen(c) >= 200 && qRed(c) <= 40 && qBlue(c) <= 40;
}

bool isPureBlue(QRgb c)
{
    return qBlue(c) >= 200 && qRed(c) <= 40 && qGreen(c) <= 40;
}

bool demoMarkersShown(const QImage& screen)
{
    const QRect all = screen.rect();
    // The boxes grow in whole cells of 3 pixels, so 6 asks for two cells each way; a lone matching
    // cell is too small.
    const auto big = [](const QRect& box) { return box.width() >= 6 && box.height() >= 6; };
    return big(matchingBox(screen, all, isPureRed, 3)) && big(matchingBox(screen, all, isPureGreen, 3)) &&
           big(matchingBox(screen, all, isPureBlue, 3));
}

bool isWhite(QRgb c)
{
    return qRed(c) >= 240 && qGreen(c) >= 240 && qBlue(c) >= 240;
}

int countMatching(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    // QRect's bottom and right are inclusive. The area must lie inside the image, as nothing clips
    // it here, unlike in matchingBox.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

QRect matchingBox(const QImage& shot, const QRect& area, const std::function<bool(QRgb)>& match, int cell)
{
    // One known format lets each row be read as QRgb values.
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const QRect within = area.intersected(image.rect());
    // 80 percent rounded up: 13 of 16 pixels for cell 4, 8 of 9 for cell 3, 1 of 1 for cell 1.
    const int needed = (cell * cell * 4 + 4) / 5;
    QRect box;
    // Cells lie on a grid from the area's top-left corner, and incomplete ones at the right and
    // bottom are left out: at width 10 and cell 4, the last two columns are not examined. Cell 1
    // gives exact edges.
    for (int y = within.top(); y + cell <= within.bottom() + 1; y += cell) {
        for (int x = within.left(); x + cell <= within.right() + 1; x += cell) {
            int hits = 0;
            for (int dy = 0; dy < cell; ++dy) {
                const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y + dy));
                for (int dx = 0; dx < cell; ++dx)
                    hits += match(row[x + dx]) ? 1 : 0;
            }
            // Uniting with the empty box gives the cell itself; later cells stretch the box across
            // any gap between them.
            if (hits >= needed)
                box |= QRect(x, y, cell, cell);
        }
    }
    return box;
}

}  // namespace xvfb
