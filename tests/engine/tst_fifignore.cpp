// Which files a walk passes over as Git ignores them, with Git itself as the
// reference: on generated repositories and on a clone of this project, the
// files walked with the rules are exactly those walked without them that
// `git check-ignore` does not name, each asked of the innermost repository
// that holds it, the name filter applied as usual.

#include "FifFolderWalker.h"
#include "FifManager.h"
#include "FifNameFilter.h"
#include "FifTest.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace Gui::Orba;

class tst_FifIgnore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QStringList walk(const QString& root, bool skipIgnored, const QString& filter)
    {
        const FifNameFilter names(filter.split(';', Qt::SkipEmptyParts));
        QStringList files;
        FifFolderWalker(names, true, skipIgnored).walk(
                root,
                [&](const QString& path, const FifFolderWalker::FolderRef&, const QByteArray&) {
                    return files << path.mid(root.size() + 1), true;
                },
                [](const QString&, int) { return true; }, [] { return false; });
        files.sort();
        return files;
    }

    static QStringList gitIgnored(const QString& root, const QStringList& paths)
    {
        QMap<QString, QByteArray> asked;  // repository below root -> its paths, NUL-separated
        for (const QString& path : paths) {
            QString repository;
            for (int slash = path.indexOf('/'); slash > 0; slash = path.indexOf('/', slash + 1))
                if (QFileInfo::exists(root + '/' + path.left(slash) + "/.git"))
                    repository = path.left(slash + 1);
            asked[repository] += path.mid(repository.size()).toUtf8() + '\0';
        }
        QStringList ignored;
        for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
            QProcess git;
            git.setWorkingDirectory(root + '/' + it.key());
            // The clone may belong to another user than the one running the tests.
            git.start("git", {"-c", "safe.directory=*", "check-ignore", "--no-index", "--stdin", "-z"});
            git.write(it.value());
            git.closeWriteChannel();
            if (!git.waitForFinished(120000) || git.exitCode() > 1)
                qFatal("git check-ignore failed: %s", git.readAllStandardError().constData());
            for (const QByteArray& name : git.readAllStandardOutput().split('\0'))
                if (!name.isEmpty())
                    ignored << it.key() + QString::fromUtf8(name);
        }
        return ignored;
    }

    static bool gitInit(const QString& folder) { return QProcess::execute("git", {"init", "-q", folder}) == 0; }

    // Folders a, b, build, d, "e f" up to three deep, each with some files
    // and often a .gitignore drawn from patterns of every kind.
    void randomTree(const QString& folder, QRandomGenerator& random, int depth)
    {
        static const char* const files[] = {"a", "b", "c", "x.o", "y.txt", "build", "#n", "!n", "s p", "s p ", "d", "a.c", "x*", "]", "b.oc"};
        static const char* const folders[] = {"a", "b", "build", "d", "e f"};
        static const char* const patterns[] = {"*.o", "!x.o", "build/", "/a", "a/**/y.txt", "**/b", "[ab]*", "?.txt",
            "\\#n", "\\!n", "#n", "s p", "s\\ p\\ ", "s p ", "a/*.txt", "!a/", "b/**", "!b/y.txt", "*", "!*.txt",
            "d/", "!d", "e f/", "**/x.o", "/b/c", "c/", "!/build", "[!a-c]", "[[:alpha:]].c", "*/y.txt", "a/**",
            "**/a/**", "a/**/b/**/c", "**", "*/*", "[a-c]/*.o", "x.[!t]", "\\*", "[]a]", "[a-]", "?", "?/", "*.[oc]",
            "[^a]*", "**/build/**/x.o", "b*/", "!**/d/*", "x\\*", "*.o*", "[:alpha:]", "[[:punct:]]*", "e*f/", "a[^x]y.txt",
            "[", "a\\", "[[:foo:]]", "[a-\\", "[!", "**\\/x.o", "[[:alpha:"};
        // A name is either a file's or a folder's here.
        auto pick = [&](const auto& names, bool isFolder) {
            const QString name = names[random.bounded(int(std::size(names)))];
            const QFileInfo info(folder + '/' + name);
            return info.exists() && info.isDir() != isFolder ? QString() : name;
        };
        for (int i = random.bounded(2, 8); i > 0; --i) {
            const QString file = pick(files, false);
            QVERIFY(file.isEmpty() || FifTest::write(folder, file, "x\n"));
        }
        if (random.bounded(3) > 0) {
            QByteArray rules;
            for (int i = random.bounded(1, 5); i > 0; --i)
                rules += QByteArray(patterns[random.bounded(int(std::size(patterns)))]) + '\n';
            QVERIFY(FifTest::write(folder, ".gitignore", rules));
        }
        for (int i = depth > 0 ? random.bounded(1, 5) : 0; i > 0; --i) {
            const QString sub = pick(folders, true);
            if (!sub.isEmpty())
                randomTree(folder + '/' + sub, random, depth - 1);
        }
    }

