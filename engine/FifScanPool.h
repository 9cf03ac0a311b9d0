#pragma once

#include "FifFolderWalker.h"
#include "FifHitBatch.h"
#include "FifSearchSink.h"

#include <QList>

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QRegExp;

namespace Gui {
namespace Orba {

class FifFileScanner;

// Scans the files a walk hands in on a few threads of its own and reports
// what it finds in walk order, as one thread scanning them in turn would.
//
// Threads take files in walk order. Only the file at the head of that order
// (the oldest one not fully reported) reports as it goes; the others hold
// their hits until they come to the head. The files in flight and the hits
// held are bounded: the walk waits for room, and a thread whose file is not
// at the head waits once too many hits are held, so memory does not grow
// with the tree nor with a file of millions of hits.
//
// A stop ends the reports: the file at the head (when already reported as
// started) reports the hits found until its scan noticed the stop, and its
// end; nothing after it is reported. What was held is dropped.
class FifScanPool
{
public:
    // Takes the reports, in walk order and one at a time: one thread at a
    // time reports, without the pool's lock, so that the others go on
    // scanning meanwhile. A receiver must not call back into the pool.
    using Receiver = FifSearchSink;
    // Polled by every thread of the pool; true ends the search.
    using StopPoll = std::function<bool()>;

    // Bounds of what is in flight: files per scanning thread, and the hits
    // (and their characters) held for files not at the head.
    struct Limits
    {
        int filesPerThread = 128;
        qsizetype heldHits = 16384;
        qint64 heldChars = 8 * 1024 * 1024;
    };

    // With one thread, files are scanned on the walk's thread as they are
    // handed in, and no thread is started. Without a stop poll the search
    // runs to its end.
    FifScanPool(StopPoll shouldStop, const QRegExp& expression, int threadCount,
                Receiver& receiver, const Limits& limits);
    FifScanPool(StopPoll shouldStop, const QRegExp& expression, int threadCount,
                Receiver& receiver);
    // Ends the threads (stopping them unless finish() was called) and waits
    // for them; what is still held is dropped.
    ~FifScanPool();

    // Whether hits carry their lines as bytes (FifLineScanner::setLinesAsBytes);
    // set before the first file is handed in.
    void setLinesAsBytes(bool bytes);
    // Hands in the next file of the walk, the entry `name` of `folder`
    // (without a folder: `path` itself), which the pool keeps open until
    // the file is; waits while the files in flight are at their bound.
    // False once the search is to stop.
    bool add(const QString& path, const FifFolderWalker::FolderRef& folder = nullptr,
             const QByteArray& name = QByteArray());
    // Hands in a file or folder of the walk that cannot be read, to be
    // reported in its place in the walk order.
    bool addUnreadable(const QString& path, int error);
    // No more files: waits until all handed in are scanned and reported, or
    // until a stop.
    void finish();
    // The stop poll's answer, noted for the whole pool once seen. Not to be
    // called with the pool's lock held.
    bool shouldStop();

private:
    struct File
    {
        enum State { Queued, Opening, Scanning, Done };

        QString path;
        FifFolderWalker::FolderRef folder;  // until the file is open
        QByteArray name;
        State state = Queued;
        int error = 0;  // why it could not be read
        bool isText = false;
        bool started = false;  // fileStarted() was reported
        bool hasHit = false;
        FifHitBatch held;
    };

    // Makes room for one more file and appends it; null after a stop.
    File* append(std::unique_lock<std::mutex>& guard, const QString& path);
    // The hits a thread found and has not handed in yet: they go under the
    // lock a few at a time, at each stop poll and at the file's end.
    using Pending = FifHitBatch;
    void runThread(FifFileScanner& scanner);
    void scanFile(File& file, FifFileScanner& scanner, Pending& pending);
    // Reports or holds `pending`, and empties it.
    void hitsFound(File& file, Pending& pending);
    // Reports what the head and the files behind it have ready, taking
    // finished files off the head. Called with the lock held when the state
    // of the head changed; the reports themselves are made without it.
    void advance(std::unique_lock<std::mutex>& guard);
    void removeHead();
    bool isHead(const File& file) const { return !files.empty() && &files.front() == &file; }
    void noteStop();
    // Waits for `condition`, noticing a stop even when no thread
    // of the pool is there to poll it.
    void waitOn(std::condition_variable& condition, std::unique_lock<std::mutex>& guard);

    const StopPoll stopPoll;
    Receiver& receiver;
    const Limits limits;
    std::vector<std::unique_ptr<FifFileScanner>> scanners;
    Pending walkPending;  // of the walk's thread, which scans with one thread
    std::vector<std::thread> threads;
    size_t maxFiles = 1;

    std::mutex lock;
    // Each is notified only when someone waits for it: files were added,
    // room made for the walk (or all reported), the head moved on.
    std::condition_variable workAdded;
    std::condition_variable roomMade;
    std::condition_variable headMoved;
    int idleThreads = 0;
    int heldWaiters = 0;
    bool walkWaits = false;
    // The files in flight in walk order; the first `taken` have been taken
    // by a thread. References stay valid while others come and go.
    std::deque<File> files;
    size_t taken = 0;
    // The file at the head as advance() left it, read without the lock by
    // the threads to know whether their hits are reported at once: a stale
    // answer only hands them in sooner or later.
    std::atomic<const File*> headHint{nullptr};
    // A thread is making reports, without the lock; the others leave theirs
    // to it. The hits it reports, their memory kept.
    bool reporting = false;
    FifHitBatch reported;
    qsizetype heldHits = 0;
    qint64 heldChars = 0;
    // Emptied batches of held hits, their memory kept for the next files.
    std::vector<FifHitBatch> spareLists;
    bool noMoreFiles = false;
    std::atomic<bool> stopping{false};
};

} // namespace Orba
} // namespace Gui
