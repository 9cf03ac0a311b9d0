#pragma once

#include "FifGrepColors.h"
#include "FifLinePrinter.h"
#include "FifOutputOptions.h"

#include <QByteArray>

namespace Gui {
namespace Orba {

// Lines as grep and ripgrep write them: FILE:LINE:TEXT for a selected line,
// FILE-LINE-TEXT for a context line, "--" between groups, the column after
// the line number with --column; or "file (line): text", as the results
// view saves them. Colours as grep's.
class FifGrepPrinter : public FifLinePrinter
{
public:
    FifGrepPrinter(const FifOutputOptions& options, bool withFileName, const FifGrepColors& colors,
                   QByteArray& out);

    bool wantsSpans() const override;
    void beginFile(const QString& name) override;
    void matchLine(const FifLine& line, const QList<FifSpan>& spans) override;
    void contextLine(const FifLine& line) override;
    void separator() override;
    void fileName() override;
    void count(qint64 count) override;

private:
    // The file name, line number and column before a line's text;
    // `column` from 1, 0 for none.
    void appendPrefix(const FifLine& line, char separator, qsizetype column);
    // The line without its line feed, matches coloured, and a line feed.
    void appendText(const FifLine& line, const QList<FifSpan>& spans);
    void appendNumber(qint64 number, FifGrepColors::Part part);
    // The usual line, without colours, in the form above: written with one
    // growth of the output rather than one for each piece.
    void appendPlainLine(const FifLine& line, char separator, qsizetype column);

    const FifOutputOptions options;
    const bool withFileName;
    const FifGrepColors colors;
    QByteArray& out;
    QByteArray name;
};

} // namespace Orba
} // namespace Gui
