#pragma once

#include "fif_export.h"
#include "FifLineMatch.h"

#include <QString>

namespace Gui {
namespace Orba {

// Takes what a search (FifSearch) finds, in walk order and one call at a
// time, on whichever of the search's threads makes it: each call happens
// after the one before, as if on one thread. The search may hold a lock of
// its own during a call: a sink must not call back into it, and should
// return soon, as other threads may wait for it.
class FIF_EXPORT FifSearchSink
{
public:
    virtual ~FifSearchSink();
    // A text file is about to be scanned.
    virtual void fileStarted(const QString& path) = 0;
    // A line of the file last started matched.
    virtual void hitFound(const QString& path, const FifLineMatch& match) = 0;
    virtual void fileEnded(bool hasHit) = 0;
    // A file or folder of the walk could not be opened or read whole
    // (`error`, the system's error number); after the end of a file whose
    // reading failed midway.
    virtual void cannotRead(const QString& path, int error) = 0;
};

} // namespace Orba
} // namespace Gui
