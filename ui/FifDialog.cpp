/*
 * A find-in-files dialog. At construction it fills its combo boxes and option checks from stored
 * settings, and the caller can then override them with setInput and setFilters. On Start it builds
 * a FifInput from the form, checks the pattern and then the folders, and hands the request to the
 * attached FifJob. setJob routes the job's start and finish signals to updateButtons, which swaps
 * Start and Stop and disables the rest of the form while the job runs. The pattern and folder
 * histories are kept most recent first and are written back only after a job has accepted a
 * request.
 */
#include "FifDialog.h"

#include "ui_FindInFilesDlg.h"

#include "FifInput.h"
#include "FifJob.h"
#include "ImageManager.h"
#include "Settings.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace Gui {
namespace Orba {

namespace {

// Most recent first, no duplicates; a full box loses its oldest entry.
void putOnTop(QComboBox& box, const QString& text)
{
    // The lookup is exact and case-sensitive, so "Foo" and "foo" stay separate entries. With
    // entries [a, b, c] and a maximum of 3, "b" gives [b, a, c], and "d" drops c to give [d, a,
    // b].
    const int found = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        box.removeItem(found);
    } else if (box.count() >= box.maxCount() && box.count() > 0) {
        box.removeItem(box.count() - 1);
    }
    box.insertItem(0, text);
}

// An absent text is appended at the end rather than put on top, so the history order stays as it
// was until takeHistory stores a search.
void selectOrAdd(QComboBox& box, const QString& text)
{
    // An empty text is shown as such; as an entry it would be stored in the
    // history with the next search.
    if (text.isEmpty() && box.isEditable()) {
        // Index -1 with an empty edit text shows nothing while keeping every entry.
        box.setCurrentIndex(-1);
        box.setEditText(QString());
        return;
    }
    int found = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0) {
        box.addItem(text);
        found = box.count() - 1;
    }
    box.setCurrentIndex(found);
}

