#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace Gui {
namespace Orba {

// The options `fif` knows, with the letters and names grep and ripgrep
// users type, and the reading of an argument list by the rules both share:
// short options bundle ("-in"), a short option's value may follow it in the
// same argument ("-A2") or the next, a long one's after "=" or in the next
// argument, "--" ends the options and "-" is a path (standard input).
class FifOptionTable
{
    Q_DECLARE_TR_FUNCTIONS(FifOptionTable)

public:
    enum Id {
        Pattern, FixedStrings, RegExp, Wildcard, CaseSensitive, IgnoreCase, SmartCase,
        WordRegexp, MaxCount, Threads, Glob, Include, Exclude, Filter, MaxDepth, NoSubFolders,
        Recursive, NoIgnore, AfterContext, BeforeContext, Context, Color, Column, WithFileName,
        NoFileName, LineNumber, NoLineNumber, Null, OnlyMatching, Vimgrep, Saved, Stats, Count,
        FilesWithMatches, FilesWithoutMatch, Json, Quiet, Help, Version
    };
    // The sections of the help, as ripgrep's help groups its options.
    enum Group { InputGroup, SearchGroup, FilterGroup, OutputGroup, ModeGroup, OtherGroup };

    struct Option
    {
        Id id;
        Group group;
        char shortName;        // 0: none
        const char* longName;  // nullptr: none
        const char* valueName; // nullptr: the option takes no value
        const char* help;      // untranslated
    };
    struct Argument
    {
        Id id;
        QString value;
    };

    // Reads `arguments` (the program name first); false with `error` set
    // (grep's wording) when an option is unknown or lacks its value.
    static bool parse(const QStringList& arguments, QList<Argument>* options,
                      QStringList* positional, QString* error);
    static QString helpText();

private:
    static const QList<Option>& options();
    static const Option* find(char shortName);
    static const Option* find(QStringView longName);
};

} // namespace Orba
} // namespace Gui
