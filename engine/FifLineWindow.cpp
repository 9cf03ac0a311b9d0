#include "FifLineWindow.h"

namespace Gui {
namespace Orba {

QString FifLineWindow::cut(const QString& line, int column, int length, int size, int* start,
                          bool* cutAtEnd)
{
    *start = 0;
    if (cutAtEnd)
        *cutAtEnd = false;
    const int lineSize = int(line.size());
    size = qMax(size, 4);
    if (lineSize <= size)
        return line;
    // The match in the middle, the window within the line; a match unknown
    // or beyond the line puts it at the line's start or end.
    const int at = qBound(0, column, lineSize);
    const int span = qBound(0, length, size - 2);
    int from = qBound(0, at - (size - span) / 2, lineSize - size);
    int end = from + size;
    // A mark replaces a character; a surrogate pair is not split by it.
    if (from > 0 && line.at(from + 1).isLowSurrogate())
        ++from;
    if (end < lineSize && line.at(end - 2).isHighSurrogate())
        --end;
    QString window = line.mid(from, end - from);
    const QChar mark(0x2026);
    if (from > 0)
        window[0] = mark;
    if (end < lineSize)
        window[window.size() - 1] = mark;
    *start = from;
    if (cutAtEnd)
        *cutAtEnd = end < lineSize;
    return window;
}

} // namespace Orba
} // namespace Gui
