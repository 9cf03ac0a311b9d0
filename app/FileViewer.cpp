/*
 * Shows a search hit's file read-only and places the cursor on the match. loadFile reads and
 * decodes the file as the search did, and LineRows splits over-long lines into rows. selectMatch
 * then selects the match and hands the line's rows to MatchMarker. Positions always go through
 * LineRows: rowOf picks the document block and columnInRow the offset within it, so callers work
 * in file lines and columns. The file's path, modification time and size are kept, so that another
 * hit in the same unchanged file skips reloading.
 */
#include "FileViewer.h"

#include "FifFileDecoder.h"
#include "FifHit.h"
#include "FifInput.h"
#include "FifJob.h"
#include "FifLineWindow.h"
#include "ImageManager.h"
#include "LineNumberGutter.h"
#include "MatchMarker.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QTextBlock>
#include <QUrl>
#include <QtCore5Compat/QRegExp>

#include <memory>

namespace {

// The search counts one character per line break and ends lines at "\n"
// only. The document would also break lines at a lone "\r" and at a few
// other characters; those are shown as a replacement mark of the same
// length, so that a document position equals the hit's offset.
QString toDocumentText(QString text)
{
    // Looked for one by one, which is quick, as they are rare.
    if (text.contains(QLatin1Char('\r'))) {
        // Done before the lone "\r" replacement, so a "\r\n" pair becomes a single "\n" rather
        // than a replacement mark followed by a line break.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Any "\r" left stands alone; one replacement character takes its place, so offsets after
        // it do not shift.
        text.replace(QLatin1Char('\r'), QChar(0xFFFD));
    }
    // U+2029 is the paragraph separator, which the document treats as a block break; each of these
    // is replaced one for one, again keeping the text's length.
    for (const char16_t u : {u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        if (text.contains(QChar(u)))
            text.replace(QChar(u), QChar(0xFFFD));
    }
    return text;
}

} // namespace

// Read-only with no undo history, since loadFile only ever replaces the text whole.
FileViewer::FileViewer(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("FileViewer"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // NoWrap by default; loadFile switches to widget-width wrapping only when LineRows split a
    // line.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setPlaceholderText(tr("Find text in files with Edit > Find in Files (Ctrl+Shift+F); "
                          "the result chosen in the results dock is shown here."));

    gutter = new LineNumberGutter(this);
    // The gutter's width depends on the digits of the line count, so it is resized whenever the
    // block count changes; updateRequest lets it scroll or repaint along with the text.
    connect(this, &QPlainTextEdit::blockCountChanged, this, &FileViewer::updateGutter);
    connect(this, &QPlainTextEdit::updateRequest, gutter, &LineNumberGutter::follow);
    // Called once here so the margin is reserved before any file is loaded.
    updateGutter();
    marker = new MatchMarker(this);

    auto* images = Gui::Orba::ImageManager::getInstance();
    openInEditorAction = new QAction(images->getIcon(QStringLiteral("gui-orba-open-in-editor")),
                                     tr("Open in &Editor"), this);
    openInEditorAction->setObjectName(QStringLiteral("openInEditor"));
    openInEditorAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    openInEditorAction->setToolTip(tr("Open the File in Its Editor"));
    // Both actions stay disabled until loadFile succeeds; filePath is empty until then.
    openInEditorAction->setEnabled(false);
    connect(openInEditorAction, &QAction::triggered, this, &FileViewer::openInEditor);
    copyPathAction = new QAction(images->getIcon(QStringLiteral("gui-orba-copy-path")),
                                 tr("Copy &Path"), this);
    copyPathAction->setObjectName(QStringLiteral("copyPath"));
    copyPathAction->setToolTip(tr("Copy the File's Path"));
    copyPathAction->setEnabled(false);
    connect(copyPathAction, &QAction::triggered, this, [this] {
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(filePath));
    });
}

// Checks run in order: a hit whose search is gone, then a file with no canonical path, then the
// load itself. The match is selected only when all pass, so a failure leaves the viewer showing
// what it showed.
bool FileViewer::showHit(const Gui::Orba::FifHit& hit, QString* error)
{
    if (!hit.isValid()) {
        if (error)
            *error = tr("The result's search no longer exists.");
        return false;
    }
    const QString path = hit.getCanonicalFilePath();
    if (path.isEmpty()) {
        // There is no canonical path to show, so the message uses the hit's file name resolved
        // against the search's working folder.
        const QString name = QFileInfo(hit.job->getWorkingDir(), hit.file).absoluteFilePath();
        if (error)
            *error = tr("%1 no longer exists.").arg(QDir::toNativeSeparators(name));
        return false;
    }
    if (!loadFile(path, error))
        return false;
    selectMatch(hit);
    return true;
}

QString FileViewer::getFilePath() const
{
    return filePath;
}

int FileViewer::getCurrentLine() const
{
    // The cursor's block is a row; lineOf maps it back to the file line, so a cursor in the third
    // row of a split line still reports that line.
    return rows.lineOf(textCursor().blockNumber());
}

int FileViewer::getMarkedLine() const
{
    return markedLine;
}

QString FileViewer::lineText(int line) const
{
    // Starts at the line's first row and appends its following rows with no separator, undoing the
    // split; e.g. a 2500-character line held as rows of 1024, 1024 and 452 comes back as one
    // 2500-character string.
    QTextBlock block = document()->findBlockByNumber(rows.rowOf(line));
    QString text = block.text();
    if (rows.rowCount(line) > 1)
        text.reserve(qsizetype(rows.rowCount(line)) * LineRows::rowLength);
    for (int row = 1; row < rows.rowCount(line) && (block = block.next()).isValid(); ++row)
        text += block.text();
    return text;
}

