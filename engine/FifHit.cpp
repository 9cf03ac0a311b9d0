#include "FifHit.h"

#include "FifJob.h"
#include "FifManager.h"

#include <QDir>
#include <QFileInfo>

namespace Gui {
namespace Orba {

FifHit::FifHit()
    : line(-1)
    , offset(-1)
    , rawOffset(-1)
    , column(-1)
    , length(0)
    , textStart(0)
    , cutAtEnd(false)
{
}

FifHit::FifHit(const QString& fileName, int lineNumber, const QString& lineText, int off,
               int rawOff, FifJob* owner)
    : job(owner)
    , file(fileName)
    , line(lineNumber)
    , offset(off)
    , rawOffset(rawOff)
    , text(lineText)
    , column(-1)
    , length(0)
    , textStart(0)
    , cutAtEnd(false)
{
}

QString FifHit::windowOf(const QString& line, int column, int length, int size, int* start,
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

QString FifHit::toString() const
{
    if (!isValid())
        return QString();
    // One pass, so that a "%2" inside a file name or line stays as it is.
    return QStringLiteral("%1 (%2): %3")
        .arg(QDir::toNativeSeparators(file), QString::number(line), text);
}

QString FifHit::getCanonicalFilePath() const
{
    if (!isValid())
        return QString();
    QFileInfo info(file);
    if (info.isRelative())
        info.setFile(job->getWorkingDir(), file);
    return info.canonicalFilePath();
}

MainWindow* FifHit::getMainWindow() const
{
    if (!isValid())
        return nullptr;
    if (auto* manager = qobject_cast<FifManager*>(job->parent()))
        return manager->getMainWindow();
    return nullptr;
}

} // namespace Orba
} // namespace Gui
