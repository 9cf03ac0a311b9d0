// fif: searches files as the Find in Files dialog does, and speaks grep's
// and ripgrep's language on the command line.
//
// Folders are searched by the search the GUI's jobs run (FifSearch), with
// its walk and scanning threads; its hits are written in walk order as the
// search reports them, without a model or an event loop between.

#include "FifCommandLine.h"
#include "FifJob.h"
#include "FifInput.h"
#include "FifSearchRun.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace Gui::Orba;

int main(int argc, char* argv[])
{
    // A standard descriptor that was closed before the start would be
    // handed to the next file or event descriptor Qt opens, and hits would
    // be written into it; /dev/null takes its place first.
    bool outputClosed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            outputClosed = outputClosed || fd == STDOUT_FILENO;
            if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
                return 2;
        }
    }
    if (outputClosed) {
        std::fputs("fif: standard output is closed\n", stderr);
        return 2;
    }

    // A reader that goes away (fif ... | head) shows as EPIPE on the next
    // write, which stops the search; the default would kill the process.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fif"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FIF_VERSION));

    FifCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments())) {
    case FifCommandLine::Help:
        std::fputs(FifCommandLine::getHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case FifCommandLine::Version:
        std::fputs(FifCommandLine::getVersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case FifCommandLine::Error:
        FifSearchRun::printError(commandLine.getErrorText());
        std::fputs(QCoreApplication::translate("FifCommandLine",
                                               "Try 'fif --help' for more information.\n")
                       .toLocal8Bit().constData(), stderr);
        return 2;
    case FifCommandLine::Search:
        break;
    }

    // The find dialog's verdict, with its title.
    QString title;
    QString message;
    if (!commandLine.getRequest().check(&title, &message)) {
        FifSearchRun::printError(title + QStringLiteral(": ") + message);
        return 2;
    }
    // A count past what the machine can use is lowered, and said so once.
    const int threads = commandLine.getThreadCount();
    if (threads > 0 && FifSearch::boundedThreadCount(threads) != threads)
        FifSearchRun::printError(QCoreApplication::translate("FifCommandLine", "-j %1: using %2 threads, the most allowed here")
                       .arg(threads).arg(FifSearch::boundedThreadCount(threads)));
    FifSearchRun run(commandLine);
    return run.run();
}
