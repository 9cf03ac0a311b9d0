#pragma once

#include "fif_export.h"
#include "FifInput.h"

#include <QStringList>

#include <functional>

namespace Gui {
namespace Orba {

class FifSearchSink;

// A search as such: walks the folders of a request and scans their text
// files, on the calling thread and a pool of its own, and hands every file
// and hit to a sink in walk order. It knows nothing of jobs, models or the
// GUI thread; FifJob (through FifWorker) and `fif` each drive one.
class FIF_EXPORT FifSearch
{
public:
    // Polled often, from every thread of the search: true ends it. It must
    // be cheap and safe to call from any thread.
    using StopPoll = std::function<bool()>;

    FifSearch(const FifInput& request, FifSearchSink& sink, StopPoll shouldStop = StopPoll());

    // The threads that scan files; with 1 (the default) the calling thread
    // scans them as it walks. Bounded by boundedThreadCount().
    void setThreadCount(int count) { threadCount = count; }

    // The threads a request for `requested` gets: 1 to four per core, at
    // most 64; 0 or less means one per core (at most 64). More would only
    // cost memory and switching: each thread holds a scanner and its files.
    static int boundedThreadCount(int requested);
    static constexpr int maxThreadCount = 64;

    // Whether hits of UTF-8 lines carry the line's bytes rather than its
    // text, column and offsets (FifLineMatch::isBytes): cheaper, for a sink
    // that writes lines out and needs only their numbers. Off by default.
    void setLinesAsBytes(bool bytes) { linesAsBytes = bytes; }

    // Searches and returns once every file has been reported, or soon after
    // a stop. After a stop the sink has been given a prefix of what the
    // whole search gives. An expression past the bounds QRegExp can compile
    // searches nothing.
    void run();

    // The folders a request names that exist, in its order.
    static QStringList folders(const FifInput& request);

private:
    const FifInput input;
    FifSearchSink& sink;
    const StopPoll stopPoll;
    int threadCount = 1;
    bool linesAsBytes = false;
};

} // namespace Orba
} // namespace Gui
