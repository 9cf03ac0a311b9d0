/*
 * Builds the findinfiles main window around a FileViewer, with the find, next, previous and stop
 * actions, a FifHandler that runs the find command, two result docks tabbed together, and the
 * menus and tool bar. A hit chosen in either dock reaches showHit, which hands it to the viewer
 * and reports the file and line, or the reason it failed, in the status bar. The viewer's signals
 * retitle the window on each file opened and show failures for ten seconds. createActions must
 * come before createDocks, which links those actions to each dock, and createMenus reads the
 * docks' toggle actions.
 */
#include "FindInFilesWindow.h"

#include "FileViewer.h"

#include "ApplicationBase.h"
#include "FifHandler.h"
#include "FifHit.h"
#include "FifHitsView.h"
#include "FifInput.h"
#include "FifJob.h"
#include "FifManager.h"
#include "FifResultsDockWidget.h"
#include "FifSettings.h"
#include "HelpManager.h"
#include "ImageManager.h"
#include "Settings.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>

using namespace Gui::Orba;

namespace {
// How long a note in the status bar stays.
constexpr int messageTimeoutMs = 10000;
}

FindInFilesWindow::FindInFilesWindow(const QString& folder, QWidget* parent)
    : MainWindow(parent)
    , startFolder(folder)
{
    setObjectName(QStringLiteral("FindInFilesWindow"));
    // Before any file is shown the title names the start folder, or the current directory when
    // none was given; fileOpened later replaces it with the file's path.
    setWindowTitle(tr("Find in Files - %1")
                       .arg(QDir::toNativeSeparators(folder.isEmpty() ? QDir::currentPath()
                                                                      : folder)));
    setWindowIcon(ImageManager::getInstance()->getIcon(QStringLiteral("gui-orba-find-in-files")));

    viewer = new FileViewer(this);
    setCentralWidget(viewer);
    connect(viewer, &FileViewer::fileOpened, this, [this](const QString& path) {
        setWindowTitle(tr("Find in Files - %1").arg(QDir::toNativeSeparators(path)));
    });
    connect(viewer, &FileViewer::failed, this,
            [this](const QString& message) { statusBar()->showMessage(message, messageTimeoutMs); });

    createActions();
    createDocks();
    createMenus();
    // Needs the handler from createActions; called once so the find command's state is set before
    // the Edit menu is first opened.
    updateFindAction();
    statusBar()->showMessage(tr("Ready"));
    resize(960, 720);
}

FindInFilesWindow::~FindInFilesWindow()
{
    // The children go in order of creation, the handler before the docks;
    // a dock hidden on its way out must not reach the handler any more.
    for (const auto& dock : docks) {
        // QPointer gives null for a dock already destroyed, so only live docks are disconnected.
        if (dock)
            disconnect(dock, nullptr, this, nullptr);
    }
}

bool FindInFilesWindow::installTranslations()
{
    // Parented to the application so an installed translator lives as long as it does; one that
    // loads nothing is deleted.
    auto* translator = new QTranslator(qApp);
    const QString folder = QStringLiteral(":/i18n");
    const QString name = QStringLiteral("findinfiles");
    // The user's locale is tried first (e.g. findinfiles_de in the :/i18n resources), then the
    // English file.
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder)
        || translator->load(name + QStringLiteral("_en"), folder))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

FileViewer* FindInFilesWindow::getViewer() const
{
    return viewer;
}

FifAction* FindInFilesWindow::getFindAction() const
{
    return findAction;
}

ShowNextFifHitAction* FindInFilesWindow::getNextAction() const
{
    return nextAction;
}

ShowPreviousFifHitAction* FindInFilesWindow::getPreviousAction() const
{
    return previousAction;
}

StopFifJobAction* FindInFilesWindow::getStopAction() const
{
    return stopAction;
}

FifHandler* FindInFilesWindow::getHandler() const
{
    return handler;
}

