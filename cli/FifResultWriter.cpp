/*
 * Turns each file's lines, given in order with whether they matched, into printer calls: addLine
 * selects or holds lines, select prints the held context, a "--" separator and the match, and
 * endFile prints the count or file name the mode wants. Per-file state is reset in beginFile, so
 * each file needs beginFile, its addLine calls, then endFile, and finish after the last. shownFile
 * and shownLine outlive a file, so separators also fall between files.
 */
#include "FifResultWriter.h"

namespace Gui {
namespace Orba {

FifResultWriter::FifResultWriter(const FifOutputOptions& outputOptions, const QRegExp& rx,
                                 FifLinePrinter& linePrinter)
    : options(outputOptions)
    , expression(rx)
    , printer(linePrinter)
{
}

void FifResultWriter::beginFile(const QString& name)
{
    ++filesSearched;
    fileLines = fileMatches = 0;
    // With -m 0 no line of the file is ever taken.
    fileDone = options.maxCount == 0;
    afterLeft = 0;
    before.clear();
    printer.beginFile(name);
}

bool FifResultWriter::addLine(const FifLine& line, bool matched)
{
    if (fileDone)
        return false;
    // A negative maxCount means no limit; past the limit a match only fills after-context.
    const bool limitReached = options.maxCount >= 0 && fileLines >= options.maxCount;
    if (matched && !limitReached) {
        ++fileLines;
        ++selectedLines;
        switch (options.mode) {
        case FifOutputOptions::Quiet:
            searchDone = fileDone = true;
            return false;
        case FifOutputOptions::FilesWithMatches:
            printer.fileName();
            fileDone = true;
            return false;
        case FifOutputOptions::FilesWithoutMatch:
            fileDone = true;
            return false;
        case FifOutputOptions::Count:
            // With onlyMatching each match counts: "aXbX" searched for X adds 2.
            fileMatches += options.onlyMatching ? findAll(expression, line.text).size() : 1;
            break;
        default:
            select(line);
            afterLeft = options.after;
        }
    } else if (afterLeft > 0) {
        // As ripgrep: a match in the context after the last line allowed
        // shows as a match.
        if (matched)
            printer.matchLine(line, spans(line));
        else
            printer.contextLine(line);
        shownLine = line.number;
        --afterLeft;
    } else if (options.before > 0 && !limitReached) {
        before.push_back(line);
        if (before.size() > size_t(options.before))
            before.pop_front();
    }
    // The file stays open while after-context remains: with -m 1 -A 2, after the match fileLines
    // is 1 and afterLeft 2, so two more lines are still wanted.
    fileDone = options.maxCount >= 0 && fileLines >= options.maxCount && afterLeft == 0;
    return !fileDone;
}

void FifResultWriter::select(const FifLine& line)
{
    const qint64 first = before.empty() ? line.number : before.front().number;
    if ((options.before > 0 || options.after > 0) && shownFile >= 0
        && (shownFile != filesSearched || first > shownLine + 1))
        printer.separator();
    for (const FifLine& context : before)
        printer.contextLine(context);
    before.clear();
    printer.matchLine(line, spans(line));
    shownFile = filesSearched;
    shownLine = line.number;
}

QList<FifSpan> FifResultWriter::spans(const FifLine& line) const
{
    return printer.wantsSpans() ? findAll(expression, line.text) : QList<FifSpan>();
}

void FifResultWriter::endFile(qint64 bytesSearched)
{
    if (fileLines > 0)
        ++filesWithMatch;
    if (options.mode == FifOutputOptions::Count && fileLines > 0)
        printer.count(fileMatches);
    if (options.mode == FifOutputOptions::FilesWithoutMatch && fileLines == 0)
        printer.fileName();
    printer.endFile(bytesSearched);
    fileDone = true;
}

QList<FifSpan> FifResultWriter::findAll(const QRegExp& expression, const QString& text)
{
    QList<FifSpan> found;
    qsizetype lastEnd = -1;
    // Up to size inclusive, so an empty match at the very end is still found.
    for (qsizetype from = 0; from <= text.size();) {
        const int at = expression.indexIn(text, int(from), QRegExp::CaretAtZero);
        if (at < 0)
            break;
        const int length = expression.matchedLength();
        // "a*" on "ba" yields {0,0} and {1,1}; the empty match at 2 is skipped.
        if (length == 0 && at == lastEnd) {
            from = at + 1;
            continue;
        }
        found.append({at, length});
        lastEnd = at + length;
        from = length == 0 ? at + 1 : at + length;
    }
    return found;
}

} // namespace Orba
} // namespace Gui
