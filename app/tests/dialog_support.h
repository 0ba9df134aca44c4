// Test helpers for the dialogs: their widgets by object name, the stored
// settings, and the calls the demo camera logged (TAVRENIX_CAMERA_LOG).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "appcontext.h"
#include "cameralog.h"

namespace dialogtest {

// A widget of the dialog by object name; the test stops when there is none.
template <typename T>
T* child(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// A stored value, or "<absent>".
inline QString stored(const char* key)
{
    return AppContext::readSetting(QString::fromLatin1(key), QStringLiteral("<absent>"));
}

inline QString settingsFilePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"),
                     QStringLiteral("tavrenix3400"))
        .fileName();
}

// Puts the text in place of the settings file, and has the program's store,
// which parsed the file once, take it in, as a fresh start would.
inline bool writeSettingsFile(const QByteArray& text)
{
    QDir().mkpath(QFileInfo(settingsFilePath()).path());
    {
        QFile file(settingsFilePath());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
    }
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"), QStringLiteral("tavrenix3400"))
        .sync();
    return true;
}

// The demo camera's call log in the temp folder, named for the test.
inline QString cameraLogPath(const char* test)
{
    return QDir::temp().filePath(QStringLiteral("%1_camera_calls.log").arg(QString::fromLatin1(test)));
}

// The camera calls logged since the last look.
inline QStringList takeCameraCalls(const QString& logPath)
{
    return QString::fromLatin1(takeCameraLog(logPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace dialogtest
