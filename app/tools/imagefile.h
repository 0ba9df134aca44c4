// Writing a picture to the file a user named: in the format its suffix
// names, and either completely or not at all.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace imagefile {

// The image writer format a file name asks for: its suffix in lower case
// ("jpg", "png", "tiff", ...), "jpg" for "jpeg" and "tiff" for "tif"; "jpg"
// when the suffix names no format that can be written.
QByteArray formatForPath(const QString& path);

// Writes the picture beside its target and puts it in place only when the
// whole file is written, so a failure (no picture, a folder that cannot be
// written, a full disk) leaves no file behind; the reason then goes into
// error, and errno keeps the system's error (0 when none failed). Any thread.
bool write(const QImage& picture, const QString& path, QString* error = nullptr);

}  // namespace imagefile
