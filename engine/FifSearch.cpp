/*
 * Runs one search: an expression past QRegExp's bounds ends it at once; otherwise each existing
 * folder of the request is walked in turn, and every file, unreadable entry and stop poll goes to
 * one scan pool. The pool reports to the sink in walk order, and finish() waits for it.
 */
#include "FifSearch.h"

#include "FifFolderWalker.h"
#include "FifNameFilter.h"
#include "FifPatternLimits.h"
#include "FifScanPool.h"
#include "FifSearchSink.h"

#include <QDir>
#include <QThread>

namespace Gui {
namespace Orba {

FifSearch::FifSearch(const FifInput& request, FifSearchSink& searchSink, StopPoll shouldStop)
    : input(request)
    , sink(searchSink)
    , stopPoll(std::move(shouldStop))
{
}

int FifSearch::boundedThreadCount(int requested)
{
    // Cores are first clamped to 1..64. With 8 cores, 0 gives 8, 100 gives min(32, 64) = 32, and 3
    // gives 3.
    const int cores = qBound(1, QThread::idealThreadCount(), maxThreadCount);
    if (requested <= 0)
        return cores;
    return qBound(1, requested, qMin(4 * cores, maxThreadCount));
}

QStringList FifSearch::folders(const FifInput& request)
{
    QStringList found;
    for (const QString& folder : request.getFolders()) {
        const QDir dir(folder);
        if (dir.exists())
            found.append(dir.path());
    }
    return found;
}

void FifSearch::run()
{
    // A request nobody checked may still hold an expression past the
    // bounds QRegExp can compile; such a search finds nothing.
    const QRegExp expression = input.getRegExp();
    // An empty text skips the check, so only a non-empty expression is measured.
    if (!input.what.isEmpty() && !FifPatternLimits::check(expression).isEmpty())
        return;
    const QStringList roots = folders(input);
    const FifNameFilter filter(
        input.filter.split(QObject::tr(";"), Qt::SkipEmptyParts, Qt::CaseSensitive));
    FifScanPool pool(stopPoll, expression, threadCount, sink);
    pool.setLinesAsBytes(linesAsBytes);
    for (const QString& root : roots) {
        // Polled before each root, so a stop skips the remaining folders without starting a
        // walker.
        if (pool.shouldStop())
            break;
        // A new walker for each root.
        FifFolderWalker walker(filter, input.includeSubFolders, input.skipIgnored);
        walker.walk(
            root,
            [&pool](const QString& path, const FifFolderWalker::FolderRef& parent,
                    const QByteArray& name) { return pool.add(path, parent, name); },
            [&pool](const QString& path, int error) { return pool.addUnreadable(path, error); },
            [&pool] { return pool.shouldStop(); });
    }
    // Called after a stop too; the pool then waits only until it notices the stop.
    pool.finish();
}

} // namespace Orba
} // namespace Gui
