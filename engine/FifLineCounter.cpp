/*
 * Measures the raw UTF-8 bytes of whole lines without building strings. scanBytes() counts
 * newlines, "\r\n" pairs and whether any byte is non-ASCII in one pass: with SSE2 sixteen bytes at
 * a time, then byte by byte for the tail. For an ASCII range, count() derives the characters from
 * these counts alone. Otherwise it measures each line on its own, with wellFormedLength() where
 * the UTF-8 is well-formed and with the scan's decoder elsewhere, so the lengths agree with what
 * decoding would give.
 */
#include "FifLineCounter.h"

#include "FifFileDecoder.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Gui {
namespace Orba {

namespace {

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// Newlines, "\r\n" pairs, and whether any byte is not ASCII.
struct Scan
{
    qint64 newlines = 0;
    qint64 crlf = 0;
    bool ascii = true;
};

// With `all` false, only the newlines are counted (a third of the work).
template <bool all>
Scan scanBytes(const uchar* p, qint64 size)
{
    Scan scan;
    qint64 i = 0;
#ifdef __SSE2__
    // Counts in byte lanes (each compare gives -1 per hit), summed before a
    // lane can overflow.
    const __m128i nl = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i high = zero;
    while (i + 16 <= size) {
        __m128i newlines = zero;
        __m128i crlf = zero;
        // Each lane gains at most one per 16-byte step, so at most 255 steps run before the lanes
        // are summed and no lane passes 255.
        const qint64 stop = qMin<qint64>(size, i + 255 * 16);
        for (; i + 16 <= stop; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i isNl = _mm_cmpeq_epi8(x, nl);
            newlines = _mm_sub_epi8(newlines, isNl);
            if constexpr (all) {
                // The byte before each: the last of the previous 16, or none.
                const __m128i before = i > 0
                    ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1))
                    : _mm_slli_si128(x, 1);
                // A newline counts as a pair only where the byte before it is '\r'. In the first
                // step the shift puts a zero byte before byte 0, so byte 0 never counts.
                crlf = _mm_sub_epi8(crlf, _mm_and_si128(isNl, _mm_cmpeq_epi8(before, cr)));
                high = _mm_or_si128(high, x);
            }
        }
        // _mm_sad_epu8 against zero sums the 8 bytes of each half into that half's low 16 bits.
        // The low half is read as the first int, the high half as the fifth 16-bit word. Example:
        // 3 hits in lanes 0..7 and 2 in lanes 8..15 give 3 + 2 = 5.
        const __m128i sumNl = _mm_sad_epu8(newlines, zero);
        scan.newlines += _mm_cvtsi128_si32(sumNl) + _mm_extract_epi16(sumNl, 4);
        if constexpr (all) {
            const __m128i sumCrlf = _mm_sad_epu8(crlf, zero);
            scan.crlf += _mm_cvtsi128_si32(sumCrlf) + _mm_extract_epi16(sumCrlf, 4);
        }
    }
    // With `all` false `high` is never updated, so this verdict means nothing then; countLines()
    // reads only the newlines.
    scan.ascii = _mm_movemask_epi8(high) == 0;
#endif
    // Picks up a '\r' that ended the SIMD part, so a pair split across that boundary still counts.
    // Without SSE2 this loop does the whole range.
    bool lastWasCR = i > 0 && p[i - 1] == '\r';
    for (; i < size; ++i) {
        const uchar c = p[i];
        if (c == '\n') {
            ++scan.newlines;
            scan.crlf += lastWasCR ? 1 : 0;
        }
        if (c >= 0x80)
            scan.ascii = false;
        lastWasCR = c == '\r';
    }
    return scan;
}

} // namespace

// Counts one unit for each sequence of one to three bytes and two for a four-byte one, which
// decodes to a surrogate pair. Example: 61 C3 A9 F0 9F 98 80 gives 1 + 1 + 2 = 4. Any byte it
// cannot vouch for, including a sequence cut off by the range's end, makes the whole range -1.
qint64 FifLineCounter::wellFormedLength(const uchar* p, qint64 size)
{
    qint64 length = 0;
    qint64 i = 0;
    while (i < size) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            ++length;
            continue;
        }
        // C0 and C1 could only start over-long forms of ASCII, so two-byte leads start at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= size || !isContinuation(p[i + 1]))
                return -1;
            i += 2;
            ++length;
            continue;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= size || !isContinuation(p[i + 1]) || !isContinuation(p[i + 2]))
                return -1;
            const uchar d = p[i + 1];
            if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F))
                return -1;  // over-long, or a surrogate
            // Non-characters U+FDD0..U+FDEF and U+FFFE, U+FFFF: left to the
            // decoder, whatever it makes of them.
            if (c == 0xEF && ((d == 0xB7 && p[i + 2] >= 0x90 && p[i + 2] <= 0xAF)
                              || (d == 0xBF && p[i + 2] >= 0xBE)))
                return -1;
            i += 3;
            ++length;
            continue;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= size || !isContinuation(p[i + 1]) || !isContinuation(p[i + 2])
                || !isContinuation(p[i + 3]))
                return -1;
            const uchar d = p[i + 1];
            // After F0 a second byte below 90 is an over-long form; after F4 one above 8F lies
            // past U+10FFFF.
            if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
                return -1;
            // U+xFFFE and U+xFFFF of every plane: to the decoder as well.
            if ((d & 0x0F) == 0x0F && p[i + 2] == 0xBF && p[i + 3] >= 0xBE)
                return -1;
            i += 4;
            length += 2;
            continue;
        }
        return -1;
    }
    return length;
}

qint64 FifLineCounter::utf16Length(const char* bytes, qint64 size, FifFileDecoder& decoder)
{
    // Only ranges the fast count rejects are decoded, so their length is whatever decoding gives.
    const qint64 length = wellFormedLength(reinterpret_cast<const uchar*>(bytes), size);
    if (length >= 0)
        return length;
    return decoder.decode(QByteArrayView(bytes, size)).size();
}

qint64 FifLineCounter::countLines(const char* begin, const char* end)
{
    return scanBytes<false>(reinterpret_cast<const uchar*>(begin), end - begin).newlines;
}

FifLineCounter::Counts FifLineCounter::count(const char* begin, const char* end,
                                             FifFileDecoder& decoder)
{
    Counts counts;
    const Scan scan = scanBytes<true>(reinterpret_cast<const uchar*>(begin), end - begin);
    counts.lines = scan.newlines;
    counts.crlfLines = scan.crlf;
    if (scan.ascii) {
        // The '\r' of each pair belongs to its terminator and is taken off too. Example:
        // "ab\r\ncd\n" is 7 bytes, 2 newlines and 1 pair: 7 - 2 - 1 = 4 characters.
        counts.chars = (end - begin) - scan.newlines - scan.crlf;
        return counts;
    }
    const char* line = begin;
    while (line < end) {
        const char* newline =
            static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        if (!newline)
            newline = end;  // not expected: the range holds whole lines
        qint64 size = newline - line;
        // A '\r' is dropped only before a newline that was actually found, as the terminator
        // counts assume.
        if (size > 0 && newline < end && line[size - 1] == '\r')
            --size;
        counts.chars += utf16Length(line, size, decoder);
        line = newline + 1;
    }
    return counts;
}

} // namespace Orba
} // namespace Gui
