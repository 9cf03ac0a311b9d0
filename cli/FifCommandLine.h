#pragma once

#include "FifInput.h"
#include "FifOutputOptions.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace Gui {
namespace Orba {

// The arguments of `fif`, as grep and ripgrep users type them, read into a
// search request and the choices of what is shown. Where the two tools
// give a flag different meanings, ripgrep's is taken.
class FifCommandLine
{
    Q_DECLARE_TR_FUNCTIONS(FifCommandLine)

public:
    enum Result { Search, Help, Version, Error };
    // When hits are coloured (--color).
    enum ColorMode { ColorAuto, ColorAlways, ColorNever };

    // `arguments` includes the program name, as QCoreApplication gives them.
    Result parse(const QStringList& arguments);

    // Valid after Search: the request as the arguments give it (`where`
    // empty: each path is searched in turn); the expression itself is not
    // checked.
    FifInput getRequest() const { return request; }
    // The paths as named, in order; empty when none was.
    QStringList getPaths() const { return paths; }
    FifOutputOptions getOutputOptions() const { return output; }
    ColorMode getColorMode() const { return colorMode; }
    // Scanning threads (-j): as given, else 0, one per core (as the job takes it).
    int getThreadCount() const { return threadCount; }
    // Levels below a folder named that are searched; -1: all.
    int getMaxDepth() const { return maxDepth; }
    // Whether files that ignore files (.gitignore) exclude are searched too
    // (--no-ignore, -u).
    bool getSearchIgnored() const { return searchIgnored; }
    // After Error: what was wrong, one line.
    QString getErrorText() const { return errorText; }
    static QString getHelpText();
    static QString getVersionText();

private:
    bool take(int id, const QString& value, QStringList* patterns, QStringList* filters);
    bool number(const QString& value, qint64 lowest, qint64* result);
    bool makeRequest(QStringList patterns, const QStringList& filters, int caseMode);

    FifInput request;
    QStringList paths;
    FifOutputOptions output;
    ColorMode colorMode = ColorAuto;
    int threadCount = 0;
    int maxDepth = -1;
    bool searchIgnored = false;
    int caseMode = 0;  // 0 sensitive, 1 ignored, 2 smart
    int syntax = QRegExp::FixedString;
    QString errorText;
};

} // namespace Orba
} // namespace Gui
