// Whole searches over real trees, compared with a plain reading of every file
// (walk order, hits, offsets and counters at once); how hits reach the model;
// stopping and restarting; jobs, managers and windows coming and going.

#include "FifFolderWalker.h"
#include "FifManager.h"
#include "FifNameFilter.h"
#include "FifScanPool.h"
#include "FifSettings.h"
#include "FifReference.h"
#include "FifTest.h"
#include "FifSearch.h"
#include "FifWorker.h"
#include "MainWindow.h"

#include <QStringEncoder>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Gui::Orba;

namespace {

// The files a search reads, by the rules of QDir's listing: depth-first in
// listing order, links and all but regular files passed over, file patterns
// without case; patterns after "!" leave out files and folders.
void walk(const QString& folder, const FifInput& in, QStringList* files)
{
    QStringList patterns, exclusions;
    for (const QString& pattern : in.filter.split(';', Qt::SkipEmptyParts))
        (pattern.startsWith('!') ? exclusions : patterns) << pattern.mid(pattern.startsWith('!') ? 1 : 0);
    QDir dir(folder, QString(), QDir::NoSort, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot);
    dir.setNameFilters(patterns);
    for (const QFileInfo& entry : dir.entryInfoList()) {
        if (!exclusions.isEmpty() && QDir::match(exclusions, entry.fileName()))
            continue;
        if (entry.isFile())
            files->append(entry.filePath());
        else if (in.includeSubFolders)
            walk(entry.filePath(), in, files);
    }
}

QString hitLine(const QString& file, int line, const QString& text, int offset, int rawOffset)
{
    return QStringLiteral("%1 (%2): %3 @%4/%5|%3").arg(QDir::toNativeSeparators(file), QString::number(line), text,
                                                       QString::number(offset), QString::number(rawOffset));
}

// "searching <file>" for every text file, then one line per hit as shown.
QStringList expected(const FifInput& in)
{
    QStringList files, events;
    for (const QString& where : in.where.split(';'))
        walk(where, in, &files);
    for (const QString& path : qAsConst(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !FifReference::isText(file.read(1 << 20)) || !file.seek(0))
            continue;
        events << "searching " + path;
        for (const FifReference::Match& m : FifReference::matches(file.readAll(), in.getRegExp()))
            events << hitLine(path, m.line, m.text, m.offset, m.rawOffset);
    }
    return events;
}

// Names, times, sizes and (when small) bytes of all below `root`.
QStringList snapshot(const QString& root)
{
    QStringList state;
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        const bool small = it.fileInfo().isFile() && file.size() < 65536 && file.open(QIODevice::ReadOnly);
        state << file.fileName() + it.fileInfo().lastModified().toString(Qt::ISODateWithMs)
                     + QString::number(file.size()) + (small ? file.readAll().toHex() : QByteArray());
    }
    return state;
}

// Notes what the GUI thread learns of a job's search, as expected() has it;
// batches start at 10 rows and hold one file's hits.
void record(FifJob* job, QStringList* events, QSet<QString>* hitFiles)
{
    FifHitsModel* model = job->getHitsModel();
    QObject::connect(job, &FifJob::searching, model, [=](const QString& file) { *events << "searching " + file; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [=](const QModelIndex&, int first, int last) {
        QVERIFY2(first == last || first >= 10, "singles while the model has fewer than 10 rows");
        for (int row = first; row <= last; ++row) {
            const FifHit hit = model->index(row).data(Qt::UserRole).value<FifHit>();
            QCOMPARE(hit.file, model->index(first).data(Qt::UserRole).value<FifHit>().file);
            *hitFiles << hit.file;
            *events << model->index(row).data().toString() + QStringLiteral(" @%1/%2|").arg(hit.offset)
                               .arg(hit.rawOffset) + model->index(row).data(Qt::ToolTipRole).toString();
        }
    });
}

struct PoolRecorder : FifScanPool::Receiver {  // what a pool or a plain search reports, as expected() has it
    QStringList events;
    int hitFiles = 0, hits = 0, stopAt = INT_MAX;  // a stop once `stopAt` hits or `stuck` came
    QString stuck;
    std::atomic<bool> stop{false};
    bool bytes = false;  // hits of lines as bytes: checked against the file's own, offsets left out
    void fileStarted(const QString& path) override
    {
        events << "searching " + path;
        stop = stop || hits >= stopAt || events.last() == stuck;
    }
    void hitFound(const QString& file, const FifLineMatch& m) override
    {
        QString text = m.text;
        if (m.isBytes) {
            QFile f(file);
            const QList<QByteArray> lines = f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
            const QByteArray own = lines.value(m.line - 1) + (m.line < lines.size() ? "\n" : "");
            text = QString::fromUtf8(own.endsWith("\r\n") ? own.chopped(2) : own.endsWith('\n') ? own.chopped(1) : own);
            if (m.bytes.toByteArray() + (m.crlf ? "\r\n" : m.line < lines.size() ? "\n" : "") != own || !bytes)
                text = "not the file's bytes: " + m.bytes.toByteArray();
        }
        events << (bytes ? hitLine(file, m.line, text, 0, 0) : hitLine(file, m.line, text, m.offset, m.rawOffset));
        stop = stop || ++hits >= stopAt;
    }
    void fileEnded(bool hasHit) override { hitFiles += hasHit; }
    void cannotRead(const QString& path, int) override { events << "unreadable " + path; }
};

} // namespace

