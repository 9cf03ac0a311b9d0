// What skipping the files Git ignores costs a search, timed through a job
// as the application runs it (fif's flags for it are wired separately).
//
//   fif_ignore_bench [--runs N] WORD FOLDER [FILTER]
//
// Searches FOLDER for WORD N times (default 5) each way: with the option
// off, with it on, and, when FILTER is given, off with that filter (e.g.
// "!build", naming what Git ignores there, so that the same files are
// searched). Prints the median seconds and the files read of each.

#include "FifJob.h"
#include "FifManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Gui::Orba;

namespace {

double timeSearch(FifJob* job, const FifInput& request, int* files)
{
    QEventLoop loop;
    const QMetaObject::Connection done =
            QObject::connect(job, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    if (!job->start(request))
        return -1;
    loop.exec();
    job->wait();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QObject::disconnect(done);
    *files = job->getReadFileCount();
    return seconds;
}

void report(FifJob* job, const char* label, const FifInput& request, int runs)
{
    std::vector<double> times;
    int files = 0;
    timeSearch(job, request, &files);  // warms the page cache
    for (int i = 0; i < runs; ++i)
        times.push_back(timeSearch(job, request, &files));
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %.3f s (min %.3f, max %.3f), %d files read\n", label,
                times[times.size() / 2], times.front(), times.back(), files);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    if (args.size() > 1 && args.first() == QLatin1String("--runs")) {
        runs = qMax(1, args.at(1).toInt());
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: fif_ignore_bench [--runs N] WORD FOLDER [FILTER]\n");
        return 2;
    }
    FifManager manager;
    FifJob* job = manager.getJob(0);
    FifInput request;
    request.what = args.at(0);
    request.where = args.at(1);
    report(job, "ignore rules off", request, runs);
    request.skipIgnored = true;
    report(job, "ignore rules on", request, runs);
    if (args.size() > 2) {
        request.skipIgnored = false;
        request.filter = args.at(2);
        const QByteArray label = "off, filter " + args.at(2).toUtf8();
        report(job, label.constData(), request, runs);
    }
    return 0;
}
