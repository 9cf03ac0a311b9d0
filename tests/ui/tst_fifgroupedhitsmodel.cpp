#include "FifGroupedHitsModel.h"
#include "FifManager.h"
#include "FifTest.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Gui::Orba;

class tst_FifGroupedHitsModel : public QObject
{
    Q_OBJECT

private slots:
    // Whatever happens to the hits (appended in batches, placeholder rows written later, rows
    // inserted or removed anywhere), the grouping equals a plain one of the rows filled so far:
    // each run of hits of one file under one file row, in order, and rows map both ways.
    void followsAnyChangeOfItsSource()
    {
        FifManager manager;
        FifJob* job = manager.getJob(0);
        FifHitsModel* source = job->getHitsModel();
        FifGroupedHitsModel grouped;
        grouped.setSourceModel(source);
        FifTest::watch(&grouped);
        QRandomGenerator random(7);
        const auto hit = [&] {
            return FifHit(QString("/d/f%1.txt").arg(random.bounded(3)), random.bounded(1, 99), "x", 0, 0, job);
        };
        for (int step = 0; step < 400; ++step) {
            const int rows = source->rowCount();
            // Anywhere, or at the last rows, where the grouping is extended.
            const int at = random.bounded(2) ? random.bounded(rows + 1) : qMax(0, rows - random.bounded(4));
            switch (random.bounded(5)) {
            case 0: case 1: {
                FifHitList batch;
                for (int i = random.bounded(1, 6); i > 0; --i)
                    batch << hit();
                job->appendHits(batch);
                break;
            }
            case 2: source->insertRows(random.bounded(3) ? rows : at, 1); break;
            case 3: { // the first placeholder written
                int row = 0;
                while (row < rows && source->at(row).line >= 0)
                    ++row;
                source->setData(source->index(row), QVariant::fromValue(hit()), Qt::EditRole);
                break;
            }
            default: source->removeRows(at, random.bounded(1, 4)); break;
            }
            QStringList expected, actual;
            for (int row = 0; row < source->rowCount() && source->at(row).line >= 0; ++row) {
                if (row == 0 || source->at(row).file != source->at(row - 1).file)
                    expected << source->at(row).file + ":";
                expected.last() += QString(" %1").arg(source->at(row).line);
                QCOMPARE(grouped.mapToSource(grouped.mapFromSource(row)), row);
            }
            for (int file = 0; file < grouped.rowCount(); ++file) {
                const QModelIndex parent = grouped.index(file, 0);
                actual << parent.data(Qt::ToolTipRole).toString() + ":";
                for (int row = 0; row < grouped.rowCount(parent); ++row)
                    actual.last() += " " + grouped.index(row, 0, parent).data().toString().section(':', 0, 0);
            }
            QCOMPARE(actual, expected);
        }
    }
};

FIF_HOST_TEST_MAIN(tst_FifGroupedHitsModel)
#include "tst_fifgroupedhitsmodel.moc"
