#include "FifSearchRun.h"

#include "FifGrepColors.h"
#include "FifGrepPrinter.h"
#include "FifHitReader.h"
#include "FifJob.h"
#include "FifJsonPrinter.h"
#include "FifLineSource.h"
#include "FifResultWriter.h"
#include "FifSearch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gui {
namespace Orba {

namespace {

bool colorsWanted(FifCommandLine::ColorMode mode)
{
    if (mode != FifCommandLine::ColorAuto)
        return mode == FifCommandLine::ColorAlways;
    // As grep decides: a terminal that is not a dumb one.
    const QByteArray terminal = qgetenv("TERM");
    return isatty(STDOUT_FILENO) && !terminal.isEmpty() && terminal != "dumb";
}

bool isFolder(const QString& path)
{
    struct stat info;
    return path != QLatin1String("-") && ::stat(QFile::encodeName(path).constData(), &info) == 0
           && S_ISDIR(info.st_mode);
}

// As ripgrep decides: standard input is searched when it is a file, a pipe
// or a socket, not a terminal nor a device such as /dev/null.
bool inputWaiting()
{
    struct stat info;
    return ::fstat(STDIN_FILENO, &info) == 0
           && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

} // namespace

FifSearchRun::FifSearchRun(const FifCommandLine& arguments)
    : commandLine(arguments)
    , options(arguments.getOutputOptions())
    , output(stdout)
{
}

FifSearchRun::~FifSearchRun() = default;

int FifSearchRun::run()
{
    QStringList paths = commandLine.getPaths();
    pathsNamed = !paths.isEmpty();
    if (!pathsNamed)
        paths.append(inputWaiting() ? QStringLiteral("-") : QStringLiteral("."));
    const bool withFileName = options.withFileName >= 0
        ? options.withFileName > 0
        : options.vimgrep || paths.size() > 1
            || std::any_of(paths.cbegin(), paths.cend(), isFolder);
    if (options.mode == FifOutputOptions::Json) {
        printer = std::make_unique<FifJsonPrinter>(output.buffer());
    } else {
        const FifGrepColors colors = colorsWanted(commandLine.getColorMode())
                                         ? FifGrepColors::fromGrepColors(qgetenv("GREP_COLORS"))
                                         : FifGrepColors();
        printer = std::make_unique<FifGrepPrinter>(options, withFileName, colors, output.buffer());
    }
    writer = std::make_unique<FifResultWriter>(
        options, commandLine.getRequest().getRegExp(), *printer);
    for (const QString& path : qAsConst(paths)) {
        if (writer->isSearchDone() || output.hasFailed())
            break;
        searchPath(path);
    }
    writer->finish();
    output.flush();
    if (output.getWriteError() != 0) {
        printError(tr("Cannot write output: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(output.getWriteError()))));
        return 2;
    }
    // Counts after a reader that went away would pass a part for the whole.
    if (options.stats && !output.hasFailed()) {
        std::fputs((FifJob::resultText(int(writer->getSelectedLines()), writer->getFilesWithMatch(),
                                       writer->getFilesSearched()) + '\n').toLocal8Bit().constData(),
                   stderr);
    }
    return problem ? 2 : writer->getSelectedLines() > 0 ? 0 : 1;
}

void FifSearchRun::printError(const QString& text)
{
    std::fputs(("fif: " + text + '\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void FifSearchRun::reportProblem(const QString& path, const QString& reason)
{
    problem = true;
    printError(QStringLiteral("%1: %2").arg(path, reason));
}

bool FifSearchRun::ownOutputMatters() const
{
    // grep's rule: an output that cannot grow by the file's own lines does no harm.
    return (options.mode == FifOutputOptions::Lines || options.mode == FifOutputOptions::Json)
           && (options.maxCount < 0 || options.maxCount > 1) && output.isRegularFile();
}

bool FifSearchRun::isOwnOutput(int fd) const
{
    struct stat info;
    return ownOutputMatters() && ::fstat(fd, &info) == 0
           && output.isOutputFile(info.st_dev, info.st_ino);
}

void FifSearchRun::searchPath(const QString& path)
{
    const QString ownOutput = FifOutputStream::outputFileReason();
    if (path == QLatin1String("-")) {
        const QString name = QStringLiteral("<stdin>");
        FifLineSource input(STDIN_FILENO, false);
        if (isOwnOutput(STDIN_FILENO))
            reportProblem(name, ownOutput);
        else
            searchStream(input, name);
        return;
    }
    if (isFolder(path)) {
        // Like grep: a folder that cannot be listed is an error.
        if (DIR* opened = ::opendir(QFile::encodeName(path).constData())) {
            ::closedir(opened);
            searchFolder(path);
        } else {
            reportProblem(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return;
    }
    const int fd = FifLineSource::openFile(path, false);
    if (fd < 0) {
        reportProblem(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    FifLineSource file(fd, true);
    if (isOwnOutput(fd))
        reportProblem(path, ownOutput);
    else
        searchStream(file, path);
}

void FifSearchRun::searchFolder(const QString& folder)
{
    if (commandLine.getMaxDepth() == 0)
        return;
    FifHitReader::Settings settings;
    settings.readLines
        = options.before > 0 || options.after > 0 || options.mode == FifOutputOptions::Json;
    settings.fileSizes = options.mode == FifOutputOptions::Json;
    settings.skipOwnOutput = ownOutputMatters();
    settings.maxDepth = commandLine.getMaxDepth();
    settings.relativeToCurrent = !pathsNamed;
    FifHitReader reader(*writer, output, settings);
    reader.setFolder(folder);
    reader.reportProblem = [this](const QString& path, const QString& reason) {
        reportProblem(path, reason);
    };
    FifInput request = commandLine.getRequest();
    request.where = folder;
    // The search reports in walk order on its own threads, straight to the
    // reader: no hit goes through a model or an event loop.
    FifSearch search(request, reader, [&reader] { return reader.shouldStop(); });
    search.setThreadCount(FifSearch::boundedThreadCount(commandLine.getThreadCount()));
    // Lines are written as the file holds them: no hit needs decoding first.
    search.setLinesAsBytes(true);
    search.run();
    reader.finish();
}

void FifSearchRun::searchStream(FifLineSource& source, const QString& name)
{
    // Lines found so far go out before a read that may wait for more.
    source.setBeforeRead([this] { output.flush(); });
    if (!source.isText())
        return;
    writer->beginFile(name);
    const QRegExp expression = commandLine.getRequest().getRegExp();
    FifLine line;
    while (!output.hasFailed() && source.next(&line)) {
        const bool matched = expression.indexIn(line.text, 0, QRegExp::CaretAtZero) >= 0;
        if ((matched || writer->wantsOtherLines()) && !writer->addLine(line, matched))
            break;
    }
    writer->endFile(source.getBytesRead());
    output.flush();
}

} // namespace Orba
} // namespace Gui
