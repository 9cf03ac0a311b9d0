// Searches a tree of one-line files of several megabytes, each with a match,
// in the application's window on the current platform (offscreen in the
// script), and reports the longest gap between event-loop turns of the GUI
// thread in each phase: the search streaming its hits into the results,
// painting the results, opening each hit in the viewer, and scrolling the
// viewer through the long line.
//
//   fif_longlines_bench [--files N] [--megabytes M] [--tree DIR]
//
// The tree is written to DIR unless it is there already.

#include "FifHitsModel.h"
#include "FifJob.h"
#include "FifManager.h"
#include "FifResultsDockWidget.h"
#include "FileViewer.h"
#include "FindInFilesWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <functional>

using namespace Gui::Orba;

namespace {

// Minified-looking text with "needle" somewhere in the second half.
void writeTree(const QString& root, int files, int megabytes)
{
    if (QDir(root).exists())
        return;
    QDir().mkpath(root);
    quint32 seed = 4711;
    for (int f = 0; f < files; ++f) {
        QByteArray line;
        line.reserve(megabytes << 20);
        while (line.size() < (megabytes << 20)) {
            seed = seed * 1103515245u + 12345u;
            static const char* const pieces[] = {"var a=", "function(b){", "return b}", ";",
                                                 "x.y(z)", ",", "if(c)", "{d:1}", " "};
            line += pieces[(seed >> 16) % 9];
        }
        line.replace(line.size() / 2 + f * 1000, 6, "needle");
        QFile file(root + QStringLiteral("/bundle%1.min.js").arg(f));
        if (!file.open(QIODevice::WriteOnly) || file.write(line + "\n") != line.size() + 1)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    }
}

// CPU time of the calling thread: on a loaded machine the wall-clock gaps
// include time spent waiting for a core, this does not.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Gap
{
    double wallMs = 0;
    double cpuMs = 0;
};

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the event loop, calling `step` every 20 ms until it returns false,
// and notes the longest gap between two ticks of a 5 ms timer, in wall time
// and in the GUI thread's CPU time.
Gap longestGap(QApplication& app, const std::function<bool()>& step)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 lastCpu = threadCpuNs();
    Gap gap;
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        gap.wallMs = qMax(gap.wallMs, (now - last) / 1e6);
        gap.cpuMs = qMax(gap.cpuMs, (cpu - lastCpu) / 1e6);
        last = now;
        lastCpu = cpu;
    };
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        tick();
        if (!step())
            app.quit();
        tick();
    });
    ticker.start();
    driver.start();
    app.exec();
    return gap;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int files = 20;
    int megabytes = 5;
    QTemporaryDir scratch;
    QString root = scratch.path() + QStringLiteral("/tree");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--files"))
            files = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--megabytes"))
            megabytes = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--tree"))
            root = args.at(i + 1);
    }
    writeTree(root, files, megabytes);

    FindInFilesWindow window(root);
    window.resize(1200, 800);
    window.show();
    FifJob* job = FifManager::getInstance(&window)->getJob(0);
    auto* tree = window.getResultsDock(0)->findChild<QTreeView*>();
    FileViewer* viewer = window.getViewer();
    FifInput request;
    request.what = QStringLiteral("needle");
    request.where = root;
    request.matchCase = Qt::CaseInsensitive;
    request.matchType = QRegExp::FixedString;

    // The window's first layout and paint are its own, not the search's.
    int turns = 0;
    const Gap showing = longestGap(app, [&] { return ++turns < 10; });

    QElapsedTimer clock;
    clock.start();
    bool started = false;
    const Gap search = longestGap(app, [&] {
        if (!started)
            started = job->start(request);
        return job->isRunning();
    });
    const double searchSeconds = clock.elapsed() / 1000.0;
    const int hits = job->getHitsModel()->rowCount();

    int repaints = 0;
    int paintedRows = 0;
    const Gap painting = longestGap(app, [&] {
        tree->expandAll();
        // Painted into an image: the offscreen platform paints no window.
        tree->viewport()->grab();
        window.resize(repaints % 2 ? 1200 : 900, 800);  // relays out and repaints the rows
        for (QModelIndex row = tree->indexAt(QPoint(1, 1)); row.isValid() && repaints == 0;
             row = tree->indexBelow(row))
            paintedRows += tree->visualRect(row).intersects(tree->viewport()->rect());
        return ++repaints < 20;
    });

    int opened = 0;
    const Gap opening = longestGap(app, [&] {
        if (opened < hits) {
            window.showHit(job->getHitsModel()->at(opened));
            viewer->viewport()->grab();  // its first paint
        }
        return ++opened < hits;
    });
    const bool selected = viewer->textCursor().selectedText() == QLatin1String("needle");

    QScrollBar* bar = viewer->verticalScrollBar();
    int scrolls = 0;
    const Gap scrolling = longestGap(app, [&] {
        // Down by pages from the hit, then jumps to the end and back to the start.
        if (scrolls < 30)
            bar->setValue(bar->value() + bar->pageStep());
        else
            bar->setValue(scrolls % 2 ? bar->maximum() : 0);
        viewer->viewport()->grab();
        return ++scrolls < 40;
    });

    std::printf("tree: %d files of one %d MB line; hits: %d\n", files, megabytes, hits);
    std::printf("longest event-loop gaps, wall and GUI-thread CPU:\n");
    std::printf("  showing the window: %.1f ms, %.1f ms\n", showing.wallMs, showing.cpuMs);
    std::printf("  searching (%.3f s): %.1f ms, %.1f ms\n", searchSeconds, search.wallMs,
                search.cpuMs);
    std::printf("  painting the results (%d rows in view, 20 times): %.1f ms, %.1f ms\n",
                paintedRows, painting.wallMs, painting.cpuMs);
    std::printf("  opening each hit: %.1f ms, %.1f ms; match selected: %s\n", opening.wallMs,
                opening.cpuMs, selected ? "yes" : "no");
    std::printf("  scrolling the viewer (40 steps): %.1f ms, %.1f ms\n", scrolling.wallMs,
                scrolling.cpuMs);
    std::printf("peak rss: %ld KiB\n", peakRssKiB());
    return hits == files && selected ? 0 : 1;
}
