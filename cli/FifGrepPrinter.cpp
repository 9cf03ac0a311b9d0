#include "FifGrepPrinter.h"

#include <QDir>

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
    return colors.isEnabled() || options.onlyMatching || options.vimgrep || options.column;
}

void FifGrepPrinter::beginFile(const QString& fileName)
{
    name = (options.savedForm ? QDir::toNativeSeparators(fileName) : fileName).toUtf8();
}

void FifGrepPrinter::matchLine(const FifLine& line, const QList<FifSpan>& spans)
{
    if (!options.onlyMatching && !options.vimgrep) {
        appendPrefix(line, ':', spans.isEmpty() ? 0 : line.bytePosition(spans.first().start) + 1);
        appendText(line, spans);
        return;
    }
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
    out += options.nullAfterName ? '\0' : '\n';
}

void FifGrepPrinter::count(qint64 count)
{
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
    if (options.column && column > 0) {
        appendNumber(column, FifGrepColors::LineNumber);
        colors.append(out, FifGrepColors::Separator, &separator, 1);
    }
}

void FifGrepPrinter::appendText(const FifLine& line, const QList<FifSpan>& spans)
{
    const qsizetype size = line.bytes.size() - (line.bytes.endsWith('\n') ? 1 : 0);
    qsizetype at = 0;
    if (colors.isEnabled()) {
        for (const FifSpan& span : spans) {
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
    char* first = digits + sizeof digits;
    do {
        *--first = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    colors.append(out, part, first, digits + sizeof digits - first);
}

} // namespace Orba
} // namespace Gui
