#pragma once

#include "FifLineSource.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Gui {
namespace Orba {

class FifHit;
class FifJob;
class FifOutputStream;
class FifResultWriter;

// Takes a job's search as it goes: the files it scans (the job's
// searching()) and their hits (the rows of its model, inserted in walk
// order), and hands them to the writer file by file. Where the output
// needs more than the hits tell (context lines, byte offsets, the lines'
// own bytes), the file is read again alongside its hits, with the search's
// own reading of lines. Rows written are dropped from the model, so that
// memory stays bounded however many hits a search finds.
class FifHitReader : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        bool readLines = false;     // read each file with hits again
        bool fileSizes = false;     // the size of every file searched (JSON)
        bool skipOwnOutput = false; // pass over the file standard output writes to
        int maxDepth = -1;          // levels below the folder; -1: all
        bool relativeToCurrent = false; // "./name" shows as "name"
    };
    // The worker sends its hits in batches that grow with the rows the
    // model holds, up to 101 rows from 50 on: that many written rows stay.
    static constexpr int keptRows = 50;

    FifHitReader(FifJob* job, FifResultWriter& writer, FifOutputStream& output,
                 const Settings& settings, QObject* parent = nullptr);

    // The folder of the next run, as the request names it.
    void setFolder(const QString& folder);
    // Called with a path and the reason it was passed over.
    std::function<void(const QString&, const QString&)> reportProblem;
    // The rows written and then removed from the model.
    int getDroppedRows() const { return droppedRows; }

private:
    void fileStarted(const QString& path);
    void readRows();
    void takeHit(const FifHit& hit);
    void endFile();
    void dropWrittenRows();
    QString shownName(const QString& path) const;
    // Whether a path the walk gave lies within --max-depth of the folder.
    bool isWithinDepth(const QString& path) const;

    FifJob* job;
    FifResultWriter& writer;
    FifOutputStream& output;
    const Settings settings;
    QString folderPrefix;
    int nextRow = 0;
    int droppedRows = 0;
    bool dropPending = false;
    // The file under way.
    QString path;
    bool active = false;
    bool included = false; // within the depth, not the output itself
    bool wanted = false;   // the writer takes more of its lines
    bool reopened = false; // read again, or tried to
    std::unique_ptr<FifLineSource> lines;
    FifLine scratch; // a hit's line, its memory kept from hit to hit
};

} // namespace Orba
} // namespace Gui
