#include "FifWorker.h"

#include "FifFileDevice.h"
#include "FifFileScanner.h"
#include "FifJob.h"
#include "FifSearch.h"

#include <QFileInfo>
#include <QThread>

namespace Gui {
namespace Orba {

FifWorker::FifWorker(FifJob* owner)
    : job(owner)
{
    if (!job)
        return;
    input = job->getInput();
    // Direct: the job's outbox takes the events on the thread that reports
    // them and carries them to the GUI thread in their order.
    connect(this, &FifWorker::searching, job, &FifJob::postSearching, Qt::DirectConnection);
    connect(this, qOverload<const FifHit&>(&FifWorker::found), job, &FifJob::postHit,
            Qt::DirectConnection);
    connect(this, qOverload<const FifHitList&>(&FifWorker::found), job, &FifJob::postHits,
            Qt::DirectConnection);
    connect(this, &FifWorker::unreadable, job, &FifJob::postUnreadable, Qt::DirectConnection);
}

FifWorker::~FifWorker()
{
    if (job)
        job->setShouldStop(false);
}

void FifWorker::searchFolders()
{
    // A worker run in the job's own thread (the GUI thread) scans there too:
    // its events are delivered as they come, and nobody would take them
    // from threads of its own.
    int threads = job ? job->getThreadCount() : 1;
    if (job && QThread::currentThread() == job->thread())
        threads = 1;
    FifJob* const owner = job;
    FifSearch search(input, *this,
                     owner ? FifSearch::StopPoll([owner] { return owner->shouldStop(); })
                           : FifSearch::StopPoll());
    search.setThreadCount(threads);
    search.run();
}

bool FifWorker::isTextFile(const QFileInfo& info)
{
    if (!info.isFile())
        return false;
    // A file that cannot be read cannot be opened either: open() answers
    // for isReadable() without a call of its own.
    FifFileDevice file(info.filePath());
    return file.open(QIODevice::ReadOnly) && FifFileScanner::isTextFile(file, {});
}

void FifWorker::fileStarted(const QString& path)
{
    if (job)
        job->incrementReadFileCount();
    emit searching(path);
}

void FifWorker::hitFound(const QString& path, const FifLineMatch& match)
{
    FifHit hit(path, match.line, match.text, match.offset, match.rawOffset, job);
    hit.column = match.column;
    hit.length = match.length;
    hit.textStart = match.textStart;
    hit.cutAtEnd = match.cutAtEnd;
    // The first hits of a search go singly, so they show at once; later ones
    // in batches whose size grows with the rows the model already holds.
    const int rows = job ? job->getLineHitCount() : 0;
    if (rows < 10) {
        // Rows can drop when the view is cleared during a search; what is
        // waiting in the batch goes first so the order stays.
        sendBatch();
        emit found(hit);
        return;
    }
    const int limit = qBound(10, 2 * rows, 100);
    if (batch.size() > limit)
        sendBatch();
    batch.append(hit);
}

void FifWorker::fileEnded(bool hasHit)
{
    if (hasHit && job)
        job->incrementFileHitCount();
    sendBatch();
}

void FifWorker::cannotRead(const QString& path, int error)
{
    sendBatch();
    if (job)
        job->incrementUnreadableCount();
    emit unreadable(path, qt_error_string(error));
}

void FifWorker::sendBatch()
{
    if (batch.isEmpty())
        return;
    emit found(batch);
    batch.clear();
}

} // namespace Orba
} // namespace Gui
