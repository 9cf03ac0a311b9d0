#pragma once

#include <QString>
#include <QVector>

// How a FileViewer lays a file's lines out as rows (blocks) of its document:
// a line longer than `rowLength` takes several rows of that many characters.
// A text view lays out every row it shows whole, so a row of a long line
// costs no more than a short line; the viewer then wraps rows to its width.
class LineRows
{
public:
    static constexpr int rowLength = 1024;

    // Splits the over-long lines of `text` (lines ended by "\n") into rows in
    // place and notes where; returns whether any line was split.
    bool split(QString* text);

    int lineCount() const { return lines; }
    // The row, from 0, that holds character `column` of line `line` (from
    // 1); with `end`, the row that the character before it ends.
    int rowOf(int line, int column = 0, bool end = false) const;
    // Where character `column` of line `line` is within its row.
    int columnInRow(int line, int column, bool end = false) const;
    // The rows line `line` takes.
    int rowCount(int line) const;
    // The line, from 1, of a row, and whether the row is the line's first.
    int lineOf(int row) const;
    bool startsLine(int row) const;

private:
    struct Split
    {
        int line;        // from 0
        int rows;        // more than one
        int extraBefore; // rows of the lines before beyond one a line
    };
    // The first split of line `line` (from 0) or a later line.
    QVector<Split>::const_iterator splitFrom(int line) const;
    // The split that row `row` belongs to or follows, if any.
    const Split* splitOfRow(int row) const;
    int extraBefore(int line) const;
    int piece(int line, int column, bool end) const;

    QVector<Split> splits;
    int lines = 1;
    int extraRows = 0;
};
