#include "FifHitsView.h"

#include "ApplicationBase.h"
#include "ChaseWidget.h"
#include "FifDialog.h"
#include "FifGroupedHitsModel.h"
#include "FifHitDelegate.h"
#include "FifHitsModel.h"
#include "FifInput.h"
#include "FifJob.h"
#include "FifManager.h"
#include "FifSettings.h"
#include "HelpManager.h"
#include "ImExportDialog.h"
#include "ImageManager.h"
#include "MainWindow.h"
#include "String.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace Gui {
namespace Orba {

namespace {

QAction* makeAction(QObject* parent, const char* objectName, const char* iconId,
                    const QString& text, const QString& toolTip, bool enabled)
{
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    action->setIcon(ImageManager::getInstance()->getIcon(QLatin1String(iconId)));
    action->setText(text);
    action->setToolTip(toolTip);
    action->setEnabled(enabled);
    return action;
}

FifHit hitOf(const QModelIndex& index)
{
    return index.data(Qt::UserRole).value<FifHit>();
}

Settings* settingsStore()
{
    ApplicationBase* application = ApplicationBase::getInstance();
    return application ? application->getSettings() : nullptr;
}

// How often the counts found so far are shown while a search runs.
constexpr int progressIntervalMs = 250;

} // namespace

FifHitsView::FifHitsView(FifJob* job, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FifHitsView"));
    setWindowIcon(ImageManager::getInstance()->getIcon(QStringLiteral("gui-orba-find-in-files")));

    clearAction = makeAction(this, "clear-fifresults", "gui-orba-clear-all", tr("Clear All"),
                             tr("Clear All"), false);
    findInFilesAction = makeAction(this, "find-in-files", "gui-orba-find-in-files",
                                   tr("Find in files"), tr("Find Text in Files"), true);
    nextCommand.own = makeAction(this, "show-next-fifhit", "gui-orba-show-next-fifhit",
                                tr("Show Next Result"), tr("Show Next Result"), false);
    previousCommand.own = makeAction(this, "show-previous-fifhit", "gui-orba-show-previous-fifhit",
                                    tr("Show Previous Result"), tr("Show Previous Result"),
                                    false);
    stopCommand.own = makeAction(this, "stop-fifjob", "gui-orba-stop-fifjob", tr("Stop"),
                            tr("Stop Job"), false);
    showCurrentAction = makeAction(this, "show-current-fifhit", "gui-orba-show-current-fifhit",
                                   tr("Goto"), tr("Show Current Result"), false);
    saveAction = makeAction(this, "save-fifhits", "gui-orba-file-save", tr("Save As..."),
                            tr("Save Results As a Text File"), false);
    connect(findInFilesAction, &QAction::triggered, this, &FifHitsView::onFifAction);
    createRowCommands();

    vboxLayout = new QVBoxLayout(this);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(0);
    vboxLayout->setContentsMargins(0, 0, 0, 0);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->addAction(clearAction);
    toolBar->addAction(findInFilesAction);
    toolBar->addAction(nextCommand.own);
    toolBar->addAction(previousCommand.own);
    toolBar->addAction(showCurrentAction);
    toolBar->addAction(saveAction);
    toolBar->addAction(stopCommand.own);
    toolBar->addAction(groupAction);
    if (MainWindow* window = MainWindow::getInstance())
        toolBar->setIconSize(window->iconSize());

    statusLabel = new QLabel(toolBar);
    statusLabel->setFrameShadow(QFrame::Sunken);
    statusLabel->setFrameShape(QFrame::Panel);
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A small minimum lets long paths be cut off instead of pushing the label
    // into the tool bar's overflow menu.
    statusLabel->setMinimumWidth(25);
    statusLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(statusLabel);
    createNoteLabel();

    chaseWidget = new ChaseWidget(toolBar, QPixmap(), false);
    chaseWidget->setMinimumSize(chaseWidget->sizeHint());
    chaseWidgetAction = toolBar->addWidget(chaseWidget);
    chaseWidgetAction->setVisible(false);

    vboxLayout->addWidget(toolBar);
    createLimitBar();

    treeView = new QTreeView(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    // Many rows may stream in: equal heights spare the view measuring each one.
    treeView->setUniformRowHeights(true);
    treeView->setRootIsDecorated(false);
    treeView->setItemDelegate(new FifHitDelegate(treeView));
    // Enter and a double-click on a file row open or close it, once.
    treeView->setExpandsOnDoubleClick(false);
    vboxLayout->addWidget(treeView);
    createGrouping();

    connect(saveAction, &QAction::triggered, this, &FifHitsView::saveAs);
    connect(nextCommand.own, &QAction::triggered, this, &FifHitsView::next);
    connect(previousCommand.own, &QAction::triggered, this, &FifHitsView::previous);
    connect(showCurrentAction, &QAction::triggered, this, &FifHitsView::showCurrentIndex);
    // Enter, and a double-click (or the single click of styles that open items
    // so); a double-click is one activation whatever the style.
    connect(treeView, &QAbstractItemView::activated, this, &FifHitsView::showIndex);

    setJob(job);

    HelpManager::getInstance()->setHelpForWidget(
        this, String::convert(ApplicationBase::getHelpFileName()),
        String::convert(QStringLiteral("find-in-files-results")));
}

void FifHitsView::createRowCommands()
{
    groupAction = makeAction(this, "group-fifhits-by-file", "gui-orba-group-by-file",
                             tr("Group by File"), tr("Show the Results Grouped by File"), true);
    groupAction->setCheckable(true);
    copyAction = makeAction(this, "copy-fifhit", "gui-orba-copy", tr("Copy"),
                            tr("Copy the Row as Saved"), true);
    copyPathAction = makeAction(this, "copy-fifhit-path", "gui-orba-copy-path", tr("Copy Path"),
                                tr("Copy the Path of the Row's File"), true);
    connect(copyAction, &QAction::triggered, this, &FifHitsView::copyRows);
    connect(copyPathAction, &QAction::triggered, this, [this] {
        QGuiApplication::clipboard()->setText(getCurrentFilePath());
    });
}

void FifHitsView::createNoteLabel()
{
    // A place of its own, so that the counts and notes stay in view beside
    // a long status.
    noteLabel = new QLabel(toolBar);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setFrameShadow(QFrame::Sunken);
    noteLabel->setFrameShape(QFrame::Panel);
    noteAction = toolBar->addWidget(noteLabel);
    noteAction->setVisible(false);
    progressTimer = new QTimer(this);
    progressTimer->setInterval(progressIntervalMs);
    connect(progressTimer, &QTimer::timeout, this, &FifHitsView::showProgress);
}

void FifHitsView::createLimitBar()
{
    // A bar above the rows rather than a dialog: the question waits without
    // holding up the window, and the rows stay in reach meanwhile.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("limitBar"));
    bar->setFrameShape(QFrame::StyledPanel);
    limitBar = bar;
    auto* layout = new QHBoxLayout(limitBar);
    layout->setContentsMargins(4, 2, 4, 2);
    limitLabel = new QLabel(limitBar);
    layout->addWidget(limitLabel, 1);
    auto* goOn = new QPushButton(tr("Continue"), limitBar);
    goOn->setObjectName(QStringLiteral("continueSearch"));
    auto* stop = new QPushButton(tr("Stop"), limitBar);
    stop->setObjectName(QStringLiteral("stopSearch"));
    layout->addWidget(goOn);
    layout->addWidget(stop);
    limitBar->hide();
    vboxLayout->addWidget(limitBar);
    connect(goOn, &QPushButton::clicked, this, [this] {
        if (job)
            nextPause = job->getLineHitCount() + resultLimit;
        endPause();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        if (job)
            job->stop();
        endPause();
    });
}

void FifHitsView::pauseAtLimit()
{
    // The flat list only: the grouped one keeps the cost of each insertion
    // bounded, whatever the number of hits.
    if (!job || isGroupedByFile() || resultLimit <= 0 || limitBar->isVisibleTo(this))
        return;
    const int rows = job->getLineHitCount();
    if (rows < nextPause)
        return;
    job->pause();
    limitLabel->setText(tr("The search has paused at %n line(s). Go on?", "", rows));
    limitBar->show();
}

void FifHitsView::endPause()
{
    if (!limitBar->isVisibleTo(this))
        return;
    limitBar->hide();
    if (job)
        job->resume();
}

void FifHitsView::createGrouping()
{
    groupedModel = new FifGroupedHitsModel(this);
    // Connected before the tree view takes the model, so that a file is
    // opened or closed before the tree view learns of its rows.
    connect(groupedModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid()) {
                    closeGrowingFile(parent);
                    return;
                }
                for (int row = first; row <= last; ++row)
                    openArrivingFile(groupedModel->index(row, 0));
            });
    // A reset closes every row, after this receiver has run: the files that
    // would have come in open are opened again once it is done.
    connect(groupedModel, &QAbstractItemModel::modelReset, this, &FifHitsView::openFirstFiles,
            Qt::QueuedConnection);
    groupAction->setChecked(FifSettings().getGroupByFile(settingsStore(), false));
    connect(groupAction, &QAction::toggled, this, [this](bool grouped) {
        FifSettings().setGroupByFile(settingsStore(), grouped);
        // The hit chosen stays chosen in the other presentation.
        const QModelIndex current = treeView->currentIndex();
        const bool chosen = current.isValid() && !groupedModel->isFileRow(current)
                            && treeView->selectionModel()->isSelected(current);
        const int order = chosen ? orderOf(current, true) : -1;
        showModel();
        const QModelIndex index = indexOfOrder(order);
        if (index.isValid()) {
            treeView->expand(index.parent());
            treeView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            treeView->setCurrentIndex(index);
        }
    });
}

