/*
 * Turns a failed capture into a record of plain facts and later into one translated sentence. The
 * two factory functions choose the kind and, when a write failed, keep the folder and the cause
 * derived from the system error. summary() translates on each call, so no finished text is stored.
 */
#include "timedscanfailure.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "privatetemp.h"
#include "scanjob.h"

TimedScanFailure TimedScanFailure::noPicture()
{
    TimedScanFailure failure;
    failure.kind = Kind::NoPicture;
    return failure;
}

TimedScanFailure TimedScanFailure::of(const scanpage::JobOutcome& outcome, const QString& path)
{
    TimedScanFailure failure;
    // This comes first because without a page no write result matters; folder and cause then keep
    // their defaults.
    if (!outcome.pageMade) {
        failure.kind = Kind::NoPage;
    } else if (outcome.failure.temporary) {
        // The page goes through the temporary folder first: the save folder is not to blame.
        failure.kind = Kind::TemporaryFolder;
        failure.folder = QString::fromStdString(privatetemp::location());
        // The appended name gives causeFor a file path, the same shape as in the save-folder
        // branch.
        failure.cause = savefailure::causeFor(failure.folder + QStringLiteral("/file"), outcome.failure.osError);
    } else {
        failure.kind = Kind::SaveFolder;
        // For "/home/a/page.pdf" this keeps "/home/a".
        failure.folder = QFileInfo(path).path();
        failure.cause = savefailure::causeFor(path, outcome.failure.osError);
    }
    return failure;
}

QString TimedScanFailure::summary() const
{
    QString why;
    // There is no default case: a new Kind without its own case would leave the sentence without a
    // reason.
    switch (kind) {
        case Kind::None:
            why = QCoreApplication::translate("timedscan", "the timed scan was stopped before its first capture");
            break;
        case Kind::NoPicture:
            why = QCoreApplication::translate("timedscan", "the camera gave no picture");
            break;
        case Kind::NoPage:
            why = QCoreApplication::translate("timedscan", "no page could be made from the camera's picture");
            break;
        case Kind::SaveFolder:
            why = savefailure::withCause(
                QCoreApplication::translate("timedscan", "the page could not be written to %1").arg(folder), cause);
            break;
        case Kind::TemporaryFolder:
            why = savefailure::withCause(
                QCoreApplication::translate("timedscan", "the temporary folder %1 could not be written").arg(folder),
                cause);
            break;
    }
    return QCoreApplication::translate("timedscan", "No scans were saved: %1").arg(why);
}
