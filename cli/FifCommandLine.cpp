/*
 * Turns the program's arguments into a search request, output choices and the paths to search.
 * parse has the option table split the arguments into option ids with their values and positional
 * words, and returns Help or Version before anything else is checked. It then feeds each option to
 * take, in order, which sets members or gathers patterns and filters. When no Pattern option was
 * given, the first positional word is the pattern and the rest are paths. makeRequest then folds
 * the patterns, syntax and case mode into the FifInput, and any failure leaves one line in
 * errorText and gives Error.
 */
#include "FifCommandLine.h"

#include "FifOptionTable.h"

#include <QObject>

namespace Gui {
namespace Orba {

FifCommandLine::Result FifCommandLine::parse(const QStringList& arguments)
{
    QList<FifOptionTable::Argument> options;
    QStringList positional;
    // On failure the table writes its own message into errorText.
    if (!FifOptionTable::parse(arguments, &options, &positional, &errorText))
        return Error;
    QStringList patterns, filters;
    // Help and Version are looked for before any value is checked, so an invalid number next to
    // --help still shows the help.
    for (const FifOptionTable::Argument& option : qAsConst(options)) {
        if (option.id == FifOptionTable::Help)
            return Help;
        if (option.id == FifOptionTable::Version)
            return Version;
    }
    // Options are taken in the order given, so a later one overrides an earlier one: IgnoreCase
    // then CaseSensitive ends with caseMode 0.
    for (const FifOptionTable::Argument& option : qAsConst(options)) {
        if (!take(option.id, option.value, &patterns, &filters))
            return Error;
    }
    if (patterns.isEmpty()) {
        if (positional.isEmpty()) {
            errorText = tr("no pattern given");
            return Error;
        }
        // For the words foo, src and lib with no Pattern option: the pattern is "foo" and the
        // paths are src and lib.
        patterns.append(positional.takeFirst());
    }
    paths = positional;
    return makeRequest(patterns, filters, caseMode) ? Search : Error;
}

// Applies one option to the members or to the gathered lists. It returns false only for a bad
// number or an unknown --color word, each with errorText set.
bool FifCommandLine::take(int id, const QString& value, QStringList* patterns, QStringList* filters)
{
    using T = FifOptionTable;
    qint64 n = 0;
    switch (id) {
    case T::Pattern: patterns->append(value); break;
    case T::FixedStrings: syntax = QRegExp::FixedString; break;
    case T::RegExp: syntax = QRegExp::RegExp2; break;
    case T::Wildcard: syntax = QRegExp::Wildcard; break;
    case T::CaseSensitive: caseMode = 0; break;
    case T::IgnoreCase: caseMode = 1; break;
    case T::SmartCase: caseMode = 2; break;
    case T::WordRegexp: request.matchWord = true; break;
    case T::Glob: case T::Include: filters->append(value); break;
    // An excluded glob is kept as a filter marked with '!': "*.o" becomes "!*.o", and makeRequest
    // joins all filters with ';'.
    case T::Exclude: filters->append(QLatin1Char('!') + value); break;
    // Empty pieces are dropped: "*.h;;*.cpp" gives two filters.
    case T::Filter: filters->append(value.split(QObject::tr(";"), Qt::SkipEmptyParts)); break;
    // A depth of 1 is what makeRequest reads as no subfolders; Recursive changes nothing, as the
    // default depth of -1 already takes all levels.
    case T::NoSubFolders: maxDepth = 1; break;
    case T::Recursive: break;
    case T::NoIgnore: searchIgnored = true; break;
    case T::MaxCount: if (!number(value, 0, &output.maxCount)) return false; break;
    // At least 1 thread; leaving the option out keeps 0.
    case T::Threads: if (!number(value, 1, &n)) return false; threadCount = int(n); break;
    case T::MaxDepth: if (!number(value, 0, &n)) return false; maxDepth = int(n); break;
    case T::AfterContext: if (!number(value, 0, &n)) return false; output.after = int(n); break;
    case T::BeforeContext: if (!number(value, 0, &n)) return false; output.before = int(n); break;
    case T::Context:
        if (!number(value, 0, &n))
            return false;
        output.before = output.after = int(n);
        break;
    case T::Color:
        // grep's words for the three choices.
        if (QStringList{"always", "yes", "force"}.contains(value)) {
            colorMode = ColorAlways;
        } else if (QStringList{"never", "no", "none"}.contains(value)) {
            colorMode = ColorNever;
        } else if (QStringList{"auto", "tty", "if-tty"}.contains(value)) {
            colorMode = ColorAuto;
        } else {
            errorText
                = tr("invalid argument '%1' for '--color': use always, never or auto").arg(value);
            return false;
        }
        break;
    case T::Column: output.column = true; break;
    case T::WithFileName: output.withFileName = 1; break;
    case T::NoFileName: output.withFileName = 0; break;
    case T::LineNumber: output.lineNumbers = true; break;
    case T::NoLineNumber: output.lineNumbers = false; break;
    case T::Null: output.nullAfterName = true; break;
    case T::OnlyMatching: output.onlyMatching = true; break;
    // Vimgrep lines carry a column, so it turns column on too.
    case T::Vimgrep: output.vimgrep = output.column = true; break;
    case T::Saved: output.savedForm = true; break;
    case T::Stats: output.stats = true; break;
    // The output modes exclude each other; the last one given wins.
    case T::Count: output.mode = FifOutputOptions::Count; break;
    case T::FilesWithMatches: output.mode = FifOutputOptions::FilesWithMatches; break;
    case T::FilesWithoutMatch: output.mode = FifOutputOptions::FilesWithoutMatch; break;
    case T::Json: output.mode = FifOutputOptions::Json; break;
    case T::Quiet: output.mode = FifOutputOptions::Quiet; break;
    }
    return true;
}

// Accepts whole numbers from `lowest` up to the largest int, so the int casts in take cannot
// overflow. With lowest 0, "-1" fails, as does "3000000000". Text that is empty or not a number
// also fails.
bool FifCommandLine::number(const QString& value, qint64 lowest, qint64* result)
{
    bool isNumber = false;
    const qint64 n = value.toLongLong(&isNumber);
    if (!isNumber || n < lowest || n > std::numeric_limits<int>::max()) {
        errorText = tr("invalid number: '%1'").arg(value);
        return false;
    }
    *result = n;
    return true;
}

bool FifCommandLine::makeRequest(QStringList patterns, const QStringList& filters, int caseMode)
{
    // Several patterns become one expression that matches any of them.
    if (patterns.size() > 1) {
        // Wildcard patterns cannot be joined with '|'.
        if (syntax == QRegExp::Wildcard) {
            errorText = tr("--wildcard takes one pattern");
            return false;
        }
        // Fixed strings are escaped and then read as one expression: "a.b" and "c" give "a\.b|c".
        if (syntax == QRegExp::FixedString) {
            for (QString& pattern : patterns)
                pattern = QRegExp::escape(pattern);
        }
        syntax = QRegExp::RegExp2;
    }
    // The request is rebuilt from the filters below, so matchWord, which take set on the old
    // request, is kept aside and put back.
    const bool matchWord = request.matchWord;
    request = FifInput(filters.join(QObject::tr(";")));
    request.where.clear();
    request.what = patterns.join(QLatin1Char('|'));
    request.matchType = syntax;
    request.matchWord = matchWord;
    // Only a depth of exactly 1 leaves subfolders out; -1 and any other value include them.
    request.includeSubFolders = maxDepth != 1;
    // As ripgrep does: what Git ignores is passed over unless -u asks for it.
    request.skipIgnored = !searchIgnored;
    // Smart case: any upper-case letter in a pattern makes the search case-sensitive. In an
    // expression, the character after a backslash is skipped, so "\Wfoo" stays case-insensitive
    // while "Foo" does not.
    bool upper = false;
    for (const QString& pattern : qAsConst(patterns)) {
        // Escaped letters of an expression are classes (\W), not letters.
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (syntax == QRegExp::RegExp2 && pattern.at(i) == QLatin1Char('\\'))
                ++i;
            else
                upper = upper || pattern.at(i).isUpper();
        }
    }
    // caseMode 0 is always sensitive and 1 always insensitive; 2 depends on the scan above.
    const bool ignoreCase = caseMode == 1 || (caseMode == 2 && !upper);
    request.matchCase = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return true;
}

QString FifCommandLine::getHelpText()
{
    return FifOptionTable::helpText();
}

QString FifCommandLine::getVersionText()
{
    // The FIF_VERSION string literal after the program name, ending in a line feed.
    return QStringLiteral("fif %1\n").arg(QStringLiteral(FIF_VERSION));
}

} // namespace Orba
} // namespace Gui
