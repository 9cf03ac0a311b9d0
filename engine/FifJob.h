#pragma once

#include "fif_export.h"
#include "FifHit.h"
#include "FifInput.h"
#include "FifSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QReadWriteLock>
#include <QThread>

#include <atomic>

namespace Gui {
namespace Orba {

class FifHitsModel;
class FifManager;
class FifOutbox;
class MainWindow;

// One search slot of a main window: runs one search at a time on its own
// thread and keeps its request, hits, counters and stop flag.
//
// The counters are shared with the search threads and are only touched
// under `lock`; the stop flag is changed under it too and read without it,
// as the scanning threads poll it often. The hits model is changed in the
// GUI thread only. What the search finds reaches the GUI thread through the
// job's outbox, in walk order, and is all delivered before any receiver of
// finished() other than the job's own runs.
class FIF_EXPORT FifJob : public QThread
{
    Q_OBJECT

public:
    explicit FifJob(FifManager* manager);
    // Stops a running search and waits until its thread has ended, so that
    // the search never outlives the job.
    ~FifJob() override;

    // Empties the model, zeroes the counters, notes the current directory,
    // emits aboutToStart() and starts the search thread. A job whose thread
    // still runs refuses: the call then changes nothing and returns false.
    bool start(const FifInput& request);

    bool shouldStop() const;
    void setShouldStop(bool stop);
    // Whether stop() was called since the last start: the results are then
    // partial. Unlike the stop flag, which the search clears as it ends, this
    // lasts until the next start.
    bool wasStopped() const;
    bool isPaused() const;

    // The threads that scan files in the next search; 0 or less means one
    // per core. The getter gives the number that will be used, bounded by
    // boundedThreadCount(). With 1, files are scanned on the job's thread
    // itself.
    void setThreadCount(int count);
    int getThreadCount() const;
    // The threads a request for `requested` gets (FifSearch::boundedThreadCount).
    static int boundedThreadCount(int requested);
    static constexpr int maxThreadCount = FifSearch::maxThreadCount;

    int getReadFileCount() const;
    int getFileHitCount() const;
    void incrementReadFileCount();
    void incrementFileHitCount();
    // Files and folders inside the searched tree that exist but could not
    // be opened or read whole, each told by unreadable().
    int getUnreadableCount() const;
    void incrementUnreadableCount();
    // The number of rows of the hits model, 0 while there is none.
    int getLineHitCount() const;
    // The counts of the search as the results view shows them at its end:
    // "Found %n line(s) in %n file(s) out of %n file(s)".
    QString getResultText() const;
    // The same text for counts of its own (`fif` counts rows it dropped).
    // Here in full, so that fif, which has no jobs, says it in the same
    // words and translations.
    static QString resultText(int lines, int files, int readFiles)
    {
        // The context is the class's, as tr() would give it.
        return QCoreApplication::translate("Gui::Orba::FifJob", "Found %n line(s)", "", lines)
               + QCoreApplication::translate("Gui::Orba::FifJob", " in %n file(s)", "", files)
               + QCoreApplication::translate("Gui::Orba::FifJob", " out of %n file(s)", "",
                                             readFiles);
    }

    FifInput getInput() const;
    QDir getWorkingDir() const;
    void setWorkingDir(QDir dir);
    // Created on first use, owned by the job.
    FifHitsModel* getHitsModel() const;

    FifManager* getManager() const;
    MainWindow* getMainWindow() const;

signals:
    void aboutToStart();
    void searching(const QString& file);
    // A file or folder inside the searched tree exists but cannot be opened
    // or read (permission, I/O error, a path that cannot be reached), with
    // the system's text for why. Emitted in the GUI thread in walk order;
    // entries that vanished and entries that are neither regular files nor
    // folders are passed over without it.
    void unreadable(const QString& path, const QString& reason);

public slots:
    void appendHit(const Gui::Orba::FifHit& hit);
    void appendHits(const Gui::Orba::FifHitList& hits);
    // Asks the running search to end; does not wait.
    void stop();
    // Holds the delivery of what the search finds: the rows stop growing,
    // and the search threads wait at their next report until resume() (or
    // a stop, which ends the search as promptly as ever). Its end lifts
    // the hold and delivers what was found before it. For the GUI thread.
    void pause();
    void resume();

protected:
    void run() override;

private:
    friend class FifWorker;
    // The worker's events, handed to the outbox on the thread that reports
    // them.
    void postSearching(const QString& file);
    void postHit(const Gui::Orba::FifHit& hit);
    void postHits(const Gui::Orba::FifHitList& hits);
    void postUnreadable(const QString& path, const QString& reason);

    mutable FifHitsModel* hitsModel = nullptr;
    FifOutbox* outbox;
    QDir workingDir;
    FifInput input;
    mutable QReadWriteLock lock;
    int readFileCount = 0;
    int fileHitCount = 0;
    int unreadableCount = 0;
    int threadCount = 0;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> stopAsked{false};
};

} // namespace Orba
} // namespace Gui