int FileViewer::positionOf(int line, int column, bool end) const
{
    // With end, a column on a row boundary resolves to the end of the earlier row: column 1024 of
    // a split line gives row 0 at column 1024, not row 1 at column 0, so a selection ending there
    // stays on the match's row.
    const QTextBlock block = document()->findBlockByNumber(rows.rowOf(line, column, end));
    // Clamped to the row's last position (length minus one leaves out the block separator), so a
    // column from a stale hit cannot spill into the next block.
    return block.position() + qBound(0, rows.columnInRow(line, column, end), block.length() - 1);
}

QAction* FileViewer::getOpenInEditorAction() const
{
    return openInEditorAction;
}

QAction* FileViewer::getCopyPathAction() const
{
    return copyPathAction;
}

void FileViewer::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu is owned here and deleted on return; exec blocks until the menu closes.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    menu->addAction(openInEditorAction);
    menu->addAction(copyPathAction);
    menu->exec(event->globalPos());
}

void FileViewer::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    updateGutter();
}

void FileViewer::updateGutter()
{
    const int width = gutter->sizeHint().width();
    // The viewport is indented by the gutter's width, and the gutter is placed in that margin at
    // the left of the contents rect.
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    gutter->setGeometry(area.left(), area.top(), width, area.height());
}

void FileViewer::openInEditor()
{
    // Does nothing before a file is shown; a failed open is reported through the failed signal, as
    // there is no return value.
    if (!filePath.isEmpty() && !QDesktopServices::openUrl(QUrl::fromLocalFile(filePath)))
        emit failed(tr("No application opens %1.").arg(QDir::toNativeSeparators(filePath)));
}

bool FileViewer::loadFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // Same path, modification time and size count as unchanged, and the document, its rows and the
    // marked state are kept as they are.
    if (path == filePath && info.lastModified() == fileModified && info.size() == fileSize)
        return true;

    const QString shown = QDir::toNativeSeparators(path);
    // Checked before opening. The size in the message is whole mebibytes from a shift by 20, so a
    // 70,000,000-byte file shows as 66 MB.
    if (info.size() > maxFileBytes) {
        if (error)
            *error = tr("%1 is too large to show (%2 MB).").arg(shown).arg(info.size() >> 20);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("Cannot open %1: %2").arg(shown, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read error is found from the file's error state after readAll, before anything in the
    // viewer has changed.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = tr("Cannot read %1: %2").arg(shown, file.errorString());
        return false;
    }

    // Decoded as the search read it, so that offsets agree.
    QString text = toDocumentText(Gui::Orba::FifFileDecoder::decodeFile(bytes));
    // Long lines are shown in rows, wrapped, so that the match is in view.
    setLineWrapMode(rows.split(&text) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setPlainText(text);
    // The file state is recorded only after the text is set, so every failure above leaves the
    // previous file's path, time and size.
    filePath = path;
    fileModified = info.lastModified();
    fileSize = info.size();
    openInEditorAction->setEnabled(true);
    copyPathAction->setEnabled(true);
    emit fileOpened(path);
    return true;
}

void FileViewer::selectMatch(const Gui::Orba::FifHit& hit)
{
    // A line lost since the search shows the last one.
    const int line = qBound(1, hit.line, rows.lineCount());
    int column = 0;
    int length = 0;
    findMatch(hit, line, lineText(line), &column, &length);

    QTextCursor cursor(document());
    // Anchor at the start, then the end placed with end set, so a match ending exactly on a row
    // boundary selects to that row's end rather than the next row's start.
    cursor.setPosition(positionOf(line, column));
    cursor.setPosition(positionOf(line, column + length, true), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // Centred before the marker is told, since MatchMarker reads which blocks are in view.
    centerCursor();
    markedLine = line;
    // The marker gets the line's first row and row count, so every row of a split line is shaded;
    // a hit without a job passes an empty pattern, for which MatchMarker marks no matches.
    marker->mark(hit.job ? hit.job->getInput().getRegExp() : QRegExp(), rows.rowOf(line),
                 rows.rowCount(line));
}

void FileViewer::findMatch(const Gui::Orba::FifHit& hit, int line, const QString& text,
                           int* column, int* length) const
{
    // On a line as the search read it, the hit tells where its match is. A
    // line changed since is matched again: at the hit's column first, else
    // anywhere; with nothing to go by, the whole line is selected.
    int start = 0;
    // The hit is trusted only if cutting the current line at its column gives the same window text
    // (after the same document conversion) starting at the same place; an edit around the match
    // fails this.
    if (hit.column >= 0
        && Gui::Orba::FifLineWindow::cut(text, hit.column, hit.length,
                                         Gui::Orba::FifHit::maxTextLength, &start)
               == toDocumentText(hit.text)
        && start == hit.textStart) {
        *column = hit.column;
        *length = hit.length;
        return;
    }
    QRegExp rx = hit.job ? hit.job->getInput().getRegExp() : QRegExp();
    // The line's start as the search counted: one character a line break.
    const int lineStart = positionOf(line, 0) - (rows.rowOf(line) - (line - 1));
    *column = hit.offset - lineStart;
    // The pattern is tried only at that column, on text cut lineWindow past it so a long line is
    // not scanned to its end; indexIn returning the column itself means the match still starts
    // there.
    if (*column >= 0 && *column <= text.size()
        && rx.indexIn(text.left(*column + MatchMarker::lineWindow), *column) == *column) {
        *length = rx.matchedLength();
    } else if (rx.indexIn(text) >= 0) {
        *column = rx.pos();
        *length = rx.matchedLength();
    } else {
        *column = 0;
        *length = int(text.size());
    }
}
