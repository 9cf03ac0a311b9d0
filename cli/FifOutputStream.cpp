#include "FifOutputStream.h"

#include <cerrno>
#include <system_error>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gui {
namespace Orba {

FifOutputStream::FifOutputStream(FILE* output, QObject* parent)
    : QObject(parent)
    , stream(output)
{
    struct stat info;
    fd = fileno(stream);
    if (fstat(fd, &info) != 0)
        return;
    pipe = S_ISFIFO(info.st_mode);
    regularFile = S_ISREG(info.st_mode);
    outputDevice = info.st_dev;
    outputInode = info.st_ino;
}

FifOutputStream::~FifOutputStream()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        quitting = true;
        changed.notify_all();
    }
    if (writer.joinable())
        writer.join();
}

bool FifOutputStream::flush()
{
    waitForWriter();
    if (failed) {
        pending.clear();  // nothing more is written
        return false;
    }
    if (pending.isEmpty())
        return true;
    if (const int error = writeAll(pending)) {
        fail(error);
        pending.clear();
        return false;
    }
    pending.resize(0);
    return true;
}

bool FifOutputStream::handOver()
{
    std::unique_lock<std::mutex> guard(lock);
    if (!writer.joinable() && !failed) {
        try {
            writer = std::thread([this] { writeHandedOver(); });
        } catch (const std::system_error&) {
            guard.unlock();
            return flush();  // written here, then
        }
    }
    while (writing)
        changed.wait(guard);
    if (failed || pending.isEmpty()) {
        guard.unlock();
        return flush();  // nothing to hand over
    }
    // The printers keep appending to `pending`, now in the memory of the
    // hand-over before.
    pending.swap(handedOver);
    writing = true;
    changed.notify_all();
    return true;
}

void FifOutputStream::waitForWriter()
{
    std::unique_lock<std::mutex> guard(lock);
    while (writing)
        changed.wait(guard);
}

void FifOutputStream::writeHandedOver()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        while (!writing && !quitting)
            changed.wait(guard);
        if (!writing)
            return;
        guard.unlock();
        if (const int error = writeAll(handedOver))
            fail(error);
        guard.lock();
        handedOver.resize(0);
        writing = false;
        changed.notify_all();
    }
}

int FifOutputStream::writeAll(const QByteArray& bytes)
{
    // What stdio holds goes first; then one write, where the stream would
    // cut the bytes at its own buffer's size.
    if (std::fflush(stream) != 0)
        return errno ? errno : EIO;
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        at += written;
        left -= written;
    }
    return 0;
}

bool FifOutputStream::isOutputFile(dev_t device, ino_t inode) const
{
    return regularFile && device == outputDevice && inode == outputInode;
}

QString FifOutputStream::outputFileReason()
{
    return tr("input file is also the output");
}

bool FifOutputStream::readerLeft() const
{
    pollfd descriptor = {fd, 0, 0};
    // A pipe whose read end is closed reports an error condition to the writer.
    return pipe && poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLERR | POLLHUP));
}

void FifOutputStream::checkReader()
{
    waitForWriter();
    if (readerLeft())
        fail(EPIPE);
}

void FifOutputStream::fail(int error)
{
    // On the writing thread, or on the printers' while it has nothing in hand.
    if (failed)
        return;
    failed = true;
    // A reader that went away is no error: the search just ends.
    if (error != EPIPE)
        writeError = error ? error : EIO;
    emit writingFailed();
}

} // namespace Orba
} // namespace Gui
