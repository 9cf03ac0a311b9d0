/*
 * Holds the table of `fif`'s options in the order of the help, and reads command lines and writes
 * the help from it. find() looks an option up by letter or long name, taking "-R" as "-r" and
 * "--colour" as "--color". parse() walks the arguments after the program name, appends each option
 * with its value, in order, to one list and each path or pattern to the other, and stops at the
 * first error. helpText() lists the table by group, in the order of the Group enumerators, using
 * the same name, value and help fields. The help strings are marked for translation in the
 * FifOptionTable context and translated only when the help is built.
 */
#include "FifOptionTable.h"

namespace Gui {
namespace Orba {

namespace {

using T = FifOptionTable;
// The options in the order of the help, with grep's and ripgrep's letters.
const QList<T::Option> table = {
    {T::Pattern, T::InputGroup, 'e', nullptr, "PATTERN",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "A pattern to search for; it may start with a dash. Given more than once, "
                       "a line matching any of them is selected.")},
    {T::FixedStrings, T::SearchGroup, 'F', "fixed-strings", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Patterns are literal text (the default).")},
    {T::RegExp, T::SearchGroup, 'E', "regexp", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Patterns are regular expressions in QRegExp syntax.")},
    {T::Wildcard, T::SearchGroup, 0, "wildcard", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "The pattern is a wildcard: * any run of characters, ? one.")},
    {T::CaseSensitive, T::SearchGroup, 's', "case-sensitive", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Letter case must match (the default).")},
    {T::IgnoreCase, T::SearchGroup, 'i', "ignore-case", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Ignore letter case.")},
    {T::SmartCase, T::SearchGroup, 'S', "smart-case", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Ignore letter case unless the pattern has an upper-case letter.")},
    {T::WordRegexp, T::SearchGroup, 'w', "word-regexp", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Match whole words only.")},
    {T::MaxCount, T::SearchGroup, 'm', "max-count", "NUM",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Select at most NUM lines of each file.")},
    {T::Threads, T::SearchGroup, 'j', "threads", "NUM",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Scanning threads (default: the number of cores).")},
    {T::Glob, T::FilterGroup, 'g', "glob", "GLOB",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Search only files whose names match GLOB; \"!GLOB\" leaves out files and "
                       "folders whose names match. Repeatable; names are matched without regard "
                       "to case.")},
    {T::Include, T::FilterGroup, 0, "include", "GLOB",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Like --glob GLOB.")},
    {T::Exclude, T::FilterGroup, 0, "exclude", "GLOB",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Like --glob '!GLOB'.")},
    {T::Filter, T::FilterGroup, 0, "filter", "PATTERNS",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Name patterns separated by \";\", each as for --glob, e.g. "
                       "\"*.cpp;*.h;!moc_*;!build\".")},
    {T::MaxDepth, T::FilterGroup, 0, "max-depth", "NUM",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Descend at most NUM levels below a folder named (1: its own files).")},
    {T::NoSubFolders, T::FilterGroup, 0, "no-subfolders", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Like --max-depth 1.")},
    {T::Recursive, T::FilterGroup, 'r', "recursive", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Accepted: folders are always searched recursively (also -R).")},
    {T::NoIgnore, T::FilterGroup, 'u', "no-ignore", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Search files that ignore files (.gitignore) exclude (also -uu, -uuu).")},
    {T::AfterContext, T::OutputGroup, 'A', "after-context", "NUM",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show NUM lines after each selected line.")},
    {T::BeforeContext, T::OutputGroup, 'B', "before-context", "NUM",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show NUM lines before each selected line.")},
    {T::Context, T::OutputGroup, 'C', "context", "NUM",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show NUM lines before and after each selected line.")},
    {T::Color, T::OutputGroup, 0, "color", "WHEN",
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Colour as GNU grep does (GREP_COLORS' fn, ln, se, mt, ms and ne are "
                       "honoured): always, never, or auto, only when standard output is a "
                       "terminal (the default, also for --color alone); also --colour.")},
    {T::Column, T::OutputGroup, 0, "column", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show the column (in bytes, from 1) of the first match.")},
    {T::WithFileName, T::OutputGroup, 'H', "with-filename", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show the file name of each line (the default with a folder or several "
                       "paths).")},
    {T::NoFileName, T::OutputGroup, 0, "no-filename", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Never show file names.")},
    {T::LineNumber, T::OutputGroup, 'n', "line-number", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show line numbers (the default).")},
    {T::NoLineNumber, T::OutputGroup, 'N', "no-line-number", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Do not show line numbers.")},
    {T::Null, T::OutputGroup, 0, "null", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Follow each file name with a zero byte instead of a separator.")},
    {T::OnlyMatching, T::OutputGroup, 'o', "only-matching", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show every match of a selected line on a line of its own.")},
    {T::Vimgrep, T::OutputGroup, 0, "vimgrep", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show each match as FILE:LINE:COLUMN:TEXT, a line per match.")},
    {T::Saved, T::OutputGroup, 0, "saved", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show lines as the results view saves them: \"file (line): text\".")},
    {T::Stats, T::OutputGroup, 0, "stats", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "At the end, write the counts (\"Found ...\") to standard error.")},
    {T::Count, T::ModeGroup, 'c', "count", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show the number of selected lines of each file that has some (of matches "
                       "with -o).")},
    {T::FilesWithMatches, T::ModeGroup, 'l', "files-with-matches", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show only the names of files with a selected line.")},
    {T::FilesWithoutMatch, T::ModeGroup, 'L', "files-without-match", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show only the names of files without one.")},
    {T::Json, T::ModeGroup, 0, "json", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show the results as ripgrep's JSON Lines messages.")},
    {T::Quiet, T::ModeGroup, 'q', "quiet", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show nothing; stop at the first selected line.")},
    {T::Help, T::OtherGroup, 'h', "help", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show this help.")},
    {T::Version, T::OtherGroup, 'V', "version", nullptr,
     QT_TRANSLATE_NOOP("FifOptionTable",
                       "Show the version.")},
};

} // namespace

// Returns the one static table; find() hands out pointers into it, and they stay valid for the
// whole run.
const QList<FifOptionTable::Option>& FifOptionTable::options()
{
    return table;
}

const FifOptionTable::Option* FifOptionTable::find(char shortName)
{
    // "-R" is grep's spelling of "-r"; both give the same entry.
    if (shortName == 'R')
        shortName = 'r';
    for (const Option& option : options()) {
        if (option.shortName == shortName)
            return &option;
    }
    return nullptr;
}

const FifOptionTable::Option* FifOptionTable::find(QStringView longName)
{
    // The British spelling is taken as the same option.
    if (longName == QLatin1String("colour"))
        longName = u"color";
    for (const Option& option : options()) {
        // Options without a long name, such as -e, cannot be named with "--".
        if (option.longName && longName == QLatin1String(option.longName))
            return &option;
    }
    return nullptr;
}

bool FifOptionTable::parse(const QStringList& arguments, QList<Argument>* parsed,
                           QStringList* positional, QString* error)
{
    bool onlyPaths = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // "-" (standard input) and anything not starting with a dash are positional, and so is
        // every argument after "--".
        if (onlyPaths || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            positional->append(argument);
        } else if (argument == QLatin1String("--")) {
            onlyPaths = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            // For "--max-count=5" `equals` is 11, so `name` is "max-count" and the value below is
            // "5".
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const Option* option = find(name);
            if (!option) {
                *error = tr("unrecognized option '%1'").arg(argument.left(equals));
                return false;
            }
            // "--ignore-case=yes" is an error: a value is accepted only when the option declares
            // one.
            if (!option->valueName && equals >= 0) {
                *error = tr("option '--%1' doesn't allow an argument").arg(name);
                return false;
            }
            // When `equals` is -1 this is the whole argument, but it is either replaced below or
            // dropped for an option without a value.
            QString value = argument.mid(equals + 1);
            // As for grep, a colour choice must be attached: --color alone is "auto".
            if (option->id == Color && equals < 0) {
                // The colour choice is never taken from the next argument: in "--color always" the
                // word "always" stays positional.
                value = QStringLiteral("auto");
            } else if (option->valueName && equals < 0) {
                // A value-taking long option as the last argument has nothing to take.
                if (i + 1 == arguments.size()) {
                    *error = tr("option '--%1' requires an argument").arg(name);
                    return false;
                }
                // The next argument is taken even when it starts with a dash, so "--max-count -1"
                // gives "-1".
                value = arguments.at(++i);
            }
            parsed->append({option->id, option->valueName ? value : QString()});
        } else {
            // Letters of a bundle are read one by one: "-inA2" gives -i, -n and -A with "2".
            for (qsizetype j = 1; j < argument.size(); ++j) {
                const QChar letter = argument.at(j);
                // Only ASCII letters can name an option; anything else is reported as invalid.
                const Option* option
                    = letter.unicode() < 128 ? find(char(letter.unicode())) : nullptr;
                if (!option) {
                    *error = tr("invalid option -- '%1'").arg(letter);
                    return false;
                }
                // An option without a value lets the bundle go on to the next letter.
                if (!option->valueName) {
                    parsed->append({option->id, QString()});
                    continue;
                }
                // The rest of the argument is the value, so "-Ai" gives -A with "i", not -A and
                // -i.
                QString value = argument.mid(j + 1);
                if (value.isEmpty()) {
                    if (i + 1 == arguments.size()) {
                        *error = tr("option requires an argument -- '%1'").arg(letter);
                        return false;
                    }
                    // "-e -foo" takes "-foo" as the pattern, which is how a pattern can start with
                    // a dash.
                    value = arguments.at(++i);
                }
                parsed->append({option->id, value});
                // The value used up the rest of the argument, so the bundle ends here.
                break;
            }
        }
    }
    return true;
}

namespace {

// `text` broken into lines of at most `width` characters, each indented.
QString wrapped(const QString& text, qsizetype indent, qsizetype width)
{
    QString result, line;
    // Runs of spaces count as one, so the text is rebuilt with single spaces.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Breaks before a word that would pass `width` when counted from the indent; with indent
        // 28 and width 79, a line holds at most 51 characters. A word too long for any line still
        // goes alone on its own line.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            // Lines after the first start with `indent` spaces; the first is placed by the caller.
            result += line + QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The result always ends with a line feed, even for empty text.
    return result + line + QLatin1Char('\n');
}

} // namespace

QString FifOptionTable::helpText()
{
    // Indexed by the Group value in the loop below, so this order must follow the Group
    // enumerators.
    const char* groups[] = {QT_TR_NOOP("INPUT OPTIONS:"),  QT_TR_NOOP("SEARCH OPTIONS:"),
                            QT_TR_NOOP("FILTER OPTIONS:"), QT_TR_NOOP("OUTPUT OPTIONS:"),
                            QT_TR_NOOP("OUTPUT MODES:"),   QT_TR_NOOP("OTHER BEHAVIORS:")};
    // The usage lines are not wrapped; the description is wrapped at 79 columns with no indent.
    QString text = tr("Usage: fif [OPTIONS] PATTERN [PATH ...]\n"
                      "       fif [OPTIONS] -e PATTERN ... [PATH ...]\n\n")
                   + wrapped(tr("Searches the text files of the folders named for lines that "
                                "match PATTERN and shows each as FILE:LINE:TEXT. A file named "
                                "is searched whatever its name; \"-\", or no path while "
                                "standard input is a file or a pipe, searches standard input; "
                                "otherwise the current folder is searched. Exit status: 0 a "
                                "line was selected, 1 none, 2 an error (even with lines)."),
                             0, 79);
    // Help texts start at this column, after the names.
    constexpr qsizetype column = 28;
    for (int group = InputGroup; group <= OtherGroup; ++group) {
        text += QLatin1Char('\n') + tr(groups[group]) + QLatin1Char('\n');
        for (const Option& option : options()) {
            if (option.group != group)
                continue;
            // Four columns are taken either way, so long names line up: "  -m, --max-count" and "
            // --include" both put "--" at column 7.
            QString names = option.shortName
                ? QStringLiteral("  -%1").arg(QLatin1Char(option.shortName))
                : QStringLiteral("    ");
            if (option.longName) {
                names += QLatin1String(option.shortName ? ", --" : "  --")
                    + QLatin1String(option.longName);
                // --color shows its value in brackets because parse() lets it be left out.
                if (option.valueName)
                    names += (option.id == Color ? QStringLiteral("[=%1]") : QStringLiteral("=%1"))
                                 .arg(QLatin1String(option.valueName));
            } else if (option.valueName) {
                // An option with only a letter shows its value after a space: "  -e PATTERN".
                names += QLatin1Char(' ') + QLatin1String(option.valueName);
            }
            // "  -m, --max-count=NUM" (21 characters) is padded to 28; "  -L,
            // --files-without-match" (27) leaves no space, so its help starts on the next line at
            // column 28.
            names = names.size() + 1 < column
                ? names.leftJustified(column)
                : names + QLatin1Char('\n') + QString(column, QLatin1Char(' '));
            // Wrapping with the same indent keeps every help line starting at that column.
            text += names + wrapped(tr(option.help), column, 79);
        }
    }
    return text;
}

} // namespace Orba
} // namespace Gui
