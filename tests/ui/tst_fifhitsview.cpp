#include "ChaseWidget.h"
#include "FifDialog.h"
#include "FifGroupedHitsModel.h"
#include "FifHitDelegate.h"
#include "FifHitsView.h"
#include "FifManager.h"
#include "FifSettings.h"
#include "FifReference.h"
#include "FifTest.h"

#include <QtTest>
#include <QtWidgets>

using namespace Gui::Orba;
using FifTest::holdUntilStopped;
using FifTest::items;

// A style that activates items on a single click, as some desktops do.
struct SingleClickStyle : QProxyStyle
{
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        return hint == SH_ItemView_ActivateItemOnSingleClick
                   ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// A results view in a shown dock, on job 0 of its own manager, over `files`
// files with `hits` lines holding "needle" each and `plain` files without.
struct Fixture
{
    // A model tester walks every row at each change: large runs go without it.
    Fixture(int files, int hits, int plain = 0, bool watched = true)
    {
        for (int f = 0; f < files + plain; ++f) {
            QByteArray bytes = "nothing\n";
            for (int h = 0; f < files && h < hits; ++h)
                bytes += "  needle " + QByteArray::number(f * 100 + h) + "\n";
            ready &= FifTest::write(dir.path(), QString("d%1/f%2.txt").arg(f % 3).arg(f), bytes);
        }
        if (watched)
            FifTest::watch(job->getHitsModel());
        dock.setWidget(view); dock.show();
        ready &= QTest::qWaitForWindowExposed(&dock);
    }
    QAction* action(const char* name) const { return view->findChild<QAction*>(name); }
    QTreeView* tree() const { return view->findChild<QTreeView*>(); }
    QModelIndex index(int row) const { return tree()->model()->index(row, 0); }
    QString label() const { return view->getStatusLabel()->text(); }
    bool busy() const { return view->getToolBar()->actions().constLast()->isVisible(); } // the indicator
    bool listCommands(bool on) const // next, previous, goto, save and clear
    {
        const char* names[] = {"show-next-fifhit", "show-previous-fifhit", "show-current-fifhit",
                               "save-fifhits", "clear-fifresults"};
        return std::all_of(names, names + 5, [&](auto name) { return action(name)->isEnabled() == on; });
    }

