#pragma once

#include "FifCommandLine.h"
#include "FifOutputStream.h"

#include <QCoreApplication>
#include <QString>

#include <memory>


namespace Gui {
namespace Orba {

class FifLinePrinter;
class FifLineSource;
class FifResultWriter;

// One run of `fif`: each path in turn, as grep takes them. A folder is
// searched by the library's plain search (FifSearch: its walk, its
// threads, its name filter, as a job's); a file named, standard input ("-") and a pipe are read line by
// line here and matched with the request's own expression. Problems with a
// path are reported as grep reports them and the other paths are searched
// all the same.
class FifSearchRun
{
    Q_DECLARE_TR_FUNCTIONS(FifSearchRun)

public:
    explicit FifSearchRun(const FifCommandLine& commandLine);
    ~FifSearchRun();

    // Searches and returns the exit status: 0 a line was selected, 1 none,
    // 2 an error (also when lines were selected).
    int run();

    // Writes one error line to standard error, after the "fif: " every error starts with.
    static void printError(const QString& text);

private:
    void searchPath(const QString& path);
    void searchFolder(const QString& folder);
    // Standard input, a file or a pipe: `name` as shown.
    void searchStream(FifLineSource& source, const QString& name);
    void reportProblem(const QString& path, const QString& reason);
    // Whether a file that is standard output itself must be passed over.
    bool ownOutputMatters() const;
    bool isOwnOutput(int fd) const;

    const FifCommandLine& commandLine;
    const FifOutputOptions options;
    FifOutputStream output;
    std::unique_ptr<FifLinePrinter> printer;
    std::unique_ptr<FifResultWriter> writer;
    bool pathsNamed = false;
    bool problem = false;
};

} // namespace Orba
} // namespace Gui
