#include "FifRegExpRunner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace Gui {
namespace Orba {

namespace {

// Whether `pattern` has a "^" that anchors, one neither escaped nor inside a
// class ("[^,]" negates, and a search from each position keeps its meaning).
bool hasCaretOutsideClass(const QString& pattern)
{
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (inClass) {
            inClass = c != QLatin1Char(']');
        } else if (c == QLatin1Char('[')) {
            inClass = true;
            // A "]" first in the class, after an optional "^", is a member.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('^'))
                ++i;
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char(']'))
                ++i;
        } else if (c == QLatin1Char('^')) {
            return true;
        }
    }
    return false;
}

// How long one search may keep a stop waiting in the caller's thread, by
// its estimated worst case; a stop is to end a search within 100 ms.
constexpr double budgetNs = 40e6;
// Searches estimated above this are preceded by a stop poll of their own;
// cheaper ones wait for the scanner's poll every 100 lines.
constexpr double pollFloorNs = 0.4e6;
// QRegExp's time for each (start position, character) pair it visits grows
// with the cube of its states, more with groups: alternatives of single
// characters under a repetition take about 2.4 ns times states cubed times
// (groups + 1); this allows two and a half times that.
constexpr double nsPerStatePair = 6.0;
// A fixed string is found by a search linear in the line and the string.
constexpr double nsPerFixedPair = 1.0;
// While the runner's thread searches, the caller polls the stop this often.
constexpr auto pollPeriod = std::chrono::milliseconds(5);
// A stop waits this long for the thread to give up before it leaves it.
constexpr auto abandonWait = std::chrono::milliseconds(20);
// Threads that a stop abandoned and that still run, for all runners; no
// new thread starts while this many are left, so they cannot pile up.
std::atomic<int> abandonedThreads{0};
constexpr int maxAbandonedThreads = 8;

// What matcher threads a stop left behind searched with, handed in when
// they end and destroyed by the next runner built (on a search's thread, at
// the start of its search). Destroying a QRegExp may free strings and an
// engine that other threads shared through Qt's engine cache and reference
// counts, which order the threads in ways ThreadSanitizer cannot see; the
// start of a search orders them plainly. Never destroyed at exit, when Qt's
// own globals may be gone.
std::mutex graveyardLock;
std::vector<std::shared_ptr<void>>* const graveyard = new std::vector<std::shared_ptr<void>>;

struct Size
{
    double states = 0;
    double groups = 0;
    bool backReference = false;
    // A repetition without end ("*", "+", "{n,}"): a match from one start
    // may run to the end of the line, else it spans at most `states`.
    bool unbounded = false;
};

// The position of the "]" that closes the bracket expression opened at
// `open`, or the last position.
int bracketEnd(const QString& p, int open, bool escapes)
{
    int i = open + 1;
    if (i < p.size() && (p.at(i) == QLatin1Char('^') || p.at(i) == QLatin1Char('!')))
        ++i;
    if (i < p.size() && p.at(i) == QLatin1Char(']'))
        ++i;
    for (; i < p.size() && p.at(i) != QLatin1Char(']'); ++i) {
        if (escapes && p.at(i) == QLatin1Char('\\'))
            ++i;
    }
    return qMin(i, int(p.size()) - 1);
}

// The largest count of a "{n}", "{n,}" or "{n,m}" at `open`, and where it
// ends; 0 when it is no count.
int repeatCount(const QString& p, int open, int* end)
{
    int close = p.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        return 0;
    const QStringList bounds = p.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    int most = 0;
    for (const QString& bound : bounds) {
        bool ok = false;
        const int n = bound.isEmpty() ? 0 : bound.toInt(&ok);
        if (!bound.isEmpty() && !ok)
            return 0;
        most = qMax(most, n);
    }
    *end = close;
    // "{n,}" repeats without end: one state more than n.
    return bounds.size() == 2 && bounds.at(1).isEmpty() ? most + 1 : qMax(most, 1);
}

