#include "FindInFilesWindow.h"

#include "ApplicationBase.h"
#include "FifJob.h"
#include "Settings.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStatusBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void describe(QCommandLineParser& parser)
{
    // The settings file lives under this name in the user's configuration
    // folder; the desktop entry, under which a desktop lists the windows.
    QCoreApplication::setApplicationName(QStringLiteral("findinfiles"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FIF_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("findinfiles"));

    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Finds text in files and shows each result."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QCoreApplication::translate("main", "The folder to search first (default: the "
                                            "current directory)."),
        QStringLiteral("[FOLDER]"));
}

// Whether the arguments ask only for the help or the version, which are
// answered without a display.
bool asksForText(int argc, char** argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Stops the window's searches; false if one is still running after a few
// seconds, stuck in a read that no stop reaches (a hung network file system).
bool stopSearches(const QObject& window)
{
    const QList<Gui::Orba::FifJob*> jobs = window.findChildren<Gui::Orba::FifJob*>();
    for (Gui::Orba::FifJob* job : jobs)
        job->stop();
    const QDeadlineTimer deadline(3000);
    for (Gui::Orba::FifJob* job : jobs) {
        if (!job->wait(deadline))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        describe(parser);
        parser.process(app); // prints and ends the program
    }

    Gui::Orba::ApplicationBase app(argc, argv);
    FindInFilesWindow::installTranslations();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() > 1) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("main", "Name one folder at most.")));
        return 2;
    }
    QString folder;
    if (!arguments.isEmpty()) {
        const QFileInfo info(arguments.first());
        if (!info.isDir() || !QDir::setCurrent(info.absoluteFilePath())) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(QCoreApplication::translate("main", "%1 is not a folder that can be opened.")
                                        .arg(arguments.first())));
            return 2;
        }
        // The folder as named, so that the dialog shows what the user typed
        // made absolute rather than a resolved link.
        folder = info.absoluteFilePath();
    }

    FindInFilesWindow window(folder);
    // Told once, where the window tells the rest: a settings file that is
    // damaged, or kept for this session only.
    const QString notice = app.getSettings()->getNotice();
    if (!notice.isEmpty())
        window.statusBar()->showMessage(notice);
    window.show();
    const int status = app.exec();
    // The window's end waits for its searches' threads; one that cannot end
    // would keep the process for ever, so it ends without them.
    if (!stopSearches(window)) {
        if (Gui::Orba::Settings* settings = app.getSettings())
            settings->sync();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
