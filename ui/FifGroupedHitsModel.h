#pragma once

#include "fif_export.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

namespace Gui {
namespace Orba {

class FifHitsModel;

// The hits of a job's model grouped by file: one top-level row per file
// (its path relative to the searched folder that holds it, and its number
// of hit lines), its hit lines beneath it ("line: text"). Hits come in walk
// order, file after file, so rows appended to the source extend the last
// group or open a new one: each appended hit costs constant time and
// nothing is rebuilt. Any other change of the source (clearing, a new
// search, an insertion in the middle) rebuilds the groups in one reset.
class FIF_EXPORT FifGroupedHitsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit FifGroupedHitsModel(QObject* parent = nullptr);

    // Follows `source` from now on; null detaches.
    void setSourceModel(FifHitsModel* source);
    FifHitsModel* getSourceModel() const;

    // The hits grouped so far: the source's rows up to the first that has
    // not been given its hit yet.
    int hitCount() const;
    // The row of `sourceRow`'s hit; invalid for a row not grouped yet.
    QModelIndex mapFromSource(int sourceRow) const;
    // The source row of a hit row; -1 for a file row or an invalid index.
    int mapToSource(const QModelIndex& index) const;
    // The source row of a file row's first hit; -1 for any other index.
    int firstSourceRowOf(const QModelIndex& fileIndex) const;
    bool isFileRow(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    // File rows: display "path (hit lines)", tool tip the path as the walk
    // gave it. Hit rows: display "line: text", the source's tool tip and
    // Qt::UserRole (the FifHit).
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Hit rows never have children: a view then need not ask for their
    // expanded state as it lays them out.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group
    {
        QString file;
        QString label;
        int first; // source row of its first hit
        int count;
    };

    void connectSource(bool on);
    // Groups the source rows that follow the last grouped one, announcing
    // them unless a reset is under way.
    void takeRows(bool announce);
    void beginRebuild();
    void endRebuild();
    void onRowsAboutToChange(const QModelIndex& parent, int first);
    void onRowsChanged(const QModelIndex& parent, int first);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    QString labelOf(const QString& file);

    QPointer<FifHitsModel> source;
    QVector<Group> groups;
    int taken = 0;
    bool rebuilding = false;
    // Source rows inserted already holding their hits, whose dataChanged,
    // one row after the other, repeats what their insertion told. Passing
    // them on would make a view look for each hit among its shown rows.
    int echoFrom = 0;
    int echoTo = -1;
    // The searched folders, cleaned, as the first grouped hit's job names
    // them; looked up again after each rebuild.
    QStringList folders;
    bool foldersKnown = false;
};

} // namespace Orba
} // namespace Gui
