#include "FifOutbox.h"

#include "FifJob.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

namespace Gui {
namespace Orba {

FifOutbox::FifOutbox(FifJob* owner)
    : QObject(owner)
    , job(owner)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &FifOutbox::onWake);
}

FifOutbox::~FifOutbox() = default;

void FifOutbox::postSearching(const QString& file)
{
    post(Event{Event::Searching, 1, file, FifHitList(), QString()});
}

void FifOutbox::postHits(const FifHitList& hits)
{
    post(Event{Event::Hits, hits.size(), QString(), hits, QString()});
}

void FifOutbox::postUnreadable(const QString& path, const QString& reason)
{
    post(Event{Event::Unreadable, 1, path, FifHitList(), reason});
}

void FifOutbox::post(Event&& event)
{
    const bool here = QThread::currentThread() == thread();
    bool wake = false;
    bool full = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        weight += event.weight;
        events.push_back(std::move(event));
        if (!here && !wakePending) {
            wakePending = true;
            wake = true;
        }
        full = weight > capacity;
    }
    if (here) {
        if (!delivering)
            deliver(-1);
        return;
    }
    if (wake)
        QMetaObject::invokeMethod(this, &FifOutbox::onWake, Qt::QueuedConnection);
    // A full queue resumes at half the bound, so that a poster is not woken
    // for every event the GUI thread takes.
    const qsizetype room = full ? capacity / 2 : capacity;
    std::unique_lock<std::mutex> guard(lock);
    if (!full && !held)
        return;
    ++waiting;
    roomMade.wait(guard, [this, room] { return (weight <= room && !held) || interrupted; });
    --waiting;
}

void FifOutbox::hold()
{
    std::lock_guard<std::mutex> guard(lock);
    held = true;
}

void FifOutbox::release()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!held)
            return;
        held = false;
        roomMade.notify_all();
    }
    // What waited is taken as a wake-up would take it.
    timer.start(0);
}

bool FifOutbox::isHeld() const
{
    std::lock_guard<std::mutex> guard(lock);
    return held;
}

void FifOutbox::setInterrupted(bool value)
{
    std::lock_guard<std::mutex> guard(lock);
    interrupted = value;
    if (value)
        roomMade.notify_all();
}

void FifOutbox::deliverAll()
{
    {
        // The search has ended: a hold has nothing more to hold back, and a
        // wake-up a hold left pending has nothing more to wake; the next
        // search's first event posts its own.
        std::lock_guard<std::mutex> guard(lock);
        held = false;
        wakePending = false;
        roomMade.notify_all();
    }
    if (!delivering)
        deliver(-1);
}

void FifOutbox::onWake()
{
    if (delivering) {
        // A receiver runs an event loop of its own; the delivery it
        // interrupted goes on when it returns.
        timer.start(intervalMs);
        return;
    }
    QPointer<FifOutbox> alive(this);
    const Outcome outcome = deliver(qint64(sliceMs) * 1000000);
    // Held, release() starts the delivery again.
    if (!alive || outcome == Idle || outcome == Held)
        return;
    // Cut short, the rest follows after the event loop had its turn;
    // emptied, events that come meanwhile are taken in a few milliseconds.
    timer.start(outcome == Cut ? 0 : intervalMs);
}

FifOutbox::Outcome FifOutbox::deliver(qint64 sliceNs)
{
    QElapsedTimer clock;
    clock.start();
    // A receiver may delete the job, and this with it.
    QPointer<FifOutbox> alive(this);
    delivering = true;
    Outcome outcome = Idle;
    for (;;) {
        Event event;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (held && sliceNs >= 0) {
                outcome = Held;
                break;
            }
            if (events.empty()) {
                // Found idle by a wake-up: the next event posts a new one.
                if (outcome == Idle && sliceNs >= 0)
                    wakePending = false;
                break;
            }
            event = std::move(events.front());
            events.pop_front();
            weight -= event.weight;
            if (waiting > 0 && weight <= capacity / 2)
                roomMade.notify_all();
        }
        outcome = Emptied;
        switch (event.kind) {
        case Event::Searching:
            emit job->searching(event.file);
            break;
        case Event::Hits:
            job->appendHits(event.hits);
            break;
        case Event::Unreadable:
            emit job->unreadable(event.file, event.reason);
            break;
        }
        if (!alive)
            return outcome;
        if (sliceNs >= 0 && clock.nsecsElapsed() >= sliceNs) {
            outcome = Cut;
            break;
        }
    }
    delivering = false;
    return outcome;
}

} // namespace Orba
} // namespace Gui
