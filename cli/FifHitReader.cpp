#include "FifHitReader.h"

#include "FifHit.h"
#include "FifHitsModel.h"
#include "FifJob.h"
#include "FifOutputStream.h"
#include "FifResultWriter.h"

#include <QDir>

#include <sys/stat.h>

namespace Gui {
namespace Orba {

FifHitReader::FifHitReader(FifJob* searchJob, FifResultWriter& resultWriter,
                           FifOutputStream& stream, const Settings& readerSettings, QObject* parent)
    : QObject(parent)
    , job(searchJob)
    , writer(resultWriter)
    , output(stream)
    , settings(readerSettings)
{
    FifHitsModel* model = job->getHitsModel();
    connect(job, &FifJob::searching, this, &FifHitReader::fileStarted);
    // As grep does: each file or folder that could not be read is an error.
    connect(job, &FifJob::unreadable, this, [this](const QString& path, const QString& reason) {
        if (reportProblem && isWithinDepth(path))
            reportProblem(shownName(path), reason);
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &FifHitReader::readRows);
    // A new search empties the model; its rows start again at 0.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { nextRow = 0; });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                nextRow -= qMax(0, qMin(last + 1, nextRow) - first);
            });
    // Hits sent before the end arrive before finished(): the last file is complete.
    connect(job, &QThread::finished, this, [this] {
        endFile();
        output.flush();
    });
}

void FifHitReader::setFolder(const QString& folder)
{
    folderPrefix = QDir(folder).path();
    if (!folderPrefix.endsWith(QLatin1Char('/')))
        folderPrefix += QLatin1Char('/');
}

bool FifHitReader::isWithinDepth(const QString& path) const
{
    return settings.maxDepth < 0
           || path.mid(folderPrefix.size()).count(QLatin1Char('/')) < settings.maxDepth;
}

QString FifHitReader::shownName(const QString& filePath) const
{
    // As grep and ripgrep name the files of the current folder searched
    // when no path was given.
    if (settings.relativeToCurrent && filePath.startsWith(QLatin1String("./")))
        return filePath.mid(2);
    return filePath;
}

void FifHitReader::fileStarted(const QString& filePath)
{
    endFile();
    path = filePath;
    active = true;
    included = isWithinDepth(path);
    struct stat info;
    if (included && settings.skipOwnOutput && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && output.isOutputFile(info.st_dev, info.st_ino)) {
        included = false;
        if (reportProblem)
            reportProblem(shownName(path), FifOutputStream::outputFileReason());
    }
    wanted = included;
    if (included)
        writer.beginFile(shownName(path));
}

void FifHitReader::readRows()
{
    const FifHitsModel* model = job->getHitsModel();
    const int rows = model->rowCount();
    for (; nextRow < rows && !output.hasFailed() && !writer.isSearchDone(); ++nextRow)
        takeHit(model->at(nextRow));
    if (!output.flush() || writer.isSearchDone()) {
        job->stop();
        return;
    }
    // Not from inside the insertion: the model still tells of the new rows.
    if (rows > keptRows && !dropPending) {
        dropPending = true;
        QMetaObject::invokeMethod(this, &FifHitReader::dropWrittenRows, Qt::QueuedConnection);
    }
}

void FifHitReader::takeHit(const FifHit& hit)
{
    if (!active || !wanted || hit.file != path)
        return;
    // A line with bytes that are not UTF-8 is written as the file holds it,
    // and an over-long one whole, where the hit keeps only a part.
    const bool ascii = QtPrivate::isAscii(hit.text);
    const bool readLines = settings.readLines || hit.isCut()
                           || (!ascii && hit.text.contains(QChar::ReplacementCharacter));
    if (readLines && !lines && !reopened) {
        reopened = true;
        const int fd = FifLineSource::openFile(path, true);
        if (fd >= 0)
            lines = std::make_unique<FifLineSource>(fd, true);
    }
    FifLine line;
    while (lines && lines->next(&line)) {
        if (line.number >= hit.line) {
            wanted = writer.addLine(line, true);
            return;
        }
        if (writer.wantsOtherLines() && !writer.addLine(line, false)) {
            wanted = false;
            return;
        }
    }
    // The file changed since it was scanned, or is not read again: the hit
    // alone tells its line.
    lines.reset();
    scratch.number = hit.line;
    scratch.text = hit.text;
    scratch.setBytesFromText(ascii);
    wanted = writer.addLine(scratch, true);
}

void FifHitReader::endFile()
{
    if (!active)
        return;
    active = false;
    FifLine line;
    // The context after the last hit.
    while (wanted && lines && writer.wantsFollowingLines() && lines->next(&line))
        writer.addLine(line, false);
    if (included) {
        struct stat info;
        const bool sized = settings.fileSizes
                           && ::stat(QFile::encodeName(path).constData(), &info) == 0;
        writer.endFile(sized ? info.st_size : 0);
    }
    lines.reset();
    reopened = false;
}

void FifHitReader::dropWrittenRows()
{
    dropPending = false;
    FifHitsModel* model = job->getHitsModel();
    const int drop = qMin(nextRow, model->rowCount() - keptRows);
    if (drop <= 0 || output.hasFailed())
        return;
    model->removeRows(0, drop);
    droppedRows += drop;
}

} // namespace Orba
} // namespace Gui
