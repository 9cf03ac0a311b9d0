/*
 * Writes results as ripgrep's JSON lines, one object per line appended to a shared buffer. For
 * each file it writes a begin message before the file's first line, a match or context message for
 * each line, and an end message with that file's counts; finish writes a summary of the totals.
 * Counts gather in `file` and are added to `total` only for files that showed lines. Valid UTF-8
 * goes out as text and other bytes in base64.
 */
#include "FifJsonPrinter.h"

namespace Gui {
namespace Orba {

FifJsonPrinter::FifJsonPrinter(QByteArray& output)
    : out(output)
{
    totalTimer.start();
}

void FifJsonPrinter::beginFile(const QString& name)
{
    // The path is encoded once and reused in every message of the file.
    path = data(name.toUtf8());
    begun = false;
    file = Counts();
    file.searches = 1;
    fileTimer.start();
}

void FifJsonPrinter::matchLine(const FifLine& line, const QList<FifSpan>& spans)
{
    QByteArray submatches;
    for (const FifSpan& span : spans) {
        // Byte offsets within the line: "bar" in "foo bar" gives start 4 and end 7.
        const qsizetype start = line.bytePosition(span.start);
        const qsizetype end = line.bytePosition(span.start + span.length);
        submatches += (submatches.isEmpty() ? "" : ",") + QByteArrayLiteral("{\"match\":")
                      + data(QByteArrayView(line.bytes).sliced(start, end - start))
                      + ",\"start\":" + QByteArray::number(start)
                      + ",\"end\":" + QByteArray::number(end) + '}';
    }
    ++file.matchedLines;
    file.matches += spans.size();
    lineMessage("match", line, submatches);
}

void FifJsonPrinter::contextLine(const FifLine& line)
{
    lineMessage("context", line, QByteArray());
}

void FifJsonPrinter::lineMessage(const char* type, const FifLine& line, const QByteArray& submatches)
{
    if (!begun) {
        // The begin message waits for the first line, so files that show no lines write nothing.
        begun = true;
        message("{\"type\":\"begin\",\"data\":{\"path\":" + path + "}}");
    }
    // A negative line offset is written as 0.
    message("{\"type\":\"" + QByteArray(type) + "\",\"data\":{\"path\":" + path
            + ",\"lines\":" + data(line.bytes) + ",\"line_number\":" + QByteArray::number(line.number)
            + ",\"absolute_offset\":" + QByteArray::number(qMax<qint64>(line.offset, 0))
            + ",\"submatches\":[" + submatches + "]}}");
}

void FifJsonPrinter::endFile(qint64 bytesSearched)
{
    file.bytesSearched = bytesSearched;
    file.searchesWithMatch = file.matchedLines > 0;
    file.nanos = fileTimer.nsecsElapsed();
    // As ripgrep counts them: only the files that showed lines.
    if (!begun)
        return;
    // The end message goes straight to `out`, not through message, so it is not counted in the
    // file's bytes_printed.
    out += "{\"type\":\"end\",\"data\":{\"path\":" + path + ",\"binary_offset\":null,\"stats\":"
           + stats(file, false) + "}}\n";
    total.searches += 1;
    total.searchesWithMatch += file.searchesWithMatch;
    total.bytesSearched += file.bytesSearched;
    total.bytesPrinted += file.bytesPrinted;
    total.matchedLines += file.matchedLines;
    total.matches += file.matches;
    total.nanos += file.nanos;
}

void FifJsonPrinter::finish()
{
    // "searches" in the summary counts only the files that showed lines.
    out += "{\"data\":{\"elapsed_total\":" + elapsed(totalTimer.nsecsElapsed(), true)
           + ",\"stats\":" + stats(total, true) + "},\"type\":\"summary\"}\n";
}

void FifJsonPrinter::message(const QByteArray& json)
{
    out += json + '\n';
    // bytes_printed counts each message with its line feed.
    file.bytesPrinted += json.size() + 1;
}

// ripgrep writes the counts of a file in its own order and those of the
// summary in the order of their names.
QByteArray FifJsonPrinter::stats(const Counts& counts, bool sorted)
{
    const auto field = [](const char* name, qint64 value) {
        return '"' + QByteArray(name) + "\":" + QByteArray::number(value);
    };
    if (sorted) {
        return "{" + field("bytes_printed", counts.bytesPrinted) + ','
               + field("bytes_searched", counts.bytesSearched) + ",\"elapsed\":"
               + elapsed(counts.nanos, true) + ',' + field("matched_lines", counts.matchedLines)
               + ',' + field("matches", counts.matches) + ',' + field("searches", counts.searches)
               + ',' + field("searches_with_match", counts.searchesWithMatch) + '}';
    }
    return "{\"elapsed\":" + elapsed(counts.nanos, false) + ',' + field("searches", counts.searches)
        + ',' + field("searches_with_match", counts.searchesWithMatch) + ','
        + field("bytes_searched", counts.bytesSearched) + ','
        + field("bytes_printed", counts.bytesPrinted) + ','
        + field("matched_lines", counts.matchedLines) + ',' + field("matches", counts.matches)
        + '}';
}

QByteArray FifJsonPrinter::elapsed(qint64 nanos, bool sorted)
{
    // 1234567890 ns gives secs 1, nanos 234567890 and human "1.234567s".
    const QByteArray secs = QByteArray::number(nanos / 1000000000);
    const QByteArray fraction = QByteArray::number(nanos % 1000000000, 10);
    const QByteArray human = '"' + secs + '.'
                             + QByteArray::number(nanos % 1000000000 / 1000).rightJustified(6, '0')
                             + "s\"";
    return sorted ? "{\"human\":" + human + ",\"nanos\":" + fraction + ",\"secs\":" + secs + '}'
                  : "{\"secs\":" + secs + ",\"nanos\":" + fraction + ",\"human\":" + human + '}';
}

QByteArray FifJsonPrinter::data(QByteArrayView bytes)
{
    // A line holding bytes that are not UTF-8 goes out whole as base64.
    if (bytes.isValidUtf8())
        return "{\"text\":" + string(bytes) + '}';
    return "{\"bytes\":\"" + bytes.toByteArray().toBase64() + "\"}";
}

QByteArray FifJsonPrinter::string(QByteArrayView utf8)
{
    QByteArray json = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        case '\b': json += "\\b"; break;
        case '\f': json += "\\f"; break;
        default:
            if (uchar(c) < 0x20)
                json += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                json += c;
        }
    }
    return json + '"';
}

} // namespace Orba
} // namespace Gui
