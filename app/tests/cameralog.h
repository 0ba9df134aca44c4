// Test helper: the demo camera's call log (TAVRENIX_CAMERA_LOG), one line
// per call into the camera layer.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

// The whole lines added to the log since the last take. The log is never
// truncated here: the camera layer appends while the test reads, and a
// truncation after the read would drop what came in between. A line still
// being written is left for the next take.
inline QByteArray takeCameraLog(const QString& path)
{
    static QHash<QString, qint64> readSoFar;
    qint64& offset = readSoFar[path];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        offset = 0;  // a log made again later starts from its beginning
        return QByteArray();
    }
    if (file.size() < offset)
        offset = 0;
    file.seek(offset);
    QByteArray text = file.readAll();
    text.truncate(text.lastIndexOf('\n') + 1);
    offset += text.size();
    return text;
}
