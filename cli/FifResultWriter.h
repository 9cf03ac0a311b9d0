#pragma once

#include "FifLinePrinter.h"
#include "FifOutputOptions.h"

#include <QtCore5Compat/QRegExp>

#include <deque>

namespace Gui {
namespace Orba {

// Decides what is shown of the lines of each file, as grep and ripgrep do:
// the selected lines with the context asked for and "--" between groups,
// at most -m of them a file, or the counts, names or nothing the mode
// asks for; the printer writes them in its format. Lines come in order,
// each told whether the search matched it; lines that did not match are
// needed only while wantsOtherLines() says so.
class FifResultWriter
{
public:
    FifResultWriter(const FifOutputOptions& options, const QRegExp& expression,
                    FifLinePrinter& printer);

    void beginFile(const QString& name);
    // Whether lines that did not match may be shown (as context) now.
    bool wantsOtherLines() const { return options.before > 0 || afterLeft > 0; }
    // Whether the lines after the last one given may be shown.
    bool wantsFollowingLines() const { return afterLeft > 0 && !fileDone; }
    // Whether the lines given need their text, not only their bytes.
    bool needsText() const
    {
        return printer.wantsSpans()
               || (options.mode == FifOutputOptions::Count && options.onlyMatching);
    }
    // False once nothing more of the file is wanted.
    bool addLine(const FifLine& line, bool matched);
    void endFile(qint64 bytesSearched);
    // After the last file.
    void finish() { printer.finish(); }

    // The search may end: -q has its line.
    bool isSearchDone() const { return searchDone; }
    qint64 getSelectedLines() const { return selectedLines; }
    int getFilesWithMatch() const { return filesWithMatch; }
    int getFilesSearched() const { return filesSearched; }

    // Every match in `text`, as ripgrep finds them one after the other: an
    // empty match right where the one before ended does not count.
    static QList<FifSpan> findAll(const QRegExp& expression, const QString& text);

private:
    void select(const FifLine& line);
    QList<FifSpan> spans(const FifLine& line) const;

    const FifOutputOptions options;
    const QRegExp expression;
    FifLinePrinter& printer;
    // The file under way.
    qint64 fileLines = 0;
    qint64 fileMatches = 0;
    bool fileDone = false;
    int afterLeft = 0;
    std::deque<FifLine> before;
    // The last line shown, for the separators between groups.
    int shownFile = -1;
    qint64 shownLine = 0;
    // The whole search.
    int filesSearched = 0;
    int filesWithMatch = 0;
    qint64 selectedLines = 0;
    bool searchDone = false;
};

} // namespace Orba
} // namespace Gui