FifHitsView::~FifHitsView()
{
    // A search paused for this view's question must not wait for ever.
    endPause();
    nextCommand.linked = nullptr;
    previousCommand.linked = nullptr;
    stopCommand.linked = nullptr;
}

void FifHitsView::setJob(FifJob* newJob)
{
    if (newJob == job)
        return;

    if (job) {
        // A search of the old job that is still being followed would never
        // report its end here.
        followRows(false);
        leaveSearching();
        endPause();
        disconnect(job, nullptr, this, nullptr);
        disconnect(stopCommand.own, &QAction::triggered, job, &FifJob::stop);
    }

    if (newJob) {
        connect(newJob, &FifJob::aboutToStart, this, &FifHitsView::onAboutToStart);
        connect(newJob, &FifJob::searching, this, &FifHitsView::onSearching);
        // Qt 6 threads have no terminated() signal; finished() covers every end.
        // It arrives queued from the job's thread, and a call already queued
        // is still delivered after the job has been replaced: only the end of
        // the job shown counts.
        connect(newJob, &QThread::finished, this, [this, newJob] {
            if (newJob == job)
                onEnded();
        });
        connect(stopCommand.own, &QAction::triggered, newJob, &FifJob::stop);
        // The view does not own its job; one deleted under it must not be
        // reached through a stale pointer.
        connect(newJob, &QObject::destroyed, this, [this, newJob] {
            if (newJob != job)
                return;
            // Its model, and with it the row connections, goes with it.
            leaveSearching();
            job = nullptr;
            endPause();
            disconnect(clearAction, &QAction::triggered, this, &FifHitsView::removeAllRows);
        });
        connect(clearAction, &QAction::triggered, this, &FifHitsView::removeAllRows,
                Qt::UniqueConnection);
    } else {
        disconnect(clearAction, &QAction::triggered, this, &FifHitsView::removeAllRows);
    }

    job = newJob;
    showModel();
}

