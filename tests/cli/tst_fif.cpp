// fif as a program, against GNU grep and ripgrep themselves: the same lines
// for the flags they share, ripgrep's JSON messages, grep's colours, exit
// codes and messages; its own output file; a reader that leaves.

#include "FifTest.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

struct Run { int code; QByteArray out, err; };

static Run run(const QStringList& command, const QByteArray& input = {})
{
    QProcess process;
    // Bytes, not characters: grep's -i folds ASCII letters only.
    process.setEnvironment(QProcess::systemEnvironment() << "LC_ALL=C" << "RIPGREP_CONFIG_PATH=");
    if (input.isNull())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(command.first(), command.mid(1));
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    return {ok ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

class tst_Fif : public QObject
{
    Q_OBJECT
    const QString fif = qEnvironmentVariable("FIF_EXECUTABLE");
    QTemporaryDir tree;
    QStringList files; // longest first, to tell a line's file
    // The lines of each file, in order, and the number of "--" lines: the
    // tools walk folders in orders of their own.
    QString blocks(const QByteArray& out) const {
        QMap<QString, QStringList> lines;
        int separators = 0;
        for (QByteArray line : out.split('\n')) {
            const auto file = std::find_if(files.cbegin(), files.cend(), [&](const QString& f) {
                return line.startsWith(f.toUtf8()) && QByteArray(":-\0\n", 4).contains(line.append('\n').at(f.size()));
            });
            separators += line == "--";
            lines[file == files.cend() ? QString() : *file] << QString::fromLatin1(line);
        }
        QString all = QString("%1 separators\n").arg(separators);
        for (auto i = lines.cbegin(); i != lines.cend(); ++i)
            all += i.key() + ":\n  " + i.value().join("\n  ") + '\n';
        return all;
    }
private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(fif).isExecutable(), "FIF_EXECUTABLE names no program");
        for (const auto& [path, bytes] : QList<std::pair<QString, QByteArray>>{
                 {"t/src/a.cpp", "int needle;\nNEEDLE\nneedles\nx\ny\nneedle needle\nz\nq\n"},
                 {"t/src/b.h", "// needle\n\n"}, {"t/src/sub/c.cpp", "x needle y\nxneedle\n"},
                 {"t/m.txt", "needle 1\nneedle 2\nx\nneedle 3\ny\nz\nw\nv\nneedle 4"},
                 {"t/-dir/e.txt", "a -x- b\n"}, {"t/lat.txt", "caf\xe9 needle \xe9t\xe9\n"},
                 {"t/utf.txt", "\xc3\xa9 needle \xf0\x9f\x98\x80 needle\n"}, {"crlf.txt", "a\r\nneedle\r\n"},
                 {"t/crlf.txt", "a needle\r\nx\r\n\xe9 needle\r\n"},
                 {"control.h", "\x01 not text\nneedle\n"}})
            QVERIFY(FifTest::write(tree.path(), path, bytes));
        QVERIFY(QFile::link("m.txt", tree.filePath("t/link.txt")) && QDir::setCurrent(tree.path()));
        files = QStringList{"t/src/a.cpp", "t/src/b.h", "t/src/sub/c.cpp", "t/m.txt", "t/-dir/e.txt",
                            "t/lat.txt", "t/utf.txt", "t/crlf.txt"};
    }
    // The same lines, file by file, and the same exit code as the tool whose
    // meaning of the flags fif takes.
    void sameAsPeers_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("peerOptions");
        const auto row = [](const char* options, const char* peer, const char* peerOptions) {
            QTest::newRow(options) << options << peer << peerOptions;
        };
        row("needle", "grep", "-rn needle");
        row("-i needle", "grep", "-rni needle");
        row("-w -C1 needle", "grep", "-rnw -C1 needle");
        row("-A1 -B2 -e x", "grep", "-rn -A1 -B2 -e x");
        row("-o -i needle", "rg", "-o -i needle");
        row("-c needle", "rg", "-c needle");
        row("-l needle", "grep", "-rl needle");
        row("-L -e x", "grep", "-rL -e x");
        row("--null -H needle", "grep", "-rnZ needle");
        row("--column needle", "rg", "--column needle");
        row("--vimgrep needle", "rg", "--vimgrep needle");
        row("-o --column -E ne+dle|x", "rg", "-o --column ne+dle|x");
        row("-m1 -A2 needle", "rg", "-m1 -A2 needle");
        row("-g *.cpp -g !sub -N needle", "rg", "-g *.cpp -g !sub -N needle");
        row("--include=*.h --exclude=b* needle", "grep", "-rn --include=*.h --exclude=b* needle");
        row("--max-depth 2 needle", "rg", "--max-depth 2 needle");
        row("-S NEEDLE", "rg", "-S NEEDLE");
        row("-S -C1 needle", "rg", "-S -C1 needle");
        row("-e -x-", "grep", "-rn -e -x-");
        row("nothing", "grep", "-rn nothing");
        row("-q needle", "grep", "-rq needle");
    }
    void sameAsPeers() {
        QFETCH(QString, options); QFETCH(QString, peer); QFETCH(QString, peerOptions);
        QStringList peerCommand = QStringList{peer} + peerOptions.split(' ');
        if (peer == "rg")
            peerCommand.insert(1, "-n -uu --no-heading");
        const Run mine = run(QStringList{fif} + options.split(' ') + QStringList{"t"});
        const Run theirs = run(QString(peerCommand.join(' ') + " t").split(' '));
        QVERIFY2(theirs.err.isEmpty() && mine.err.isEmpty(), mine.err + theirs.err);
        QCOMPARE(blocks(mine.out), blocks(theirs.out));
        QCOMPARE(mine.code, theirs.code);
    }
    // A file named, standard input and missing paths, as grep and rg take them.
    void pathsAsPeers() {
        for (const QStringList& arguments : {QStringList{"-n", "needle", "crlf.txt"},
                                             QStringList{"-n", "needle", "t/m.txt", "nosuch"},
                                             QStringList{"-c", "needle", "-"}}) {
            const Run mine = run(QStringList{fif} + arguments, "a needle\r\n\xe9 needle");
            const Run grep = run(QStringList{"grep"} + arguments, "a needle\r\n\xe9 needle");
            QCOMPARE(mine.out + mine.err, grep.out + QByteArray(grep.err).replace(QStandardPaths::findExecutable("grep").toUtf8() + ":", "fif:"));
            QCOMPARE(mine.code, grep.code);
        }
        const Run rg = run({"rg", "-nH", "needle"}, "a needle\n");
        QCOMPARE(run({fif, "-H", "needle"}, "a needle\n").out, rg.out);
        QList<QByteArray> lines[2]; // no path, no input: the current folder, names without "./"
        for (const QString& tool : {fif, QString("rg -n")}) {
            lines[tool == fif] = run({"bash", "-c", "cd t && $0 --max-depth=1 needle", tool}).out.split('\n');
            std::sort(lines[tool == fif].begin(), lines[tool == fif].end());
        }
        QCOMPARE(lines[1], lines[0]);
        QCOMPARE(run({fif, "needle", "control.h"}).code, 1); // not text: passed over
    }
    // ripgrep's JSON messages, field by field; elapsed times aside.
    void json() {
        for (const QStringList& arguments : {QStringList{"needle", "t"}, QStringList{"-C1", "-o", "x", "t"},
                                             QStringList{"-i", "NEEDLE", "crlf.txt", "-"}}) {
            QStringList messages[2];
            int index = 0;
            for (const QString& tool : {fif, QString("rg")}) {
                const Run r = run(QStringList{tool, "--json"} + arguments, "needle\n");
                QVERIFY2(r.code == 0 && r.err.isEmpty(), r.err);
                for (const QByteArray& line : r.out.trimmed().split('\n')) {
                    QJsonObject message = QJsonDocument::fromJson(line).object();
                    QJsonObject data = message["data"].toObject(), stats = data["stats"].toObject();
                    stats.remove("elapsed");
                    data.remove("elapsed_total");
                    data["stats"] = stats;
                    message["data"] = data;
                    messages[index] << QJsonDocument(message).toJson(QJsonDocument::Compact);
                }
                messages[index++].sort();
            }
            QCOMPARE(messages[0], messages[1]);
        }
    }
    // grep's colours, with GREP_COLORS as grep reads it; bad values refused.
    void colors() {
        for (const char* colors : {"", "ms=04;35:ln=33:se=34:ne:fn=1", "mt=7:fn=:se=36"}) {
            qputenv("GREP_COLORS", colors);
            for (const QString options : {"-n", "-nC1", "-no", "-c", "-l"}) {
                const QStringList arguments{options, "needle", "t/m.txt", "t/utf.txt"};
                QCOMPARE(run(QStringList{fif, "--color=always"} + arguments).out,
                         run(QStringList{"grep", "--color=always"} + arguments).out);
            }
        }
        qunsetenv("GREP_COLORS");
        QCOMPARE(run({fif, "--saved", "needle", "t/src/b.h"}).out, "t/src/b.h (1): // needle\n");
        for (const char* bad : {"--color=sometimes", "-j0", "--threads=x", "-x", "--max-count"})
            QCOMPARE(run({fif, bad, "needle", "t"}).code, 2);
        QVERIFY(run({fif, "-E", "a(", "t"}).err.startsWith("fif: Bad Expression: "));
    }
    // Its own output file is passed over with grep's message, and exit 2.
    void ownOutput() {
        const Run r = run({"bash", "-c", "echo needle >out.txt; \"$0\" -j1 needle . >>out.txt", fif});
        QCOMPARE(r.err, "fif: ./out.txt: input file is also the output\n");
        QVERIFY(r.code == 2 && QFileInfo("out.txt").size() < 4096 && QFile::remove("out.txt"));
        // A file inside the tree that cannot be read is told as grep tells it, and is an error;
        // a thread count past the machine's is lowered and said so.
        const Run unreadable = run({fif, "-j", "100000", "-g", "mem", "--max-depth", "1", "needle", "/proc/self"});
        QCOMPARE(unreadable.err, QByteArray("fif: -j 100000: using ")
                                     + QByteArray::number(Gui::Orba::FifJob::boundedThreadCount(100000))
                                     + " threads, the most allowed here\nfif: /proc/self/mem: Input/output error\n");
        QCOMPARE(unreadable.code, 2);
    }
    // A reader that leaves stops the search quietly, without counts; started
    // without standard output, it writes into no descriptor that took its place.
    void closedOutput() {
        QTemporaryDir big;
        for (int f = 0; f < 100; ++f)
            QVERIFY(FifTest::write(big.path(), QString("f%1.txt").arg(f),
                                   QByteArray("a line with a needle in it\n").repeated(1000)));
        const QString script = "\"$0\" --stats needle \"$1\" 2>\"$1/err\" | head -n 1; "
                               "echo ${PIPESTATUS[0]}; cat \"$1/err\"";
        const QList<QByteArray> lines = run({"bash", "-c", script, fif, big.path()}).out.split('\n');
        QVERIFY2(lines.size() == 3 && lines[0].endsWith(":a line with a needle in it") && lines[1] == "0",
                 lines.join('\n'));
        QVERIFY(run({fif, "--stats", "needle", big.path()}).err.startsWith("Found 100000 line(s) in 100 file(s)"));
        const Run closed = run({"bash", "-c", "\"$0\" needle \"$1\" >&-", fif, big.path()});
        QVERIFY(closed.code == 2 && closed.err == "fif: standard output is closed\n");
        // A write that fails ends the search with the system's reason, once.
        const Run full = run({"bash", "-c", "\"$0\" --stats needle \"$1\" >/dev/full", fif, big.path()});
        QVERIFY2(full.code == 2 && full.err == "fif: Cannot write output: No space left on device\n", full.err);
    }
};

QTEST_GUILESS_MAIN(tst_Fif)
#include "tst_fif.moc"
