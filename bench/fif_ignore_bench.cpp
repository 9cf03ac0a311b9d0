// What skipping the files Git ignores costs a search, timed through a job
// as the application runs it (fif's flags for it are wired separately).
//
//   fif_ignore_bench [--runs N] WORD FOLDER [FILTER]
//
// Searches FOLDER for WORD with the option off, with it on, and, when
// FILTER is given, off with that filter (e.g. "!build;!.git", naming what
// Git ignores there, so that the same files are searched). The ways take
// turns, N rounds (default 11) after a warm-up, so that they share the
// machine's load alike. Prints per way the median and least wall time, the
// median CPU time of the process (all its threads) and the files read; then
// the least CPU time of the walk alone (listing the files, reading none)
// with the option off and on.

#include "FifFolderWalker.h"
#include "FifJob.h"
#include "FifManager.h"
#include "FifNameFilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <time.h>

using namespace Gui::Orba;

namespace {

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Way
{
    const char* label;
    FifInput request;
    std::vector<double> wall, cpu;
    int files = 0;
};

void timeSearch(FifJob* job, Way& way)
{
    QEventLoop loop;
    const QMetaObject::Connection done =
            QObject::connect(job, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    timer.start();
    if (!job->start(way.request))
        return;
    loop.exec();
    job->wait();
    way.wall.push_back(timer.nsecsElapsed() / 1e9);
    way.cpu.push_back(cpuSeconds() - cpu);
    QObject::disconnect(done);
    way.files = job->getReadFileCount();
}

// CPU time of the calling thread: what the walk costs, less disturbed by
// the machine's other work than wall time.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double leastWalk(const QString& folder, bool skipIgnored, int runs)
{
    const FifNameFilter filter({});
    const FifFolderWalker walker(filter, true, skipIgnored);
    double least = 1e9;
    for (int i = 0; i < runs; ++i) {
        const double start = threadSeconds();
        walker.walk(
            folder,
            [](const QString&, const FifFolderWalker::FolderRef&, const QByteArray&) { return true; },
            [](const QString&, int) { return true; }, [] { return false; });
        least = std::min(least, threadSeconds() - start);
    }
    return least;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 11;
    if (args.size() > 1 && args.first() == QLatin1String("--runs")) {
        runs = qMax(1, args.at(1).toInt());
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: fif_ignore_bench [--runs N] WORD FOLDER [FILTER]\n");
        return 2;
    }
    FifInput request;
    request.what = args.at(0);
    request.where = args.at(1);
    std::vector<Way> ways{{"ignore rules off", request, {}, {}}};
    request.skipIgnored = true;
    ways.push_back({"ignore rules on", request, {}, {}});
    const QByteArray filtered = "off, filter " + args.value(2).toUtf8();
    if (args.size() > 2) {
        request.skipIgnored = false;
        request.filter = args.at(2);
        ways.push_back({filtered.constData(), request, {}, {}});
    }
    FifManager manager;
    FifJob* job = manager.getJob(0);
    for (int round = 0; round <= runs; ++round) {
        for (Way& way : ways) {
            timeSearch(job, way);
            if (round == 0) {  // the warm-up, which fills the page cache
                way.wall.clear();
                way.cpu.clear();
            }
        }
    }
    for (const Way& way : ways)
        std::printf("%-26s wall median %.3f s, least %.3f s; CPU median %.3f s; %d files read\n",
                    way.label, median(way.wall), *std::min_element(way.wall.begin(), way.wall.end()),
                    median(way.cpu), way.files);
    double off = 1e9, on = 1e9;
    for (int round = 0; round < runs; ++round) {
        off = std::min(off, leastWalk(args.at(1), false, 5));
        on = std::min(on, leastWalk(args.at(1), true, 5));
    }
    std::printf("walk alone, least CPU: off %.4f s, on %.4f s; the difference is %.1f %% of the "
                "search's median CPU time with the option off\n",
                off, on, 100 * (on - off) / median(ways.front().cpu));
    return 0;
}
