/*
 * Scans one file's lines with a FifLineMatcher and hands each matching line to a sink with its
 * number and offsets. scanDevice() chooses a path from the decoder that the file's first bytes
 * select. With one-byte units, scanUtf8() reads blocks, lets the prefilter jump to candidate lines
 * and counts the lines in between with FifLineCounter without decoding them. With other units,
 * scanDecoded() decodes each block and tries every line. Both paths end in matchLine() or
 * matchBytes(), while advance() and passOver() keep lineNumber, offset and rawOffset in step.
 */
#include "FifLineScanner.h"

#include "FifHit.h"
#include "FifLineCounter.h"
#include "FifLocker.h"

#include <QIODevice>

#include <climits>
#include <cstring>
#include <limits>

namespace Gui {
namespace Orba {

namespace {

// Line numbers and offsets are 64-bit while a Match holds ints, so from INT_MAX on they stay at
// INT_MAX.
int clampToInt(qint64 value)
{
    return value > INT_MAX ? INT_MAX : int(value);
}

} // namespace

// Both limits are at least 1, so every read asks for bytes.
FifLineScanner::FifLineScanner(const QRegExp& expression, qint64 maxBytes, qint64 block)
    : matcher(expression)
    , maxLineBytes(qMax<qint64>(maxBytes, 1))
    , blockSize(qMax<qint64>(block, 1))
{
}

int FifLineScanner::indexIn(const QString& text, int* length)
{
    // A stop seen inside QRegExp counts as no match, and `stopped` then ends the scan when the
    // line is finished.
    const int position = matcher.indexIn(text, length, [this] { return stopRequested(); });
    if (position == FifRegExpRunner::stopped) {
        stopped = true;
        return -1;
    }
    return position;
}

bool FifLineScanner::scan(QIODevice& device, const MatchSink& matchSink,
                          const StopPoll& shouldStop)
{
    return scanDevice(device, nullptr, matchSink, shouldStop);
}

bool FifLineScanner::scan(FifFileDevice& searched, const MatchSink& matchSink,
                          const StopPoll& shouldStop)
{
    return scanDevice(searched, &searched, matchSink, shouldStop);
}

bool FifLineScanner::scanDevice(QIODevice& device, FifFileDevice* searched,
                                const MatchSink& matchSink, const StopPoll& shouldStop)
{
    // The per-file state is reset here, so one scanner can scan files in turn. The borrowed
    // pointers are cleared at the end so that none outlives the caller's objects.
    file = searched;
    sink = &matchSink;
    stopPoll = &shouldStop;
    stopped = false;
    hasHit = false;
    lineNumber = 1;
    offset = 0;
    rawOffset = 0;
    // A FifFileDevice gives its first bytes from its head, so they are not read twice. A plain
    // device is peeked, then skipped past the mark whose size the decoder reports.
    FifFileDecoder fileDecoder(file ? file->head().left(4) : device.peek(4));
    filePosition = fileDecoder.getMarkSize();
    if (!file)
        device.skip(filePosition);
    // Only with one-byte units can the raw-byte matchers and FifLineCounter work on the file's own
    // bytes.
    if (fileDecoder.getUnitSize() == 1) {
        decoder = &fileDecoder;
        scanUtf8(device);
        decoder = nullptr;
    } else {
        scanDecoded(device, fileDecoder);
    }
    sink = nullptr;
    stopPoll = nullptr;
    file = nullptr;
    return hasHit;
}

template <typename Take>
bool FifLineScanner::readBlocks(QIODevice& device, Take take)
{
    for (bool first = true;; first = false) {
        // A single line may span many blocks; a stop must not wait for its end.
        if (!first && stopRequested())
            return false;
        const char* data = nullptr;
        const qint64 got = nextBlock(device, &data);
        // A failed read ends the loop like the end of the file, so readBlocks() returns true as
        // for a complete scan.
        if (got <= 0)
            return true;
        if (!take(data, got))
            return false;
    }
}

// Serves the head's bytes in place, block by block, then reads the rest into the two buffers in
// turn. Alternating keeps the previous block intact while the next is read: scanLines() may leave
// that block's last lines uncounted, and settle() counts them once takeUtf8Block() has the new
// block.
qint64 FifLineScanner::nextBlock(QIODevice& device, const char** data)
{
    const QByteArray* head = file ? &file->head() : nullptr;
    if (head && filePosition < head->size()) {
        *data = head->constData() + filePosition;
        const qint64 got = qMin<qint64>(blockSize, head->size() - filePosition);
        filePosition += got;
        return got;
    }
    // Read into the buffer not holding lines still to be counted.
    QByteArray& buffer = buffers[current];
    current = 1 - current;
    if (buffer.size() != blockSize)
        buffer.resize(blockSize);
    *data = buffer.constData();
    if (!head)
        return device.read(buffer.data(), blockSize);
    // A head shorter than a full one was the whole file.
    if (head->size() < FifFileDevice::headSize)
        return 0;
    const qint64 got = file->readAt(buffer.data(), blockSize, filePosition);
    // A failed readAt leaves the position where it was; its result ends readBlocks().
    filePosition += qMax<qint64>(got, 0);
    return got;
}

// Handles one whole line without its terminator. A line that cannot match is only counted: by its
// byte size when it is ASCII, otherwise by its UTF-16 length. In bytes mode offsets are not kept,
// so only the line number moves.
void FifLineScanner::matchSifted(const char* begin, const char* end, int terminator,
                                 Verdict verdict, int column)
{
    const qint64 size = end - begin;
    // Bytes mode covers lines short enough to be a hit's text; longer lines take the decoded paths
    // below.
    if (linesAsBytes && size <= FifHit::maxTextLength) {
        matchBytes(begin, end, terminator, verdict, column);
    } else if (verdict == FifLineMatcher::CannotMatchAscii) {
        advance(size, terminator);
    } else if (verdict == FifLineMatcher::CannotMatch) {
        advance(linesAsBytes ? 0 : FifLineCounter::utf16Length(begin, size, *decoder), terminator);
    } else if (size <= maxLineBytes) {
        matchLine(decoder->decode(QByteArrayView(begin, size)), terminator, 0, column);
    } else {
        // Only the first part of an over-long line is decoded, for QRegExp
        // and the hit's text; a literal's first match is found in the bytes.
        const bool confirmed = verdict == FifLineMatcher::Confirmed;
        const qsizetype kept = FifUtf8Line::safeCut(begin, maxLineBytes);
        if (column < 0)
            column = matcher.literalColumn(begin, end, *decoder);
        // A match PCRE2 finds only beyond the decoded part is not looked
        // for there.
        if (column < 0 && confirmed && matcher.asciiRulesOut(begin, kept))
            column = beyondText;
        const QString text = decoder->decode(QByteArrayView(begin, kept));
        const qint64 rest = FifLineCounter::utf16Length(begin + kept, size - kept, *decoder);
        // The line is a hit when PCRE2 confirmed it or a column was found, even if QRegExp finds
        // nothing in the kept text. `rest` counts the bytes that were not decoded, so the offsets
        // of later lines stay right.
        matchLine(text, terminator, rest, column, confirmed || column >= 0);
    }
}

// A known column spares QRegExp and takes the literal's length, and beyondText skips the search
// altogether. A stop during the search suppresses the hit that `matches` would otherwise force.
// Either way advance() then counts the line.
void FifLineScanner::matchLine(const QString& text, int terminatorLength, qint64 extraChars,
                               int knownColumn, bool matches)
{
    int length = 0;
    int position = knownColumn;
    if (knownColumn >= 0)
        length = matcher.literalLength();
    else if (knownColumn != beyondText)
        position = indexIn(text, &length);
    if (position >= 0 || (matches && !stopped)) {
        hasHit = true;
#ifdef FIF_TSAN
        // QRegExp keeps the line it searched until its next search, and
        // drops it there inside Debian's uninstrumented Qt: the tool would
        // take that free for a race with the thread that dropped the hit's
        // copy. Under it the hit gets a text of its own.
        const QString hitText = knownColumn >= 0 ? text : QString(text.constData(), text.size());
#else
        const QString& hitText = text;
#endif
        // Where a match beyond `text` lies is not known: -1.
        (*sink)(Match{clampToInt(lineNumber), clampToInt(offset + qMax(position, 0)),
                      clampToInt(rawOffset + qMax(position, 0)), hitText, position, length});
    }
    advance(text.size() + extraChars, terminatorLength);
}

void FifLineScanner::matchBytes(const char* begin, const char* end, int terminatorLength,
                                Verdict verdict, int column)
{
    // The line number moves here rather than through advance(), because lines given as bytes keep
    // no offsets.
    const qint64 number = lineNumber++;
    int length = 0;
    switch (verdict) {
    case FifLineMatcher::CannotMatch:
    case FifLineMatcher::CannotMatchAscii:
        return;
    case FifLineMatcher::Confirmed:
        break;  // where the match starts is not asked of QRegExp
    case FifLineMatcher::Candidate:
        if (column >= 0)
            length = matcher.literalLength();
        else if ((column = indexIn(decoder->decode(QByteArrayView(begin, end - begin)), &length)) < 0)
            return;
        break;
    }
    hasHit = true;
    Match match{clampToInt(number), 0, 0, QString(), column, length};
    match.bytes = QByteArrayView(begin, end - begin);
    match.isBytes = true;
    match.crlf = terminatorLength == 2;
    (*sink)(match);
}

// `offset` counts any terminator as one character and `rawOffset` counts its bytes. Example:
// "héllo" ended by "\r\n" adds 5 + 1 to offset and 5 + 2 to rawOffset.
void FifLineScanner::advance(qint64 chars, int terminatorLength)
{
    offset += chars + (terminatorLength > 0 ? 1 : 0);
    rawOffset += chars + terminatorLength;
    ++lineNumber;
}

void FifLineScanner::scanUtf8(QIODevice& device)
{
    // Where a fast path can decide lines, they are kept whole for it.
    line.start(matcher.isFastPathEnabled() ? std::numeric_limits<qint64>::max() : maxLineBytes,
               blockSize, decoder);
    uncountedFrom = uncountedTo = nullptr;
    const bool atEnd = readBlocks(device, [this](const char* data, qint64 size) {
        return takeUtf8Block(data, size);
    });
    // A last line without "\n" is still matched. settle() first brings the numbers up to it, and a
    // stop is polled if that count crossed an interval.
    if (atEnd && !line.isEmpty()) {
        const bool pollDue = settle();
        if (!((pollDue || lineNumber % pollInterval == 0) && stopRequested()))
            finishLine(false);
    }
    line.clear();
    uncountedFrom = uncountedTo = nullptr;
}

bool FifLineScanner::takeUtf8Block(const char* data, qint64 size)
{
    // Counts the previous block's leftover lines, which the other buffer still holds, before this
    // block is used.
    if (settle() && stopRequested())
        return false;
    const char* end = data + size;
    // The end of a line begun in an earlier block.
    if (!line.isEmpty()) {
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        // With no newline yet, the whole block belongs to the line carried over.
        if (!newline) {
            line.add(data, end - data);
            return true;
        }
        if (lineNumber % pollInterval == 0 && stopRequested())
            return false;
        line.add(data, newline - data);
        if (!finishLine(true))
            return false;
        data = newline + 1;
    }
    // Lines up to the last newline are scanned in place; the bytes after it start the carried
    // line.
    const char* lastNewline = static_cast<const char*>(memrchr(data, '\n', size_t(end - data)));
    const char* whole = lastNewline ? lastNewline + 1 : data;
    if (!scanLines(data, whole))
        return false;
    line.add(whole, end - whole);
    return true;
}

// Jumps from candidate to candidate. passOver() counts the lines before each candidate's line
// without matching them, and the candidate's line itself is matched. Lines after the last
// candidate are recorded in uncountedFrom/uncountedTo and counted by settle() only when a later
// line needs their numbers, so the trailing lines of a file with no candidate are never counted.
// Without the fast path every line is its own candidate.
bool FifLineScanner::scanLines(const char* begin, const char* end)
{
    FifPrefilter::Cursor cursor;
    while (begin < end) {
        const char* candidate = matcher.findCandidate(begin, end, cursor);
        if (candidate == end)
            break;
        const char* lineStart =
            static_cast<const char*>(memrchr(begin, '\n', size_t(candidate - begin)));
        lineStart = lineStart ? lineStart + 1 : begin;
        // A newline always follows, since `end` lies just after the block's last one.
        const char* newline =
            static_cast<const char*>(std::memchr(candidate, '\n', size_t(end - candidate)));
        bool pollDue = settle();
        pollDue = passOver(begin, lineStart) || pollDue;
        if ((pollDue || lineNumber % pollInterval == 0) && stopRequested())
            return false;
        // An over-long line without the fast path goes through `line`, which was started with
        // maxLineBytes as its limit.
        if (matcher.isFastPathEnabled() || newline - lineStart <= maxLineBytes) {
            if (!finishWholeLine(lineStart, newline, candidate))
                return false;
        } else {
            line.add(lineStart, newline - lineStart);
            if (!finishLine(true))
                return false;
        }
        begin = newline + 1;
    }
    uncountedFrom = begin;
    uncountedTo = end;
    return true;
}

bool FifLineScanner::finishLine(bool newline)
{
    const int terminator = line.end(newline);
    const QByteArray& bytes = line.keptBytes();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    int column = -1;
    const Verdict verdict = matcher.sift(begin, end, begin, &column);
    // An over-long line is matched on its kept bytes with no column from sift(); countRest() gives
    // the characters beyond them.
    if (line.isOverlong()) {
        settle();
        const qint64 rest = line.countRest();
        matchLine(decoder->decode(bytes), terminator, rest);
    } else if (newline || verdict == FifLineMatcher::Candidate
               || verdict == FifLineMatcher::Confirmed) {
        // Only a line after it needs the length of one that cannot match.
        settle();
        matchSifted(begin, end, terminator, verdict, column);
    }
    line.clear();
    return !stopped;
}

bool FifLineScanner::finishWholeLine(const char* lineStart, const char* newline,
                                     const char* candidate)
{
    const bool crlf = newline > lineStart && newline[-1] == '\r';
    const char* end = newline - (crlf ? 1 : 0);
    int column = -1;
    // The candidate may be the '\r' of a "\r\n", so `from` is clamped to the line's end.
    const Verdict verdict = matcher.sift(lineStart, end, qMin(candidate, end), &column);
    matchSifted(lineStart, end, crlf ? 2 : 1, verdict, column);
    return !stopped;
}

bool FifLineScanner::passOver(const char* begin, const char* end)
{
    if (begin >= end)
        return false;
    FifLineCounter::Counts counts;
    if (linesAsBytes)
        counts.lines = FifLineCounter::countLines(begin, end);
    else
        counts = FifLineCounter::count(begin, end, *decoder);
    const bool pollDue = lineNumber % pollInterval == 0
                         || (lineNumber + counts.lines - 1) / pollInterval
                                != (lineNumber - 1) / pollInterval;
    lineNumber += counts.lines;
    // Each passed terminator is one character in `offset`; `rawOffset` also adds the '\r' of each
    // "\r\n" line.
    offset += counts.chars + counts.lines;
    rawOffset += counts.chars + counts.lines + counts.crlfLines;
    return pollDue;
}

bool FifLineScanner::settle()
{
    const bool pollDue = passOver(uncountedFrom, uncountedTo);
    uncountedFrom = uncountedTo = nullptr;
    return pollDue;
}

// Decodes each block and tries every line, since no raw-byte matcher works on these units. `line`
// holds at most maxLineChars UTF-16 units, half of maxLineBytes at two bytes a unit. Characters
// beyond that are only counted in restChars, which keeps the offsets right.
void FifLineScanner::scanDecoded(QIODevice& device, FifFileDecoder& decoder)
{
    QString line;
    bool overlong = false;    // the line has outgrown `line`
    qint64 restChars = 0;     // characters of the line beyond `line`
    bool endsWithCR = false;  // the last character of the line so far is "\r"
    const qint64 maxLineChars = qMax<qint64>(maxLineBytes / 2, 1);

    auto add = [&](QStringView chars) {
        if (chars.isEmpty())
            return;
        endsWithCR = chars.back() == QLatin1Char('\r');
        qsizetype take = 0;
        if (!overlong) {
            // Example: with maxLineChars 4, adding "ab" and then "cdef" takes 2 and then 2 more,
            // sets overlong and leaves 2 in restChars.
            take = qMin<qsizetype>(maxLineChars - line.size(), chars.size());
            overlong = take < chars.size();
            line.append(chars.left(take));
            // Keep a surrogate pair together, also when it was split
            // between two reads.
            if (overlong && !line.isEmpty() && line.back().isHighSurrogate()) {
                line.chop(1);
                ++restChars;
            }
        }
        restChars += chars.size() - take;
    };

    auto finishLine = [&](bool newline) {
        int terminator = newline ? 1 : 0;
        if (newline && endsWithCR) {
            terminator = 2;
            // Once a line is over-long, its last characters are counted ones.
            if (overlong)
                --restChars;
            else
                line.chop(1);
        }
        matchLine(line, terminator, restChars);
        line.clear();
        overlong = false;
        restChars = 0;
        endsWithCR = false;
        return !stopped;
    };

    const bool atEnd = readBlocks(device, [&](const char* data, qint64 size) {
        const QString text = decoder.decode(QByteArrayView(data, size));
        const QStringView view(text);
        qsizetype start = 0;
        while (start < view.size()) {
            const qsizetype newline = view.indexOf(QLatin1Char('\n'), start);
            if (newline < 0) {
                add(view.mid(start));
                break;
            }
            // Polled on multiples of pollInterval, before the line is finished.
            if (lineNumber % pollInterval == 0 && stopRequested())
                return false;
            add(view.mid(start, newline - start));
            if (!finishLine(true))
                return false;
            start = newline + 1;
        }
        return true;
    });
    if (!atEnd)
        return;
    // A file that ends inside a code unit ends with an undecodable character.
    add(decoder.finish());
    // A final line without "\n" is matched unless a poll falls due and finds a stop.
    if ((!line.isEmpty() || overlong) && !(lineNumber % pollInterval == 0 && stopRequested()))
        finishLine(false);
}

} // namespace Orba
} // namespace Gui
