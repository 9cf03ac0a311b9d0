// How long a stop takes while QRegExp works on lines that it needs long
// for: patterns quadratic in the line's length on one long line, and
// alternatives under a repetition, whose time also grows with their number,
// on many lines of about 1,000 characters and on one long line (also after a
// "^", which leaves one search per line). No line is ASCII, so that QRegExp
// decides them.
//
//   fif_stop_bench [--length N]
//
// For each case a file is written to a temporary folder and searched; 200 ms
// after the file is opened a stop is asked for. Prints how long the search
// went on after the stop, or how long it took when it ended by itself first.
// N is the length of the long lines (default 200,000).

#include "FifJob.h"
#include "FifManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Gui::Orba;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int length = args.size() == 3 && args.at(1) == QLatin1String("--length") ? args.at(2).toInt() : 200000;
    // Each line starts with a letter beyond ASCII: QRegExp, not PCRE2, decides it.
    const QByteArray as = "\xc3\xa9 " + QByteArray(qMax(length, 1), 'a');
    const QByteArray accented = "\xc3\xa9 b " + QByteArray(1015, 'a') + "b\n";
    const QByteArray alternatives12 = "(" + QByteArray("a|").repeated(11) + "a)*b[0-9]";
    const QByteArray alternatives24 = "(" + QByteArray("a|").repeated(23) + "a)*b[0-9]";
    const struct { QByteArray pattern; QByteArray text; } cases[] = {
        {"(a*)*[bc]", as + '\n'}, {"(a|aa)*b", as + "cb\n"}, {".*[xy]", as + '\n'},
        {alternatives12, accented.repeated(100)}, {alternatives24, accented.repeated(100)},
        {alternatives12, as + "b\n"}, {"^. " + alternatives12, as + "b\n"}};

    FifManager manager;
    FifJob* job = manager.getJob(0);
    for (const auto& c : cases) {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("line.txt")));
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(c.text) != c.text.size())
            return 1;
        file.close();
        FifInput request;
        request.what = QString::fromLatin1(c.pattern);
        const QString shape = QStringLiteral("%1 line(s) of %2 chars")
                                  .arg(c.text.count('\n'))
                                  .arg(c.text.indexOf('\n'));
        request.where = dir.path();
        request.matchType = QRegExp::RegExp2;

        QEventLoop loop;
        QElapsedTimer total, sinceStop;
        QObject::connect(job, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QObject::connect(job, &FifJob::searching, &loop, [&] {
            QTimer::singleShot(200, &loop, [&] {
                sinceStop.start();
                job->stop();
            });
        });
        total.start();
        if (!job->start(request))
            return 1;
        loop.exec();
        if (sinceStop.isValid())
            std::printf("%s, %s: stop took %lld ms\n", c.pattern.constData(), qPrintable(shape), sinceStop.elapsed());
        else
            std::printf("%s, %s: ended by itself after %lld ms\n", c.pattern.constData(), qPrintable(shape), total.elapsed());
        job->wait();
    }
    return 0;
}