Qt::CheckState checkState(bool checked)
{
    return checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

FifDialog::FifDialog(Settings* settings, QWidget* parent)
    : Dialog(parent, settings, "gui-orba-find-in-files-dialog", true, Qt::WindowFlags())
    , settings(settings)
    , form(new Ui::FindInFilesDlgClass)
{
    // setupUi must run before any member of form is touched below.
    form->setupUi(this);
    setWindowIcon(ImageManager::getInstance()->getIcon(QStringLiteral("gui-orba-find-in-files")));

    connect(form->start, &QPushButton::clicked, this, &FifDialog::onStartClicked);
    connect(form->cancel, &QPushButton::clicked, this, &QWidget::close);

    readSettings();
    // Connected only now so that reading the stored state does not echo back.
    connect(form->matchCase, &QCheckBox::stateChanged, this, &FifDialog::onMatchCaseChanged);

    // The filter and folder completers always ignore case; the pattern box's completer follows the
    // match-case check through onMatchCaseChanged.
    if (QCompleter* completer = form->filter->completer())
        completer->setCaseSensitivity(Qt::CaseInsensitive);
    if (QCompleter* completer = form->where->completer())
        completer->setCaseSensitivity(Qt::CaseInsensitive);

    setHelpTopic(QStringLiteral("find-in-files-dialog"));
    setHelpButton(form->help);
}

FifDialog::~FifDialog()
{
    // form is created with new in the constructor and owned by the dialog.
    delete form;
}

void FifDialog::setInput(const FifInput& input)
{
    selectOrAdd(*form->what, input.what);
    // showOptions also sets the pattern completer's case sensitivity from the input.
    showOptions(input);
    selectOrAdd(*form->where, input.where);
    selectOrAdd(*form->filter, input.filter);
}

void FifDialog::setFilters(const QStringList& filters)
{
    // The list replaces every existing filter entry and its first entry becomes current; an empty
    // list just leaves the box cleared.
    form->filter->clear();
    if (!filters.isEmpty()) {
        form->filter->addItems(filters);
        form->filter->setCurrentIndex(0);
    }
}

void FifDialog::setJob(FifJob* newJob)
{
    // The old job's connections are dropped first, so a replaced job no longer drives the buttons
    // or receives Stop clicks. The closing updateButtons shows the new job's state at once; with a
    // null job it changes nothing.
    if (newJob == job)
        return;
    if (job) {
        disconnect(job, &FifJob::aboutToStart, this, &FifDialog::updateButtons);
        disconnect(job, &QThread::finished, this, &FifDialog::updateButtons);
        disconnect(form->stop, &QPushButton::clicked, job, &FifJob::stop);
    }
    if (newJob) {
        // aboutToStart() comes just before the thread is started, when the
        // job does not run yet; queued, the buttons see the job running.
        connect(newJob, &FifJob::aboutToStart, this, &FifDialog::updateButtons,
                Qt::QueuedConnection);
        // Emitted from the search thread; runs queued here.
        connect(newJob, &QThread::finished, this, &FifDialog::updateButtons);
        connect(form->stop, &QPushButton::clicked, newJob, &FifJob::stop);
    }
    job = newJob;
    updateButtons();
}

FifJob* FifDialog::getJob() const
{
    return job;
}

void FifDialog::on_browse_clicked()
{
    const QString folder = chooseFolder();
    // An empty result means the folder chooser was cancelled.
    if (folder.isEmpty())
        return;
    putOnTop(*form->where, folder);
    form->where->setCurrentIndex(0);
}

void FifDialog::on_append_clicked()
{
    const QString folder = chooseFolder();
    if (folder.isEmpty())
        return;
    // For example, "a" with "b" chosen becomes "a;b", and "a;" becomes "a;b" without a doubled
    // separator.
    QString folders = form->where->currentText().trimmed();
    if (!folders.isEmpty() && !folders.endsWith(QLatin1Char(';')))
        folders += QLatin1Char(';');
    folders += folder;
    putOnTop(*form->where, folders);
    form->where->setCurrentIndex(0);
}

void FifDialog::onStartClicked()
{
    // The pattern is checked before a job is required, so an invalid pattern is reported even when
    // no job is attached.
    FifInput request{QString()};
    request.what = form->what->currentText();
    request.matchCase = form->matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (form->literal->isChecked())
        request.matchType = QRegExp::FixedString;
    else if (form->wildcard->isChecked())
        request.matchType = QRegExp::Wildcard;
    else
        request.matchType = QRegExp::RegExp2;
    request.matchWord = form->matchWord->isChecked();

    QString title;
    QString message;
    if (!request.check(&title, &message)) {
        QMessageBox::critical(this, title, message, QMessageBox::Ok, QMessageBox::NoButton);
        form->what->setFocus(Qt::OtherFocusReason);
        // Selecting the whole pattern lets typing replace it at once.
        if (QLineEdit* edit = form->what->lineEdit())
            edit->selectAll();
        return;
    }
    // Without a job a valid request is dropped and the dialog stays open.
    if (!job)
        return;

    // The folder and filter fields are read only once the pattern has passed its check.
    request.where = form->where->currentText();
    request.filter = form->filter->currentText();
    request.includeSubFolders = form->includeSubDir->isChecked();
    request.skipIgnored = form->skipIgnored->isChecked();
    // A folder that cannot be searched is told now rather than found empty.
    if (!request.checkFolders(&title, &message)) {
        QMessageBox::critical(this, title, message, QMessageBox::Ok, QMessageBox::NoButton);
        form->where->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A job still busy with an earlier search refuses; nothing was started,
    // so nothing is stored and the dialog stays open.
    if (!job->start(request)) {
        updateButtons();
        return;
    }
    // takeHistory first moves the typed pattern and folder texts to the top of their boxes, so the
    // stored lists begin with this search. The filter box is not stored here.
    if (settings)
        keys.writeInput(settings, request, takeHistory(*form->what), takeHistory(*form->where));
    close();
}

void FifDialog::updateButtons()
{
    // With no job attached, the buttons and form keep their current state.
    if (!job)
        return;
    const bool running = job->isRunning();
    // While running, Stop is enabled and default and Start is disabled; when idle the roles are
    // swapped.
    QPushButton* active = running ? form->stop : form->start;
    QPushButton* idle = running ? form->start : form->stop;

    active->setEnabled(true);
    active->setDefault(true);
    idle->setDefault(false);
    idle->setEnabled(false);

    // Only direct children are walked; disabling a container also disables the widgets it holds.
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Message boxes and choosers opened from here are windows of their own.
        if (child == active || child == idle || child->isWindow())
            continue;
        child->setEnabled(!running);
    }
    if (!running)
        form->what->setFocus(Qt::OtherFocusReason);
    // Cancel is enabled whatever the loop did to it, so the dialog can be closed while a search
    // runs.
    form->cancel->setEnabled(true);
}

void FifDialog::onMatchCaseChanged(int state)
{
    // Any state other than fully checked makes the completer ignore case.
    if (QCompleter* completer = form->what->completer())
        completer->setCaseSensitivity(state == Qt::Checked ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString FifDialog::getLastDir(const QString& where) const
{
    // The ';'-separated parts are scanned from the end, and the last part naming an existing
    // directory is returned. For "a;missing" that is "a" if it exists; with no such part, or an
    // empty text, the process's current directory is used.
    const QStringList parts = where.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        if (!it->isEmpty() && QDir(*it).exists())
            return *it;
    }
    return QDir::currentPath();
}

QString FifDialog::chooseFolder()
{
    const QString startFolder = getLastDir(form->where->currentText());
    // The chosen path comes back with native separators, or as an empty string when cancelled.
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(
            this, tr("Find Directory"), startFolder, QFileDialog::ShowDirsOnly));
}

void FifDialog::readSettings()
{
    // Without settings the form keeps the defaults set up by setupUi.
    if (!settings)
        return;
    showHistory(*form->what, keys.getWhatHistory(settings));
    if (QLineEdit* edit = form->what->lineEdit())
        edit->selectAll();
    // Starts from the form's own defaults, which a request shares.
    FifInput stored;
    keys.readInput(settings, stored);
    showOptions(stored);
    showHistory(*form->where, keys.getWhereHistory(settings));
    form->filter->setCurrentIndex(0);
}

void FifDialog::showOptions(const FifInput& input)
{
    const bool matchCase = input.matchCase == Qt::CaseSensitive;
    form->matchCase->setCheckState(checkState(matchCase));
    // Called directly because while readSettings runs the stateChanged signal is not connected
    // yet.
    onMatchCaseChanged(form->matchCase->checkState());
    // Any match type other than fixed string or wildcard selects the regular-expression button.
    if (input.matchType == QRegExp::FixedString)
        form->literal->setChecked(true);
    else if (input.matchType == QRegExp::Wildcard)
        form->wildcard->setChecked(true);
    else
        form->regexp->setChecked(true);
    form->matchWord->setCheckState(checkState(input.matchWord));
    form->includeSubDir->setCheckState(checkState(input.includeSubFolders));
    form->skipIgnored->setCheckState(checkState(input.skipIgnored));
}

void FifDialog::showHistory(QComboBox& box, const QStringList& entries)
{
    QLineEdit* edit = box.lineEdit();
    // Only editable boxes with a non-empty history are refilled; otherwise the box is left
    // untouched.
    if (entries.isEmpty() || !edit)
        return;
    const QString typed = edit->text();
    box.clear();
    box.addItems(entries);
    // Text typed before the refill is kept; otherwise the most recent entry is shown.
    if (typed.isEmpty())
        box.setCurrentIndex(0);
    else
        box.setEditText(typed);
}

QStringList FifDialog::takeHistory(QComboBox& box)
{
    // For an editable box the edit text goes to the top, moved if it is already present. Otherwise
    // it is inserted, and the oldest entry is dropped when the box is full. All entries are then
    // returned most recent first.
    if (box.lineEdit()) {
        putOnTop(box, box.lineEdit()->text());
        box.setCurrentIndex(0);
    }
    QStringList entries;
    entries.reserve(box.count());
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

} // namespace Orba
} // namespace Gui
