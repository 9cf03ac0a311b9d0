#include "FifFileScanner.h"

#include "FifFileDevice.h"
#include "FifTextTest.h"

#include <QTextStream>

#include <fcntl.h>

namespace Gui {
namespace Orba {

namespace {

// Reads an opened file from its start again, for a QTextStream, without
// moving the file's own position: the scan reads it from its start after.
class Rereader : public QIODevice
{
public:
    explicit Rereader(const FifFileDevice& file)
        : file(file)
    {
        QIODevice::open(ReadOnly | Unbuffered);
    }
    bool isSequential() const override { return true; }
    // A sequential device is at its end when nothing is buffered.
    bool atEnd() const override { return ended && QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 got = file.readAt(data, maxSize, position);
        ended = got < maxSize;
        if (got <= 0)
            return -1;
        position += got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const FifFileDevice& file;
    qint64 position = 0;
    bool ended = false;
};

} // namespace

FifFileScanner::FifFileScanner(const QRegExp& expression)
    : scanner(expression)
    , file(QString(), &headBuffer)
{
}

FifFileScanner::~FifFileScanner() = default;

bool FifFileScanner::open(const QString& path, int folderFd, const QByteArray& name,
                          const StopPoll& shouldStop)
{
    // One device serves file after file, sparing its making and unmaking.
    file.setFile(path, folderFd, name);
    // A file that cannot be read cannot be opened either: open() answers
    // for the permission without a call of its own.
    const bool isText = file.open(QIODevice::ReadOnly) && isTextFile(file, shouldStop);
    error = file.getError();
    if (!isText || error != 0) {
        release();
        return false;
    }
    return true;
}

void FifFileScanner::release()
{
    file.setFile(QString(), AT_FDCWD, QByteArray());
}

bool FifFileScanner::scan(const MatchSink& sink, const StopPoll& shouldStop)
{
    if (!file.isOpen())
        return false;
    const bool hasHit = scanner.scan(file, sink, shouldStop);
    error = file.getError();
    release();
    return hasHit;
}

bool FifFileScanner::isTextFile(FifFileDevice& file, const StopPoll& shouldStop)
{
    // The bytes themselves tell what decoding them through a QTextStream
    // would; only files of a UTF-16 or UTF-32 byte-order mark need decoding.
    FifTextTest test;
    const QByteArray& head = file.head();
    FifTextTest::Verdict verdict = test.feed(head.constData(), head.size());
    if (verdict == FifTextTest::Undecided && head.size() == FifFileDevice::headSize) {
        QByteArray more(FifFileDevice::blockSize, Qt::Uninitialized);
        qint64 position = head.size();
        while (verdict == FifTextTest::Undecided) {
            // Twenty lines may take the whole of a big file.
            if (shouldStop && shouldStop())
                return false;
            const qint64 got = file.readAt(more.data(), more.size(), position);
            if (got <= 0)
                break;
            position += got;
            verdict = test.feed(more.constData(), got);
        }
    }
    verdict = test.finish();
    if (verdict == FifTextTest::OtherEncoding)
        return isTextByStream(file);
    return verdict == FifTextTest::Text;
}

bool FifFileScanner::isTextByStream(const FifFileDevice& file)
{
    Rereader reader(file);
    // Read in pieces rather than by readLine(), so that one huge first line
    // does not have to fit in memory. Only "\n" ends a line, as for
    // readLine(); line breaks are white space and never decide the answer.
    QTextStream stream(&reader);
    int lines = 0;
    while (!stream.atEnd()) {
        const QString piece = stream.read(4096);
        if (piece.isEmpty())
            break;
        for (const QChar c : piece) {
            if (c == QLatin1Char('\n')) {
                if (++lines == FifTextTest::linesExamined)
                    return true;
            } else if (c.category() == QChar::Other_Control && !c.isSpace()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Orba
} // namespace Gui
