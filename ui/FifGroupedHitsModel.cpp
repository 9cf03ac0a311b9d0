/*
 * Presents the flat hit list of a FifHitsModel as a two-level tree: one top-level row for each run
 * of consecutive hits in one file, with those hits beneath it. Each group stores the source row of
 * its first hit and its count. A hit row's internal id is its group index plus one, so its source
 * row is the group's first row plus its own row, and mapFromSource finds the group by binary
 * search over first rows. taken counts the leading source rows already grouped, and grouping stops
 * at the first row not yet given its hit. The source signals wired in connectSource extend the
 * groups through takeRows when rows are appended or filled. Changes inside the grouped range go
 * through beginRebuild and endRebuild as one reset.
 */
#include "FifGroupedHitsModel.h"

#include "FifHitsModel.h"
#include "FifInput.h"
#include "FifJob.h"

#include <QDir>

#include <algorithm>

namespace Gui {
namespace Orba {

namespace {

// A hit row's internal id is its file row plus one; file rows have 0.
constexpr quintptr fileRowId = 0;

bool isFilled(const FifHit& hit)
{
    // A negative line marks a source row that has not received its hit yet.
    return hit.line >= 0;
}

} // namespace

FifGroupedHitsModel::FifGroupedHitsModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

void FifGroupedHitsModel::setSourceModel(FifHitsModel* newSource)
{
    if (newSource == source)
        return;
    // The whole switch is one reset, so takeRows runs without announcing rows, and the echo range
    // and folder cache are cleared.
    beginResetModel();
    if (source)
        connectSource(false);
    source = newSource;
    echoTo = -1;
    // Swapping with an empty vector releases the storage rather than only emptying it.
    QVector<Group>().swap(groups);
    taken = 0;
    foldersKnown = false;
    if (source) {
        connectSource(true);
        takeRows(false);
    }
    endResetModel();
}

FifHitsModel* FifGroupedHitsModel::getSourceModel() const
{
    return source;
}

int FifGroupedHitsModel::hitCount() const
{
    return taken;
}

QModelIndex FifGroupedHitsModel::mapFromSource(int sourceRow) const
{
    // Rows at or beyond taken belong to no group yet.
    if (sourceRow < 0 || sourceRow >= taken)
        return QModelIndex();
    // The last group whose first row is not after `sourceRow`.
    const auto after = std::upper_bound(groups.cbegin(), groups.cend(), sourceRow,
                                        [](int row, const Group& group) { return row < group.first; });
    // Example: with group first rows [0, 3, 7] and sourceRow 5, upper_bound stops at the group
    // starting at 7 (index 2), so the group is 1, the index row is 5 - 3 = 2 and the id is 2.
    const int group = int(after - groups.cbegin()) - 1;
    return createIndex(sourceRow - groups.at(group).first, 0, quintptr(group) + 1);
}

int FifGroupedHitsModel::mapToSource(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == fileRowId)
        return -1;
    // Example: id 2 and row 2, with group 1 starting at source row 3, give source row 5.
    return groups.at(int(index.internalId() - 1)).first + index.row();
}

int FifGroupedHitsModel::firstSourceRowOf(const QModelIndex& fileIndex) const
{
    return isFileRow(fileIndex) ? groups.at(fileIndex.row()).first : -1;
}

bool FifGroupedHitsModel::isFileRow(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.internalId() == fileRowId;
}

QModelIndex FifGroupedHitsModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists; top-level rows are files, and children exist only under file rows.
    if (row < 0 || column != 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < groups.size() ? createIndex(row, 0, fileRowId) : QModelIndex();
    if (!isFileRow(parent) || row >= groups.at(parent.row()).count)
        return QModelIndex();
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex FifGroupedHitsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == fileRowId)
        return QModelIndex();
    // A hit row's parent is its file row, whose row equals the group index stored in the id minus
    // one.
    return createIndex(int(child.internalId() - 1), 0, fileRowId);
}

int FifGroupedHitsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(groups.size());
    return isFileRow(parent) && parent.column() == 0 ? groups.at(parent.row()).count : 0;
}

int FifGroupedHitsModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

bool FifGroupedHitsModel::hasChildren(const QModelIndex& parent) const
{
    // takeRows never creates a group with fewer than one hit, so every file row has children.
    return rowCount(parent) > 0;
}

QVariant FifGroupedHitsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !source)
        return QVariant();
    if (isFileRow(index)) {
        const Group& group = groups.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // For example, the label "src/a.c" with 3 hits shows "src/a.c (3)".
            return QStringLiteral("%1 (%2)").arg(group.label).arg(group.count);
        case Qt::ToolTipRole:
        case Qt::StatusTipRole:
            return QDir::toNativeSeparators(group.file);
        default:
            return QVariant();
        }
    }
    const int row = mapToSource(index);
    if (role == Qt::DisplayRole) {
        const FifHit& hit = source->at(row);
        return QStringLiteral("%1: %2").arg(hit.line).arg(hit.text);
    }
    // Every role except display, including Qt::UserRole, is answered by the source row.
    return source->data(source->index(row), role);
}

QVariant FifGroupedHitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return source ? source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags FifGroupedHitsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.isValid() && !isFileRow(index))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

void FifGroupedHitsModel::connectSource(bool on)
{
    using Model = QAbstractItemModel;
    if (!on) {
        // Removes every connection from the source to this model, the destroyed handler included.
        disconnect(source, nullptr, this, nullptr);
        return;
    }
    connect(source, &Model::rowsAboutToBeInserted, this, &FifGroupedHitsModel::onRowsAboutToChange);
    connect(source, &Model::rowsInserted, this, &FifGroupedHitsModel::onRowsInserted);
    connect(source, &Model::rowsAboutToBeRemoved, this, &FifGroupedHitsModel::onRowsAboutToChange);
    connect(source, &Model::rowsRemoved, this, &FifGroupedHitsModel::onRowsChanged);
    connect(source, &Model::dataChanged, this, &FifGroupedHitsModel::onDataChanged);
    connect(source, &Model::modelAboutToBeReset, this, &FifGroupedHitsModel::beginRebuild);
    connect(source, &Model::modelReset, this, &FifGroupedHitsModel::endRebuild);
    connect(source, &Model::layoutAboutToBeChanged, this, &FifGroupedHitsModel::beginRebuild);
    connect(source, &Model::layoutChanged, this, &FifGroupedHitsModel::endRebuild);
    connect(source, &QObject::destroyed, this, [this] { setSourceModel(nullptr); });
}

void FifGroupedHitsModel::takeRows(bool announce)
{
    const int rows = source->rowCount();
    // Stopping at the first unfilled row keeps the groups covering an unbroken prefix of the
    // source rows.
    while (taken < rows && isFilled(source->at(taken))) {
        // The run of filled rows of one file.
        const QString file = source->at(taken).file;
        int end = taken + 1;
        // Example: files a, a, b from taken 0 give end 2 and added 2.
        while (end < rows && isFilled(source->at(end)) && source->at(end).file == file)
            ++end;
        const int added = end - taken;
        // A run in the last group's file extends it. With a count of 3 and 2 added, child rows 3
        // to 4 are inserted, and the file row is re-announced because its display now shows (5).
        if (!groups.isEmpty() && groups.constLast().file == file) {
            const int row = int(groups.size()) - 1;
            const QModelIndex parent = createIndex(row, 0, fileRowId);
            const int count = groups.at(row).count;
            if (announce)
                beginInsertRows(parent, count, count + added - 1);
            groups[row].count += added;
            taken = end;
            if (announce) {
                endInsertRows();
                emit dataChanged(parent, parent); // its count
            }
        } else {
            const int row = int(groups.size());
            if (announce)
                beginInsertRows(QModelIndex(), row, row);
            // labelOf reads the job from source row taken, so it must run before taken moves on.
            groups.append(Group{file, labelOf(file), taken, added});
            taken = end;
            if (announce)
                endInsertRows();
        }
    }
}

