#include "FifOptionTable.h"

namespace Gui {
namespace Orba {

const QList<FifOptionTable::Option>& FifOptionTable::options()
{
    static const QList<Option> table = {
        {Pattern, InputGroup, 'e', nullptr, "PATTERN",
         QT_TR_NOOP("A pattern to search for; it may start with a dash. Given more than once, "
                    "a line matching any of them is selected.")},
        {FixedStrings, SearchGroup, 'F', "fixed-strings", nullptr,
         QT_TR_NOOP("Patterns are literal text (the default).")},
        {RegExp, SearchGroup, 'E', "regexp", nullptr,
         QT_TR_NOOP("Patterns are regular expressions in QRegExp syntax.")},
        {Wildcard, SearchGroup, 0, "wildcard", nullptr,
         QT_TR_NOOP("The pattern is a wildcard: * any run of characters, ? one.")},
        {CaseSensitive, SearchGroup, 's', "case-sensitive", nullptr,
         QT_TR_NOOP("Letter case must match (the default).")},
        {IgnoreCase, SearchGroup, 'i', "ignore-case", nullptr, QT_TR_NOOP("Ignore letter case.")},
        {SmartCase, SearchGroup, 'S', "smart-case", nullptr,
         QT_TR_NOOP("Ignore letter case unless the pattern has an upper-case letter.")},
        {WordRegexp, SearchGroup, 'w', "word-regexp", nullptr, QT_TR_NOOP("Match whole words only.")},
        {MaxCount, SearchGroup, 'm', "max-count", "NUM",
         QT_TR_NOOP("Select at most NUM lines of each file.")},
        {Threads, SearchGroup, 'j', "threads", "NUM",
         QT_TR_NOOP("Scanning threads (default: the number of cores).")},
        {Glob, FilterGroup, 'g', "glob", "GLOB",
         QT_TR_NOOP("Search only files whose names match GLOB; \"!GLOB\" leaves out files and "
                    "folders whose names match. Repeatable; names are matched without regard "
                    "to case.")},
        {Include, FilterGroup, 0, "include", "GLOB", QT_TR_NOOP("Like --glob GLOB.")},
        {Exclude, FilterGroup, 0, "exclude", "GLOB", QT_TR_NOOP("Like --glob '!GLOB'.")},
        {Filter, FilterGroup, 0, "filter", "PATTERNS",
         QT_TR_NOOP("Name patterns separated by \";\", each as for --glob, e.g. "
                    "\"*.cpp;*.h;!moc_*;!build\".")},
        {MaxDepth, FilterGroup, 0, "max-depth", "NUM",
         QT_TR_NOOP("Descend at most NUM levels below a folder named (1: its own files).")},
        {NoSubFolders, FilterGroup, 0, "no-subfolders", nullptr, QT_TR_NOOP("Like --max-depth 1.")},
        {Recursive, FilterGroup, 'r', "recursive", nullptr,
         QT_TR_NOOP("Accepted: folders are always searched recursively (also -R).")},
        {NoIgnore, FilterGroup, 'u', "no-ignore", nullptr,
         QT_TR_NOOP("Search files that ignore files (.gitignore) exclude (also -uu, -uuu).")},
        {AfterContext, OutputGroup, 'A', "after-context", "NUM",
         QT_TR_NOOP("Show NUM lines after each selected line.")},
        {BeforeContext, OutputGroup, 'B', "before-context", "NUM",
         QT_TR_NOOP("Show NUM lines before each selected line.")},
        {Context, OutputGroup, 'C', "context", "NUM",
         QT_TR_NOOP("Show NUM lines before and after each selected line.")},
        {Color, OutputGroup, 0, "color", "WHEN",
         QT_TR_NOOP("Colour as GNU grep does (GREP_COLORS' fn, ln, se, mt, ms and ne are "
                    "honoured): always, never, or auto, only when standard output is a "
                    "terminal (the default, also for --color alone); also --colour.")},
        {Column, OutputGroup, 0, "column", nullptr,
         QT_TR_NOOP("Show the column (in bytes, from 1) of the first match.")},
        {WithFileName, OutputGroup, 'H', "with-filename", nullptr,
         QT_TR_NOOP("Show the file name of each line (the default with a folder or several "
                    "paths).")},
        {NoFileName, OutputGroup, 0, "no-filename", nullptr, QT_TR_NOOP("Never show file names.")},
        {LineNumber, OutputGroup, 'n', "line-number", nullptr,
         QT_TR_NOOP("Show line numbers (the default).")},
        {NoLineNumber, OutputGroup, 'N', "no-line-number", nullptr,
         QT_TR_NOOP("Do not show line numbers.")},
        {Null, OutputGroup, 0, "null", nullptr,
         QT_TR_NOOP("Follow each file name with a zero byte instead of a separator.")},
        {OnlyMatching, OutputGroup, 'o', "only-matching", nullptr,
         QT_TR_NOOP("Show every match of a selected line on a line of its own.")},
        {Vimgrep, OutputGroup, 0, "vimgrep", nullptr,
         QT_TR_NOOP("Show each match as FILE:LINE:COLUMN:TEXT, a line per match.")},
        {Saved, OutputGroup, 0, "saved", nullptr,
         QT_TR_NOOP("Show lines as the results view saves them: \"file (line): text\".")},
        {Stats, OutputGroup, 0, "stats", nullptr,
         QT_TR_NOOP("At the end, write the counts (\"Found ...\") to standard error.")},
        {Count, ModeGroup, 'c', "count", nullptr,
         QT_TR_NOOP("Show the number of selected lines of each file that has some (of matches "
                    "with -o).")},
        {FilesWithMatches, ModeGroup, 'l', "files-with-matches", nullptr,
         QT_TR_NOOP("Show only the names of files with a selected line.")},
        {FilesWithoutMatch, ModeGroup, 'L', "files-without-match", nullptr,
         QT_TR_NOOP("Show only the names of files without one.")},
        {Json, ModeGroup, 0, "json", nullptr,
         QT_TR_NOOP("Show the results as ripgrep's JSON Lines messages.")},
        {Quiet, ModeGroup, 'q', "quiet", nullptr,
         QT_TR_NOOP("Show nothing; stop at the first selected line.")},
        {Help, OtherGroup, 'h', "help", nullptr, QT_TR_NOOP("Show this help.")},
        {Version, OtherGroup, 'V', "version", nullptr, QT_TR_NOOP("Show the version.")},
    };
    return table;
}

const FifOptionTable::Option* FifOptionTable::find(char shortName)
{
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
    if (longName == QLatin1String("colour"))
        longName = u"color";
    for (const Option& option : options()) {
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
        if (onlyPaths || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            positional->append(argument);
        } else if (argument == QLatin1String("--")) {
            onlyPaths = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const Option* option = find(name);
            if (!option) {
                *error = tr("unrecognized option '%1'").arg(argument.left(equals));
                return false;
            }
            if (!option->valueName && equals >= 0) {
                *error = tr("option '--%1' doesn't allow an argument").arg(name);
                return false;
            }
            QString value = argument.mid(equals + 1);
            // As for grep, a colour choice must be attached: --color alone is "auto".
            if (option->id == Color && equals < 0) {
                value = QStringLiteral("auto");
            } else if (option->valueName && equals < 0) {
                if (i + 1 == arguments.size()) {
                    *error = tr("option '--%1' requires an argument").arg(name);
                    return false;
                }
                value = arguments.at(++i);
            }
            parsed->append({option->id, option->valueName ? value : QString()});
        } else {
            for (qsizetype j = 1; j < argument.size(); ++j) {
                const QChar letter = argument.at(j);
                const Option* option = letter.unicode() < 128 ? find(char(letter.unicode())) : nullptr;
                if (!option) {
                    *error = tr("invalid option -- '%1'").arg(letter);
                    return false;
                }
                if (!option->valueName) {
                    parsed->append({option->id, QString()});
                    continue;
                }
                QString value = argument.mid(j + 1);
                if (value.isEmpty()) {
                    if (i + 1 == arguments.size()) {
                        *error = tr("option requires an argument -- '%1'").arg(letter);
                        return false;
                    }
                    value = arguments.at(++i);
                }
                parsed->append({option->id, value});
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
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            result += line + QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return result + line + QLatin1Char('\n');
}

} // namespace

QString FifOptionTable::helpText()
{
    const char* groups[] = {QT_TR_NOOP("INPUT OPTIONS:"),  QT_TR_NOOP("SEARCH OPTIONS:"),
                            QT_TR_NOOP("FILTER OPTIONS:"), QT_TR_NOOP("OUTPUT OPTIONS:"),
                            QT_TR_NOOP("OUTPUT MODES:"),   QT_TR_NOOP("OTHER BEHAVIORS:")};
    QString text = tr("Usage: fif [OPTIONS] PATTERN [PATH ...]\n"
                      "       fif [OPTIONS] -e PATTERN ... [PATH ...]\n\n")
                   + wrapped(tr("Searches the text files of the folders named for lines that "
                                "match PATTERN and shows each as FILE:LINE:TEXT. A file named "
                                "is searched whatever its name; \"-\", or no path while "
                                "standard input is a file or a pipe, searches standard input; "
                                "otherwise the current folder is searched. Exit status: 0 a "
                                "line was selected, 1 none, 2 an error (even with lines)."),
                             0, 79);
    constexpr qsizetype column = 28;
    for (int group = InputGroup; group <= OtherGroup; ++group) {
        text += QLatin1Char('\n') + tr(groups[group]) + QLatin1Char('\n');
        for (const Option& option : options()) {
            if (option.group != group)
                continue;
            QString names = option.shortName ? QStringLiteral("  -%1").arg(QLatin1Char(option.shortName))
                                             : QStringLiteral("    ");
            if (option.longName) {
                names += QLatin1String(option.shortName ? ", --" : "  --") + QLatin1String(option.longName);
                if (option.valueName)
                    names += (option.id == Color ? QStringLiteral("[=%1]") : QStringLiteral("=%1"))
                                 .arg(QLatin1String(option.valueName));
            } else if (option.valueName) {
                names += QLatin1Char(' ') + QLatin1String(option.valueName);
            }
            names = names.size() + 1 < column ? names.leftJustified(column)
                                              : names + QLatin1Char('\n') + QString(column, QLatin1Char(' '));
            text += names + wrapped(tr(option.help), column, 79);
        }
    }
    return text;
}

} // namespace Orba
} // namespace Gui
