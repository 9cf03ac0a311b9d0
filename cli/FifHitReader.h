#pragma once

#include "FifLineSource.h"
#include "FifSearchSink.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace Gui {
namespace Orba {

class FifOutputStream;
class FifResultWriter;

// Takes a plain search's reports (FifSearch) as they come, in walk order,
// and hands them to the writer file by file. Where the output needs more
// than the hits tell (context lines, byte offsets, the lines' own bytes),
// the file is read again alongside its hits, with the search's own reading
// of lines. Its calls come on the search's threads, one at a time; the
// search's stop poll is shouldStop().
class FifHitReader : public FifSearchSink
{
public:
    struct Settings
    {
        bool readLines = false;     // read each file with hits again
        bool fileSizes = false;     // the size of every file searched (JSON)
        bool skipOwnOutput = false; // pass over the file standard output writes to
        int maxDepth = -1;          // levels below the folder; -1: all
        bool relativeToCurrent = false; // "./name" shows as "name"
    };

    FifHitReader(FifResultWriter& writer, FifOutputStream& output, const Settings& settings);

    // The folder of the next run, as the request names it.
    void setFolder(const QString& folder);
    // Called with a path and the reason it was passed over.
    std::function<void(const QString&, const QString&)> reportProblem;
    // Whether the search is to end: the writer has what it wants, writing
    // failed, or a pipe's reader went away. Any thread may ask.
    bool shouldStop();
    // After the search: the last file's end, and what waits is written.
    void finish();

    void fileStarted(const QString& path) override;
    void hitFound(const QString& path, const FifLineMatch& match) override;
    void fileEnded(bool hasHit) override;
    void cannotRead(const QString& path, int error) override;

private:
    void takeHit(const FifLineMatch& hit);
    void endFile();
    // Writes what waits once there is much of it, or it has waited long.
    void flushSoon(bool fileEnd);
    QString shownName(const QString& path) const;
    // Whether a path the walk gave lies within --max-depth of the folder.
    bool isWithinDepth(const QString& path) const;

    FifResultWriter& writer;
    FifOutputStream& output;
    const Settings settings;
    QString folderPrefix;
    std::atomic<bool> stopping{false};
    std::atomic<qint64> readerChecked{0};  // ms of `clock` at the last look at a pipe's reader
    std::atomic<unsigned> polls{0};
    QElapsedTimer clock;                   // since the start; its start is not changed later
    qint64 flushed = 0;                    // ms of `clock` at the last write
    int hitsSinceClock = 0;
    // The file under way.
    QString path;
    bool active = false;
    bool included = false; // within the depth, not the output itself
    bool wanted = false;   // the writer takes more of its lines
    bool reopened = false; // read again, or tried to
    std::unique_ptr<FifLineSource> lines;
    FifLine scratch; // a hit's line, its memory kept from hit to hit
    FifFileDecoder utf8; // a hit's bytes as text, where the writer needs it
};

} // namespace Orba
} // namespace Gui
