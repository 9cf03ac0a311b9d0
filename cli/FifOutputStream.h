#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace Gui {
namespace Orba {

// Standard output as `fif` writes it: what the printers append to the
// buffer goes out in one write at each flush(), or is handed over to a
// thread that writes it while the printers fill the buffer again, so that
// the search does not wait for the kernel's copy nor for a pipe's reader.
// A reader that goes away (fif ... | head) ends the writing quietly; other
// write errors are kept for the closing message.
class FifOutputStream : public QObject
{
    Q_OBJECT

public:
    explicit FifOutputStream(FILE* stream, QObject* parent = nullptr);
    // Waits for what was handed over to be written.
    ~FifOutputStream() override;

    QByteArray& buffer() { return pending; }
    // Writes what was handed over and what the buffer holds, and returns
    // once it is written; false once writing has failed.
    bool flush();
    // Hands what the buffer holds over to the writing thread, and returns
    // at once unless the hand-over before is still being written; false
    // once writing has failed.
    bool handOver();
    bool hasFailed() const { return failed.load(std::memory_order_relaxed); }
    // Errors other than a reader that went away; 0 when there were none.
    // Complete after flush().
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
    // Writing failed; nothing more is written. Emitted on the thread that
    // wrote.
    void writingFailed();

private:
    // Waits until the writing thread has nothing in hand.
    void waitForWriter();
    void writeHandedOver();
    // Writes `bytes` whole after what the stream holds; the system's error
    // number, or 0.
    int writeAll(const QByteArray& bytes);
    void fail(int error);

    FILE* stream;
    QByteArray pending;
    std::atomic<bool> failed{false};
    int writeError = 0;
    // What the writing thread writes, with the lock; its memory serves
    // as the next buffer once written.
    std::mutex lock;
    std::condition_variable changed;
    QByteArray handedOver;
    bool writing = false;
    bool quitting = false;
    std::thread writer;
    bool regularFile = false;
    bool pipe = false;
    int fd = -1;
    dev_t outputDevice = 0;
    ino_t outputInode = 0;
};

} // namespace Orba
} // namespace Gui
