#pragma once

#include "FifAsciiMatcher.h"
#include "FifPrefilter.h"
#include "FifRegExpRunner.h"

#include <QString>
#include <QtCore5Compat/QRegExp>

#include <functional>

namespace Gui {
namespace Orba {

class FifFileDecoder;

// Decides whether one line matches an expression, as cheaply as the
// expression allows: the raw-byte prefilter (FifPrefilter) and PCRE2
// (FifAsciiMatcher) answer for the UTF-8 bytes of a line without decoding
// it, QRegExp (through FifRegExpRunner) finds the first match in the
// decoded text. It holds no state of the file being read: the per-file
// scan (FifLineScanner) keeps the lines, counts and stop polls.
class FifLineMatcher
{
public:
    explicit FifLineMatcher(const QRegExp& expression);

    // What the bytes of a line tell.
    enum Verdict {
        CannotMatch,       // no match
        CannotMatchAscii,  // no match, and the line is ASCII: its length is its size
        Candidate,         // QRegExp must decide; a column, when given, is the first match
        Confirmed          // PCRE2 found a match; QRegExp finds its column
    };

    // Whether a fast path can rule lines out (then on by default).
    bool hasFastPath() const { return prefilter.isActive() || asciiMatcher.isActive(); }
    void setFastPathEnabled(bool enabled) { fastPath = enabled && hasFastPath(); }
    bool isFastPathEnabled() const { return fastPath; }

    // The first byte in [begin, end) where a match may lie (FifPrefilter::find);
    // `begin` without the fast path.
    const char* findCandidate(const char* begin, const char* end,
                              FifPrefilter::Cursor& cursor) const
    {
        return fastPath ? prefilter.find(begin, end, cursor) : begin;
    }

    // The UTF-8 line [begin, end), of which no match starts before `from`.
    // Where the needle is the whole expression and the line is ASCII,
    // `column` is set to the first match (a Candidate). Without the fast
    // path every line is a Candidate.
    Verdict sift(const char* begin, const char* end, const char* from, int* column) const;

    // The first match in `text`, as rx.indexIn() with QRegExp::CaretAtZero
    // finds it, with its length; -1 for none, FifRegExpRunner::stopped when
    // `shouldStop` ended the search first.
    int indexIn(const QString& text, int* length, const std::function<bool()>& shouldStop)
    {
        return runner.indexIn(text, length, shouldStop);
    }
    // The length of a match found at a column by sift() or literalColumn().
    int literalLength() const { return int(prefilter.getNeedle().size()); }

    // For a literal of ASCII characters, the column (in UTF-16 units) of its
    // first occurrence in the UTF-8 line [begin, end) of any length; -1 when
    // none or the expression is no such literal.
    int literalColumn(const char* begin, const char* end, FifFileDecoder& decoder) const;
    // Whether PCRE2 rules out a match in the UTF-8 bytes [begin, begin + size).
    bool asciiRulesOut(const char* begin, qsizetype size) const
    {
        return asciiMatcher.match(begin, size) == FifAsciiMatcher::NoMatch;
    }

private:
    FifPrefilter prefilter;
    FifAsciiMatcher asciiMatcher;
    Qt::CaseSensitivity matchCase;
    bool fastPath;
    // Finds each match so that a stop is never kept waiting long.
    FifRegExpRunner runner;
};

} // namespace Orba
} // namespace Gui
