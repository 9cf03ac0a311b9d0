#include "FifHitReader.h"

#include "FifOutputStream.h"
#include "FifResultWriter.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace Gui {
namespace Orba {

namespace {

// What waits is written once it is this big, or this old at a hit or a
// file's end, so that hits show soon without a write for each. Large: with
// many hits every hand-over to the writing thread and every wake-up of a
// pipe's reader costs the two cores a switch (at 64 KB a search of millions
// of hits took half as long again).
constexpr qsizetype flushBytes = 2 * 1024 * 1024;
constexpr qint64 flushMs = 10;
constexpr int hitsPerClock = 64;
// How often a pipe is asked whether its reader went away, while a search
// may write nothing for long.
constexpr qint64 readerCheckMs = 100;
constexpr unsigned pollsPerClock = 64;

} // namespace

FifHitReader::FifHitReader(FifResultWriter& resultWriter, FifOutputStream& stream,
                           const Settings& readerSettings)
    : writer(resultWriter)
    , output(stream)
    , settings(readerSettings)
{
    clock.start();
}

void FifHitReader::setFolder(const QString& folder)
{
    folderPrefix = QDir(folder).path();
    if (!folderPrefix.endsWith(QLatin1Char('/')))
        folderPrefix += QLatin1Char('/');
}

bool FifHitReader::shouldStop()
{
    if (stopping.load(std::memory_order_relaxed))
        return true;
    // The search polls often, on every thread: the clock is read at every
    // so many polls only.
    if (!output.isPipe() || polls.fetch_add(1, std::memory_order_relaxed) % pollsPerClock != 0)
        return false;
    const qint64 now = clock.elapsed();
    qint64 last = readerChecked.load(std::memory_order_relaxed);
    if (now - last < readerCheckMs
        || !readerChecked.compare_exchange_strong(last, now, std::memory_order_relaxed))
        return false;
    if (output.readerLeft())
        stopping = true;
    return stopping;
}

void FifHitReader::finish()
{
    endFile();
    output.flush();
    // A reader that left while nothing was written ends the output too.
    if (stopping)
        output.checkReader();
}

bool FifHitReader::isWithinDepth(const QString& filePath) const
{
    return settings.maxDepth < 0
           || filePath.mid(folderPrefix.size()).count(QLatin1Char('/')) < settings.maxDepth;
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
        if (reportProblem) {
            output.flush();
            reportProblem(shownName(path), FifOutputStream::outputFileReason());
        }
    }
    wanted = included;
    if (included)
        writer.beginFile(shownName(path));
}

void FifHitReader::hitFound(const QString&, const FifLineMatch& match)
{
    if (stopping.load(std::memory_order_relaxed))
        return;
    if (active && wanted)
        takeHit(match);
    if (output.hasFailed() || writer.isSearchDone())
        stopping = true;
    else
        flushSoon(false);
}

void FifHitReader::fileEnded(bool)
{
    endFile();
    flushSoon(true);
}

void FifHitReader::cannotRead(const QString& filePath, int error)
{
    // As grep does: each file or folder that could not be read is an error.
    if (!reportProblem || !isWithinDepth(filePath))
        return;
    output.flush();
    reportProblem(shownName(filePath), qt_error_string(error));
}

void FifHitReader::flushSoon(bool fileEnd)
{
    const qsizetype waiting = output.buffer().size();
    if (waiting == 0)
        return;
    // The clock is read at a file's end and every so many hits only.
    if (waiting < flushBytes && !fileEnd && ++hitsSinceClock < hitsPerClock)
        return;
    hitsSinceClock = 0;
    const qint64 now = clock.elapsed();
    if (waiting < flushBytes && now - flushed < flushMs)
        return;
    flushed = now;
    if (!output.handOver())
        stopping = true;
}

void FifHitReader::takeHit(const FifLineMatch& hit)
{
    // A line with bytes that are not UTF-8 is written as the file holds it,
    // and an over-long one whole, where the hit keeps only a part.
    const bool ascii = !hit.isBytes && QtPrivate::isAscii(hit.text);
    const bool readLines =
        settings.readLines || hit.isCut()
        || (!hit.isBytes && !ascii && hit.text.contains(QChar::ReplacementCharacter));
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
    if (hit.isBytes) {
        scratch.setBytes(hit.bytes, hit.crlf, writer.needsText() ? &utf8 : nullptr);
    } else {
        scratch.text = hit.text;
        scratch.setBytesFromText(ascii);
    }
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

} // namespace Orba
} // namespace Gui
