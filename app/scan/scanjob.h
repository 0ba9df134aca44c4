// A scan job: one page made from one frame and saved, on the global thread
// pool, with its outcome handed back to the GUI thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

#include "scanpage.h"
#include "scansave.h"

namespace scanpage {

struct Job {
    PageRequest request;
    QString outputPath;
    int format = 0;  // ExportFormat
};

struct JobOutcome {
    // Picture and PDF formats: the page was made and saved under the path.
    // OCR formats: the page was made; it waits in page for the OCR export.
    bool ok = false;
    // The page was made, so a failure lies in writing its file.
    bool pageMade = false;
    // Which write failed, and why.
    WriteFailure failure;
    QImage page;
};

// Runs in the calling thread.
JobOutcome runJob(const Job& job);

// Runs the job on the global thread pool; done then runs on the receiver's
// thread. The receiver must outlive the job's run (the main window waits for
// the pool before it goes); a call still queued when it goes is dropped.
void startJob(QObject* receiver, Job job, std::function<void(const JobOutcome&)> done);

}  // namespace scanpage
