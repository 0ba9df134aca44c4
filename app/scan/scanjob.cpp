/*
 * Makes a page from a job's request and saves it, except for OCR formats, whose page goes back
 * unsaved in the outcome. startJob does this on a pool thread and posts the outcome to the
 * receiver's thread.
 */
#include "scanjob.h"

#include <QMetaObject>
#include <QThreadPool>

#include "scansave.h"

namespace scanpage {

JobOutcome runJob(const Job& job)
{
    JobOutcome outcome;
    const QImage page = makePage(job.request);
    // Both flags stay false, which tells a page never made from one whose saving failed.
    if (page.isNull())
        return outcome;
    outcome.pageMade = true;
    if (isOcrFormat(job.format)) {
        outcome.ok = true;
        outcome.page = page;
        return outcome;
    }
    outcome.ok = savePage(page, job.outputPath, job.format, &outcome.failure);
    return outcome;
}

void startJob(QObject* receiver, Job job, std::function<void(const JobOutcome&)> done)
{
    QThreadPool::globalInstance()->start([receiver, job = std::move(job), done = std::move(done)] {
        const JobOutcome outcome = runJob(job);
        // Posted to the receiver: the call is dropped if the receiver goes first.
        QMetaObject::invokeMethod(
            receiver, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
    });
}

}  // namespace scanpage
