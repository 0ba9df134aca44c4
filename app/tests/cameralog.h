// Test helper: the demo camera's call log (TAVRENIX_CAMERA_LOG), one line
// per call into the camera layer.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// What the log holds now; the log is emptied for the next step.
inline QByteArray takeCameraLog(const QString& path)
{
    QFile file(path);
    QByteArray text;
    if (file.open(QIODevice::ReadWrite)) {
        text = file.readAll();
        file.resize(0);
    }
    return text;
}