// An upper estimate of the states and groups of QRegExp's automaton for a
// regular expression (repeats expand into copies) or a wildcard pattern.
Size measure(const QString& p, bool wildcard)
{
    Size size;
    std::vector<Size> open;  // the size where each open group began
    Size last;               // what the last atom or group added
    constexpr double most = 1e7;
    for (int i = 0; i < p.size() && size.states < most; ++i) {
        const QChar c = p.at(i);
        Size unit{1, 0, false, false};
        if (c == QLatin1Char('\\')) {
            ++i;
            if (!wildcard && i < p.size() && p.at(i) >= QLatin1Char('1') && p.at(i) <= QLatin1Char('9'))
                size.backReference = true;
        } else if (c == QLatin1Char('[')) {
            i = bracketEnd(p, i, true);
        } else if (wildcard) {
            // "*", "?" and every other character are one state each.
            size.unbounded = size.unbounded || c == QLatin1Char('*');
        } else if (c == QLatin1Char('(')) {
            open.push_back(size);
            size.groups += 1;
            if (i + 1 < p.size() && p.at(i + 1) == QLatin1Char('?'))
                i += 2;
            continue;
        } else if (c == QLatin1Char(')')) {
            if (!open.empty()) {
                last = {size.states - open.back().states, size.groups - open.back().groups, false,
                        false};
                open.pop_back();
            }
            continue;
        } else if (c == QLatin1Char('{')) {
            int end = i;
            const int count = repeatCount(p, i, &end);
            if (count > 0) {
                size.unbounded = size.unbounded || p.at(end - 1) == QLatin1Char(',');
                size.states += last.states * (count - 1);
                size.groups += last.groups * (count - 1);
                i = end;
                continue;
            }
        } else if (QStringLiteral("*+?|^$").contains(c)) {
            size.unbounded = size.unbounded || c == QLatin1Char('*') || c == QLatin1Char('+');
            continue;
        }
        size.states += unit.states;
        last = unit;
    }
    return size;
}

// Searches `text` one start position at a time, as QRegExp::indexIn with
// QRegExp::CaretAtZero would: with the caret at the offset, "^(?:P)" can
// only match at the offset, and does so exactly when P matches there (P
// holds no caret, and every other assertion sees the whole line).
template <typename Stop>
int searchByPosition(QRegExp& anchored, const QString& text, int* length, Stop shouldStop)
{
    for (int start = 0; start <= text.size(); ++start) {
        if (shouldStop())
            return FifRegExpRunner::stopped;
        if (anchored.indexIn(text, start, QRegExp::CaretAtOffset) == start) {
            *length = anchored.matchedLength();
            return start;
        }
    }
    return -1;
}

// A copy that shares no string with `rx`, compiled here: an abandoned
// thread may free its copies long after the caller let go of its own, and
// nothing it frees must have been shared behind Qt's reference counts.
QRegExp ownCopy(const QRegExp& rx)
{
    if (rx.isEmpty())
        return QRegExp();
    const QString pattern = rx.pattern();
    QRegExp copy(QString(pattern.constData(), pattern.size()), rx.caseSensitivity(),
                 rx.patternSyntax());
    copy.setMinimal(rx.isMinimal());
    copy.isValid();
    return copy;
}

} // namespace

// What the runner's thread works on. It has copies of its own of the
// expressions, made before the thread starts, and of each line.
struct FifRegExpRunner::Shared
{
    std::mutex lock;
    std::condition_variable wake;  // a line to search, or the end
    std::condition_variable done;  // a result
    QRegExp rx;
    QRegExp anchored;
    QString text;
    bool pending = false;
    bool finished = false;
    bool quit = false;
    bool detached = false;  // no one waits for the thread any more
    int position = -1;
    int length = 0;
    // Read by the search between start positions.
    std::atomic<bool> abandoned{false};

    static void serve(std::shared_ptr<Shared> self);
};

void FifRegExpRunner::Shared::serve(std::shared_ptr<Shared> self)
{
    std::unique_lock<std::mutex> guard(self->lock);
    for (;;) {
        self->wake.wait(guard, [&] { return self->pending || self->quit; });
        if (self->quit)
            break;
        const QString text = std::move(self->text);
        self->pending = false;
        guard.unlock();
        int length = 0;
        int position = -1;
        if (!self->anchored.isEmpty()) {
            position = searchByPosition(self->anchored, text, &length, [&] {
                return self->abandoned.load(std::memory_order_relaxed);
            });
        } else {
            position = self->rx.indexIn(text, 0, QRegExp::CaretAtZero);
            length = self->rx.matchedLength();
        }
        guard.lock();
        self->position = position;
        self->length = length;
        self->finished = true;
        self->done.notify_one();
    }
    if (self->detached) {
        guard.unlock();
        std::lock_guard<std::mutex> buried(graveyardLock);
        graveyard->push_back(std::move(self));
        --abandonedThreads;
    }
}

