/*
 * Replaces the running program with a new copy of itself, on request or when the primary screen's
 * logical DPI changes. If the launch fails, the program takes its instance lock back and keeps
 * running.
 */
#include "restarter.h"

#include "logger.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

RestartCommand restartCommand(const QString& programPath, const QStringList& fullArguments)
{
    // The first argument is the program's own name, so it is dropped.
    return {programPath, fullArguments.mid(1)};
}

bool restartApplication(const LaunchStep& launch)
{
    const RestartCommand command =
        restartCommand(QCoreApplication::applicationFilePath(), QCoreApplication::arguments());
    // Released before the launch, or the new copy could find the lock still held.
    singleinstance::release();
    if (!launch(command.program, command.arguments)) {
        LOGW("restart failed to start %s; running on", qPrintable(command.program));
        singleinstance::acquire();
        return false;
    }
    QCoreApplication::quit();
    return true;
}

QMetaObject::Connection connectDpiRestart(LaunchStep launch)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return QObject::connect(
        screen, &QScreen::logicalDotsPerInchChanged, screen, [launch](qreal) { restartApplication(launch); },
        Qt::DirectConnection);
}
