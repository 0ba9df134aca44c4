// Why a timed scan saved nothing. The facts are kept when a capture fails and
// worded only when the run's closing notice is shown, so the notice speaks
// the language the window shows then.
#pragma once

#include <QString>

#include "savefailure.h"

namespace scanpage {
struct JobOutcome;
}

struct TimedScanFailure {
    enum class Kind {
        None,             // no capture failed: stopped before the first one
        NoPicture,        // the camera had not given a frame yet
        NoPage,           // no page could be made from the frame
        SaveFolder,       // the page could not be written to the save folder
        TemporaryFolder,  // the page could not be written to the private temporary folder
    };

    Kind kind = Kind::None;
    QString folder;  // the folder that could not be written
    savefailure::Cause cause = savefailure::Cause::Unknown;

    static TimedScanFailure noPicture();
    // A capture of the page to be saved under path that failed.
    static TimedScanFailure of(const scanpage::JobOutcome& outcome, const QString& path);

    // "No scans were saved: <why>" in the current language.
    QString summary() const;
};