FifRegExpRunner::FifRegExpRunner(const QRegExp& expression)
    : rx(expression)
{
    std::vector<std::shared_ptr<void>> buried;
    {
        std::lock_guard<std::mutex> guard(graveyardLock);
        buried.swap(*graveyard);
    }
    const QRegExp::PatternSyntax syntax = rx.patternSyntax();
    if (syntax == QRegExp::FixedString) {
        linear = true;
        pairCost = nsPerFixedPair * qMax<qsizetype>(rx.pattern().size(), 1);
        return;
    }
    const bool wildcard = syntax == QRegExp::Wildcard || syntax == QRegExp::WildcardUnix;
    const Size size = measure(rx.pattern(), wildcard);
    const double states = qMax(size.states, 1.0);
    pairCost = nsPerStatePair * states * states * states * (size.groups + 1)
               * (size.backReference ? 4 : 1);
    if (!size.unbounded && !size.backReference)
        runLength = states;
    if ((syntax == QRegExp::RegExp || syntax == QRegExp::RegExp2) && rx.isValid()
        && !hasCaretOutsideClass(rx.pattern())) {
        anchored = QRegExp(QLatin1String("^(?:") + rx.pattern() + QLatin1Char(')'),
                           rx.caseSensitivity(), syntax);
        anchored.setMinimal(rx.isMinimal());
        if (!anchored.isValid())
            anchored = QRegExp();
    }
}

FifRegExpRunner::~FifRegExpRunner()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->quit = true;
        shared->wake.notify_one();
    }
    thread.join();
}

bool FifRegExpRunner::isCheap(double pairs) const
{
    return pairs * pairCost <= budgetNs;
}

FifRegExpRunner::Way FifRegExpRunner::wayFor(qsizetype size) const
{
    const double length = double(size) + 1;
    if (linear)
        return isCheap(length) ? Whole : OnThread;
    // The characters one start's attempt may visit.
    const double run = qMin(length, runLength);
    if ((size <= sliceThreshold || anchored.isEmpty()) && isCheap(length * run))
        return Whole;
    if (!anchored.isEmpty() && isCheap(run))
        return ByPosition;
    return OnThread;
}

int FifRegExpRunner::indexIn(const QString& text, int* length,
                             const std::function<bool()>& shouldStop)
{
    *length = 0;
    switch (wayFor(text.size())) {
    case Whole: {
        const double size = double(text.size()) + 1;
        if (pairCost * size * (linear ? 1 : qMin(size, runLength)) > pollFloorNs && shouldStop())
            return stopped;
        const int position = rx.indexIn(text, 0, QRegExp::CaretAtZero);
        *length = rx.matchedLength();
        return position;
    }
    case ByPosition:
        return searchByPosition(anchored, text, length, shouldStop);
    case OnThread:
        break;
    }
    return onThread(text, length, shouldStop);
}

int FifRegExpRunner::onThread(const QString& text, int* length,
                              const std::function<bool()>& shouldStop)
{
    if (!thread.joinable()) {
        while (abandonedThreads.load() >= maxAbandonedThreads) {
            if (shouldStop())
                return stopped;
            std::this_thread::sleep_for(pollPeriod);
        }
        shared = std::make_shared<Shared>();
        shared->rx = ownCopy(rx);
        shared->anchored = ownCopy(anchored);
        try {
            thread = std::thread(&Shared::serve, shared);
        } catch (const std::system_error&) {
            // No thread to be had: search here, correct if not stoppable.
            shared.reset();
            const int position = rx.indexIn(text, 0, QRegExp::CaretAtZero);
            *length = rx.matchedLength();
            return position;
        }
    }
    // A copy of its own: the thread's searches keep the line after the
    // caller has let go of it, and share no count with the caller's copies.
    std::unique_lock<std::mutex> guard(shared->lock);
    shared->text = QString(text.constData(), text.size());
    shared->pending = true;
    shared->finished = false;
    shared->wake.notify_one();
    while (!shared->finished) {
        if (shared->done.wait_for(guard, pollPeriod, [&] { return shared->finished; }))
            break;
        // Not under the runner's lock: the poll may take locks of its own.
        guard.unlock();
        const bool stop = shouldStop();
        guard.lock();
        if (stop && !shared->finished) {
            abandon(guard);
            return stopped;
        }
    }
    *length = shared->length;
    return shared->position;
}

void FifRegExpRunner::abandon(std::unique_lock<std::mutex>& guard)
{
    shared->abandoned = true;
    shared->quit = true;
    shared->wake.notify_one();
    // A search by position gives up at its next start: most stops leave no
    // thread behind.
    if (shared->done.wait_for(guard, abandonWait, [&] { return shared->finished; })) {
        guard.unlock();
        thread.join();
    } else {
        shared->detached = true;
        ++abandonedThreads;
        guard.unlock();
        thread.detach();
    }
    shared.reset();
}

} // namespace Orba
} // namespace Gui
