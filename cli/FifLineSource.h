#pragma once

#include "FifFileDecoder.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

struct stat;

namespace Gui {
namespace Orba {

// One line of a file as `fif` shows it.
struct FifLine
{
    qint64 number = 0;  // from 1
    qint64 offset = -1; // bytes of `bytes` before the line in the whole; -1: not known
    // The line as written out, its terminator included when it had one:
    // the file's own bytes when it is UTF-8, else its text in UTF-8.
    QByteArray bytes;
    QString text;       // as the search decodes it, without the terminator

    // The bytes of `bytes` before the character `position` of `text`.
    qsizetype bytePosition(qsizetype position) const;
    // Sets `bytes` to `text` in UTF-8 and a line feed, reusing its memory;
    // `ascii`: whether the text is all ASCII.
    void setBytesFromText(bool ascii);
    // Sets `bytes` to `line` (without terminator) and "\r\n" or "\n",
    // reusing its memory; `text` to the line decoded by `decoder`, or empty
    // without one.
    void setBytes(QByteArrayView line, bool crlf, FifFileDecoder* decoder);
};

// Reads a file (or a pipe) line by line, forward only, with the search's
// own reading of lines: "\n" ends a line and a "\r" before it belongs to
// the terminator; the text is decoded as FifFileDecoder decodes it.
class FifLineSource
{
public:
    // Reads the open descriptor `fd` a block at a time, each read taking
    // what is there (a pipe's lines are taken as they come); closes it at
    // the end when `owned`.
    FifLineSource(int fd, bool owned);
    ~FifLineSource();
    FifLineSource(const FifLineSource&) = delete;
    FifLineSource& operator=(const FifLineSource&) = delete;

    // Opens `path` for blocking reads; with `regularOnly`, only a regular
    // file, not through a link, without waiting on a pipe. -1 when it
    // cannot, errno telling why.
    static int openFile(const QString& path, bool regularOnly);
    int getDescriptor() const { return fd; }

    // Reads ahead until the search's text test decides: false for a file
    // with a control character other than white space in its first lines.
    bool isText();
    bool next(FifLine* line);
    // The bytes read from the device so far.
    qint64 getBytesRead() const { return bytesRead; }
    // Called before each read that may wait (standard input).
    void setBeforeRead(const std::function<void()>& call) { beforeRead = call; }

private:
    bool fill();
    bool nextUtf8(FifLine* line);
    bool nextDecoded(FifLine* line);

    int fd;
    bool owned;
    std::function<void()> beforeRead;
    std::optional<FifFileDecoder> decoder;
    QByteArray buffer;   // bytes read and not yet handed out
    qsizetype start = 0;
    QString decoded;     // the same for files not in UTF-8, decoded
    qsizetype decodedStart = 0;
    bool atEnd = false;
    qint64 bytesRead = 0;
    qint64 number = 0;
    qint64 offset = 0;
};

} // namespace Orba
} // namespace Gui
