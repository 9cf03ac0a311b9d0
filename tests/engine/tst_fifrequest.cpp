// The rules of a search request: what its expression matches, when it is
// valid, how it describes itself, and what it takes from the stored last search.

#include "FifPatternLimits.h"
#include "FifPrefilter.h"
#include "FifTest.h"

#include <QtTest>

using namespace Gui::Orba;

// Qt Test cases for a request; the temporary folder holds the INI files that setContents writes,
// one per data tag, and lives as long as the test object.
class tst_FifRequest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Each row's name says how it matches: "literal", "wildcard", "regexp"
    // or "other syntax", then "case" and "word" when they are on.
    void matching_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("position");  // -2: the request is not valid
        // Without case, "Foo" finds "foo" in "xfoo" at 1.
        QTest::newRow("literal") << "Foo" << "xfoo" << 1;
        QTest::newRow("literal, case") << "Foo" << "xfoo Foo" << 5;
        // With word on, "foo" is passed over inside "foobar" and found as "FOO" at 7, since case
        // is off.
        QTest::newRow("literal, word") << "foo" << "foobar FOO" << 7;
        QTest::newRow("literal, case, word") << "foo" << "FOO foo" << 4;
        // The request is valid, as the position is not -2, yet finds nothing in "a ( b".
        QTest::newRow("literal, word, parenthesis") << "(" << "a ( b" << -1;
        QTest::newRow("literal, nothing") << "" << "a" << -2;
        // The match need not start the line, and without case "a?c*" finds "ABcdef" at 2.
        QTest::newRow("wildcard, unanchored") << "a?c*" << "xxABcdef" << 2;
        QTest::newRow("wildcard, case") << "a?c" << "ABC abc" << 4;
        // The brackets match themselves, so the match is the "[a(]" at 2, not the lone "a" at 0.
        QTest::newRow("wildcard, brackets are text") << "[a(]" << "a [a(]" << 2;
        QTest::newRow("wildcard, word") << "f?o" << "xfoo Fxo" << 5;
        QTest::newRow("wildcard, case, word") << "f*o" << "FOO fo" << 4;
        QTest::newRow("regexp, case") << "A|b" << "aB b" << 3;
        QTest::newRow("regexp, word") << "foo|bar" << "xbar BAR" << 5;
        QTest::newRow("regexp, case, word") << "fo+" << "FOO foox foo" << 9;
        QTest::newRow("regexp, unbalanced") << "(" << "(" << -2;
        // Syntax 0 is QRegExp::RegExp; "a+" still matches inside "baa" at 1 with word on.
        QTest::newRow("other syntax, word does not apply") << "a+" << "baa" << 1;
    }

    void matching()
    {
        const QStringList how = QString(QTest::currentDataTag()).split(", ");
        // The index of the name's first part is the syntax value: "other syntax" 0 (RegExp),
        // "wildcard" 1, "literal" 2 (FixedString), "regexp" 3 (RegExp2).
        const int type = QStringList{"other syntax", "wildcard", "literal", "regexp"}.indexOf(how[0]);  // QRegExp's order
        QFETCH(QString, what);
        const FifInput in = FifTest::request(what, QString(), type, how.contains("case"), how.contains("word"));
        QFETCH(int, position);
        // Validity is checked first, so only valid requests reach indexIn.
        QCOMPARE(in.isValid(), position != -2);
        QFETCH(QString, line);
        // With start 0, CaretAtZero lets "^" match at the line's first character.
        if (position != -2)
            QCOMPARE(in.getRegExp().indexIn(line, 0, QRegExp::CaretAtZero), position);
    }

    // Patterns that would crash QRegExp or take it minutes are refused before
    // it compiles them, naming the bound; practical ones are all accepted.
    void limits_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bound");  // 0: accepted; -1: refused with QRegExp's error
        const int size = FifPatternLimits::maxSize;
        const int depth = FifPatternLimits::maxDepth;
        // For example, nested("(", 2) gives "((a))"; a group opener of "(?:" nests the same way.
        auto nested = [](const QString& open, int n) { return open.repeated(n) + "a" + QString(")").repeated(n); };
        // Each is refused with a message naming maxSize, including rows whose outer repeat is zero
        // or whose inner one is {0,0}.
        for (const char* what : {"(a{1000}){1000}", "((a{100}){100}){100}", "(a{0,1000}){0,1000}", "(a|b|c|d|e|f|g|h){1000}",
                                 "((a{50}){100x){100}", "((a{100}){0}){1000}", "((?:a{100}){0,0}){200}"})
            QTest::newRow(what) << what << int(QRegExp::RegExp2) << size;
        // The 3,000 copies of ".*" make 6,000 characters, refused for size.
        QTest::newRow("3,000 .*") << QString(".*").repeated(3000) << int(QRegExp::RegExp2) << size;
        // 33,334 copies of "ab " make 100,002 characters; the size bound holds for literals too.
        QTest::newRow("100,000 characters") << QString("ab ").repeated(33334) << int(QRegExp::FixedString) << size;
        // A bound of -1 means QRegExp's own error text, "missing left delim", is the message.
        QTest::newRow("look-ahead that QRegExp reads again") << "(?=]{0,1000})" << int(QRegExp::RegExp2) << -1;
        // A 14th look-ahead fails inside a look-ahead only once QRegExp has read the whole again.
        for (const char* what : {"(?=S{1024}(?=ak){30,})", "(?=a){14}", "((?=a)|(?=b)){7}", "(?=b)(?=(?=a){0}(?=a){13})"})
            QTest::newRow(what) << what << int(QRegExp::RegExp2) << int(FifPatternLimits::maxLookaheads);
        // Choices between anchors in a run, each tree of combinations QRegExp builds growing with the next.
        for (const char* what : {"(a|^|\\b|$|\\B){40}", "x(^|\\b|$|\\B){16}y", "(?:(^|\\b|$|\\B)|){30}",
                                 "(?=(a|^|\\b|$|\\B){5}){2}(a|^|\\b|$|\\B)"})
            QTest::newRow(what) << what << int(QRegExp::RegExp2) << int(FifPatternLimits::maxAnchorChoices);
        // Both kinds of group count toward the nesting bound.
        QTest::newRow("7,000 groups") << nested("(", 7000) << int(QRegExp::RegExp2) << depth;
        QTest::newRow("7,000 (?: groups") << nested("(?:", 7000) << int(QRegExp::RegExp2) << depth;
        for (const char* what : {"[0-9a-f]{64}", "(\\d{1,3}\\.){3}\\d{1,3}", ".{1000}", "[a-z_]{1,1000}", "(a{10}){100}",
                                 "^\\s*#\\s*include\\s*[<\"][^>\"]+[>\"]", "(\\w+\\s+){0,100}x", "a?b?c?d?e?f?g?h?",
                                 "foo(?=bar|baz)(?!x)", "(\\w+)\\s+\\1", "(^|\\s)foo(\\s|$)",
                                 "(\\b|^)(\\w+)(\\b|$)", "(?=a){13}", "(a|^|\\b|$|\\B){3}", "x(a{100}){0}y"})
            QTest::newRow(what) << what << int(QRegExp::RegExp2) << 0;
        // One level short of maxDepth is accepted, so the bound lies exactly at maxDepth.
        QTest::newRow("199 groups") << nested("(", depth - 1) << int(QRegExp::RegExp2) << 0;
        // 2,667 copies of "ab(" make 8,001 characters; as a literal the "(" needs no matching ")".
        QTest::newRow("8,000 characters") << QString("ab(").repeated(2667) << int(QRegExp::FixedString) << 0;
        QStringList words;
        for (int i = 0; i < 1000; ++i)
            words << QString("word%1").arg(i);
        // A thousand alternatives such as "word0|word1" are still accepted.
        QTest::newRow("1,000 words") << words.join('|') << int(QRegExp::RegExp2) << 0;
        // Ten thousand wildcard stars are accepted; wildcardStars shows the run matches as one
        // ".*".
        QTest::newRow("10,000 stars") << "a" + QString("*").repeated(10000) << int(QRegExp::Wildcard) << 0;
    }

    void limits()
    {
        QFETCH(QString, what);
        QFETCH(int, type);
        QFETCH(int, bound);
        // Each pattern is checked with word on and off, and both must give the same verdict.
        for (const bool word : {false, true}) {
            const FifInput in = FifTest::request(what, QString(), type, false, word);
            QString title;
            QString message;
            // check fills the title and message and must agree with isValid.
            QCOMPARE(in.check(&title, &message), bound == 0);
            QCOMPARE(in.isValid(), bound == 0);
            if (bound != 0) {
                QCOMPARE(title, "Bad Expression");
                // The message must name the bound, or carry QRegExp's error, and quote the
                // pattern's first 100 characters.
                QVERIFY2(message.contains(bound < 0 ? "missing left delim" : QString::number(bound))
                             && message.contains(what.left(100)), qPrintable(message));
            }
        }
    }

    // The prefilter reads no deeper than a request may nest.
    void prefilterDepth()
    {
        // At 20,000 levels the reader must stop at the depth bound and give no literal.
        const int n = 20000;  // past the stack when followed
        const QString deep = QString("(").repeated(n) + "abc" + QString(")").repeated(n);
        QCOMPARE(FifPrefilter::requiredLiteral(deep), QString());
        const int depth = FifPatternLimits::maxDepth;
        // The slice keeps maxDepth openers, "abc" and maxDepth closers, 2 * depth + 3 characters,
        // so the literal is still found at the deepest nesting a request allows.
        QCOMPARE(FifPrefilter::requiredLiteral(deep.mid(n - depth, 2 * depth + 3)), "abc");
    }

    // A run of stars matches as one, against the expression that writes
    // each star as ".*".
    void wildcardStars()
    {
        for (const QString line : {"ab", "xa b", "ba", "a-b.b", "aab", "a"}) {
            // The reference is case-insensitive, like the request built below, which passes no
            // case flag.
            QRegExp reference("a.*.*.*b", Qt::CaseInsensitive, QRegExp::RegExp2);
            QRegExp rx = FifTest::request("a" + QString("*").repeated(10000) + "b", QString(), QRegExp::Wildcard).getRegExp();
            // Position and matched length both have to agree, for lines with and without a match.
            QCOMPARE(rx.indexIn(line), reference.indexIn(line));
            QCOMPARE(rx.matchedLength(), reference.matchedLength());
        }
    }

    void description_data()
    {
        QTest::addColumn<FifInput>("in");
        QTest::addColumn<QString>("text");
        // The request is "abc" in "src", a literal with case and word on; its filter is set to
        // "*.cpp" next.
        FifInput in = FifTest::request("abc", "src", QRegExp::FixedString, true, true);
        in.filter = "*.cpp";
        QTest::newRow("literal, all") << in << "Find \"abc\", case sensitive, match word, include "
                                               "subfolders, in folders \"src\", in file type \"*.cpp\"";
        in = FifTest::request("a|%1", "%2", QRegExp::RegExp2);
        in.includeSubFolders = false;
        QTest::newRow("regexp, %") << in << "Find regular expression \"a|%1\", in folders \"%2\", in file type \"*\"";
        in.skipIgnored = true;
        QTest::newRow("regexp, skip ignored") << in << "Find regular expression \"a|%1\", skip files ignored by Git, "
                                                       "in folders \"%2\", in file type \"*\"";
        in = FifTest::request("a*", "", QRegExp::Wildcard);
        // With no folder and no filter, neither part is written.
        in.filter.clear();
        QTest::newRow("wildcard, no folder or pattern") << in << "Find wildcard \"a*\", include subfolders";
        // Syntax RegExp is described as a plain literal, with no kind named.
        in.matchType = QRegExp::RegExp;
        QTest::newRow("other syntax reads as literal") << in << "Find \"a*\", include subfolders";
        in.what.clear();
        // A request with nothing to find is described as an empty string.
        QTest::newRow("nothing to find") << in << "";
    }

    void description()
    {
        QFETCH(FifInput, in);
        // The description must match the "text" column exactly.
        QTEST(in.toString(), "text");
    }

    void setContents_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("result");  // what|where|filter|case|type|word|subfolders
        // The request's own values from setContents: "k" in "/w", filter "*", syntax 0, case and
        // word off, subfolders on.
        const QString kept = "k|/w|*|0|0|0|1";
        QTest::newRow("nothing stored") << QVariantMap() << kept;
        // From each list only the first entry is taken: "foo" and "/s".
        QTest::newRow("everything")
            << QVariantMap{{"FindBar/Find what", QStringList{"foo", "bar"}}, {"FindBar/MatchCase", true},
                           {"Find-In-Files/WhereKey", QStringList{"/s", "/old"}}, {"FindBar/MatchWord", true},
                           {"Find-In-Files/CurrentFilterKey", "*.h"}, {"FindBar/MatchType", 2},
                           {"Find-In-Files/IncludeSubFolderKey", false}} << "foo|/s|*.h|1|2|1|0";
        // An empty first entry keeps "k", a plain string is taken whole as the folder, and an
        // empty filter keeps "*".
        QTest::newRow("empty entries, a string for a list")
            << QVariantMap{{"FindBar/Find what", QStringList{"", "x"}}, {"Find-In-Files/WhereKey", "/a, b"},
                           {"Find-In-Files/CurrentFilterKey", ""}} << "k|/a, b|*|0|0|0|1";
        // The store keeps a regular expression as 0, the request as RegExp2 (3).
        for (const auto& [stored, read] : {std::pair(0, 3), std::pair(1, 1), std::pair(2, 2), std::pair(7, 0)})
            QTest::addRow("MatchType %d", stored) << QVariantMap{{"FindBar/MatchType", stored}}
                                                  << QStringLiteral("k|/w|*|0|%1|0|1").arg(read);
        // Flags stored as the text "true", "false" or "2" are read like their values.
        QTest::newRow("flags as text")
            << QVariantMap{{"FindBar/MatchCase", "true"}, {"FindBar/MatchType", "2"}, {"FindBar/MatchWord", "true"},
                           {"Find-In-Files/IncludeSubFolderKey", "false"}} << "k|/w|*|1|2|1|0";
        // Lists where flags belong, a non-numeric type and a number for what are passed over, but
        // the number 7 is taken as the filter "7".
        QTest::newRow("wrong kinds are passed over")
            << QVariantMap{{"FindBar/MatchCase", QStringList{"a", "b"}}, {"FindBar/MatchType", "regexp"},
                           {"FindBar/MatchWord", QStringList()}, {"Find-In-Files/IncludeSubFolderKey", QStringList{"x"}},
                           {"FindBar/Find what", 12}, {"Find-In-Files/CurrentFilterKey", 7}} << "k|/w|7|0|0|0|1";
    }

    // Read from an INI file that one store wrote and another opens.
    void setContents()
    {
        QFETCH(QVariantMap, stored);
        // Each row writes its own file, named after its data tag.
        const QString fileName = dir.filePath(QString(QTest::currentDataTag()) + ".ini");
        {
            // The inner block ends the writer's life before the store below opens a fresh copy of
            // the file.
            Settings writer(fileName);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                writer.setValue(it.key(), it.value());
        }
        Settings store(FifTest::freshCopy(fileName));
        // Syntax 0 here is the value the "kept" rows expect when no type is stored.
        FifInput in = FifTest::request("k", "/w", QRegExp::RegExp);
        auto result = [&in] {
            // The fields are joined in the order of the result column: what, where, filter, case,
            // type, word, subfolders.
            return QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(in.what, in.where, in.filter).arg(in.matchCase)
                .arg(in.matchType).arg(in.matchWord).arg(in.includeSubFolders);
        };
        in.setContents(&store);
        QTEST(result(), "result");
        in.setContents(nullptr);  // without a store nothing changes
        QTEST(result(), "result");
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_FifRequest)
#include "tst_fifrequest.moc"
