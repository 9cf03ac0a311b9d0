/*
 * Splits every line longer than rowLength into rows of at most rowLength characters and records
 * one Split per such line, in line order, with the count of extra rows before it. The other
 * methods map between file lines or columns and document rows by binary search over these splits,
 * never walking the text. split resets all state each time and must run before the mappings are
 * used.
 */
#include "LineRows.h"

#include <algorithm>

bool LineRows::split(QString* text)
{
    splits.clear();
    lines = 1;
    extraRows = 0;
    QString rows;
    qsizetype copied = 0;  // characters of `text` already in `rows`
    // lines counts the lines found so far, so a split line's index from 0 is lines - 1. The
    // rebuilt text is only started once a line needs splitting, so text without long lines is
    // never copied.
    for (qsizetype start = 0;; ++lines) {
        qsizetype end = text->indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text->size();
        const qsizetype length = end - start;
        if (length > rowLength) {
            // Rounds up: a 2500-character line gives 3 rows of 1024, 1024 and 452 characters.
            const int count = int((length + rowLength - 1) / rowLength);
            splits.append(Split{lines - 1, count, extraRows});
            extraRows += count - 1;
            if (rows.isEmpty())
                rows.reserve(text->size() + text->size() / rowLength + 1);
            // Copies, unchanged, everything between the previous split line and this one.
            rows.append(QStringView(*text).mid(copied, start - copied));
            for (qsizetype at = start; at < end; at += rowLength) {
                if (at > start)
                    rows.append(QLatin1Char('\n'));
                rows.append(QStringView(*text).mid(at, qMin<qsizetype>(rowLength, end - at)));
            }
            copied = end;
        }
        if (end >= text->size())
            break;
        start = end + 1;
    }
    if (splits.isEmpty())
        return false;
    rows.append(QStringView(*text).mid(copied));
    *text = rows;
    return true;
}

QVector<LineRows::Split>::const_iterator LineRows::splitFrom(int line) const
{
    return std::lower_bound(splits.cbegin(), splits.cend(), line,
                            [](const Split& split, int value) { return split.line < value; });
}

int LineRows::extraBefore(int line) const
{
    const auto it = splitFrom(line);
    return it == splits.cend() ? extraRows : it->extraBefore;
}

int LineRows::piece(int line, int column, bool end) const
{
    const auto it = splitFrom(line - 1);
    if (it == splits.cend() || it->line != line - 1)
        return 0;
    // With end, column 1024 counts as the end of row 0 rather than the start of row 1; the piece
    // is clamped to the line's rows.
    return qBound(0, (column - (end ? 1 : 0)) / rowLength, it->rows - 1);
}

int LineRows::rowOf(int line, int column, bool end) const
{
    return line - 1 + extraBefore(line - 1) + piece(line, column, end);
}

int LineRows::columnInRow(int line, int column, bool end) const
{
    return column - piece(line, column, end) * rowLength;
}

int LineRows::rowCount(int line) const
{
    const auto it = splitFrom(line - 1);
    return it != splits.cend() && it->line == line - 1 ? it->rows : 1;
}

const LineRows::Split* LineRows::splitOfRow(int row) const
{
    // The last split whose first row is at or before `row`.
    const auto it = std::upper_bound(splits.cbegin(), splits.cend(), row,
                                     [](int value, const Split& split) {
                                         // A split's first row is its line plus the extra rows
                                         // before it.
                                         return value < split.line + split.extraBefore;
                                     });
    return it == splits.cbegin() ? nullptr : &*(it - 1);
}

int LineRows::lineOf(int row) const
{
    const Split* split = splitOfRow(row);
    if (!split)
        return row + 1;
    const int first = split->line + split->extraBefore;
    if (row < first + split->rows)
        return split->line + 1;
    return row - split->extraBefore - (split->rows - 1) + 1;
}

bool LineRows::startsLine(int row) const
{
    const Split* split = splitOfRow(row);
    return !split || row == split->line + split->extraBefore
           || row >= split->line + split->extraBefore + split->rows;
}