class tst_FifSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir tree;
    QString root, ref, big, slow;
    QStringList before;

private slots:
    void initTestCase()
    {
        root = QFileInfo(tree.path()).canonicalFilePath();
        ref = root + "/ref", big = root + "/big", slow = root + "/slow";
        const char* const samples[] = {"needle", "Needle here", "needles", "  a needle, a NEEDLE", "noodle",
                                       "x", "", "na\xC3\xAFve needle", "100%1 needle%2", "\tneedle\t"};
        const QStringList names{"a.txt", "B.TXT", "c.C", "d.dat", ".hidden.txt", "-rf.txt", "--help.txt", "-",
                                " leading blank.txt", "trailing blank .txt", "new\nline.txt", "a%2b.txt"};
        const QStringList folders{"", "sub/", "sub/deeper/", ".hid/", "other/"};
        quint32 seed = 7;
        auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 16) % n); };
        for (int i = 0; i < 40; ++i) {
            QByteArray bytes;
            for (int line = next(30); line > 0; --line)
                bytes += samples[next(10)] + QByteArray(next(3) ? "\n" : "\r\n");
            QVERIFY(FifTest::write(ref, folders[i % 5] + names[i % 12], bytes + (next(4) ? "" : "needle")));
        }
        QVERIFY(FifTest::write(ref, "many.txt", QByteArray("needle\n").repeated(300)));
        for (int at : {20, 21}) {  // a control character counts in the first 20 lines only
            const QString text = QStringLiteral("needle\n").repeated(25).insert(7 * at - 1, QChar(1));  // on line `at`
            QStringEncoder utf16(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
            QVERIFY(FifTest::write(ref, QStringLiteral("enc/u16-%1.txt").arg(at), utf16.encode(text)));
        }
        // Hostile: deep nesting, links and their loops, a FIFO, a socket, sparse files.
        QVERIFY(FifTest::write(ref, QString("n/").repeated(300) + "deep.txt", "x\nthe needle\n"));
        QVERIFY(FifTest::write(root, "beyond/secret.txt", "needle\n"));
        const QByteArray native = QFile::encodeName(ref);  // names that are not UTF-8: a file, a folder
        QVERIFY(::mkdir(native + "/odd\xfe", 0700) == 0);
        for (const QByteArray& name : {native + "/bad\xff.txt", native + "/odd\xfe/x.txt"}) {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0 && ::write(fd, "needle\n", 7) == 7 && ::close(fd) == 0);
        }
        for (const auto& [target, link] : {std::pair<QString, QString>(ref, "sub/link-up"), {"..", "sub/link-parent"},
                                           {ref + "/link-x", "link-y"}, {ref + "/link-y", "link-x"},
                                           {ref + "/link-self.txt", "link-self.txt"}, {root + "/outside", "link-out"},
                                           {root + "/outside/secret.txt", "link-secret.txt"}, {ref + "/a.txt", "link-a.txt"}})
            QVERIFY(QFile::link(target, ref + '/' + link));
        QCOMPARE(::mkfifo(QFile::encodeName(ref + "/pipe.txt").constData(), 0600), 0);
        sockaddr_un address = {AF_UNIX, {}};
        qstrncpy(address.sun_path, QFile::encodeName(ref + "/socket.txt").constData(), sizeof address.sun_path);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);  // its file stays after close()
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && !::close(listener));
        QVERIFY(FifTest::write(ref, "sparse.txt", "needle\n") && QFile(ref + "/sparse.txt").resize(qint64(2) << 30));
        // Long searches: many hits, and a pattern that needs minutes for one line.
        for (int i = 0; i < 6; ++i)
            QVERIFY(FifTest::write(big, QStringLiteral("d%1/f.txt").arg(i), QByteArray("x\n").repeated(300)));
        QVERIFY(FifTest::write(slow, "line.txt", QByteArray(200000, 'a') + "cb\n"));
        for (const char* path : {"src/a.txt", "include/b.txt", "current directory/c.txt", "home/d.txt"})
            QVERIFY(FifTest::write(root, path, "needle\n"));  // for the folder names of a request
        qputenv("HOME", QFile::encodeName(root + "/home"));
        before = snapshot(ref);
    }

    void cleanupTestCase() { QCOMPARE(snapshot(ref), before); }  // nothing searched was written

    void reference_data()
    {
        using FifTest::request;
        QTest::addColumn<FifInput>("in");
        QTest::addColumn<int>("threads");
        QTest::newRow("literal, 1 thread") << request("needle", ref) << 1;
        QTest::newRow("literal, 3 threads") << request("needle", ref) << 3;
        QTest::newRow("literal, case, word") << request("Needle", ref, QRegExp::FixedString, true, true) << 2;
        QTest::newRow("wildcard, word") << request("ne?d*e", ref, QRegExp::Wildcard, false, true) << 3;
        QTest::newRow("regexp, case") << request("^\\s*n[a-z]+dle|%1", ref, QRegExp::RegExp2, true) << 2;
        QTest::newRow("every line, two folders") << request("*", ref + "/sub;" + ref + "/enc", QRegExp::Wildcard) << 3;
        FifInput in = request("needle", ref);
        in.filter = "*.TXT;*.c;-*";
        in.includeSubFolders = false;
        QTest::newRow("patterns, no subfolders") << in << 1;
        in.filter.clear();
        QTest::newRow("no patterns, no subfolders") << in << 3;
        in.includeSubFolders = true;
        in.filter = "!SUB;*.txt;!.h*;!-*;*.C;!N";
        QTest::newRow("exclusions") << in << 3;
        in.filter = "!n;!*.TXT;!sub;!.hid";
        QTest::newRow("exclusions only") << in << 2;
        in.where = ref + "/sub", in.filter = "!sub;!deeper";
        QTest::newRow("excluded folder named") << in << 2;
    }

    // What the GUI thread learns, in its order, is what a plain reading of
    // the tree gives, whatever the number of threads.
    void reference()
    {
        QFETCH(FifInput, in);
        FifManager manager;
        FifJob* job = manager.getJob(0);
        QFETCH(int, threads);
        job->setThreadCount(threads);
        QCOMPARE(job->getThreadCount(), threads);
        FifHitsModel* model = job->getHitsModel();
        FifTest::watch(model);
        QStringList events;
        QSet<QString> hitFiles;
        record(job, &events, &hitFiles);
        QVERIFY(FifTest::run(job, in));
        const QStringList want = expected(in);
        QCOMPARE(events, want);
        const int files = want.filter(QRegularExpression("^searching /")).size();
        QVERIFY(job->getReadFileCount() == files && job->getFileHitCount() == hitFiles.size()
                && job->getLineHitCount() == want.size() - files);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(),
                 want.size() > files ? in.toString() : QStringLiteral("No Search Results"));
        // The tree does its part: no link read, no name that is not UTF-8; the
        // deep file and the text test's 20 lines through the worker; folders
        // left out by name not entered, unless named by the request.
        QVERIFY(events.filter(QRegularExpression("link|secret|\\x{FFFD}")).isEmpty());
        if (in.what == "needle" && in.filter == "*")
            QVERIFY(events.filter("deep.txt (2)").size() == 1 && events.contains("searching " + ref + "/enc/u16-21.txt")
                    && !events.contains("searching " + ref + "/enc/u16-20.txt") && want.size() - files > 300);
        if (in.filter.contains('!'))
            QVERIFY(files > 3 && events.filter(QRegularExpression(in.where == ref ? "/sub/|/n/|/\\.hid" : "/deeper/")).isEmpty());
        PoolRecorder plain;  // the plain search, without a job, reports the same
        FifSearch search(in, plain);
        search.setThreadCount(threads);
        search.run();
        QCOMPARE(plain.events.filter(QRegularExpression("^(?!unreadable )")), want);
        QCOMPARE(plain.hitFiles, hitFiles.size());
        PoolRecorder lines;  // and, asked for lines as bytes, the same lines but for their offsets
        lines.bytes = true;
        FifSearch bytes(in, lines);
        bytes.setThreadCount(threads);
        bytes.setLinesAsBytes(true);
        bytes.run();
        QCOMPARE(lines.events.filter(QRegularExpression("^(?!unreadable )")),
                 QStringList(want).replaceInStrings(QRegularExpression(" @\\d+/\\d+\\|"), " @0/0|"));
    }

    // Tiny bounds keep the scanning threads waiting at every turn, for room
    // and for the head; what they report stays in walk order.
    void poolOrder()
    {
        PoolRecorder recorder;
        const FifInput in = FifTest::request("needle", ref);
        QStringList files;
        walk(ref, in, &files);
        {
            FifScanPool pool(nullptr, in.getRegExp(), 4, recorder, FifScanPool::Limits{1, 2, 64});
            QVERIFY(pool.addUnreadable("first", EIO));  // unreadable entries keep their place too
            for (const QString& file : qAsConst(files))
                QVERIFY(pool.add(file));
            QVERIFY(pool.addUnreadable("last", EIO));
            pool.finish();
        }
        const QStringList want = expected(in);
        QCOMPARE(recorder.events, QStringList{"unreadable first"} + want + QStringList{"unreadable last"});
        QSet<QString> hitFiles;
        for (const QString& line : want.filter(QRegularExpression("^/")))
            hitFiles << line.section(" (", 0, 0);
        QCOMPARE(recorder.hitFiles, hitFiles.size());
    }

    // Stopped anywhere, a search on several threads has delivered a prefix
    // of what the whole search does, with the counters of that prefix. The
    // search ends in a file where it would take minutes, so the stop cuts.
    void stopPrefix_data()
    {
        QTest::addColumn<int>("rows");
        for (int rows : {0, 1, 9, 10, 150, INT_MAX})
            QTest::addRow("after %d rows", rows) << rows;
    }

    void stopPrefix()
    {
        QFETCH(int, rows);
        const QString pattern = "needle|(a|aa)*b", stuck = "searching " + slow + "/line.txt";
        FifManager manager;
        FifJob* job = manager.getJob(0);
        job->setThreadCount(3);
        FifTest::watch(job->getHitsModel());
        QStringList events;
        QSet<QString> hitFiles;
        record(job, &events, &hitFiles);
        const auto stopper = [&] { if (job->getLineHitCount() >= rows || events.last() == stuck) job->stop(); };
        connect(job, &FifJob::searching, this, stopper);
        connect(job->getHitsModel(), &QAbstractItemModel::rowsInserted, this, stopper);
        QVERIFY(FifTest::run(job, FifTest::request(pattern, ref + ';' + slow, QRegExp::RegExp2)));
        const QStringList all = expected(FifTest::request(pattern, ref, QRegExp::RegExp2)) << stuck;
        QVERIFY2(events == all.mid(0, events.size()), qPrintable(events.join('\n')));
        const int files = events.filter(QRegularExpression("^searching /")).size();
        QVERIFY(job->getReadFileCount() == files && job->getFileHitCount() == hitFiles.size()
                && job->getLineHitCount() == events.size() - files && job->getLineHitCount() >= qMin(rows, 300));
        PoolRecorder plain;  // the plain search, stopped by its own poll
        plain.stopAt = rows, plain.stuck = stuck;
        FifSearch search(FifTest::request(pattern, ref + ';' + slow, QRegExp::RegExp2), plain, [&] { return plain.stop.load(); });
        search.setThreadCount(3);
        search.run();
        const QStringList got = plain.events.filter(QRegularExpression("^(?!unreadable )"));
        QVERIFY2(got == all.mid(0, got.size()) && plain.hits >= qMin(rows, 300), qPrintable(got.join('\n')));
    }

    // A search stopped while paused leaves the job as it was: the next one streams its rows, more
    // than the outbox holds before its posters wait, and ends.
    void stopWhilePaused()
    {
        QTemporaryDir tree;
        for (int file = 0; file < 20; ++file)
            QVERIFY(FifTest::write(tree.path(), QString("%1.txt").arg(file), QByteArray("needle\n").repeated(1000)));
        FifManager manager;
        FifJob* job = manager.getJob(0);
        bool paused = false;
        const auto pause = connect(job, &FifJob::searching, job, [job, &paused] {
            if (!std::exchange(paused, true)) {
                job->pause();
                QTimer::singleShot(50, job, &FifJob::stop);
            }
        });
        QVERIFY(FifTest::run(job, FifTest::request("needle", tree.path())) && job->wasStopped());
        disconnect(pause);
        QVERIFY(!job->isPaused());
        QVERIFY(FifTest::run(job, FifTest::request("needle", tree.path())) && !job->wasStopped());
        QCOMPARE(job->getHitsModel()->rowCount(), 20000);
    }

    // A stop while QRegExp needs seconds for each line (alternatives under a repetition, lines not
    // ASCII) ends the search, on one thread and on several: these lines alone would take hours.
    void stopDuringCostlyLines()
    {
        QTemporaryDir dir;
        const QByteArray costly = "\xc3\xa9 b " + QByteArray(1015, 'a') + "b\n";
        QVERIFY(FifTest::write(dir.path(), "costly.txt", costly.repeated(150)));
        const QString pattern = "(" + QString("a|").repeated(23) + "a)*b[0-9]";
        for (const int threads : {1, 2}) {
            FifManager manager;
            FifJob* job = manager.getJob(0);
            job->setThreadCount(threads);
            connect(job, &FifJob::searching, job, &FifJob::stop);
            QVERIFY(FifTest::run(job, FifTest::request(pattern, dir.path(), QRegExp::RegExp2), 60000));
            QCOMPARE(job->getLineHitCount(), 0);
        }
    }

    // A job's life: stopped before its start and during a file (while the
    // view is cleared), refused a second start, restarted, destroyed.
    void jobLifetime()
    {
        auto manager = std::make_unique<FifManager>();
        const FifInput all = FifTest::request("x", big), stuck = FifTest::request("(a|aa)*b", slow, QRegExp::RegExp2);
        FifJob* job = manager->getJob(0);
        job->setThreadCount(3);
        manager->getJob(1)->setThreadCount(2);
        FifHitsModel* model = job->getHitsModel();
        FifTest::watch(model);
        job->stop();  // asked for before the start: the run ends at its first poll, the stop is cleared
        QVERIFY(FifTest::run(job, all) && !job->shouldStop() && job->getReadFileCount() + job->getLineHitCount() == 0);
        // In this thread each hit reaches the model at once. After 8 rows, the view
        // is cleared while a batch waits, and a stop comes with the first file.
        for (int i = 0; i < 8; ++i)
            job->appendHit(FifHit("earlier", i, "earlier", 0, 0, job));
        int inserted = 0;
        bool cleared = false;
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) { inserted = last - first + 1; });
        connect(model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& index) {
            if (!cleared && inserted > 1 && index.row() == model->rowCount() - 1)
                cleared = model->removeRows(0, model->rowCount());
        });
        auto stopper = connect(job, &FifJob::searching, job, &FifJob::stop);
        FifWorker(job).searchFolders();
        disconnect(stopper);
        // The waiting batch went before the next single; the stop ended the
        // scan within 100 lines, entered nothing more, and went with the worker.
        const QList<FifHit> hits = FifTest::hits(model);
        for (int i = 0; i < hits.size(); ++i)
            QCOMPARE(hits[i].line, hits[0].line + i);
        QVERIFY(cleared && hits.size() > 2 && hits[0].line > 10 && hits.last().line <= 100);
        QVERIFY(!job->shouldStop() && job->getReadFileCount() == 1);
        // A start while the thread runs is refused and changes nothing.
        QSignalSpy starts(job, &FifJob::aboutToStart);
        FifTest::EndWatcher end(job);
        QVERIFY(job->start(stuck) && !job->start(all));
        QVERIFY(starts.count() == 1 && job->getInput().what == stuck.what);
        job->stop();
        QVERIFY(end.wait() && !job->shouldStop());
        // Started again, the job searches to the end, its counters from zero.
        QVERIFY(FifTest::run(job, all) && job->getReadFileCount() == 6 && job->getFileHitCount() == 6);
        QCOMPARE(job->getLineHitCount(), 6 * 300);
        // A manager destroyed stops its running jobs and waits for their
        // threads (a QThread destroyed while it runs would abort the test,
        // and the stuck one never ends unless stopped).
        const FifHit kept = FifTest::hits(job->getHitsModel()).value(0);
        const QList<QPointer<FifJob>> jobs{job, manager->getJob(1)};
        QVERIFY(jobs[0]->start(FifTest::request("*", big, QRegExp::Wildcard)) && jobs[1]->start(stuck));
        QThread::msleep(20);  // hits queue up for this thread
        QVERIFY(kept.isValid() && jobs[1]->isRunning());
        manager.reset();
        QVERIFY(!jobs[0] && !jobs[1]);
        QVERIFY(!kept.isValid() && kept.toString().isEmpty() && kept.getCanonicalFilePath().isEmpty());
        QTest::qWait(20);  // what was queued for the jobs went with them
    }

    void registry()
    {
        MainWindow first, second;
        FifManager* manager = FifManager::getInstance(&first);
        FifManager* other = FifManager::getInstance(&second);
        delete new FifManager(&first);  // one made directly is not in the map and leaves it alone
        QVERIFY(FifManager::getInstance(&first) == manager && FifManager::getInstance(&second) == other
                && other != manager && manager->getMainWindow() == &first);
        // Slots grow one at a time; a job gone from its slot is replaced.
        FifJob* zero = manager->getJob(3);
        QVERIFY(!manager->getJob(-1) && manager->getJob(0) == zero && manager->getJobCount() == 1);
        zero->setThreadCount(-1);  // 0 or less: one per core, also when the settings name no number
        QCOMPARE(zero->getThreadCount(), qMax(1, QThread::idealThreadCount()));
        Settings store;
        store.setValue("Find-In-Files/ThreadCount", "three");
        QCOMPARE(FifSettings().getThreadCount(&store) + FifSettings().getThreadCount(nullptr), 0);
        store.setValue(FifSettings().getThreadCountKeyPath(), 3);
        QCOMPARE(FifSettings().getThreadCount(&store), 3);
        // From the API and the settings alike: 1 to four per core, at most 64; a huge one still searches.
        const int most = qMin(4 * qBound(1, QThread::idealThreadCount(), 64), 64);
        for (const int asked : {most, most + 1, 10000, INT_MAX}) {
            store.setValue(FifSettings().getThreadCountKeyPath(), asked);
            zero->setThreadCount(FifSettings().getThreadCount(&store));
            QVERIFY(FifSettings().getThreadCount(&store) == most && zero->getThreadCount() == most);
            zero->setThreadCount(asked);
            QCOMPARE(zero->getThreadCount(), most);
        }
        QTemporaryDir empty;
        FifInput in;
        in.what = "x", in.where = empty.path();
        QVERIFY(FifTest::run(zero, in) && zero->getReadFileCount() == 0);
        FifJob* one = manager->getJob(1);
        auto* mine = new FifJob(manager);
        QVERIFY(!manager->replaceJob(0, mine) && manager->replaceJob(1, mine) == one && manager->getJob(1) == mine);
        FifJob* appended = manager->replaceJob(7, mine);
        QVERIFY(appended && manager->getJobCount() == 3 && manager->getJob(2) == appended);
        delete mine;
        QVERIFY(manager->getJob(1) && manager->getJob(1)->getManager() == manager && manager->getJobCount() == 3);
        // The hit list goes by its name through queued calls; invalid hits are dropped.
        FifTest::watch(zero->getHitsModel());
        const FifHitList list{FifHit("a", 1, "one", 0, 0, zero), FifHit(), FifHit("b", 2, "two", 0, 0, zero)};
        QVERIFY(QMetaObject::invokeMethod(zero, "appendHits", Qt::QueuedConnection,
                                          QGenericArgument("Gui::Orba::FifHitList", &list)));
        const FifHit single("c", 0, "three", 0, 0, zero);
        zero->appendHit(FifHit("d", -1, "none", 0, 0, zero));
        QTRY_COMPARE(zero->getLineHitCount(), 2);
        zero->appendHit(single);
        QCOMPARE(FifTest::hits(zero->getHitsModel()).value(2).getMainWindow(), &first);
        // Rows that views insert hold placeholders to be written, at most up to the end.
        FifHitsModel* model = zero->getHitsModel();
        QVERIFY(model->insertRows(3, 1) && !model->insertRows(5, 1) && model->index(3).data().toString().isEmpty());
        QVERIFY(model->setData(model->index(3), QVariant::fromValue(single), Qt::EditRole)
                && !model->setData(model->index(2), QVariant::fromValue(single), Qt::DisplayRole));
        QVERIFY(model->index(3).data(Qt::StatusTipRole).toString() == "three" && !model->index(4).isValid());
        // A window takes its manager along; one at the same address gets a new one.
        alignas(MainWindow) char storage[sizeof(MainWindow)];
        auto* window = new (storage) MainWindow;
        QPointer<FifJob> gone = FifManager::getInstance(window)->getJob(0);
        window->~MainWindow();
        QVERIFY(!gone && FifManager::getInstance(window = new (storage) MainWindow)->getJobCount() == 0);
        window->~MainWindow();
    }

    void folders_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("parts") << "src;;include" << QStringList{"src", "include"};
        QTest::newRow("blank kept in a part") << "src; include" << QStringList{"src"};
        QTest::newRow("twice") << "src;src" << QStringList{"src", "src"};
        QTest::newRow("a file, nothing") << "src/a.txt;;" << QStringList{};
        QTest::newRow("current") << "Current Directory" << QStringList{root};
        QTest::newRow("names whole, exact") << "current directory;Current Directory " << QStringList{"current directory"};
        QTest::newRow("home, root") << "Home Directory;nowhere;Root Directory" << QStringList{root + "/home", "/"};
    }

    // Relative folders are taken from the current directory, which a hit
    // keeps for its canonical path.
    void folders()
    {
        QVERIFY(QDir::setCurrent(root));
        FifManager manager;
        QFETCH(QString, where);
        FifJob* job = manager.getJob(0);
        FifTest::watch(job->getHitsModel());
        job->stop();  // the job holds the request and reads nothing
        QVERIFY(FifTest::run(job, FifTest::request("needle", where)) && job->getReadFileCount() == 0);
        QTEST(FifSearch::folders(job->getInput()), "folders");
        QVERIFY(FifTest::run(job, FifTest::request("needle", "src;" + root + "/include")));
        const QList<FifHit> hits = FifTest::hits(job->getHitsModel());
        QVERIFY(QDir::setCurrent(root + "/home") && hits.size() == 2 && hits[1].file == root + "/include/b.txt");
        QVERIFY(hits[0].file == "src/a.txt" && hits[0].getCanonicalFilePath() == root + "/src/a.txt");
    }

    // Files swapped for a FIFO or a link after their folder was listed, before they are opened: the
    // search is not held up, the link is not followed out of the tree, and neither is unreadable.
    void swappedFiles()
    {
        const QString dir = root + "/swapped", secret = root + "/beyond/secret.txt";
        QVERIFY(FifTest::write(root, "beyond/secret.txt", "needle\n"));
        const FifNameFilter filter({"*"});
        for (int threads : {1, 2}) {
            for (int i = 0; i < 6; ++i)
                QVERIFY(FifTest::write(dir, QStringLiteral("f%1.txt").arg(i), "needle\n"));
            PoolRecorder recorder;
            FifScanPool pool(nullptr, QRegExp("needle"), threads, recorder);
            QString first;
            int swapped = 0;
            const auto take = [&](const QString& path, const FifFolderWalker::FolderRef& folder, const QByteArray& name) {
                for (const QFileInfo& other : QDir(dir).entryInfoList(QDir::Files)) {
                    if (first.isEmpty() && other.filePath() != path && QFile::remove(other.filePath()))
                        swapped += other.fileName() < "f3" ? QFile::link(secret, other.filePath())
                                                           : mkfifo(QFile::encodeName(other.filePath()), 0644) == 0;
                }
                first = first.isEmpty() ? path : first;
                return pool.add(path, folder, name);
            };
            QVERIFY(FifFolderWalker(filter, true).walk(dir, take, [&](auto& path, int e) { return pool.addUnreadable(path, e); },
                                                       [] { return false; }));
            pool.finish();
            QCOMPARE(swapped, 5);
            QCOMPARE(recorder.events, (QStringList{"searching " + first, hitLine(first, 1, "needle", 0, 0)}));
            QVERIFY(QDir(dir).removeRecursively());
        }
    }

    // A tree deeper than a path can name: the files at its bottom are searched by their full paths,
    // and every folder the walk opened is closed again. The tree is made and removed by moving its
    // folders, so that no path the test names is long (in memory where it can: a disk is slow to make
    // 5,000 folders).
    void deepTree()
    {
        const QTemporaryDir memory(QStringLiteral("%1/tst_fifsearch-XXXXXX").arg(QFileInfo("/dev/shm").isWritable() ? "/dev/shm" : QDir::tempPath()));
        const QString dir = memory.path() + "/deep";
        QDir top(memory.path());
        QVERIFY(top.mkpath("deep/x"));
        QStringList want;
        for (int level = 5000; level > 0; --level) {
            if (level % 1000 == 0) {
                QVERIFY(FifTest::write(dir, "x/f.txt", "needle\n"));
                want.prepend(dir + QString("/d").repeated(level) + "/f.txt");
            }
            QVERIFY(top.mkdir("deep/y") && top.rename("deep/x", "deep/y/d") && top.rename("deep/y", "deep/x"));
        }
        QVERIFY(top.rename("deep/x/d", "deep/d") && top.rmdir("deep/x"));
        auto remove = qScopeGuard([&] {
            while (top.rename("deep/d", "deep/x") && (top.rename("deep/x/d", "deep/d") || true)
                   && (QFile::remove(dir + "/x/f.txt") || true) && top.rmdir("deep/x")) {}
        });
        const QStringList descriptors = QDir("/proc/self/fd").entryList();
        FifManager manager;
        FifJob* job = manager.getJob(0);
        QVERIFY(FifTest::run(job, FifTest::request("needle", dir)));
        QStringList got;
        for (const FifHit& hit : FifTest::hits(job->getHitsModel()))
            got << hit.file;
        QCOMPARE(got, want);
        QCOMPARE(QDir("/proc/self/fd").entryList(), descriptors);
    }

    // A job's request carries the option to skip what Git ignores to its walk. (Here rather than
    // with the ignore rules' tests, which run git: a process forked that way may not start threads
    // under ThreadSanitizer.)
    void skipIgnored()
    {
        const QString top = root + "/repository";
        QVERIFY(FifTest::write(top, ".git/HEAD", "ref: refs/heads/main\n")
                && FifTest::write(top, ".gitignore", "*.skipme\nout/\n"));
        QVERIFY(FifTest::write(top, "a.c", "x\n") && FifTest::write(top, "b.skipme", "x\n")
                && FifTest::write(top, "out/c.c", "x\n"));
        FifManager manager;
        FifJob* job = manager.getJob(0);
        FifInput in = FifTest::request("x", top);
        for (const bool skip : {false, true}) {
            in.skipIgnored = skip;
            QVERIFY(FifTest::run(job, in));
            QCOMPARE(job->getReadFileCount(), skip ? 2 : 5);  // a.c and .gitignore are left
        }
    }

    // Files and folders inside the tree that exist but cannot be read are told in walk order, with the
    // system's reason, and counted. As root, where permissions do not stop a read, a file whose reads
    // fail stands in: the memory of the process itself, read at address 0.
    void unreadable()
    {
        FifManager manager;
        FifJob* job = manager.getJob(0);
        QStringList events;
        connect(job, &FifJob::searching, job, [&](const QString& file) { events << file; });
        connect(job, &FifJob::unreadable, job, [&](const QString& path, const QString& reason) { events << path + ": " + reason; });
        FifInput in = FifTest::request("needle", "/proc/self");
        in.filter = "mem";
        in.includeSubFolders = false;
        QVERIFY(FifTest::run(job, in));
        QCOMPARE(events, QStringList{"/proc/self/mem: Input/output error"});
        QVERIFY(job->getUnreadableCount() == 1 && job->getReadFileCount() == 0);
        if (geteuid() == 0)
            QSKIP("Running as root, unreadable files are read");
        const QString dir = root + "/locked";
        QVERIFY(FifTest::write(dir, "a/b.txt", "needle\n") && FifTest::write(dir, "c.txt", "needle\n"));
        QVERIFY(QFile::setPermissions(dir + "/a", {}) && QFile::setPermissions(dir + "/c.txt", {}));
        events.clear();
        QVERIFY(FifTest::run(job, FifTest::request("needle", dir)));
        QVERIFY(QFile::setPermissions(dir + "/a", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        events.sort();
        QCOMPARE(events, (QStringList{dir + "/a: Permission denied", dir + "/c.txt: Permission denied"}));
        QCOMPARE(job->getUnreadableCount(), 2);
    }

    // Files deleted, grown and rewritten shorter while they are searched: the
    // search ends, and every hit is a true line of some version of its file.
    void changingFiles()
    {
        const QString dir = root + "/changing";
        QByteArray body;
        for (int i = 0; i < 40; ++i)
            body += "needle " + QByteArray::number(100000 + i) + "\n";  // 14 bytes a line
        for (int i = 0; i < 100; ++i)
            QVERIFY(FifTest::write(dir, QStringLiteral("f%1.txt").arg(i), body));
        std::atomic<bool> done{false};
        std::unique_ptr<QThread> mutator(QThread::create([&] {
            for (int round = 0; !done; ++round, QThread::usleep(200)) {
                for (int i = round % 4; i < 100; i += 4) {
                    QFile file(dir + QStringLiteral("/f%1.txt").arg(i));
                    const bool grow = (i + round) % 3 == 1;
                    if ((i + round) % 3 == 0)
                        file.remove();
                    else if (file.open(grow ? QIODevice::Append : QIODevice::WriteOnly))
                        file.write(grow ? QByteArray("needle 999999\n") : body.left(14 * 20));
                }
            }
        }));
        mutator->start();
        auto stopMutator = qScopeGuard([&] { done = true; mutator->wait(); });
        FifManager manager;
        FifJob* job = manager.getJob(0);
        FifTest::watch(job->getHitsModel());
        QVERIFY(FifTest::run(job, FifTest::request("needle", dir)));
        for (const FifHit& hit : FifTest::hits(job->getHitsModel()))
            QVERIFY2(QRegularExpression("^needle \\d{6}$").match(hit.text).hasMatch() && hit.rawOffset == hit.offset
                     && hit.offset == (hit.line - 1) * 14, qPrintable(hit.text));
        QVERIFY(job->getFileHitCount() <= job->getReadFileCount() && job->getReadFileCount() <= 100);
    }
};

FIF_HOST_TEST_MAIN(tst_FifSearch)
#include "tst_fifsearch.moc"
