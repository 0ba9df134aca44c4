// Files the program writes are whole or not there: written under a
// temporary name beside the target and put in place only once complete.
#pragma once

#include <QString>

#include <functional>

class QSaveFile;

namespace wholefile {

// Completes a QSaveFile only when every byte reached the disk. Qt 5.15's
// QSaveFile keeps small writes in its buffer, and commit() reports success
// when writing that buffer out fails; the flush and the error state tell.
// On failure the temporary file is removed and errno kept.
bool commit(QSaveFile& file);

// The bytes as the whole file, or no file. Writers that stream into a
// device (image and PDF writers) lose sight of a short write on a full
// disk, so their output is made in memory first and written by this. The
// reason of a failure goes into error.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// For writers that only take a file name: write(temporaryPath) makes the
// file beside path, which then takes its place; on failure (or when it
// returns false) nothing is left under either name.
bool writeVia(const QString& path, const std::function<bool(const QString& temporaryPath)>& write);

}  // namespace wholefile