FifResultsDockWidget* FindInFilesWindow::getResultsDock(int index) const
{
    // Only indexes 0 and 1 are valid; the QPointer gives null once that dock has been destroyed.
    return index >= 0 && index < 2 ? docks[index].data() : nullptr;
}

void FindInFilesWindow::showHit(const FifHit& hit)
{
    QString error;
    // On failure the viewer keeps its previous file, so only the status bar changes.
    if (!viewer->showHit(hit, &error)) {
        statusBar()->showMessage(error, messageTimeoutMs);
        return;
    }
    // The path shown is the viewer's canonical path, not the hit's relative file name.
    statusBar()->showMessage(tr("%1, line %2")
                                 .arg(QDir::toNativeSeparators(viewer->getFilePath()))
                                 .arg(hit.line));
}

void FindInFilesWindow::updateFindAction()
{
    // Reached when the Edit menu opens, when a dock's visibility changes and after a dock is
    // destroyed.
    handler->updateActions();
}

void FindInFilesWindow::offerStartFolder(FifInput& input)
{
    // Once only: later searches offer the folders the user chose last.
    if (startFolder.isEmpty())
        return;
    // Made absolute with native separators before it replaces the request's folder; clearing
    // startFolder makes every later request keep what the user chose.
    input.where = QDir::toNativeSeparators(QFileInfo(startFolder).absoluteFilePath());
    startFolder.clear();
}

void FindInFilesWindow::showHelpTopic(const QString& topic)
{
    // A topic with no page is reported in the status bar, not in a dialog.
    if (!HelpManager::getInstance()->showHelp(topic))
        statusBar()->showMessage(tr("No help page for \"%1\".").arg(topic), messageTimeoutMs);
}

void FindInFilesWindow::about()
{
    QMessageBox::about(this, tr("About findinfiles"),
                       tr("<p><b>findinfiles</b> %1</p>"
                          "<p>Finds text, wildcard patterns or regular expressions in the "
                          "files of one or more folders and shows each result in place.</p>")
                           .arg(QApplication::applicationVersion()));
}

void FindInFilesWindow::createActions()
{
    // All four actions are parented to the window, which deletes them.
    findAction = new FifAction(this);
    nextAction = new ShowNextFifHitAction(this);
    previousAction = new ShowPreviousFifHitAction(this);
    stopAction = new StopFifJobAction(this);

    // The handler runs the find command: addAction makes a trigger call its
    // doAction. The request it builds passes through offerStartFolder first.
    handler = new FifHandler(this);
    handler->addAction(findAction);
    // DirectConnection runs offerStartFolder inside the signal's emission, so its change to the
    // input is in place when the emission returns.
    connect(handler, &FifHandler::getInput, this, &FindInFilesWindow::offerStartFolder,
            Qt::DirectConnection);
}

