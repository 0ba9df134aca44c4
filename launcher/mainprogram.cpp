/*
 * Launches the main program by full path, detached from its caller.
 */
#include "mainprogram.h"

#include <QProcess>

namespace mainprogram {

bool start(const QString& programFolder)
{
    return QProcess::startDetached(programFolder + "/" + kFileName, QStringList(), programFolder);
}

}  // namespace mainprogram
