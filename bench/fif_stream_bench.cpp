// Streams a search with very many hits into a visible results view on the
// current platform (offscreen in the scripts) and reports how long the GUI
// thread was kept from its event loop at most, the total time and the peak
// memory per hit; then clears the view and reports how long that took and
// the resident memory left, against that before the search.
//
//   fif_stream_bench [--hits N] [--files F] [--tree DIR] [--no-view] [--grouped]
//
// The view shows the hits flat (with no result limit) or, with --grouped,
// grouped by file. The tree (F files of N / F lines, every line a hit of the
// wildcard "*") is written to DIR unless it is there already.

#include "ApplicationBase.h"
#include "FifHitsModel.h"
#include "FifHitsView.h"
#include "FifJob.h"
#include "FifManager.h"
#include "FifSettings.h"
#include "Settings.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

using namespace Gui::Orba;

namespace {

long currentRssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// CPU time of the calling thread: on a loaded machine the wall-clock gaps
// include time spent waiting for a core, this does not.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Writes the tree; returns the number of UTF-16 code units of all lines.
qint64 writeTree(const QString& root, int files, int linesPerFile)
{
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "return", "int",
                                        "const", "QString", "value", "(x)", "{", "}", "=",
                                        "if", "else", "for", "while", "0", "42", "//"};
    quint32 seed = 12345;
    qint64 chars = 0;
    const bool exists = QDir(root).exists();
    for (int f = 0; f < files; ++f) {
        const QString dir = root + QStringLiteral("/d%1").arg(f / 100);
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/f%1.txt").arg(f));
        const bool write = !exists && file.open(QIODevice::WriteOnly);
        QByteArray bytes;
        for (int l = 0; l < linesPerFile; ++l) {
            QByteArray line("    ");
            const int count = 4 + int((seed >> 7) % 9);
            for (int w = 0; w < count; ++w) {
                seed = seed * 1103515245u + 12345u;
                line += words[(seed >> 16) % 20];
                line += ' ';
            }
            chars += line.size();
            bytes += line;
            bytes += '\n';
        }
        if (write)
            file.write(bytes);
    }
    return chars;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplicationBase app(argc, argv);
    // A store in memory, with no result limit: every hit is streamed.
    Settings settings;
    settings.setValue(FifSettings().getResultLimitKeyPath(), 0);
    app.setSettings(&settings);
    int hits = 1000000;
    int files = 1000;
    bool withView = true;
    bool grouped = false;
    QString tree = QDir::tempPath() + QStringLiteral("/fif-stream-tree");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--hits") && i + 1 < args.size())
            hits = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--files") && i + 1 < args.size())
            files = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--tree") && i + 1 < args.size())
            tree = args.at(++i);
        else if (args.at(i) == QLatin1String("--no-view"))
            withView = false;
        else if (args.at(i) == QLatin1String("--grouped"))
            grouped = true;
    }
    const qint64 textChars = writeTree(tree, files, hits / files);

    FifManager manager;
    FifJob* job = manager.getJob(0);
    FifHitsView* view = nullptr;
    if (withView) {
        view = new FifHitsView(job, nullptr);
        view->setGroupedByFile(grouped);
        view->resize(1000, 700);
        view->show();
    }
    job->getHitsModel();
    app.processEvents();

    FifInput request;
    request.what = QStringLiteral("*");
    request.matchType = QRegExp::Wildcard;
    request.where = tree;

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    qint64 longestGapAt = 0;
    qint64 lastCpu = 0;
    qint64 longestCpuGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (now - last > longestGap) {
            longestGap = now - last;
            longestGapAt = now;
        }
        longestCpuGap = qMax(longestCpuGap, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    qint64 total = 0;
    qint64 guiCpu = 0;
    qint64 cpuAtStart = 0;
    QObject::connect(job, &QThread::finished, &app, [&] {
        // Let the view catch up with the last rows before the clock stops.
        QTimer::singleShot(0, &app, [&] {
            total = clock.nsecsElapsed();
            ticker.stop();
            guiCpu = threadCpuNs() - cpuAtStart;
            app.quit();
        });
    });

    const long baseRss = currentRssKiB();
    clock.start();
    lastCpu = threadCpuNs();
    cpuAtStart = lastCpu;
    ticker.start();
    job->start(request);
    app.exec();

    const long peak = peakRssKiB();
    const int rows = job->getLineHitCount();
    const long endRss = currentRssKiB();
    QElapsedTimer clearClock;
    clearClock.start();
    if (view)
        view->findChild<QAction*>(QStringLiteral("clear-fifresults"))->trigger();
    else
        job->getHitsModel()->removeRows(0, rows);
    const qint64 clearNs = clearClock.nsecsElapsed();
    // The rows' memory goes back a slice at a time between event-loop turns,
    // then in one piece: five seconds of event loop, timing the longest turn
    // and noting when the resident memory last fell.
    long clearedRss = currentRssKiB();
    qint64 longestTurn = 0;
    qint64 longestTurnCpu = 0;
    qint64 lastFall = clearNs;
    while (clearClock.elapsed() < 5000) {
        QElapsedTimer turn;
        turn.start();
        const qint64 turnCpu = threadCpuNs();
        app.processEvents();
        longestTurn = qMax(longestTurn, turn.nsecsElapsed());
        longestTurnCpu = qMax(longestTurnCpu, threadCpuNs() - turnCpu);
        QThread::msleep(1);
        const long now = currentRssKiB();
        if (now < clearedRss)
            lastFall = clearClock.nsecsElapsed();
        clearedRss = qMin(clearedRss, now);
    }
    const qint64 releaseNs = lastFall - clearNs;
    const double perHit = rows ? (peak - baseRss) * 1024.0 / rows : 0;
    const double perHitBeyondText = rows ? ((peak - baseRss) * 1024.0 - 2.0 * textChars) / rows : 0;
    std::printf("view: %s\n", withView ? (grouped ? "FifHitsView, grouped by file" : "FifHitsView, flat")
                                       : "none");
    std::printf("hits: %d in %d files\n", rows, job->getReadFileCount());
    std::printf("total: %.3f s\n", total / 1e9);
    std::printf("GUI thread CPU: %.3f s\n", guiCpu / 1e9);
    std::printf("longest event-loop gap: %.1f ms wall (ending at %.3f s), %.1f ms GUI-thread CPU\n",
                longestGap / 1e6, longestGapAt / 1e9, longestCpuGap / 1e6);
    std::printf("peak rss: %ld KiB, before search %ld KiB\n", peak, baseRss);
    std::printf("bytes per hit: %.0f, beyond the line text (UTF-16): %.0f\n", perHit,
                perHitBeyondText);
    std::printf("clear: %.1f ms, then the memory given back within %.0f ms (longest event-loop turn "
                "%.1f ms wall, %.1f ms GUI-thread CPU)\n",
                clearNs / 1e6, releaseNs / 1e6, longestTurn / 1e6, longestTurnCpu / 1e6);
    std::printf("rss at the end %ld KiB, after clear %ld KiB = %.2f x before the search\n", endRss,
                clearedRss, baseRss ? double(clearedRss) / baseRss : 0.0);
    delete view;
    app.setSettings(nullptr);
    return rows == hits ? 0 : 1;
}