void FindInFilesWindow::createDocks()
{
    // The searches of both docks scan with the threads the settings name.
    ApplicationBase* application = ApplicationBase::getInstance();
    // getInstance may give null here; settings then stays null and the write of the ignore option
    // below is skipped.
    Settings* settings = application ? application->getSettings() : nullptr;
    const int threads = FifSettings().getThreadCount(settings);
    // Searches skip what Git ignores until the user unchecks it.
    const QString skipIgnored = FifSettings().getSkipIgnoredKeyPath();
    // A stored false is not null, so a user's unchecked choice survives; only a missing value is
    // set.
    if (settings && settings->getValue(skipIgnored, QVariant()).isNull())
        settings->setValue(skipIgnored, true);
    // Jobs 0 and 1 both get the thread count before their docks are made.
    FifManager* manager = FifManager::getInstance(this);
    for (int i = 0; i < 2; ++i) {
        manager->getJob(i)->setThreadCount(threads);
        auto* dock = new FifResultsDockWidget(this);
        docks[i] = dock;
        dock->linkSharedActions(nextAction, previousAction, stopAction);
        // When a dock's widget is not a FifHitsView, the dock gets no showHit connection, grouping
        // or editor action.
        if (auto* view = qobject_cast<FifHitsView*>(dock->widget())) {
            connect(view, &FifHitsView::showHit, this, &FindInFilesWindow::showHit);
            // The application shows results grouped by file unless the user
            // chose otherwise.
            view->setGroupedByFile(FifSettings().getGroupByFile(settings, true));
            // A separate action with the viewer's icon that opens the file of the view's current
            // row, not the file shown, so it does not wait for the viewer's action to be enabled;
            // it is parented to the view.
            auto* openInEditor = new QAction(viewer->getOpenInEditorAction()->icon(),
                                             tr("Open in Editor"), view);
            openInEditor->setObjectName(QStringLiteral("openRowInEditor"));
            connect(openInEditor, &QAction::triggered, this, [this, view] {
                const QString path = view->getCurrentFilePath();
                if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                    statusBar()->showMessage(tr("No application opens %1.").arg(path),
                                             messageTimeoutMs);
            });
            view->addContextMenuAction(openInEditor);
        }
        // The find command depends on the first dock; re-check it once a
        // dock has gone.
        connect(dock, &QObject::destroyed, this, &FindInFilesWindow::updateFindAction,
                Qt::QueuedConnection);
        connect(dock, &QDockWidget::visibilityChanged, this,
                &FindInFilesWindow::updateFindAction);
    }
    // The second dock keeps a search of its own (job slot 1, started from
    // its own tool bar), so it is not shown and raised by every search of
    // the Find in Files command, which runs on slot 0.
    if (auto* view = qobject_cast<FifHitsView*>(docks[1]->widget()))
        view->setJob(manager->getJob(1));
    docks[1]->setWindowTitle(tr("Find in Files Results (2)"));
    // Tabbed with the first dock, then hidden; its View menu toggle brings it back as a tab beside
    // dock 0.
    tabifyDockWidget(docks[0], docks[1]);
    docks[1]->hide();
}

void FindInFilesWindow::createMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileMenu->addAction(viewer->getOpenInEditorAction());
    fileMenu->addAction(viewer->getCopyPathAction());
    fileMenu->addSeparator();
    // Quit closes the window through QWidget::close.
    QAction* quit = fileMenu->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence::Quit);

    editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    editMenu->addAction(findAction);
    editMenu->addSeparator();
    editMenu->addAction(nextAction);
    editMenu->addAction(previousAction);
    editMenu->addAction(stopAction);
    // The find command's state is re-checked each time the Edit menu opens.
    connect(editMenu, &QMenu::aboutToShow, this, &FindInFilesWindow::updateFindAction);

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    // One toggle per dock, in dock order, for the docks createDocks made just before.
    for (const auto& dock : docks)
        viewMenu->addAction(dock->toggleViewAction());

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    // Each help item passes a fixed topic name to showHelpTopic.
    helpMenu->addAction(tr("Find in Files &Dialog"), this,
                        [this] { showHelpTopic(QStringLiteral("find-in-files-dialog")); });
    helpMenu->addAction(tr("Find in Files &Results"), this,
                        [this] { showHelpTopic(QStringLiteral("find-in-files-results")); });
    helpMenu->addSeparator();
    helpMenu->addAction(tr("&About findinfiles"), this, &FindInFilesWindow::about);

    QToolBar* toolBar = addToolBar(tr("Find in Files"));
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    // The tool bar puts previous before next, unlike the Edit menu.
    toolBar->addAction(findAction);
    toolBar->addAction(previousAction);
    toolBar->addAction(nextAction);
    toolBar->addAction(stopAction);
    toolBar->addSeparator();
    toolBar->addAction(viewer->getOpenInEditorAction());
    toolBar->addAction(viewer->getCopyPathAction());
}