    QTemporaryDir dir;
    bool ready = dir.isValid();
    FifManager manager;
    FifJob* job = manager.getJob(0);
    FifInput request = FifTest::request("needle", dir.path());
    QDockWidget dock;
    FifHitsView* view = new FifHitsView(job, &dock);
};

class tst_FifHitsView : public QObject
{
    Q_OBJECT

private slots:
    // The status line, the busy indicator and the commands, the view's own and
    // the linked ones, follow the search of the view's current job. Clearing
    // empties list and status, mid-search too.
    void statesFollowTheJob()
    {
        Fixture f(12, 3, 4);
        QAction next, previous, stop;
        next.setEnabled(false); previous.setEnabled(false); stop.setEnabled(false);
        f.view->linkNextAction(&next); f.view->linkPreviousAction(&previous); f.view->linkStopAction(&stop);
        QVERIFY(f.ready && !f.busy() && f.label().isEmpty() && f.listCommands(false));
        int searched = 0, cleared = 0;
        QObject probe;
        // Connected after the view: sees the label the view has just set.
        connect(f.job, &FifJob::searching, &probe, [&](const QString& file) {
            QCOMPARE(f.label(), "Searching " + file);
            if (++searched != 6)
                return;
            cleared = f.job->getLineHitCount();
            f.action("clear-fifresults")->trigger();
            QVERIFY(f.job->getLineHitCount() == 0 && f.label().isEmpty());
        });
        f.dock.hide();
        FifTest::EndWatcher end(f.job);
        QVERIFY(f.job->start(f.request)); // shows the dock at once, busy
        QVERIFY(f.dock.isVisible() && f.busy() && f.label() == "Searching...");
        QVERIFY(stop.isEnabled() && f.action("stop-fifjob")->isEnabled() && !next.isEnabled());
        bool usableWhileSearching = false;
        connect(f.job->getHitsModel(), &QAbstractItemModel::rowsInserted, &probe,
                [&] { usableWhileSearching |= next.isEnabled(); });
        QVERIFY(end.wait() && usableWhileSearching && cleared > 0 && searched == 16);
        QCOMPARE(f.label(), QString("Found %1 line(s) in 12 file(s) out of 16 file(s)").arg(36 - cleared));
        QVERIFY(!f.busy() && !stop.isEnabled() && !f.action("stop-fifjob")->isEnabled());
        QVERIFY(f.listCommands(true) && next.isEnabled() && previous.isEnabled());

        // Replaced mid-search, a job no longer reaches the view, nor its stop the job, and leaves
        // no selection model behind; deleted mid-search, it leaves the view idle, without a job.
        disconnect(f.job, nullptr, &probe, nullptr);
        FifJob* other = f.manager.getJob(1);
        FifTest::watch(other->getHitsModel());
        FifTest::EndWatcher firstEnd(f.job);
        QVERIFY(f.job->start(f.request) && f.busy() && stop.isEnabled());
        f.view->setJob(other);
        QVERIFY(!f.busy() && !stop.isEnabled() && f.tree()->model() == other->getHitsModel());
        QCOMPARE(f.tree()->findChildren<QItemSelectionModel*>(Qt::FindDirectChildrenOnly).size(), 1);
        QVERIFY(firstEnd.wait() && !f.label().startsWith("Found"));
        stop.setEnabled(true); stop.trigger();
        QVERIFY(other->shouldStop() && !f.job->shouldStop());
        other->setShouldStop(false); holdUntilStopped(other);
        QVERIFY(other->start(f.request));
        // The busy indicator turns while a search runs and stands still after.
        auto* chase = f.view->findChild<ChaseWidget*>();
        const QImage turning = chase->grab().toImage();
        QTRY_VERIFY(f.busy() && chase->grab().toImage() != turning);
        delete other; // stops the search and waits for its thread
        QVERIFY(!f.view->getJob() && !f.tree()->model() && !f.busy() && !stop.isEnabled());
        const QImage still = chase->grab().toImage();
        QTest::qWait(300); // whatever was queued finds no job
        QVERIFY(!f.view->getJob() && chase->grab().toImage() == still);
    }

