#pragma once

#include "FifLineSource.h"

#include <QList>
#include <QString>

namespace Gui {
namespace Orba {

// A match within a line's text, in characters.
struct FifSpan
{
    qsizetype start;
    qsizetype length;
};

// Writes what `fif` selects in one output format, appending to a buffer
// that the caller writes out. The calls come file by file: beginFile(),
// then the file's lines in order, then endFile().
class FifLinePrinter
{
public:
    virtual ~FifLinePrinter() = default;

    // Whether matchLine() wants every match of the line, not only that it matched.
    virtual bool wantsSpans() const = 0;
    virtual void beginFile(const QString& name) = 0;
    virtual void matchLine(const FifLine& line, const QList<FifSpan>& spans) = 0;
    virtual void contextLine(const FifLine& line) = 0;
    // Between groups of lines that are not next to each other.
    virtual void separator() {}
    // The file's name alone (-l, -L).
    virtual void fileName() {}
    // The file's number of selected lines or matches (-c).
    virtual void count(qint64 count) { Q_UNUSED(count) }
    // `bytesSearched`: the bytes the file holds.
    virtual void endFile(qint64 bytesSearched) { Q_UNUSED(bytesSearched) }
    // After the last file.
    virtual void finish() {}
};

} // namespace Orba
} // namespace Gui
