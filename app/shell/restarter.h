// The self-restart that runs when the screen's logical DPI changes: the new
// instance is started with the same arguments and the running one quits.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Starts program with arguments, detached; true when it started.
using LaunchStep = std::function<bool(const QString& program, const QStringList& arguments)>;

bool startDetached(const QString& program, const QStringList& arguments);

// The program path and the arguments to pass for a running instance whose
// full argument list (program path first) is given. The path goes unquoted:
// no shell reads it. The path is not repeated in the arguments.
struct RestartCommand {
    QString program;
    QStringList arguments;
};
RestartCommand restartCommand(const QString& programPath, const QStringList& fullArguments);

// Hands the single-instance lock over (released just before the launch, so
// the new instance can take it), launches the program again and asks the
// application to quit; returns true then. When the launch fails this
// instance takes its lock back and keeps running (false): a teacher must not
// lose the program because a restart could not start.
bool restartApplication(const LaunchStep& launch = startDetached);

// Connects the primary screen's logical DPI change to restartApplication
// (direct connection, the screen as context).
QMetaObject::Connection connectDpiRestart(LaunchStep launch = startDetached);
