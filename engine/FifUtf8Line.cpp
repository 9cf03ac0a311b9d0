#include "FifUtf8Line.h"

#include "FifLineCounter.h"

namespace Gui {
namespace Orba {

namespace {

// Bytes of an over-long line that are held back before they are counted,
// so that the "\r" of a terminator is still at hand.
constexpr int heldBack = 4;
// No UTF-8 sequence has more continuation bytes than this.
constexpr int maxContinuation = 3;
// The most memory a line's buffers keep for the next file.
constexpr qsizetype keptMemory = 1024 * 1024;

bool isContinuationByte(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

} // namespace

// An undecodable byte always becomes one replacement character, so the only
// place that is not safe is inside a well-formed sequence: cut before a byte
// that is not a continuation byte, or where no sequence lead is close
// enough to reach.
qsizetype FifUtf8Line::safeCut(const char* bytes, qsizetype cut)
{
    for (qsizetype p = cut; p >= 0 && p >= cut - maxContinuation; --p) {
        if (!isContinuationByte(bytes[p]))
            return p;
    }
    return cut;
}

void FifUtf8Line::start(qint64 lineBytes, qint64 piece, FifFileDecoder* fileDecoder)
{
    clear();
    // Ordinary lines reuse the memory; that of a huge one goes with its file.
    if (kept.capacity() > keptMemory)
        kept = QByteArray();
    if (tail.capacity() > keptMemory)
        tail = QByteArray();
    maxBytes = lineBytes;
    countPiece = piece;
    decoder = fileDecoder;
}

void FifUtf8Line::add(const char* bytes, qint64 size)
{
    if (size <= 0)
        return;
    endsWithCR = bytes[size - 1] == '\r';
    if (!overlong) {
        const qint64 room = maxBytes - kept.size();
        if (size <= room) {
            kept.append(bytes, size);
            return;
        }
        kept.append(bytes, room);
        bytes += room;
        size -= room;
        overlong = true;
        // Where the kept part ends, the decoding must not change.
        const QByteArray around = kept.right(maxContinuation) + bytes[0];
        const qsizetype back = around.size() - 1 - safeCut(around.constData(), around.size() - 1);
        tail = kept.right(back);
        kept.chop(back);
    }
    tail.append(bytes, size);
    if (tail.size() > countPiece + heldBack) {
        const qsizetype cut = safeCut(tail.constData(), tail.size() - heldBack);
        if (cut > 0) {
            restChars += FifLineCounter::utf16Length(tail.constData(), cut, *decoder);
            tail.remove(0, cut);
        }
    }
}

int FifUtf8Line::end(bool newline)
{
    if (!newline)
        return 0;
    if (!endsWithCR)
        return 1;
    // An over-long line always holds its last bytes in the tail.
    if (overlong)
        tail.chop(1);
    else
        kept.chop(1);
    return 2;
}

qint64 FifUtf8Line::countRest()
{
    restChars += FifLineCounter::utf16Length(tail.constData(), tail.size(), *decoder);
    tail.resize(0);
    return restChars;
}

void FifUtf8Line::clear()
{
    kept.resize(0);
    tail.resize(0);
    overlong = false;
    endsWithCR = false;
    restChars = 0;
}

} // namespace Orba
} // namespace Gui
