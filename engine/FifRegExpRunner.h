#pragma once

#include <QString>
#include <QtCore5Compat/QRegExp>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace Gui {
namespace Orba {

// Finds the first match of an expression in a line so that a stop request
// is never kept waiting, whatever the expression and the line.
//
// A single QRegExp search cannot be interrupted, and its time grows with the
// square of the line's length times a power of the expression's size
// (alternatives under a repetition are the worst: 7 s on 1,000 characters).
// Each search is therefore weighed before it runs: one whose worst case is
// short runs in the caller's thread as it always did; a longer line is
// searched one start position at a time with a stop poll before each, when
// that bounds the time between polls; everything else runs on a thread of
// the runner's own, which the caller waits for while polling the stop. A
// stop abandons that thread: it holds its own copies of the expression and
// the line, gives up at its next start position, and ends by itself.
class FifRegExpRunner
{
public:
    explicit FifRegExpRunner(const QRegExp& expression);
    ~FifRegExpRunner();
    FifRegExpRunner(const FifRegExpRunner&) = delete;
    FifRegExpRunner& operator=(const FifRegExpRunner&) = delete;

    static constexpr int stopped = -2;
    // The first match as QRegExp::indexIn(text, 0, QRegExp::CaretAtZero)
    // finds it, with its length; -1 for none, `stopped` when `shouldStop`
    // said true first.
    int indexIn(const QString& text, int* length, const std::function<bool()>& shouldStop);

    enum Way { Whole, ByPosition, OnThread };
    // How a line of `size` characters is searched.
    Way wayFor(qsizetype size) const;

    // Lines longer than this are searched one start position at a time
    // wherever the expression allows it, even when their whole search is
    // cheap: the position loop is what keeps very long lines stoppable.
    static constexpr int sliceThreshold = 1024;

private:
    struct Shared;
    // Whether a search from one position or of the whole line may take
    // longer than a stop may wait.
    bool isCheap(double pairs) const;
    int onThread(const QString& text, int* length, const std::function<bool()>& shouldStop);
    // Lets the busy thread go: joined if it gives up soon, else left to end
    // by itself. `guard` holds the shared lock.
    void abandon(std::unique_lock<std::mutex>& guard);

    QRegExp rx;
    // rx anchored at the offset searched from, when that gives the same
    // matches: a regular expression without any '^', which could otherwise
    // mean the start of the line. Invalid otherwise.
    QRegExp anchored;
    // The worst time, in nanoseconds, that a search may spend for each
    // pair of (start position, character) it visits; for a fixed string,
    // whose search is linear, for each character.
    double pairCost = 0;
    bool linear = false;
    // The most characters an attempt from one start may visit: the
    // expression's states when no repetition is without end.
    double runLength = std::numeric_limits<double>::infinity();
    std::shared_ptr<Shared> shared;
    std::thread thread;
};

} // namespace Orba
} // namespace Gui
