/*
 * Reads a descriptor a 64 KiB block at a time into `buffer` and hands out one line per call.
 * fill() drops the bytes already handed out, appends one read, and on the first call with four
 * bytes (or at the end) builds the decoder from them, moving `start` and `offset` past its mark.
 * next() waits for that decoder, then takes nextUtf8() for one-byte units, keeping the file's own
 * bytes, or nextDecoded(), which decodes into `decoded` and re-encodes each line as UTF-8.
 * isText() reads ahead through the same fill(), and what it read is still there for next(). The
 * FifLine helpers map character positions to byte positions and rebuild `bytes` without new
 * allocations.
 */
#include "FifLineSource.h"

#include "FifTextTest.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gui {
namespace Orba {

namespace {

// Each fill() grows `buffer` by this much and asks read() for it; a pipe may give fewer bytes.
constexpr qint64 blockSize = 64 * 1024;

// The bytes of a line's text: those before its terminator.
qsizetype textSize(QByteArrayView line)
{
    // A last line without "\n" keeps all its bytes; "ab\r\n" gives 2 and "ab\n" gives 2.
    if (!line.endsWith('\n'))
        return line.size();
    return line.size() - (line.endsWith("\r\n") ? 2 : 1);
}

} // namespace

qsizetype FifLine::bytePosition(qsizetype position) const
{
    qsizetype size = bytes.size();
    if (bytes.endsWith('\n'))
        size -= bytes.endsWith("\r\n") ? 2 : 1;
    // Each character one byte: ASCII, or bytes that are no UTF-8 at all.
    if (size == text.size())
        return position;
    // UTF-8 as Qt decodes it: a sequence that is not valid UTF-8 gives one
    // replacement character per byte.
    qsizetype byte = 0;
    // Walks the bytes, counting UTF-16 units of `text`; for "é!" (C3 A9 21) position 1 gives byte
    // 2.
    for (qsizetype unit = 0; unit < position && byte < size; ++unit) {
        const uchar c = uchar(bytes.at(byte));
        // Only lead bytes C2–DF, E0–EF and F0–F4 start a multi-byte sequence; continuation bytes,
        // C0, C1 and F5–FF count as one.
        const int length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                        : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
        if (length > 1 && byte + length <= size
            && QByteArrayView(bytes.constData() + byte, length).isValidUtf8()) {
            byte += length;
            // A four-byte sequence is two UTF-16 units in `text`, so the loop's own increment and
            // this one consume both.
            unit += length == 4;  // a surrogate pair
        } else {
            // An invalid byte becomes one replacement character, so one unit maps to one byte.
            ++byte;
        }
    }
    return byte;
}

int FifLineSource::openFile(const QString& path, bool regularOnly)
{
    // A file of the walk may have been swapped for a link or a pipe since;
    // a path named by the user is opened as grep opens it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | (regularOnly ? O_NOFOLLOW | O_NONBLOCK : 0));
    struct stat status;
    // O_NONBLOCK only keeps open() from waiting on a pipe; clearing all flags with F_SETFL 0 makes
    // later reads blocking again. O_NOFOLLOW makes open() fail on a final symbolic link.
    if (fd >= 0 && (::fstat(fd, &status) != 0 || (regularOnly && !S_ISREG(status.st_mode))
                    || ::fcntl(fd, F_SETFL, 0) != 0)) {
        // close() may overwrite errno, so the failing call's value is kept for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void FifLine::setBytes(QByteArrayView line, bool crlf, FifFileDecoder* decoder)
{
    if (decoder)
        text = decoder->decode(line);
    else if (!text.isEmpty())
        text.resize(0);
    const qsizetype size = line.size();
    // The line "ab" with `crlf` becomes "ab\r\n", four bytes, written into the existing array.
    bytes.resize(size + (crlf ? 2 : 1));
    std::memcpy(bytes.data(), line.data(), size_t(size));
    if (crlf)
        bytes[size] = '\r';
    bytes.back() = '\n';
}

void FifLine::setBytesFromText(bool ascii)
{
    if (!ascii) {
        // Non-ASCII text needs a real UTF-8 encoding, so the fast copy below does not apply.
        bytes = text.toUtf8() + '\n';
        return;
    }
    // Most lines are ASCII: their bytes are their characters.
    bytes.resize(text.size() + 1);
    char* out = bytes.data();
    const char16_t* in = QStringView(text).utf16();
    qsizetype i = 0;
#ifdef __SSE2__
    // Packs 16 UTF-16 units into 16 bytes with unsigned saturation; this is exact only because
    // `ascii` promises every unit is below 0x80.
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    // The remaining units, fewer than 16, or all of them without SSE2.
    for (; i < text.size(); ++i)
        out[i] = char(in[i]);
    out[text.size()] = '\n';
}

FifLineSource::FifLineSource(int descriptor, bool ownsDescriptor)
    : fd(descriptor)
    , owned(ownsDescriptor)
{
}

FifLineSource::~FifLineSource()
{
    if (owned && fd >= 0)
        ::close(fd);
}

bool FifLineSource::fill()
{
    if (atEnd)
        return false;
    if (beforeRead)
        beforeRead();
    // Keeps only the bytes not yet handed out, so `buffer` does not grow with the file.
    buffer.remove(0, start);
    start = 0;
    const qsizetype size = buffer.size();
    buffer.resize(size + blockSize);
    qint64 got;
    do
        got = ::read(fd, buffer.data() + size, blockSize);
    while (got < 0 && errno == EINTR);
    // A failed read counts as zero bytes and ends the input, just as end of file does.
    buffer.resize(size + qMax<qint64>(got, 0));
    atEnd = got <= 0;
    bytesRead += qMax<qint64>(got, 0);
    // The decoder is built once, from up to four bytes; a shorter file builds it at its end. Line
    // offsets then start after the mark.
    if (!decoder && (buffer.size() >= 4 || atEnd)) {
        decoder.emplace(QByteArrayView(buffer).first(qMin<qsizetype>(4, buffer.size())));
        start = decoder->getMarkSize();
        offset = start;
    }
    return !atEnd;
}

bool FifLineSource::isText()
{
    FifTextTest test;
    FifTextTest::Verdict verdict = FifTextTest::Undecided;
    while (verdict == FifTextTest::Undecided) {
        const qint64 before = bytesRead;
        const bool more = fill();
        const qint64 got = bytesRead - before;
        // Only this read's bytes are fed: they are the last `got` bytes of `buffer`, and `got` is
        // 0 at the end.
        verdict = test.feed(buffer.constData() + buffer.size() - got, got);
        // At the end of input an undecided test must still give a verdict, or the loop would not
        // stop.
        if (!more && verdict == FifTextTest::Undecided)
            verdict = test.finish();
    }
    // What the test read stays in `buffer` for the lines.
    return verdict != FifTextTest::Binary;
}

bool FifLineSource::next(FifLine* line)
{
    while (!decoder && fill()) {
    }
    if (!decoder)
        return false;
    return decoder->getUnitSize() == 1 ? nextUtf8(line) : nextDecoded(line);
}

bool FifLineSource::nextUtf8(FifLine* line)
{
    // After a fill() the data moves to index 0, so the search resumes `searched` bytes in: with
    // `start` 100 and 150 bytes buffered, it resumes at 50.
    qsizetype end = buffer.indexOf('\n', start);
    while (end < 0 && !atEnd) {
        const qsizetype searched = buffer.size() - start;
        fill();
        end = buffer.indexOf('\n', start + searched);
    }
    // Nothing left: false; a last line without "\n" is still returned above.
    if (end < 0 && start == buffer.size())
        return false;
    const qsizetype next = end < 0 ? buffer.size() : end + 1;
    line->bytes = buffer.mid(start, next - start);
    // The text leaves out the terminator; `bytes` keeps it.
    line->text = decoder->decode(QByteArrayView(line->bytes).first(textSize(line->bytes)));
    line->number = ++number;
    line->offset = offset;
    offset += line->bytes.size();
    start = next;
    return true;
}

bool FifLineSource::nextDecoded(FifLine* line)
{
    qsizetype end = -1;
    for (;;) {
        if (start < buffer.size()) {
            // Keeps only the text not yet handed out before appending newly decoded text.
            decoded.remove(0, decodedStart);
            decodedStart = 0;
            decoded += decoder->decode(QByteArrayView(buffer).sliced(start));
            start = buffer.size();
        }
        if (atEnd)
            decoded += decoder->finish();
        end = decoded.indexOf(QLatin1Char('\n'), decodedStart);
        if (end >= 0 || atEnd)
            break;
        fill();
    }
    if (end < 0 && decodedStart == decoded.size())
        return false;
    const qsizetype next = end < 0 ? decoded.size() : end + 1;
    // `whole` keeps the terminator for `bytes`; `offset` therefore counts UTF-8 bytes, not the
    // file's bytes.
    QStringView whole = QStringView(decoded).sliced(decodedStart, next - decodedStart);
    QStringView content = whole;
    if (end >= 0)
        content.chop(whole.endsWith(u"\r\n") ? 2 : 1);
    line->text = content.toString();
    line->bytes = whole.toUtf8();
    line->number = ++number;
    line->offset = offset;
    offset += line->bytes.size();
    decodedStart = next;
    return true;
}

} // namespace Orba
} // namespace Gui
