#include "FifScanPool.h"

#include "FifFileScanner.h"
#include "FifHit.h"
#include "FifLineWindow.h"
#include "FifSearch.h"

#include <QFile>

#include <chrono>
#include <system_error>
#include <utility>

#include <fcntl.h>

namespace Gui {
namespace Orba {

namespace {

// The lists of held hits kept for reuse, and the largest kept.
constexpr size_t maxSpareLists = 16;
constexpr qsizetype maxSpareHits = 4096;
constexpr qsizetype maxSpareBytes = 256 * 1024;
// The hits a thread hands in at once, at most: few for the file at the
// head, which reports them as they come; more for a file behind it, which
// holds them anyway, so that its thread seldom waits for the lock while the
// head's hits are reported.
constexpr qsizetype pendingHits = 64;
constexpr qsizetype pendingHeldHits = 2048;
constexpr qint64 pendingHeldWeight = 256 * 1024;

} // namespace

FifScanPool::FifScanPool(StopPoll shouldStop, const QRegExp& expression, int threadCount,
                         Receiver& reports, const Limits& bounds)
    : stopPoll(std::move(shouldStop))
    , receiver(reports)
    , limits(bounds)
{
    // The scanners are built here, before any thread starts: each thread
    // then uses only its own, and the regular-expression engine Qt shares
    // between copies behind a lock of its own is complete before it does.
    // A scanner per thread is built before any starts: never more than a job allows.
    const int count = threadCount <= 1 ? 1 : FifSearch::boundedThreadCount(threadCount);
    for (int i = 0; i < count; ++i)
        scanners.push_back(std::make_unique<FifFileScanner>(expression));
    if (count == 1)
        return;
    for (auto& scanner : scanners) {
        try {
            threads.emplace_back([this, &scanner] { runThread(*scanner); });
        } catch (const std::system_error&) {
            break;  // as many threads as the system gives
        }
    }
    // A file in flight may hold its folder open: few enough that the two
    // searches of a window, in trees of one file per folder, stay well
    // within the 1,024 descriptors a process is usually given.
    maxFiles = qMin(size_t(qMax(limits.filesPerThread, 1)) * qMax<size_t>(threads.size(), 1),
                    size_t(256));
}

FifScanPool::FifScanPool(StopPoll shouldStop, const QRegExp& expression, int threadCount,
                         Receiver& reports)
    : FifScanPool(std::move(shouldStop), expression, threadCount, reports, Limits())
{
}

void FifScanPool::setLinesAsBytes(bool bytes)
{
    // The threads touch their scanners only once given a file, under the lock.
    std::lock_guard<std::mutex> guard(lock);
    for (auto& scanner : scanners)
        scanner->setLinesAsBytes(bytes);
}

FifScanPool::~FifScanPool()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!noMoreFiles)
            stopping = true;
        noMoreFiles = true;
        workAdded.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
}

FifScanPool::File* FifScanPool::append(std::unique_lock<std::mutex>& guard, const QString& path)
{
    while (files.size() >= maxFiles && !stopping) {
        walkWaits = true;
        waitOn(roomMade, guard);
    }
    if (stopping)
        return nullptr;
    files.emplace_back();
    if (files.size() == 1)
        headHint.store(&files.front(), std::memory_order_relaxed);
    // A copy of its own: the walk builds its paths in one buffer, which it
    // changes in place once nobody else holds it. Sharing it would make
    // that hand-over rest on Qt's reference count alone, which
    // ThreadSanitizer cannot see in Debian's uninstrumented Qt.
    files.back().path = QString(path.constData(), path.size());
    return &files.back();
}

