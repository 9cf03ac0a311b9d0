#include "FifOutputStream.h"

#include <cerrno>

#include <poll.h>
#include <sys/stat.h>

namespace Gui {
namespace Orba {

FifOutputStream::FifOutputStream(FILE* output, QObject* parent)
    : QObject(parent)
    , stream(output)
{
    struct stat info;
    if (fstat(fileno(stream), &info) != 0)
        return;
    regularFile = S_ISREG(info.st_mode);
    outputDevice = info.st_dev;
    outputInode = info.st_ino;
    // A reader that leaves a pipe while nothing is being written would go
    // unnoticed until the next line, which may be a long search away.
    if (S_ISFIFO(info.st_mode)) {
        connect(&readerCheck, &QTimer::timeout, this, &FifOutputStream::checkReader);
        readerCheck.start(100);
    }
}

bool FifOutputStream::flush()
{
    if (failed)
        return false;
    if (pending.isEmpty())
        return true;
    if (std::fwrite(pending.constData(), 1, size_t(pending.size()), stream) != size_t(pending.size())
        || std::fflush(stream) != 0) {
        fail(errno);
        return false;
    }
    pending.resize(0);
    return true;
}

bool FifOutputStream::isOutputFile(dev_t device, ino_t inode) const
{
    return regularFile && device == outputDevice && inode == outputInode;
}

QString FifOutputStream::outputFileReason()
{
    return tr("input file is also the output");
}

void FifOutputStream::checkReader()
{
    pollfd descriptor = {fileno(stream), 0, 0};
    // A pipe whose read end is closed reports an error condition to the writer.
    if (poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLERR | POLLHUP)))
        fail(EPIPE);
}

void FifOutputStream::fail(int error)
{
    readerCheck.stop();
    if (failed)
        return;
    failed = true;
    pending.clear();
    // A reader that went away is no error: the search just ends.
    if (error != EPIPE)
        writeError = error ? error : EIO;
    emit writingFailed();
}

} // namespace Orba
} // namespace Gui
