/*
 * Writes result lines into a shared byte buffer, in grep's text form or, with savedForm, as "file
 * (line): text". The caller names a file with beginFile and then calls matchLine or contextLine
 * for each line, separator between groups, and fileName or count for the list and count modes.
 * Uncoloured lines without savedForm take a path that grows the buffer once; the others are built
 * part by part through colors.append. Columns and span ends are byte offsets into the line's UTF-8
 * bytes, from bytePosition.
 */
#include "FifGrepPrinter.h"

#include <QDir>

#include <cstring>

namespace Gui {
namespace Orba {

FifGrepPrinter::FifGrepPrinter(const FifOutputOptions& outputOptions, bool withName,
                               const FifGrepColors& lineColors, QByteArray& output)
    : options(outputOptions)
    , withFileName(withName)
    , colors(lineColors)
    , out(output)
{
}

bool FifGrepPrinter::wantsSpans() const
{
    // Spans are asked for only when the output depends on where matches lie.
    return colors.isEnabled() || options.onlyMatching || options.vimgrep || options.column;
}

void FifGrepPrinter::beginFile(const QString& fileName)
{
    // With savedForm the name uses the platform's separators. It is kept as UTF-8 and reused for
    // every line of the file.
    name = (options.savedForm ? QDir::toNativeSeparators(fileName) : fileName).toUtf8();
}

namespace {

// Writes the decimal digits of `number` ending before `end`; returns where
// they start.
char* writeDigits(qint64 number, char* end)
{
    // Digits are written backwards from `end`. The do-while writes "0" for zero; 407 gives '7',
    // '0', '4' in turn.
    do {
        *--end = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return end;
}

} // namespace

void FifGrepPrinter::matchLine(const FifLine& line, const QList<FifSpan>& spans)
{
    if (!options.onlyMatching && !options.vimgrep) {
        // The column is the first match's byte offset counted from 1: a match at byte 4 shows
        // column 5. With no spans it is 0 and no column is written.
        const qsizetype column = spans.isEmpty() ? 0 : line.bytePosition(spans.first().start) + 1;
        if (!colors.isEnabled() && !options.savedForm) {
            appendPlainLine(line, ':', column);
            return;
        }
        appendPrefix(line, ':', column);
        appendText(line, spans);
        return;
    }
    // One output line per match. Vimgrep repeats the whole line each time, with that match's
    // column; only-matching writes just the matched bytes.
    for (const FifSpan& span : spans) {
        const qsizetype start = line.bytePosition(span.start);
        appendPrefix(line, ':', start + 1);
        if (options.vimgrep) {
            appendText(line, spans);
            continue;
        }
        const qsizetype end = line.bytePosition(span.start + span.length);
        colors.append(out, FifGrepColors::Match, line.bytes.constData() + start, end - start);
        out += '\n';
    }
}

void FifGrepPrinter::contextLine(const FifLine& line)
{
    if (!colors.isEnabled() && !options.savedForm) {
        appendPlainLine(line, '-', 0);
        return;
    }
    appendPrefix(line, '-', 0);
    appendText(line, {});
}

void FifGrepPrinter::separator()
{
    colors.append(out, FifGrepColors::Separator, "--", 2);
    out += '\n';
}

void FifGrepPrinter::fileName()
{
    colors.append(out, FifGrepColors::FileName, name);
    // A NUL in place of the line feed ends the name when nullAfterName is set.
    out += options.nullAfterName ? '\0' : '\n';
}

void FifGrepPrinter::count(qint64 count)
{
    // With names: "name:3", or the name, a NUL and "3" with nullAfterName.
    if (withFileName) {
        colors.append(out, FifGrepColors::FileName, name);
        if (options.nullAfterName)
            out += '\0';
        else
            colors.append(out, FifGrepColors::Separator, ":", 1);
    }
    out += QByteArray::number(count) + '\n';
}

void FifGrepPrinter::appendPrefix(const FifLine& line, char separator, qsizetype column)
{
    // The saved form always names the file and line, whatever withFileName, lineNumbers and column
    // say.
    if (options.savedForm) {
        colors.append(out, FifGrepColors::FileName, name);
        colors.append(out, FifGrepColors::Separator, " (", 2);
        appendNumber(line.number, FifGrepColors::LineNumber);
        colors.append(out, FifGrepColors::Separator, "): ", 3);
        return;
    }
    if (withFileName) {
        colors.append(out, FifGrepColors::FileName, name);
        if (options.nullAfterName)
            out += '\0';
        else
            colors.append(out, FifGrepColors::Separator, &separator, 1);
    }
    if (options.lineNumbers) {
        appendNumber(line.number, FifGrepColors::LineNumber);
        colors.append(out, FifGrepColors::Separator, &separator, 1);
    }
    // Context lines pass 0, so they never show a column.
    if (options.column && column > 0) {
        appendNumber(column, FifGrepColors::LineNumber);
        colors.append(out, FifGrepColors::Separator, &separator, 1);
    }
}

void FifGrepPrinter::appendText(const FifLine& line, const QList<FifSpan>& spans)
{
    // A trailing line feed is dropped and one is always added, so a last line without one still
    // ends with a line feed.
    const qsizetype size = line.bytes.size() - (line.bytes.endsWith('\n') ? 1 : 0);
    qsizetype at = 0;
    if (colors.isEnabled()) {
        for (const FifSpan& span : spans) {
            // Empty matches are skipped, and spans must come in order without overlap, as start -
            // at is the length of the plain text before each one.
            if (span.length == 0)
                continue;
            const qsizetype start = line.bytePosition(span.start);
            const qsizetype end = line.bytePosition(span.start + span.length);
            FifGrepColors::appendPlain(out, line.bytes.constData() + at, start - at);
            colors.append(out, FifGrepColors::Match, line.bytes.constData() + start, end - start);
            at = end;
        }
    }
    FifGrepColors::appendPlain(out, line.bytes.constData() + at, size - at);
    out += '\n';
}

void FifGrepPrinter::appendNumber(qint64 number, FifGrepColors::Part part)
{
    // Without an allocation per line.
    char digits[24];
    const char* first = writeDigits(number, digits + sizeof digits);
    colors.append(out, part, first, digits + sizeof digits - first);
}

void FifGrepPrinter::appendPlainLine(const FifLine& line, char separator, qsizetype column)
{
    const qsizetype size = line.bytes.size() - (line.bytes.endsWith('\n') ? 1 : 0);
    const qsizetype at = out.size();
    constexpr qsizetype numberRoom = 24;
    // Room for the most that can be written: the name and its separator, two numbers of up to 24
    // digits each with their separators, the text and a line feed. A 10-byte name and a 30-byte
    // line reserve 92 bytes; the next resize trims what is unused.
    out.resize(at + name.size() + 1 + 2 * (numberRoom + 1) + size + 1);
    char* const start = out.data() + at;
    char* p = start;
    if (withFileName) {
        std::memcpy(p, name.constData(), size_t(name.size()));
        p += name.size();
        *p++ = options.nullAfterName ? '\0' : separator;
    }
    char digits[numberRoom];
    const auto writeNumber = [&](qint64 number) {
        const char* first = writeDigits(number, digits + numberRoom);
        const qsizetype length = digits + numberRoom - first;
        std::memcpy(p, first, size_t(length));
        p += length;
        *p++ = separator;
    };
    if (options.lineNumbers)
        writeNumber(line.number);
    if (options.column && column > 0)
        writeNumber(column);
    std::memcpy(p, line.bytes.constData(), size_t(size));
    p += size;
    *p++ = '\n';
    out.resize(at + (p - start));
}

} // namespace Orba
} // namespace Gui