bool FifScanPool::add(const QString& path, const FifFolderWalker::FolderRef& folder,
                      const QByteArray& name)
{
    std::unique_lock<std::mutex> guard(lock);
    File* file = append(guard, path);
    if (!file)
        return false;
    file->folder = folder;
    file->name = name;
    if (!threads.empty()) {
        if (idleThreads > 0)
            workAdded.notify_one();
        return true;
    }
    // No thread of its own: the file is scanned here, at the head at once.
    ++taken;
    file->state = File::Opening;
    guard.unlock();
    scanFile(*file, *scanners.front(), walkPending);
    return !shouldStop();
}

bool FifScanPool::addUnreadable(const QString& path, int error)
{
    std::unique_lock<std::mutex> guard(lock);
    File* file = append(guard, path);
    if (!file)
        return false;
    // Done already: a thread that comes to it passes it over.
    file->state = File::Done;
    file->error = error;
    if (isHead(*file))
        advance(guard);
    return true;
}

void FifScanPool::finish()
{
    {
        std::unique_lock<std::mutex> guard(lock);
        noMoreFiles = true;
        workAdded.notify_all();
        while (!files.empty() && !stopping) {
            walkWaits = true;
            waitOn(roomMade, guard);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
}

bool FifScanPool::shouldStop()
{
    if (stopping.load(std::memory_order_relaxed))
        return true;
    if (!stopPoll || !stopPoll())
        return false;
    std::lock_guard<std::mutex> guard(lock);
    noteStop();
    return true;
}

void FifScanPool::noteStop()
{
    stopping = true;
    workAdded.notify_all();
    roomMade.notify_all();
    headMoved.notify_all();
}

void FifScanPool::waitOn(std::condition_variable& condition, std::unique_lock<std::mutex>& guard)
{
    // Normally a thread that polls the stop flag notes the stop for all;
    // the timeout covers a stop that comes while no thread polls.
    if (condition.wait_for(guard, std::chrono::milliseconds(50)) == std::cv_status::timeout
        && stopPoll && stopPoll())
        noteStop();
}

void FifScanPool::runThread(FifFileScanner& scanner)
{
    Pending pending;
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        while (!stopping && taken == files.size() && !noMoreFiles) {
            ++idleThreads;
            waitOn(workAdded, guard);
            --idleThreads;
        }
        if (stopping || taken == files.size())
            return;
        File& file = files[taken++];
        if (file.state == File::Done)
            continue;
        file.state = File::Opening;
        guard.unlock();
        scanFile(file, scanner, pending);
        guard.lock();
    }
}

void FifScanPool::scanFile(File& file, FifFileScanner& scanner, Pending& pending)
{
    // The poll comes every few lines on this thread: the hits found at the
    // head go before the stop is looked at.
    const auto poll = [&] {
        if (!pending.isEmpty() && headHint.load(std::memory_order_relaxed) == &file)
            hitsFound(file, pending);
        return shouldStop();
    };
    const auto handInDue = [&] {
        return pending.size() >= pendingHeldHits || pending.getWeight() >= pendingHeldWeight
               || (pending.size() >= pendingHits && headHint.load(std::memory_order_relaxed) == &file);
    };
    const bool isText =
        file.folder ? scanner.open(file.path, file.folder->descriptor(), file.name, poll)
                    : scanner.open(file.path, AT_FDCWD, QFile::encodeName(file.path), poll);
    file.folder.reset();
    {
        std::unique_lock<std::mutex> guard(lock);
        file.isText = isText;
        file.error = scanner.getError();
        file.state = isText ? File::Scanning : File::Done;
        if (isHead(file))
            advance(guard);
    }
    // Done, the file may be gone now.
    if (!isText)
        return;
    const bool hasHit = scanner.scan(
        [&](const FifLineMatch& match) {
            if (match.text.size() > FifHit::maxTextLength) {
                FifLineMatch held = match;
                held.text = FifLineWindow::cut(held.text, held.column, held.length, FifHit::maxTextLength,
                                               &held.textStart, &held.cutAtEnd);
                pending.add(held);
            } else {
                pending.add(match);
            }
            if (handInDue())
                hitsFound(file, pending);
        },
        poll);
    if (!pending.isEmpty())
        hitsFound(file, pending);
    std::unique_lock<std::mutex> guard(lock);
    file.hasHit = hasHit;
    file.error = scanner.getError();
    file.state = File::Done;
    if (isHead(file))
        advance(guard);
}

void FifScanPool::hitsFound(File& file, Pending& pending)
{
    std::unique_lock<std::mutex> guard(lock);
    if (isHead(file) && file.started && !reporting && file.held.isEmpty()) {
        // Reported as they come, without the lock, so that the other
        // threads do not wait for the reports.
        reporting = true;
        guard.unlock();
        pending.forEach([&](const FifLineMatch& match) { receiver.hitFound(file.path, match); });
        pending.clear();
        guard.lock();
        reporting = false;
        advance(guard);
        return;
    }
    if (file.held.capacity() == 0 && !spareLists.empty()) {
        file.held = std::move(spareLists.back());
        spareLists.pop_back();
    }
    heldChars += pending.getWeight();
    file.held.append(pending);
    heldHits += pending.size();
    pending.clear();
    if (isHead(file)) {
        advance(guard);  // unless the thread reporting takes them
        return;
    }
    // advance() reports what is held when the file comes to the head.
    while ((heldHits > limits.heldHits || heldChars > limits.heldChars) && !isHead(file)
           && !stopping) {
        ++heldWaiters;
        waitOn(headMoved, guard);
        --heldWaiters;
    }
}

void FifScanPool::advance(std::unique_lock<std::mutex>& guard)
{
    // One thread reports at a time; one that comes while another does
    // leaves it to that one, which looks at the head again before it ends.
    if (reporting)
        return;
    reporting = true;
    while (!files.empty()) {
        File& head = files.front();
        if (head.state == File::Queued || head.state == File::Opening)
            break;
        const bool start = head.isText && !head.started;
        // Nothing new after a stop. The threads may all have ended while
        // reports waited (a paused job): the poll is asked here too.
        if (start && (stopping || (stopPoll && stopPoll()))) {
            noteStop();
            break;
        }
        const bool end = head.state == File::Done;
        if (!start && !end && head.held.isEmpty())
            break;  // still scanned, nothing to report yet
        head.started = head.started || start;
        std::swap(reported, head.held);
        heldChars -= reported.getWeight();
        heldHits -= reported.size();
        if (heldWaiters > 0 && !reported.isEmpty())
            headMoved.notify_all();
        const bool unreadable = end && head.error != 0 && !stopping;
        // The head stays while it is reported: only the thread reporting
        // takes it off. Its path and, once done, its outcome do not change.
        guard.unlock();
        if (start)
            receiver.fileStarted(head.path);
        reported.forEach([&](const FifLineMatch& match) { receiver.hitFound(head.path, match); });
        reported.clear();
        if (end && head.started)
            receiver.fileEnded(head.hasHit);
        if (unreadable)
            receiver.cannotRead(head.path, head.error);
        guard.lock();
        if (end)
            removeHead();
    }
    reporting = false;
    headHint.store(files.empty() ? nullptr : &files.front(), std::memory_order_relaxed);
}

void FifScanPool::removeHead()
{
    File& done = files.front();
    if (done.held.capacity() > 0 && done.held.capacity() <= maxSpareHits
        && done.held.byteCapacity() <= maxSpareBytes && spareLists.size() < maxSpareLists)
        spareLists.push_back(std::move(done.held));
    files.pop_front();
    // An unreadable entry may come to the head before a thread took it.
    if (taken > 0)
        --taken;
    if (heldWaiters > 0)
        headMoved.notify_all();
    // The walk resumes once half the room is free, rather than for
    // every file; finish() once all is reported.
    if (walkWaits && files.size() <= maxFiles / 2 && (!noMoreFiles || files.empty())) {
        walkWaits = false;
        roomMade.notify_one();
    }
}

} // namespace Orba
} // namespace Gui