void FifGroupedHitsModel::beginRebuild()
{
    // A second begin before the matching end is ignored, so beginResetModel is never called twice
    // in a row.
    if (rebuilding)
        return;
    rebuilding = true;
    beginResetModel();
}

void FifGroupedHitsModel::endRebuild()
{
    if (!rebuilding)
        return;
    // The groups are rebuilt from scratch, and the folders are looked up again for the first
    // grouped hit.
    QVector<Group>().swap(groups);
    taken = 0;
    foldersKnown = false;
    takeRows(false);
    rebuilding = false;
    echoTo = -1;
    endResetModel();
}

void FifGroupedHitsModel::onRowsAboutToChange(const QModelIndex& parent, int first)
{
    echoTo = -1;
    // Rows added or removed after the grouped ones change no group.
    if (!parent.isValid() && first < taken)
        beginRebuild();
}

void FifGroupedHitsModel::onRowsChanged(const QModelIndex& /*parent*/, int /*first*/)
{
    // Either the reset opened by onRowsAboutToChange is completed, or the newly appended filled
    // rows are grouped.
    if (rebuilding)
        endRebuild();
    else
        takeRows(true);
}

void FifGroupedHitsModel::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    echoTo = -1;
    onRowsChanged(parent, first);
    // If the inserted rows were grouped at once, their later per-row dataChanged only repeats the
    // insertion. For rows 10 to 12 inserted with taken reaching 13, the echo covers rows 10 to 12.
    if (!rebuilding && taken > last) {
        echoFrom = first;
        echoTo = last;
    }
}

void FifGroupedHitsModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (rebuilding)
        return;
    // The echo is consumed one row at a time, in order; any other change ends it.
    if (topLeft.row() == echoFrom && bottomRight.row() == echoFrom && echoFrom <= echoTo) {
        ++echoFrom;
        return;
    }
    echoTo = -1;
    // Only grouped rows are re-announced here; rows beyond taken are left to takeRows below.
    const int last = qMin(bottomRight.row(), taken - 1);
    for (int row = topLeft.row(); row <= last; ++row) {
        // A grouped hit rewritten: a new file would break its group.
        const QModelIndex index = mapFromSource(row);
        if (source->at(row).file != groups.at(int(index.internalId() - 1)).file) {
            beginRebuild();
            endRebuild();
            return;
        }
        emit dataChanged(index, index);
    }
    // The hits written into rows waiting for them, as the job appends them.
    if (bottomRight.row() >= taken)
        takeRows(true);
}

QString FifGroupedHitsModel::labelOf(const QString& file)
{
    // The folders are read once per rebuild, from the job of the row now being grouped.
    if (!foldersKnown) {
        foldersKnown = true;
        folders.clear();
        if (FifJob* job = source->at(taken).job)
            for (const QString& folder : job->getInput().getFolders())
                folders << QDir::cleanPath(QDir::fromNativeSeparators(folder));
    }
    const QString path = QDir::cleanPath(file);
    for (const QString& folder : qAsConst(folders)) {
        // A "." folder shows relative paths as they stand.
        if (folder == QLatin1String(".")) {
            if (QDir::isRelativePath(path))
                return QDir::toNativeSeparators(path);
            continue;
        }
        // Example: with folder "/home/x", skip is 1 and "/home/x/src/a.c" gives "src/a.c".
        // "/home/xy/a.c" does not match, because the character after the folder must be '/'. A
        // folder already ending in '/' skips nothing.
        const int skip = folder.endsWith(QLatin1Char('/')) ? 0 : 1;
        if (path.size() > folder.size() + skip && path.startsWith(folder)
            && (skip == 0 || path.at(folder.size()) == QLatin1Char('/')))
            return QDir::toNativeSeparators(path.mid(folder.size() + skip));
    }
    // When no folder is a prefix of the path, the path as given is shown.
    return QDir::toNativeSeparators(file);
}

} // namespace Orba
} // namespace Gui