void FifHitsView::showModel()
{
    FifHitsModel* hits = job ? job->getHitsModel() : nullptr;
    const bool grouped = groupAction->isChecked();
    // The grouping follows its source only while it is shown.
    groupedModel->setSourceModel(grouped ? hits : nullptr);
    QAbstractItemModel* shown = grouped && hits ? static_cast<QAbstractItemModel*>(groupedModel)
                                                : hits;
    treeView->setRootIsDecorated(grouped);
    if (treeView->model() == shown)
        return;
    // setModel() leaves the old selection model to its owner, the tree view.
    QItemSelectionModel* oldSelection = treeView->selectionModel();
    treeView->setModel(shown);
    if (oldSelection && oldSelection != treeView->selectionModel())
        delete oldSelection;
    if (grouped)
        openFirstFiles();
}

void FifHitsView::setGroupedByFile(bool grouped)
{
    groupAction->setChecked(grouped);
}

bool FifHitsView::isGroupedByFile() const
{
    return groupAction->isChecked();
}

void FifHitsView::addContextMenuAction(QAction* action)
{
    hostMenuActions.append(action);
}

QString FifHitsView::getCurrentFilePath() const
{
    const FifHit hit = hitAt(treeView->currentIndex());
    if (hit.file.isEmpty())
        return QString();
    const QString canonical = hit.getCanonicalFilePath();
    const QString path = canonical.isEmpty() && hit.job
                             ? hit.job->getWorkingDir().absoluteFilePath(hit.file)
                             : canonical;
    return QDir::toNativeSeparators(path);
}

FifJob* FifHitsView::getJob() const
{
    return job;
}

