#pragma once

#include "FifFileDevice.h"
#include "FifLineScanner.h"

#include <QByteArray>
#include <QString>


namespace Gui {
namespace Orba {


// Reads the files of a search one after another on one thread: opens each
// once, tells text from binary files, and scans the lines of text files.
// Each scanning thread has its own, as a QRegExp is not to be shared.
class FifFileScanner
{
public:
    using MatchSink = FifLineScanner::MatchSink;
    using StopPoll = FifLineScanner::StopPoll;

    explicit FifFileScanner(const QRegExp& expression);
    ~FifFileScanner();

    // Opens the entry `name` of the folder open as `folderFd` (AT_FDCWD:
    // `path` itself) and tests it: true for a readable text file, which
    // then stays open for scan(). A stop may end the test early: false then.
    bool open(const QString& path, int folderFd, const QByteArray& name,
              const StopPoll& shouldStop);
    // Reports each matching line of the file opened last and closes it;
    // returns whether any line matched.
    bool scan(const MatchSink& sink, const StopPoll& shouldStop);
    // See FifLineScanner::setLinesAsBytes().
    void setLinesAsBytes(bool bytes) { scanner.setLinesAsBytes(bytes); }
    // Why the last open() or scan() could not read the whole file (an error
    // number worth telling, FifFileDevice::getError()); 0 when it could.
    int getError() const { return error; }

    // Whether the first 20 lines of an opened file hold no control
    // character other than white space; polls for a stop before each block
    // it reads beyond the first.
    static bool isTextFile(FifFileDevice& file, const StopPoll& shouldStop);

private:
    // The test through a QTextStream, for files of a UTF-16 or UTF-32
    // byte-order mark.
    static bool isTextByStream(const FifFileDevice& file);
    // Closes the file and lets go of its names here, before the search
    // learns that the file is done: other threads share them.
    void release();

    FifLineScanner scanner;
    QByteArray headBuffer;  // lent to each file opened in turn
    FifFileDevice file;  // open from open() to scan()
    int error = 0;
};

} // namespace Orba
} // namespace Gui
