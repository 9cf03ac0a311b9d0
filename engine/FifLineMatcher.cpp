/*
 * Implements the two checks of FifLineMatcher that need a body. sift() runs the cheap byte tests
 * in order of cost. literalColumn() finds a literal's column in a line too long to decode whole.
 */
#include "FifLineMatcher.h"

#include "FifLineCounter.h"

#include <climits>

namespace Gui {
namespace Orba {

namespace {

// Whether the prefilter's needle (in lower case when case is ignored) lies
// at `at`, rather than a character that only may match.
bool isNeedleAt(const QByteArray& needle, Qt::CaseSensitivity cs, const char* at, const char* end)
{
    // Also covers `at` equal to `end`, which is what find() returns when it finds no candidate.
    if (end - at < needle.size())
        return false;
    for (qsizetype k = 0; k < needle.size(); ++k) {
        char c = at[k];
        if (cs == Qt::CaseInsensitive && c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != needle.at(k))
            return false;
    }
    return true;
}

} // namespace

// fastPath is set from hasFastPath(), which reads prefilter and asciiMatcher. Both are declared
// before it, so they are already built.
FifLineMatcher::FifLineMatcher(const QRegExp& expression)
    : prefilter(expression)
    , asciiMatcher(expression)
    , matchCase(expression.caseSensitivity())
    , fastPath(hasFastPath())
    , runner(expression)
{
}

FifLineMatcher::Verdict FifLineMatcher::sift(const char* begin, const char* end,
                                             const char* from, int* column) const
{
    if (!fastPath)
        return Candidate;
    if (prefilter.isActive()) {
        FifPrefilter::Cursor cursor;
        const char* found = prefilter.find(from, end, cursor);
        if (found == end)
            return CannotMatch;
        if (prefilter.isExact() && FifAsciiMatcher::isAscii(begin, end - begin)) {
            *column = int(found - begin);
            return Candidate;
        }
    }
    // PCRE2 rules out lines of ASCII characters only.
    switch (asciiMatcher.match(begin, end - begin)) {
    case FifAsciiMatcher::NoMatch:
        return CannotMatchAscii;
    case FifAsciiMatcher::Match:
        return Confirmed;
    default:
        return Candidate;
    }
}

int FifLineMatcher::literalColumn(const char* begin, const char* end,
                                  FifFileDecoder& decoder) const
{
    if (!prefilter.isExact())
        return -1;
    FifPrefilter::Cursor cursor;
    const char* found = prefilter.find(begin, end, cursor);
    // Only the first position find() gives is checked; if the needle does not stand there, the
    // result is -1.
    if (!isNeedleAt(prefilter.getNeedle(), matchCase, found, end))
        return -1;
    const qint64 column = FifLineCounter::utf16Length(begin, found - begin, decoder);
    // The UTF-16 length before the match in a long line can pass INT_MAX, so it is clamped.
    return column > INT_MAX ? INT_MAX : int(column);
}

} // namespace Orba
} // namespace Gui