QToolBar* FifHitsView::getToolBar() const
{
    return toolBar;
}

QLabel* FifHitsView::getStatusLabel() const
{
    return statusLabel;
}

QLabel* FifHitsView::getNoteLabel() const
{
    return noteLabel;
}

void FifHitsView::linkNextAction(QAction* action)
{
    nextCommand.link(action);
}

void FifHitsView::linkPreviousAction(QAction* action)
{
    previousCommand.link(action);
}

void FifHitsView::linkStopAction(QAction* action)
{
    stopCommand.link(action);
}

void FifHitsView::unlinkActions()
{
    nextCommand.link(nullptr);
    previousCommand.link(nullptr);
    stopCommand.link(nullptr);
}

void FifHitsView::SharedCommand::link(QAction* action)
{
    if (linked.data() == action)
        return;
    if (linked)
        disconnect(linked.data(), &QAction::triggered, own, &QAction::triggered);
    linked = action;
    // A relay from signal to signal: the shared action acts through the
    // view's own one, whatever the latter's enabled state.
    if (action)
        connect(action, &QAction::triggered, own, &QAction::triggered);
}

void FifHitsView::SharedCommand::setEnabled(bool enabled)
{
    own->setEnabled(enabled);
    if (linked)
        linked->setEnabled(enabled);
}

void FifHitsView::next()
{
    nextOrPrevious(true);
}

void FifHitsView::previous()
{
    nextOrPrevious(false);
}

void FifHitsView::setIconSize(const QSize& iconSize)
{
    toolBar->setIconSize(iconSize);
    chaseWidget->setMinimumSize(chaseWidget->sizeHint());
}

void FifHitsView::openFirstFiles()
{
    growingFile = QPersistentModelIndex();
    if (treeView->model() != groupedModel)
        return;
    for (int row = 0; row < groupedModel->rowCount(); ++row) {
        const QModelIndex file = groupedModel->index(row, 0);
        if (groupedModel->firstSourceRowOf(file) >= openHitsBefore)
            break;
        openArrivingFile(file);
    }
}

void FifHitsView::openArrivingFile(const QModelIndex& file)
{
    // Laying out the rows shown costs the tree view time in proportion to
    // them, after every insertion among them; only a bounded number of hits
    // is therefore shown open, the first ones found.
    if (groupedModel->firstSourceRowOf(file) >= openHitsBefore
        || groupedModel->rowCount(file) > openFileHits)
        return;
    treeView->expand(file);
    growingFile = file;
}

void FifHitsView::closeGrowingFile(const QModelIndex& file)
{
    // Only the file last opened as it came can still grow; once it holds
    // many hits it is closed, unless a hit of it is the current row.
    if (file != growingFile || groupedModel->rowCount(file) <= openFileHits)
        return;
    growingFile = QPersistentModelIndex();
    if (treeView->currentIndex().parent() != file)
        treeView->collapse(file);
}

void FifHitsView::onFifAction()
{
    if (!job)
        return;
    ApplicationBase* application = ApplicationBase::getInstance();
    Settings* settings = application ? application->getSettings() : nullptr;

    FifDialog dialog(settings, this);
    dialog.setJob(job);
    FifManager* manager = job->getManager();
    const QStringList filters = manager ? manager->getFilters() : QStringList();
    dialog.setFilters(filters);

    FifInput request = job->getInput();
    if (!request.isValid()) {
        request = FifInput(filters.isEmpty() ? QString() : filters.constFirst());
        request.setContents(settings);
    }
    dialog.setInput(request);
    dialog.exec();
}

void FifHitsView::onAboutToStart()
{
    if (!job)
        return;
    chaseWidget->setAnimated(true);
    chaseWidgetAction->setVisible(true);
    statusLabel->clear();
    noteLabel->clear();
    noteAction->setVisible(true);
    progressTimer->start();
    endPause();
    resultLimit = FifSettings().getResultLimit(settingsStore());
    nextPause = resultLimit;
    stopCommand.setEnabled(true);
    followRows(true);
    show();
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) {
        dock->show();
        dock->raise();
        statusLabel->setText(tr("Searching..."));
    }
}

void FifHitsView::onEnded()
{
    if (!job)
        return;
    statusLabel->setText(job->getResultText());
    progressTimer->stop();
    // The end has delivered all that was held back.
    endPause();
    const QStringList notes = endNotes();
    noteLabel->setText(notes.join(QStringLiteral(", ")));
    noteAction->setVisible(!notes.isEmpty());
    chaseWidget->setAnimated(false);
    chaseWidgetAction->setVisible(false);
    stopCommand.setEnabled(false);
    updateActions();
    followRows(false);
}

