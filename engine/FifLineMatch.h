#pragma once

#include <QByteArrayView>
#include <QString>

namespace Gui {
namespace Orba {

// The first match of one line of a file, as a search finds it.
struct FifLineMatch
{
    int line;       // from 1
    int offset;     // characters before the match, line breaks counted as one
    int rawOffset;  // the same, line breaks counted as stored
    QString text;   // the line without its terminator
    int column;     // where the match starts in the line; -1 when not known
    int length;     // the characters it spans
    // A line longer than a hit keeps is held as a window around its match:
    // where `text` starts in the line, and whether the line goes on after it.
    int textStart = 0;
    bool cutAtEnd = false;

    // A search asked for lines as bytes (FifSearch::setLinesAsBytes) gives
    // the line's own bytes without terminator, rather than its text, where
    // it reads the file as UTF-8 and the line is at most
    // FifHit::maxTextLength bytes long: `text` is empty then, `column` -1
    // where finding it needed QRegExp, the offsets 0. The bytes are the
    // search's own, valid during the sink's call only: a sink that keeps
    // them copies them.
    QByteArrayView bytes{};
    bool isBytes = false;
    bool crlf = false;  // with isBytes: the line ends with "\r\n" rather than "\n" or nothing

    bool isCut() const { return textStart > 0 || cutAtEnd; }
};

} // namespace Orba
} // namespace Gui
