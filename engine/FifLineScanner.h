#pragma once

#include "FifFileDecoder.h"
#include "FifFileDevice.h"
#include "FifLineMatch.h"
#include "FifLineMatcher.h"
#include "FifUtf8Line.h"

#include <QString>
#include <QtCore5Compat/QRegExp>

#include <functional>

class QIODevice;

namespace Gui {
namespace Orba {

// Reads a text file line by line and reports the first match of each line:
// the per-file part of a scan (blocks, lines, counting, stop polls), asking
// a FifLineMatcher of each line. It knows nothing of jobs or signals, so it
// can be driven by any reader.
//
// Lines are physical lines, whatever their length; "\n" ends a line and a
// "\r" before it belongs to the terminator. Files that start with a UTF-16 or
// UTF-32 byte-order mark are read in that encoding, all others as UTF-8; a
// byte-order mark is not part of the text and is not counted. Offsets count
// the characters (UTF-16 code units) of every line as decoded.
class FifLineScanner
{
public:
    using Match = FifLineMatch;

    // Called for every matching line.
    using MatchSink = std::function<void(const Match&)>;
    // Polled every `pollInterval` lines and before every further block read;
    // true ends the scan.
    using StopPoll = std::function<bool()>;

    // Lines up to this many bytes are matched whole. A longer line is still
    // matched whole where the prefilter or PCRE2 decides it (then held whole
    // as bytes); where QRegExp decides it, only about this many bytes of it
    // are decoded and matched, and a hit's text is that part. Either way
    // the numbers and offsets of later lines stay true.
    static constexpr qint64 defaultMaxLineBytes = 16 * 1024 * 1024;
    static constexpr qint64 defaultBlockSize = FifFileDevice::blockSize;
    static constexpr int pollInterval = 100;
    explicit FifLineScanner(const QRegExp& expression,
                            qint64 maxLineBytes = defaultMaxLineBytes,
                            qint64 blockSize = defaultBlockSize);

    // Returns whether any line matched.
    bool scan(QIODevice& device, const MatchSink& sink, const StopPoll& shouldStop);
    // The same for a file of the search, whose first bytes, read at its
    // opening, are taken where they lie rather than copied or read again.
    bool scan(FifFileDevice& file, const MatchSink& sink, const StopPoll& shouldStop);

    // Whether UTF-8 lines that cannot match are passed over undecoded (the
    // default whenever the expression allows it): those without the text
    // every match holds (FifPrefilter), and lines of ASCII characters that
    // PCRE2 finds no match in (FifAsciiMatcher). Off, every line is decoded
    // and matched by QRegExp: the results are the same, only slower.
    void setPrefilterEnabled(bool enabled) { matcher.setFastPathEnabled(enabled); }
    bool isPrefilterEnabled() const { return matcher.isFastPathEnabled(); }

    // Whether hits of UTF-8 lines carry the line's bytes rather than its
    // text (FifLineMatch::isBytes), for a reader that writes lines out as
    // the file holds them and needs only their numbers. Lines that cannot
    // match are then counted, not measured, and a line PCRE2 confirms is
    // not given to QRegExp.
    void setLinesAsBytes(bool bytes) { linesAsBytes = bytes; }

private:
    using Verdict = FifLineMatcher::Verdict;

    // Reads the rest of the device a block at a time and hands each block to
    // `take`, until the end (true), a stop request before a further block or
    // `take` refusing (false).
    // `file`: the device as a file of the search, or null.
    bool scanDevice(QIODevice& device, FifFileDevice* file, const MatchSink& sink,
                    const StopPoll& shouldStop);
    template <typename Take>
    bool readBlocks(QIODevice& device, Take take);
    // The next block of the device, at most blockSize bytes at `*data`;
    // 0 at the end, -1 on an error.
    qint64 nextBlock(QIODevice& device, const char** data);
    void scanUtf8(QIODevice& device);
    void scanDecoded(QIODevice& device, FifFileDecoder& decoder);

    // The UTF-8 scan, block by block; each returns false once a stop was
    // requested.
    bool takeUtf8Block(const char* data, qint64 size);
    // Matches the whole lines of [begin, end), each ended by "\n". Only the
    // lines the prefilter points at are decoded and matched.
    bool scanLines(const char* begin, const char* end);
    // Matches the line gathered in `line`, or passes over one that cannot
    // match.
    bool finishLine(bool newline);
    // The same for a line that lies whole in the buffer, ended by "\n"
    // and kept whole: sifted and decoded where it lies. No match starts
    // before `candidate`.
    bool finishWholeLine(const char* lineStart, const char* newline, const char* candidate);
    // Counts the whole lines of [begin, end) that cannot match; returns
    // whether a line numbered by a multiple of pollInterval, where the stop
    // flag is read, was passed over.
    bool passOver(const char* begin, const char* end);
    // Counts the lines left uncounted after the last candidate of a block.
    bool settle();

    // Matches one line and advances the counters past it. `extraChars` are
    // characters of the line that were not kept in `text`.
    // `knownColumn`, when not -1, is where the first match starts, found
    // without QRegExp (see FifLineMatcher::sift()).
    // `matches`: PCRE2 found a match, which is reported at the line's
    // start if QRegExp finds none in `text` (the part of an over-long line
    // it was given) or `knownColumn` is beyondText.
    static constexpr int beyondText = -2;
    void matchLine(const QString& text, int terminatorLength, qint64 extraChars,
                   int knownColumn = -1, bool matches = false);
    // Matches the sifted UTF-8 line [begin, end), of any length, or passes
    // over it, and advances the counters past it.
    void matchSifted(const char* begin, const char* end, int terminatorLength, Verdict verdict,
                     int column);
    void advance(qint64 chars, int terminatorLength);
    // Matches the UTF-8 line [begin, end), short enough to be reported as
    // bytes, and advances the line number past it.
    void matchBytes(const char* begin, const char* end, int terminatorLength, Verdict verdict,
                    int column);
    // The first match in `text` and its length; sets `stopped` when a stop
    // request ends the search first.
    int indexIn(const QString& text, int* length);
    bool stopRequested() const { return *stopPoll && (*stopPoll)(); }

    FifLineMatcher matcher;
    qint64 maxLineBytes;
    qint64 blockSize;
    // Two, so that a block passed over can be counted after the next read.
    QByteArray buffers[2];
    int current = 0;
    // The file scanned, when it is one the search opened, and where its next
    // block starts.
    FifFileDevice* file = nullptr;
    qint64 filePosition = 0;

    // The scan under way.
    const MatchSink* sink = nullptr;
    const StopPoll* stopPoll = nullptr;
    bool stopped = false;
    bool hasHit = false;
    bool linesAsBytes = false;
    qint64 lineNumber = 1;
    qint64 offset = 0;
    qint64 rawOffset = 0;
    // Its UTF-8 reading: the line begun in an earlier block, and the whole
    // lines after the last candidate of a block, which are counted only once
    // a later line needs the counts, so not at all when the file ends first.
    FifFileDecoder* decoder = nullptr;
    FifUtf8Line line;
    const char* uncountedFrom = nullptr;
    const char* uncountedTo = nullptr;
};

} // namespace Orba
} // namespace Gui