void FifHitsView::onSearching(const QString& file)
{
    if (!job)
        return;
    statusLabel->setText(tr("Searching %1").arg(file));
}

void FifHitsView::updateActions()
{
    if (!job)
        return;
    if (FifHitsModel* model = job->getHitsModel()) {
        // A view hidden behind another dock must not take the shared commands.
        const bool enabled = model->rowCount(QModelIndex()) > 0 && isVisible();
        nextCommand.setEnabled(enabled);
        previousCommand.setEnabled(enabled);
        showCurrentAction->setEnabled(enabled);
        saveAction->setEnabled(enabled);
        clearAction->setEnabled(enabled);
    }
    stopCommand.setEnabled(job->isRunning());
}

void FifHitsView::showCurrentIndex()
{
    QItemSelectionModel* selection = treeView->selectionModel();
    if (!treeView->model() || !selection || hitCount() <= 0)
        return;
    QModelIndex current = treeView->currentIndex();
    // With no row, the first hit; on a file row, the file's first hit.
    QModelIndex target;
    if (!current.isValid())
        target = indexOfOrder(0);
    else if (groupedModel->isFileRow(current))
        target = indexOfOrder(groupedModel->firstSourceRowOf(current));
    if (target.isValid()) {
        treeView->expand(target.parent());
        selection->select(target, QItemSelectionModel::ClearAndSelect);
        treeView->setCurrentIndex(target);
        current = treeView->currentIndex();
    }
    if (current.isValid())
        emit showHit(hitOf(current));
}

void FifHitsView::showIndex(const QModelIndex& mi) const
{
    if (groupedModel->isFileRow(mi))
        treeView->setExpanded(mi, !treeView->isExpanded(mi));
    else if (mi.isValid())
        emit const_cast<FifHitsView*>(this)->showHit(hitOf(mi));
}

void FifHitsView::saveAs() const
{
    // The flat list, whichever presentation is shown.
    QAbstractItemModel* model = job ? job->getHitsModel() : treeView->model();
    if (!model)
        return;
    ImExportDialog::exportDialog(*model, QString(), ImExportDialog::TextFormat, nullptr,
                                 QString(), nullptr);
}

void FifHitsView::removeAllRows()
{
    FifHitsModel* model = job ? job->getHitsModel() : nullptr;
    if (!model)
        return;
    const int rows = model->rowCount(QModelIndex());
    if (rows <= 0)
        return;
    model->removeRows(0, rows, QModelIndex());
    nextPause = resultLimit;
    statusLabel->clear();
    noteLabel->clear();
    noteAction->setVisible(progressTimer->isActive());
    updateActions();
}

void FifHitsView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(showCurrentAction);
    menu.setDefaultAction(showCurrentAction);
    menu.addAction(nextCommand.own);
    menu.addAction(previousCommand.own);
    menu.addSeparator();
    menu.addAction(stopCommand.own);
    menu.addAction(saveAction);
    menu.addAction(findInFilesAction);
    menu.addAction(clearAction);
    // The commands on the row under the pointer, which a right click made
    // the current one.
    const bool onRow = treeView->currentIndex().isValid();
    copyAction->setEnabled(onRow);
    copyPathAction->setEnabled(onRow);
    menu.addSeparator();
    menu.addAction(copyAction);
    menu.addAction(copyPathAction);
    for (QAction* action : qAsConst(hostMenuActions)) {
        if (!action) // gone since it was added
            continue;
        action->setEnabled(onRow);
        menu.addAction(action);
    }
    menu.exec(event->globalPos());
}

void FifHitsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && job && job->isRunning()) {
        job->stop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FifHitsView::copyRows() const
{
    const QModelIndex current = treeView->currentIndex();
    QStringList rows;
    if (groupedModel->isFileRow(current)) {
        const int first = groupedModel->firstSourceRowOf(current);
        for (int row = 0; row < groupedModel->rowCount(current); ++row)
            rows << job->getHitsModel()->at(first + row).toString();
    } else if (current.isValid()) {
        rows << hitOf(current).toString();
    }
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setText(rows.join(QLatin1Char('\n')));
}

void FifHitsView::showProgress()
{
    if (!job)
        return;
    noteLabel->setText(tr("%n line(s) found", "", job->getLineHitCount())
                       + tr(" in %n file(s)", "", job->getFileHitCount()));
}

QStringList FifHitsView::endNotes() const
{
    QStringList notes;
    if (job->wasStopped())
        notes << tr("Stopped");
    // The counts above leave these out: the result is not the whole tree's.
    if (const int unreadable = job->getUnreadableCount())
        notes << tr("%n file(s) or folder(s) could not be read", "", unreadable);
    return notes;
}

int FifHitsView::hitCount() const
{
    if (treeView->model() == groupedModel)
        return groupedModel->hitCount();
    return treeView->model() ? treeView->model()->rowCount(QModelIndex()) : 0;
}

int FifHitsView::orderOf(const QModelIndex& index, bool forward) const
{
    if (treeView->model() != groupedModel)
        return index.row();
    if (groupedModel->isFileRow(index))
        return groupedModel->firstSourceRowOf(index) - (forward ? 1 : 0);
    return groupedModel->mapToSource(index);
}

QModelIndex FifHitsView::indexOfOrder(int order) const
{
    if (treeView->model() == groupedModel)
        return groupedModel->mapFromSource(order);
    return treeView->model() ? treeView->model()->index(order, 0, QModelIndex()) : QModelIndex();
}

FifHit FifHitsView::hitAt(const QModelIndex& index) const
{
    if (groupedModel->isFileRow(index))
        return job->getHitsModel()->at(groupedModel->firstSourceRowOf(index));
    return hitOf(index);
}

void FifHitsView::nextOrPrevious(bool forward)
{
    QAbstractItemModel* model = treeView->model();
    QItemSelectionModel* selection = treeView->selectionModel();
    if (!model || !selection)
        return;
    int rows = hitCount();
    if (rows <= 0)
        return;

    int target = forward ? 0 : rows - 1;
    // The tree view makes its first row current, unselected, when it takes
    // the focus; only a row the user or a step has chosen counts, so the
    // first step still lands on the first (or last) hit.
    const QModelIndex current = treeView->currentIndex();
    if (current.isValid() && selection->isSelected(current)) {
        target = orderOf(current, forward) + (forward ? 1 : -1);
        if (target > rows - 1) {
            if (!confirmWrap(tr("Reach bottom"), tr("Reach bottom, continued from top?")))
                return;
            target = 0;
        } else if (target < 0) {
            rows = hitCount();
            if (!confirmWrap(tr("Reach top"), tr("Reach top, continued from bottom?")))
                return;
            target = rows - 1;
        }
    }
    selectAndShow(indexOfOrder(target));
}

bool FifHitsView::confirmWrap(const QString& title, const QString& text)
{
    QAbstractItemModel* model = treeView->model();
    QItemSelectionModel* selection = treeView->selectionModel();
    QPointer<FifHitsView> self(this);
    // The prompt lives on the heap: the view may be deleted while the prompt's
    // own event loop runs, taking its child prompt with it.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, this,
                        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    const int answer = box->exec();
    delete box.data();
    if (!self)
        return false;
    // A job replaced meanwhile leaves nothing to step in.
    if (treeView->model() != model || treeView->selectionModel() != selection)
        return false;
    return answer != QMessageBox::No;
}

void FifHitsView::selectAndShow(const QModelIndex& index)
{
    // The model may have shrunk while a prompt was open.
    if (!index.isValid())
        return;
    treeView->expand(index.parent());
    treeView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    treeView->setCurrentIndex(index);
    emit showHit(hitOf(index));
}

void FifHitsView::leaveSearching()
{
    if (!chaseWidgetAction->isVisible())
        return;
    chaseWidget->setAnimated(false);
    chaseWidgetAction->setVisible(false);
    progressTimer->stop();
    noteAction->setVisible(false);
    stopCommand.setEnabled(false);
}

void FifHitsView::followRows(bool follow)
{
    if (!job)
        return;
    FifHitsModel* model = job->getHitsModel();
    if (follow) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &FifHitsView::updateActions,
                Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FifHitsView::updateActions,
                Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FifHitsView::pauseAtLimit,
                Qt::UniqueConnection);
    } else {
        disconnect(model, &QAbstractItemModel::rowsInserted, this, &FifHitsView::updateActions);
        disconnect(model, &QAbstractItemModel::rowsRemoved, this, &FifHitsView::updateActions);
        disconnect(model, &QAbstractItemModel::rowsInserted, this, &FifHitsView::pauseAtLimit);
    }
}

} // namespace Orba
} // namespace Gui
