#pragma once

#include "FifHit.h"
#include "FifInput.h"
#include "FifSearchSink.h"

#include <QObject>

class QFileInfo;

namespace Gui {
namespace Orba {

class FifJob;

// Runs a job's request as a plain search (FifSearch), on the job's thread
// for one run, and turns what it finds into the job's events: it raises the
// job's counters through its locked operations and emits the signals that
// carry the search's events, in walk order, to the job's outbox, batching
// the hits.
class FifWorker : public QObject, private FifSearchSink
{
    Q_OBJECT

public:
    explicit FifWorker(FifJob* job);
    // Clears the job's stop flag, so that a stopped job can start again.
    ~FifWorker() override;

    void searchFolders();

    // A readable file whose first 20 lines hold no control character other
    // than white space.
    static bool isTextFile(const QFileInfo& info);

signals:
    void searching(const QString& file);
    void found(const Gui::Orba::FifHit& hit);
    void found(const Gui::Orba::FifHitList& hits);
    // A file or folder inside the tree that exists but cannot be read.
    void unreadable(const QString& path, const QString& reason);

private:
    // The search's reports, in walk order.
    void fileStarted(const QString& path) override;
    void hitFound(const QString& path, const FifLineMatch& match) override;
    void fileEnded(bool hasHit) override;
    void cannotRead(const QString& path, int error) override;
    void sendBatch();

    FifJob* job;
    FifInput input;
    // Hits of the file being reported that wait to go as one batch.
    FifHitList batch;
};

} // namespace Orba
} // namespace Gui