    // The find command opens the dialog on the view's own job, on the manager's filters
    // first and on the last search later. Steps, wrap prompts, goto and double-click each
    // hand out one hit, the right one, and so do Enter and a double-click in a style that
    // activates on a single click, also through shared actions linked twice; a current
    // row never selected counts as none. Save writes the list to a file.
    void findNavigateAndSave()
    {
        Fixture f(4, 1);
        f.manager.setFilters({"*.txt", "*.log"});
        QStringList seen;
        const auto find = [&](const QString& what) {
            FifTest::EndWatcher end(f.job);
            const auto answered = FifTest::answer<FifDialog>([&](FifDialog* dialog) {
                for (const char* name : {"what", "where", "filter"})
                    seen << dialog->findChild<QComboBox*>(name)->currentText();
                dialog->findChild<QComboBox*>("what")->setEditText(what);
                dialog->findChild<QComboBox*>("where")->setEditText(f.dir.path());
                dialog->findChild<QPushButton*>("start")->click();
            });
            f.action("find-in-files")->trigger();
            return *answered && end.wait() && f.job->getInput().what == what;
        };
        QVERIFY(f.ready && find("needle") && seen.at(2) == "*.txt");
        QAction next, previous;
        for (int i = 0; i < 2; ++i) { f.view->linkNextAction(&next); f.view->linkPreviousAction(&previous); }
        QSignalSpy shown(f.view, &FifHitsView::showHit);
        QStringList prompts;
        QTimer answering; // No, Yes, No, Yes
        connect(&answering, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                prompts << box->windowTitle();
                box->button(prompts.size() % 2 ? QMessageBox::No : QMessageBox::Yes)->click();
            }
        });
        answering.start(10);
        QItemSelectionModel* selection = f.tree()->selectionModel();
        selection->setCurrentIndex(f.index(0), QItemSelectionModel::NoUpdate); // as taking the focus does
        for (QAction* step : {&next, &next, &next, &next, &next, &next, &previous, &previous, &previous})
            step->trigger();
        selection->setCurrentIndex(f.index(0), QItemSelectionModel::Clear);
        previous.trigger();
        f.tree()->setCurrentIndex(QModelIndex()); f.action("show-current-fifhit")->trigger();
        f.tree()->setCurrentIndex(f.index(2)); f.action("show-current-fifhit")->trigger();
        const QPoint cell = f.tree()->viewport()->mapTo(&f.dock, f.tree()->visualRect(f.index(1)).center());
        QTest::mouseDClick(f.dock.windowHandle(), Qt::LeftButton, {}, cell); // as the platform delivers it
        QTest::keyClick(f.tree(), Qt::Key_Return); // the current row, once
        SingleClickStyle style; // a double-click is still one showing
        f.tree()->setStyle(&style);
        QTest::mouseDClick(f.dock.windowHandle(), Qt::LeftButton, {},
                           f.tree()->viewport()->mapTo(&f.dock, f.tree()->visualRect(f.index(3)).center()));
        f.tree()->setStyle(nullptr);
        f.view->unlinkActions(); next.trigger();
        QStringList rows, expected;
        for (const QList<QVariant>& signal : shown)
            rows << signal.at(0).value<FifHit>().toString();
        for (int row : {0, 1, 2, 3, 0, 3, 2, 3, 0, 2, 1, 1, 3})
            expected << FifTest::hits(f.job->getHitsModel()).value(row).toString();
        QCOMPARE(rows, expected);
        QCOMPARE(prompts, QStringList({"Reach bottom", "Reach bottom", "Reach top", "Reach top"}));

