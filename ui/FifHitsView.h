#pragma once

#include "fif_export.h"
#include "FifHit.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QTimer;
class QModelIndex;
class QToolBar;
class QTreeView;
class QVBoxLayout;

namespace Gui {
namespace Orba {

class ChaseWidget;
class FifGroupedHitsModel;
class FifJob;

// Shows the hits of one search job: a tool bar with the view's commands, a
// status line, a line of notes (the counts so far while searching, how the
// search ended after) and a busy indicator above the hit lines, either as a
// flat list or grouped by file. The hit the user steps to, goes to,
// double-clicks or presses Enter on is handed out through showHit; stepping
// visits the hits in the same order in both presentations. Each row shows
// its matches marked.
class FIF_EXPORT FifHitsView : public QWidget
{
    Q_OBJECT

public:
    FifHitsView(FifJob* job, QWidget* parent);
    ~FifHitsView() override;

    // Follows `job` from now on; the same job again changes nothing.
    void setJob(FifJob* job);
    FifJob* getJob() const;
    QToolBar* getToolBar() const;
    QLabel* getStatusLabel() const;
    QLabel* getNoteLabel() const;

    // One row per file with its hit lines beneath, or the flat list (the
    // default). The choice is kept in the settings store.
    void setGroupedByFile(bool grouped);
    bool isGroupedByFile() const;
    // Appends a command of the host to the rows' context menu; it acts on
    // the current row (see getCurrentFilePath).
    void addContextMenuAction(QAction* action);
    // The absolute path of the current row's file; empty without one.
    QString getCurrentFilePath() const;

    // Lend the host's shared commands to this view: triggering a linked action
    // triggers the view's own one, and the view keeps its enabled state in line.
    void linkNextAction(QAction* action);
    void linkPreviousAction(QAction* action);
    void linkStopAction(QAction* action);
    void unlinkActions();

signals:
    // The hit the user has chosen; the host opens its file at its line.
    void showHit(const Gui::Orba::FifHit& hit);

public slots:
    void next();
    void previous();
    void setIconSize(const QSize& iconSize);
    // Opens the find dialog for this view's own job.
    void onFifAction();

private slots:
    void onAboutToStart();
    void onEnded();
    void onSearching(const QString& file);
    void updateActions();
    void showCurrentIndex();
    void showIndex(const QModelIndex& mi) const;
    void saveAs() const;
    void removeAllRows();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Escape stops a running search.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Parts of the construction: the commands on rows, the note beside the
    // status, the grouped presentation.
    void createRowCommands();
    void createNoteLabel();
    void createGrouping();
    // The question asked when the flat list reaches the result limit
    // (FifSettings::getResultLimit) while the search waits: go on until
    // the next limit's worth of hits, or stop.
    void createLimitBar();
    void pauseAtLimit();
    // Hides the question and lets a paused search go on.
    void endPause();
    // Files come in open while few hits are shown: one with more than
    // openFileHits hits, or whose first hit comes after openHitsBefore
    // others, comes in closed, and the open file that grows past
    // openFileHits is closed.
    void openArrivingFile(const QModelIndex& file);
    void openFirstFiles();
    void closeGrowingFile(const QModelIndex& file);
    static constexpr int openFileHits = 100;
    static constexpr int openHitsBefore = 10000;
    void nextOrPrevious(bool forward);
    // Stepping counts hits in the order of the job's model, whichever
    // presentation is shown: the number of hits shown, a row's place in
    // that order (a file row stands before its first hit when going
    // forward, at it going back) and the shown index of a place.
    int hitCount() const;
    int orderOf(const QModelIndex& index, bool forward) const;
    QModelIndex indexOfOrder(int order) const;
    // The hit of a row; a file row's first hit.
    FifHit hitAt(const QModelIndex& index) const;
    // Shows the job's model flat or grouped, as chosen.
    void showModel();
    void showProgress();
    // What is told beside the final counts.
    QStringList endNotes() const;
    void copyRows() const;
    // Asks whether to wrap around; false when the user declines.
    bool confirmWrap(const QString& title, const QString& text);
    void selectAndShow(const QModelIndex& index);
    void followRows(bool follow);
    // Stills the busy indicator and disables the stop commands of a search
    // that is no longer followed.
    void leaveSearching();

    FifJob* job = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QToolBar* toolBar = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* noteLabel = nullptr;
    QAction* noteAction = nullptr;
    QTimer* progressTimer = nullptr;
    QTreeView* treeView = nullptr;
    QWidget* limitBar = nullptr;
    QLabel* limitLabel = nullptr;
    int resultLimit = 0;
    int nextPause = 0;
    FifGroupedHitsModel* groupedModel = nullptr;
    QPersistentModelIndex growingFile;
    QAction* groupAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* copyPathAction = nullptr;
    QList<QPointer<QAction>> hostMenuActions;
    QAction* findInFilesAction = nullptr;
    QAction* showCurrentAction = nullptr;
    QAction* clearAction = nullptr;
    QAction* saveAction = nullptr;
    ChaseWidget* chaseWidget = nullptr;
    QAction* chaseWidgetAction = nullptr;

    // A command of the view and the host's shared action lent to it:
    // triggering the shared one triggers the view's own, and the two are
    // enabled alike.
    struct SharedCommand
    {
        void link(QAction* action);
        void setEnabled(bool enabled);

        QAction* own = nullptr;
        QPointer<QAction> linked;
    };
    SharedCommand nextCommand;
    SharedCommand previousCommand;
    SharedCommand stopCommand;
};

} // namespace Orba
} // namespace Gui
