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
    fd = fileno(stream);
    if (fstat(fd, &info) != 0)
        return;
    pipe = S_ISFIFO(info.st_mode);
    regularFile = S_ISREG(info.st_mode);
    outputDevice = info.st_dev;
    outputInode = info.st_ino;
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

bool FifOutputStream::readerLeft() const
{
    pollfd descriptor = {fd, 0, 0};
    // A pipe whose read end is closed reports an error condition to the writer.
    return pipe && poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLERR | POLLHUP));
}

void FifOutputStream::checkReader()
{
    if (readerLeft())
        fail(EPIPE);
}

void FifOutputStream::fail(int error)
{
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