private slots:
    void initTestCase()
    {
        // The user's excludes file, for Git and for the walk alike.
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        QVERIFY(FifTest::write(dir.path(), "config/git/ignore", "*.glob\nglobal-only.c\nprec.c\n"));
        const QString top = dir.filePath("hand");
        QVERIFY(gitInit(top) && gitInit(top + "/nested"));
        QVERIFY(FifTest::write(top, ".git/info/exclude", "info-only.c\n!keep.glob\nprec.c\n"));
        QVERIFY(FifTest::write(top, ".gitignore",
                "\xEF\xBB\xBF*.o\n# comment\n!keep.o\nbuild/\n/top.txt\n\\#hash\n\\!bang\ntrail   \nspace\\ \n"
                "doc/**/*.tmp\n/doc[^x]e.txt\n**/gen\na?c.log\n[xy]z.c\ngone/\n!gone/keep.c\n!prec.c\r\n"));
        QVERIFY(FifTest::write(top, "sub/.gitignore", "!a.o\n*.txt\n!/keep.txt\n/anch/\n"));
        QVERIFY(FifTest::write(top, "nested/.gitignore", "*.c\n"));
        QVERIFY(QProcess::execute("git", {"-C", top + "/nested", "config", "core.excludesFile", "~/nested excludes"}) == 0);
        QVERIFY(FifTest::write(dir.path(), "nested excludes", "t.txt\n"));
        // A submodule's work tree: a file ".git" naming its repository.
        QVERIFY(QDir().mkpath(top + "/.git/modules") && QDir().mkpath(top + "/mod"));
        QVERIFY(QProcess::execute("git", {"init", "-q", "--separate-git-dir", top + "/.git/modules/mod", top + "/mod"}) == 0);
        QVERIFY(FifTest::write(top, ".git/modules/mod/info/exclude", "*.x\n"));
        for (const char* file : {"a.o", "keep.o", "top.txt", "sub/top.txt", "#hash", "!bang", "#plain", "trail",
                                 "trail ", "space ", "space", "build/x.c", "sub/build/y.c", "other/build",
                                 "doc/a.tmp", "doc/b/c/d.tmp", "doc/e.txt", "gen/x.c", "deep/er/gen/y.c", "abc.log",
                                 "xz.c", "zz.c", "gone/keep.c", "prec.c", "a.glob", "keep.glob", "global-only.c",
                                 "info-only.c", "sub/a.o", "sub/b.txt", "sub/keep.txt", "sub/deep/keep.txt",
                                 "sub/anch/x.c", "sub/deep/anch/x.c", "nested/x.c", "nested/a.o", "nested/t.txt",
                                 "mod/a.x", "mod/a.o", "mod/b.c"})
            QVERIFY(FifTest::write(top, file, "x\n"));
        // A clone of this project, its build folders made here, so that no
        // build running beside the test changes them under its feet.
        const QString source = qEnvironmentVariable("FIF_SOURCE_DIR"), clone = dir.filePath("clone");
        if (QFileInfo::exists(source + "/.git")) {
            QVERIFY(QProcess::execute("git", {"-c", "safe.directory=*", "clone", "-q", source, clone}) == 0);
            for (const QString& build : {"build/debug/", "build-asan/engine/"})
                for (const QFileInfo& file : QDir(clone + "/engine").entryInfoList(QDir::Files))
                    QVERIFY(FifTest::write(clone, build + file.fileName(), "x\n"));
            QVERIFY(FifTest::write(clone, "ui/a.user", "x\n") && FifTest::write(clone, "build.txt", "x\n"));
        }
        for (quint32 seed = 1; seed <= 10; ++seed) {
            QRandomGenerator random(seed);
            const QString root = dir.filePath(QStringLiteral("random%1").arg(seed));
            QVERIFY(gitInit(root));
            randomTree(root, random, 4);
        }
    }

    void matchesGit_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("filter");
        QTest::newRow("hand-written") << dir.filePath("hand") << "*";
        QTest::newRow("hand-written, filter") << dir.filePath("hand") << "*.c;*.o;*.txt;!keep*;!deep";
        for (int seed = 1; seed <= 10; ++seed)
            QTest::addRow("random %d", seed) << dir.filePath(QStringLiteral("random%1").arg(seed)) << "";
        QTest::newRow("this project's clone, build folders") << dir.filePath("clone") << "";
    }

    void matchesGit()
    {
        QFETCH(QString, root);
        QFETCH(QString, filter);
        if (!QFileInfo::exists(root + "/.git"))
            QSKIP("not a Git clone");
        QStringList all = walk(root, false, filter);
        all.removeIf([](const QString& path) { return ('/' + path + '/').contains("/.git/"); });
        const QStringList ignored = gitIgnored(root, all);
        QStringList expected = all;
        expected.removeIf([&](const QString& path) { return ignored.contains(path); });
        // A random tree may well ignore all or nothing; the others never.
        QVERIFY((!ignored.isEmpty() && !expected.isEmpty()) || QTest::currentDataTag()[0] == 'r');
        QCOMPARE(walk(root, true, filter), expected);
    }

    // Nothing is ignored outside a repository, not even what a .gitignore
    // there names; a folder named to the walk is searched as asked.
    void outsideAndNamedFolders()
    {
        QVERIFY(FifTest::write(dir.path(), "plain/.gitignore", "*.c\n"));
        QVERIFY(FifTest::write(dir.path(), "plain/a.c", "x\n"));
        QCOMPARE(walk(dir.filePath("plain"), true, "*.c"), QStringList{"a.c"});
        QCOMPARE(walk(dir.filePath("hand/build"), true, ""), QStringList{"x.c"});
        QCOMPARE(walk(dir.filePath("hand/sub"), true, "*.o"), QStringList{"a.o"});
    }
};

QTEST_GUILESS_MAIN(tst_FifIgnore)
#include "tst_fifignore.moc"
