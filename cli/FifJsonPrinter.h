#pragma once

#include "FifLinePrinter.h"

#include <QByteArray>
#include <QElapsedTimer>

namespace Gui {
namespace Orba {

// ripgrep's JSON Lines messages, so that tools that read `rg --json` read
// fif: "begin" before the first line shown of a file, "match" and
// "context" for its lines (offsets and submatches in bytes), "end" with the
// file's counts, and a closing "summary". Texts that are not valid UTF-8
// go as "bytes", in base64.
class FifJsonPrinter : public FifLinePrinter
{
public:
    explicit FifJsonPrinter(QByteArray& out);

    bool wantsSpans() const override { return true; }
    void beginFile(const QString& name) override;
    void matchLine(const FifLine& line, const QList<FifSpan>& spans) override;
    void contextLine(const FifLine& line) override;
    void endFile(qint64 bytesSearched) override;
    void finish() override;

    // `bytes` as a JSON object: {"text":"..."}, or {"bytes":"..."} in
    // base64 when they are not valid UTF-8.
    static QByteArray data(QByteArrayView bytes);
    // A JSON string as ripgrep escapes it.
    static QByteArray string(QByteArrayView utf8);

private:
    struct Counts
    {
        qint64 searches = 0, searchesWithMatch = 0, bytesSearched = 0, bytesPrinted = 0;
        qint64 matchedLines = 0, matches = 0, nanos = 0;
    };
    void lineMessage(const char* type, const FifLine& line, const QByteArray& submatches);
    void message(const QByteArray& json);
    static QByteArray stats(const Counts& counts, bool sorted);
    static QByteArray elapsed(qint64 nanos, bool sorted);

    QByteArray& out;
    QByteArray path;  // the file's "path" member
    bool begun = false;
    Counts file;
    Counts total;
    QElapsedTimer fileTimer;
    QElapsedTimer totalTimer;
};

} // namespace Orba
} // namespace Gui
