#pragma once

#include <QByteArray>

namespace Gui {
namespace Orba {

class FifFileDecoder;

// One line of UTF-8 as its pieces are read. Up to `maxBytes` of it are kept
// for matching, cut where decoding the kept part alone gives what decoding
// the whole does; the characters of the rest are only counted, a piece at a
// time, so that memory stays bounded however long the line. Its last bytes
// are held back from counting: they may be the "\r" of its terminator.
// Its buffers are kept from line to line and from file to file.
class FifUtf8Line
{
public:
    // Starts the lines of a file.
    void start(qint64 maxBytes, qint64 countPiece, FifFileDecoder* decoder);

    bool isEmpty() const { return kept.isEmpty() && !overlong; }
    bool isOverlong() const { return overlong; }
    const QByteArray& keptBytes() const { return kept; }

    void add(const char* bytes, qint64 size);
    // Ends the line and gives the length of its terminator: 1 for "\n", 2
    // for "\r\n" (the "\r" leaves the text), 0 at the end of the file.
    int end(bool newline);
    // The characters of the line beyond the kept bytes; after end().
    qint64 countRest();
    // Keeps the buffers' memory for the next line.
    void clear();

    // A place at or just before `cut` (0 < cut < size) where `bytes` can be
    // split so that decoding the two parts gives what decoding them
    // together does.
    static qsizetype safeCut(const char* bytes, qsizetype cut);

private:
    FifFileDecoder* decoder = nullptr;
    qint64 maxBytes = 0;
    qint64 countPiece = 0;
    QByteArray kept;
    QByteArray tail;         // bytes beyond the kept part not yet counted
    bool overlong = false;   // the line has outgrown the kept part
    bool endsWithCR = false; // the last byte of the line so far is "\r"
    qint64 restChars = 0;    // characters beyond the kept part already counted
};

} // namespace Orba
} // namespace Gui
