#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdio>

#include <sys/types.h>

namespace Gui {
namespace Orba {

// Standard output as `fif` writes it: what the printers append to the
// buffer goes out at each flush(), in one write. A reader that goes away
// (fif ... | head) ends the writing quietly; other write errors are kept
// for the closing message.
class FifOutputStream : public QObject
{
    Q_OBJECT

public:
    explicit FifOutputStream(FILE* stream, QObject* parent = nullptr);

    QByteArray& buffer() { return pending; }
    // Writes what the buffer holds; false once writing has failed.
    bool flush();
    bool hasFailed() const { return failed; }
    // Errors other than a reader that went away; 0 when there were none.
    int getWriteError() const { return writeError; }
    // Whether a file is the one standard output writes to (a regular file
    // with the same device and inode): searching it would feed the
    // search its own output.
    bool isOutputFile(dev_t device, ino_t inode) const;
    // Why such a file is passed over, as grep says it.
    static QString outputFileReason();
    bool isRegularFile() const { return regularFile; }
    bool isPipe() const { return pipe; }
    // Whether a pipe's reader went away; only looks, so any thread may ask.
    // A reader that leaves while nothing is being written would go
    // unnoticed until the next line, which may be a long search away: the
    // search asks this now and then.
    bool readerLeft() const;
    // Ends the writing when a pipe's reader went away, as a write would.
    void checkReader();

signals:
    // Writing failed; nothing more is written.
    void writingFailed();

private:
    void fail(int error);

    FILE* stream;
    QByteArray pending;
    bool failed = false;
    int writeError = 0;
    bool regularFile = false;
    bool pipe = false;
    int fd = -1;
    dev_t outputDevice = 0;
    ino_t outputInode = 0;
};

} // namespace Orba
} // namespace Gui