        const QString path = f.dir.filePath("saved.out"); // not searched: the filter is *.txt
        const auto answered = FifTest::answer<QFileDialog>([path](QFileDialog* chooser) {
            chooser->findChild<QLineEdit*>("fileNameEdit")->setText(path);
            static_cast<QDialog*>(chooser)->accept();
        });
        f.action("save-fifhits")->trigger();
        QFile file(path);
        QVERIFY(*answered && file.open(QIODevice::ReadOnly));
        for (int row = 0; row < 4; ++row)
            QCOMPARE(file.readLine(), f.index(row).data().toString().toUtf8() + '\n');
        QVERIFY(file.atEnd() && find("needle 1"));
        QCOMPARE(seen.mid(3), QStringList({"needle", f.dir.path(), "*.txt"}));
        QCOMPARE(f.label(), QString("Found 1 line(s) in 1 file(s) out of 4 file(s)")); // "needle 100"
    }

    // Grouped by file (the choice kept in the settings), a row per file, its path relative to the
    // searched folder and its hit lines, over hits streaming in; steps visit the hits in the flat
    // order, wrapping both ways; Enter opens and closes a file row, Goto on it shows its first hit.
    // Escape stops a search, which says so beside its counts; the counts so far show meanwhile.
    void groupedByFile()
    {
        Fixture f(30, 2, 2);
        Settings* settings = ApplicationBase::getInstance()->getSettings();
        f.view->setGroupedByFile(true);
        QAbstractItemModel* grouped = f.tree()->model();
        FifTest::watch(grouped);
        QVERIFY(f.ready && FifSettings().getGroupByFile(settings, false) && grouped != f.job->getHitsModel());
        QVERIFY(FifTest::run(f.job, f.request));
        const QList<FifHit> hits = FifTest::hits(f.job->getHitsModel());
        QStringList files, expected, rows, shown;
        for (const FifHit& hit : hits)
            files << QDir::toNativeSeparators(QDir(f.dir.path()).relativeFilePath(hit.file));
        for (int i = 0; i < files.size(); i += files.count(files.at(i)))
            expected << QString("%1 (%2)").arg(files.at(i)).arg(files.count(files.at(i)));
        for (int row = 0; row < grouped->rowCount(); ++row)
            rows << f.index(row).data().toString();
        QCOMPARE(rows, expected);

        QSignalSpy showing(f.view, &FifHitsView::showHit);
        QStringList prompts;
        QTimer answering;
        connect(&answering, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                prompts << box->windowTitle();
                box->button(QMessageBox::Yes)->click();
            }
        });
        answering.start(10);
        for (int i = 0; i <= hits.size(); ++i)
            f.view->next();
        for (int i = 0; i < hits.size(); ++i)
            f.view->previous();
        QStringList order;
        for (const FifHit& hit : hits + hits.mid(0, 1) + QList<FifHit>(hits.crbegin(), hits.crend()))
            order << hit.toString();
        for (const QList<QVariant>& signal : showing)
            shown << signal.at(0).value<FifHit>().toString();
        QCOMPARE(shown, order);
        QCOMPARE(prompts, QStringList({"Reach bottom", "Reach top"}));
        f.tree()->setCurrentIndex(f.index(1));
        QTest::keyClick(f.tree(), Qt::Key_Return);
        QVERIFY(!f.tree()->isExpanded(f.index(1)));
        QTest::keyClick(f.tree(), Qt::Key_Return);
        QVERIFY(f.tree()->isExpanded(f.index(1)) && showing.size() == order.size());
        QTest::mouseDClick(f.dock.windowHandle(), Qt::LeftButton, {},
                           f.tree()->viewport()->mapTo(&f.dock, f.tree()->visualRect(f.index(1)).center()));
        QVERIFY(!f.tree()->isExpanded(f.index(1)) && showing.size() == order.size());
        f.action("show-current-fifhit")->trigger();
        QCOMPARE(showing.constLast().at(0).value<FifHit>().toString(), hits.at(2).toString());
        f.action("copy-fifhit")->trigger(); // the row as saved, and its file's path
        QCOMPARE(QGuiApplication::clipboard()->text(), hits.at(2).toString());
        f.action("copy-fifhit-path")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(QFileInfo(hits.at(2).file).canonicalFilePath()));
        f.view->setGroupedByFile(false); // the hit chosen stays chosen
        QVERIFY(f.tree()->currentIndex() == f.index(2) && f.tree()->selectionModel()->isSelected(f.index(2)));
        f.view->setGroupedByFile(true);
        QVERIFY(f.tree()->currentIndex().data(Qt::UserRole).value<FifHit>().toString() == hits.at(2).toString());

        FifHitsModel* model = f.job->getHitsModel(); // a placeholder row joins its file once written
        QVERIFY(model->insertRows(hits.size(), 1) && f.index(grouped->rowCount() - 1).data().toString().endsWith(" (2)"));
        QVERIFY(model->setData(model->index(hits.size()), QVariant::fromValue(hits.constLast()), Qt::EditRole));
        QVERIFY(f.index(grouped->rowCount() - 1).data().toString().endsWith(" (3)"));
        f.action("clear-fifresults")->trigger();
        QCOMPARE(grouped->rowCount(), 0);

        f.view->setGroupedByFile(false);
        QVERIFY(!FifSettings().getGroupByFile(settings, true) && f.tree()->model() == f.job->getHitsModel());
        const auto hold = holdUntilStopped(f.job);
        FifTest::EndWatcher end(f.job);
        QVERIFY(f.job->start(f.request));
        QTRY_COMPARE(f.view->getNoteLabel()->text(), QString("0 line(s) found in 0 file(s)"));
        QTest::keyClick(f.tree(), Qt::Key_Escape);
        QVERIFY(end.wait() && disconnect(hold));
        QVERIFY(f.view->getNoteLabel()->text() == "Stopped" && f.label().startsWith("Found 0 line(s) in 0 file(s)"));
        QVERIFY(FifTest::run(f.job, f.request) && f.view->getNoteLabel()->text().isEmpty());
        FifInput unreadable = FifTest::request("needle", "/proc/self");  // mem cannot be read, even by root
        unreadable.filter = "mem";
        unreadable.includeSubFolders = false;
        QVERIFY(FifTest::run(f.job, unreadable));
        QCOMPARE(f.view->getNoteLabel()->text(), QString("1 file(s) or folder(s) could not be read"));
    }

    // Every match on a row is marked: the ranges are QRegExp's own matches on the line, in any
    // file encoding, after any emoji.
    void matchesMarked_data()
    {
        QTest::addColumn<FifInput>("request");
        QTest::addColumn<QByteArray>("bytes");
        const QString text = "x\nGrüße 😀 needles, NEEDLE\r\n  needle_1 ä needle-2 needle\n";
        QTest::newRow("literal") << FifTest::request("needle", {}) << text.toUtf8();
        QTest::newRow("literal, case") << FifTest::request("NEEDLE", {}, QRegExp::FixedString, true) << text.toUtf8();
        QTest::newRow("wildcard") << FifTest::request("n?ed*e", {}, QRegExp::Wildcard) << text.toUtf8();
        QTest::newRow("regexp") << FifTest::request("ne+dle-?\\d?", {}, QRegExp::RegExp2) << text.toUtf8();
        QTest::newRow("word") << FifTest::request("needle", {}, QRegExp::FixedString, false, true) << text.toUtf8();
        QTest::newRow("UTF-16") << FifTest::request("needle", {})
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text));
    }
    void matchesMarked()
    {
        QFETCH(FifInput, request); QFETCH(QByteArray, bytes);
        Fixture f(0, 0);
        request.where = f.dir.path();
        QVERIFY(f.ready && FifTest::write(f.dir.path(), "a.txt", bytes) && FifTest::run(f.job, request));
        QRegExp rx = request.getRegExp();
        const QList<FifHit> hits = FifTest::hits(f.job->getHitsModel());
        auto* delegate = qobject_cast<FifHitDelegate*>(f.tree()->itemDelegate());
        QVERIFY(delegate && !hits.isEmpty() && hits.size() == FifReference::matches(bytes, rx).size());
        for (int row = 0; row < hits.size(); ++row) {
            const QString& text = hits.at(row).text;
            QStringList marked, expected, painted, caps;
            for (const FifHitDelegate::Range& range : FifHitDelegate::matchRanges(f.index(row)))
                marked << QString("%1@%2").arg(text.mid(range.start, range.length)).arg(range.start);
            for (int at = 0; (at = rx.indexIn(text, at)) >= 0; at += qMax(1, rx.matchedLength()))
                expected << QString("%1@%2").arg(caps.emplace_back(rx.cap(0))).arg(at);
            QCOMPARE(marked, expected);
            // Painted with room to spare, leading blanks dropped, on the same characters.
            const auto shown = delegate->shownText("", hits.at(row), f.tree()->fontMetrics(), 100000);
            for (const FifHitDelegate::Range& range : shown.matches)
                painted << shown.text.mid(range.start, range.length);
            QVERIFY(painted == caps && !shown.text.at(0).isSpace());
        }
    }

    // A row wider than the view shows its match, painted in the match colour, selected or
    // not: after tab-separated columns, far into a 10,000-character line, near a long line's end.
    void matchInView_data()
    {
        QTest::addColumn<QByteArray>("line");
        QByteArray columns = "\t\t";
        for (int i = 0; i < 12; ++i)
            columns += "column" + QByteArray::number(i) + "\t";
        QTest::newRow("tab-separated") << columns + "Copenhagen\tend";
        QTest::newRow("10,000 characters") << QByteArray(9000, 'x') + "Copenhagen" + QByteArray(990, 'y');
        QTest::newRow("near the end") << "\t  " + QByteArray(3000, 'x') + "😀 Copenhagen.";
    }
    void matchInView()
    {
        QFETCH(QByteArray, line);
        Fixture f(0, 0);
        f.dock.resize(600, 200);
        QVERIFY(f.ready && FifTest::write(f.dir.path(), "a.txt", line + "\n"));
        QVERIFY(FifTest::run(f.job, FifTest::request("Copenhagen", f.dir.path())));
        const QColor mark = FifHitDelegate::matchColor(f.tree()->palette(), f.tree()->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
        const QRect cell = f.tree()->visualRect(f.index(0));
        for (const auto command : {QItemSelectionModel::Clear, QItemSelectionModel::ClearAndSelect}) {
            f.tree()->selectionModel()->select(f.index(0), command);
            const QImage shot = f.tree()->viewport()->grab().toImage();
            int first = -1, last = -1;
            for (int x = cell.left(); x <= cell.right(); ++x) { // columns mostly of the match colour
                int marked = 0;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    marked += shot.pixelColor(x, y) == mark;
                if (marked > cell.height() / 2)
                    (first < 0 ? first : last) = x;
            }
            QVERIFY2(first > cell.left() && last < cell.right() - 2, qPrintable(QString("%1..%2").arg(first).arg(last)));
            QVERIFY2(qAbs(last - first + 1 - f.tree()->fontMetrics().horizontalAdvance("Copenhagen")) <= 2, qPrintable(QString("%1..%2 %3").arg(first).arg(last).arg(int(command))));
        }
    }

    // Long lines. A hit of a line longer than it keeps holds a window around its first match,
    // marked where cut, with its line, offsets and column true: against a plain reading of
    // the file, for lines about the limit's length and longer, the match anywhere, among emoji.
    void longLineWindow()
    {
        const int limit = FifHit::maxTextLength;
        quint32 seed = 7;
        const auto filler = [&](int units) { // random text of `units` UTF-16 units
            QString text;
            while (text.size() < units) {
                seed = seed * 1103515245u + 12345u;
                const QString pieces[] = {"a", "b ", "\t", "\u00e9", "\U0001F600"};
                const QString& piece = pieces[(seed >> 16) % 5];
                text += text.size() + piece.size() <= units ? piece : QString("c");
            }
            return text;
        };
        QByteArray bytes = "x\r\n";
        for (int size : {limit - 1, limit, limit + 1, limit + 9, 200000})
            for (int at : {0, 1, size / 2, size - 7})
                bytes += (filler(at) + "needle" + filler(size - at - 6)).toUtf8() + (at % 2 ? "\r\n" : "\n");
        QTemporaryDir dir;
        FifManager manager;
        QVERIFY(FifTest::write(dir.path(), "a.txt", bytes));
        QVERIFY(FifTest::run(manager.getJob(0), FifTest::request("needle", dir.path(), QRegExp::FixedString, true)));
        const QList<FifHit> hits = FifTest::hits(manager.getJob(0)->getHitsModel());
        const QList<FifReference::Match> expected = FifReference::matches(bytes, QRegExp("needle"));
        QCOMPARE(hits.size(), expected.size());
        for (int i = 0; i < hits.size(); ++i) {
            const FifHit& hit = hits.at(i);
            const QString& line = expected.at(i).text;
            QString window = line.mid(hit.textStart, hit.text.size());
            if (hit.textStart > 0)
                window[0] = QChar(0x2026);
            if (hit.cutAtEnd)
                window[window.size() - 1] = QChar(0x2026);
            QVERIFY(hit.line == expected.at(i).line && hit.offset == expected.at(i).offset && hit.rawOffset == expected.at(i).rawOffset);
            QVERIFY(hit.column == line.indexOf("needle") && hit.length == 6 && hit.hasMatchRange());
            QVERIFY(hit.text == window && hit.text.isValidUtf16() && hit.isCut() == (line.size() > limit));
            QVERIFY(hit.text.mid(hit.column - hit.textStart, 6) == "needle" && hit.textStart + hit.text.size() <= line.size());
            QVERIFY(hit.text.size() <= limit && (!hit.isCut() || hit.text.size() >= limit - 2));
        }
    }
    // A long row paints its match as a short one does, the hit a window of its line or not.
    void longRowPaintsMatch_data()
    {
        QTest::addColumn<QByteArray>("line");
        QByteArray line = QByteArray(300000, 'x');
        QTest::newRow("300,000 characters, far in") << line.replace(200000, 10, "Copenhagen");
        QTest::newRow("near the end") << QByteArray(100000, 'x').repeated(3) + "\xF0\x9F\x98\x80 Copenhagen.";
        QTest::newRow("near the start") << "\t " + QByteArray(30, 'x') + "Copenhagen" + QByteArray(100000, 'y');
    }
    void longRowPaintsMatch() { matchInView(); }

    // Results at scale. Grouped, a file comes in open only when its first hit comes among the
    // first 10,000 and it holds at most 100 (the one that grows past it is closed); stepping
    // back from nothing chosen lands on the last hit, in a closed file, which opens.
    void filesComeClosedPastTheBounds()
    {
        Fixture f(110, 99, 0, false);
        QVERIFY(FifTest::write(f.dir.path(), "d1/big.txt", QByteArray("needle\n").repeated(150)));
        f.view->setGroupedByFile(true);
        auto* grouped = qobject_cast<FifGroupedHitsModel*>(f.tree()->model());
        FifTest::watch(grouped);
        QVERIFY(f.ready && FifTest::run(f.job, f.request));
        QCOMPARE(grouped->hitCount(), 110 * 99 + 150);
        int open = 0;
        for (int row = 0; row < grouped->rowCount(); ++row) {
            const QModelIndex file = grouped->index(row, 0);
            const bool opens = grouped->firstSourceRowOf(file) < 10000 && grouped->rowCount(file) <= 100;
            QVERIFY2(f.tree()->isExpanded(file) == opens, qPrintable(file.data().toString()));
            open += opens;
        }
        QVERIFY(open > 90 && open < grouped->rowCount() - 5);
        f.view->previous();
        QCOMPARE(grouped->mapToSource(f.tree()->currentIndex()), grouped->hitCount() - 1);
        QVERIFY(f.tree()->isExpanded(f.tree()->currentIndex().parent()));
    }

    // Flat, the search pauses at the result limit and asks: while it waits no hit comes in and
    // the search stays where it is; Stop ends it, Continue goes on to the next limit or the end.
    void pausesAtTheResultLimit_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("continue") << true;
        QTest::newRow("stop") << false;
    }
    void pausesAtTheResultLimit()
    {
        QFETCH(bool, goOn);
        ApplicationBase::getInstance()->getSettings()->setValue(FifSettings().getResultLimitKeyPath(), 10000);
        Fixture f(100, 300, 0, false); // more than the search's outbox holds past the limit
        QWidget* bar = f.view->findChild<QWidget*>("limitBar");
        f.view->setGroupedByFile(false);
        FifTest::EndWatcher end(f.job);
        QVERIFY(f.ready && f.job->start(f.request));
        QVERIFY(QTest::qWaitFor([&] { return bar->isVisible(); }));
        const int paused = f.job->getLineHitCount();
        QTest::qWait(200);
        QVERIFY(paused >= 10000 && f.job->isRunning() && f.job->isPaused());
        QCOMPARE(f.job->getLineHitCount(), paused);
        QTest::mouseClick(bar->findChild<QPushButton*>(goOn ? "continueSearch" : "stopSearch"), Qt::LeftButton);
        for (int pauses = 1; goOn && QTest::qWaitFor([&] { return bar->isVisible() || !f.job->isRunning(); }) && f.job->isRunning(); ++pauses) {
            QVERIFY(f.job->getLineHitCount() >= 10000 * (pauses + 1));
            QTest::mouseClick(bar->findChild<QPushButton*>("continueSearch"), Qt::LeftButton);
        }
        QVERIFY(end.wait() && !bar->isVisible() && f.job->wasStopped() != goOn);
        QVERIFY(goOn ? f.job->getLineHitCount() == 30000 : f.job->getLineHitCount() < 30000);
        f.action("clear-fifresults")->trigger(); // its rows are destroyed on a thread of their own
        QCOMPARE(f.tree()->model()->rowCount(), 0);
        ApplicationBase::getInstance()->getSettings()->setValue(FifSettings().getResultLimitKeyPath(), QVariant());
    }
};

FIF_HOST_TEST_MAIN(tst_FifHitsView)
#include "tst_fifhitsview.moc"
