#include "FifFolderWalker.h"

#include "FifFileDevice.h"
#include "FifIgnoreStack.h"
#include "FifNameFilter.h"

#include <QFile>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gui {
namespace Orba {

namespace {

struct Entry
{
    QString name;
    QByteArray bytes;  // the name as the file system has it
    bool isFolder;
};

// Opens a folder without waiting, `name` relative to `parent`; -1 with errno
// set when it cannot be opened.
int openFolder(int parent, const char* name, bool followLink)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::openat(parent, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// One walk: the stack of folders from the walked one down to the folder
// being listed. Depth-first, so that the folder being walked is always the
// deepest level, and each level's path is a prefix of `path`.
class Walk
{
public:
    Walk(const FifNameFilter& filter, bool subFolders, FifIgnoreStack* ignore,
         const FifFolderWalker::FileSink& take, const FifFolderWalker::FailureSink& fail,
         const FifFolderWalker::StopPoll& shouldStop)
        : filter(filter)
        , subFolders(subFolders)
        , ignore(ignore)
        , take(take)
        , fail(fail)
        , shouldStop(shouldStop)
    {
    }

    bool run(const QString& folder)
    {
        // The named folder is opened as named, links and all; that it cannot
        // be searched is its namer's to tell.
        const int fd = openFolder(AT_FDCWD, QFile::encodeName(folder).constData(), true);
        if (fd < 0)
            return true;
        path = folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
        if (!enter(fd, QByteArray()))
            return false;
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.entries.size()) {
                if (!leave())
                    return false;
                continue;
            }
            if (shouldStop())
                return false;
            const Entry& entry = level.entries[level.next++];
            path.truncate(level.pathLength);
            path += QLatin1Char('/');
            path += entry.name;
            if (!entry.isFolder) {
                if (!take(path, level.folder, entry.bytes))
                    return false;
                continue;
            }
            const int child = openFolder(level.folder->descriptor(), entry.bytes.constData(), false);
            if (!(child >= 0 ? enter(child, entry.bytes) : report(errno)))
                return false;
        }
        return true;
    }

private:
    struct Level
    {
        qsizetype pathLength;  // of its path in `path`, without a "/"
        QByteArray name;       // in its parent
        FifFolderWalker::FolderRef folder;  // null while closed
        std::vector<Entry> entries;
        size_t next = 0;
        dev_t device = 0;  // noted when closed, to know it again
        ino_t inode = 0;
    };

    // Lists the folder open as `fd`, named `path`, and makes it the level
    // walked next. False when a sink ended the walk.
    bool enter(int fd, const QByteArray& name)
    {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            const int error = errno;
            ::close(fd);
            return report(error);
        }
        Level level;
        level.pathLength = path.size();
        level.name = name;
        level.folder = std::make_shared<const FifFolderWalker::Folder>(dir);
        const int error = list(dir, level.entries);
        levels.push_back(std::move(level));
        limitOpenLevels();
        return error == 0 || report(error);
    }

    // Ends the deepest level; its parent, closed meanwhile, is opened again
    // as the parent of the level ended. False when a sink ended the walk.
    bool leave()
    {
        Level ended = std::move(levels.back());
        levels.pop_back();
        if (ignore)
            ignore->leaveFolder();
        if (levels.empty() || levels.back().folder)
            return true;
        Level& parent = levels.back();
        path.truncate(parent.pathLength);
        // A level that was closed itself cannot lead back up: the way down
        // from the nearest open level is taken again.
        const int fd = ended.folder ? openFolder(ended.folder->descriptor(), "..", false)
                                    : reopenFromAbove(levels.size() - 1);
        struct stat status;
        if (fd >= 0 && ::fstat(fd, &status) == 0 && status.st_dev == parent.device
            && status.st_ino == parent.inode) {
            if (DIR* dir = ::fdopendir(fd)) {
                parent.folder = std::make_shared<const FifFolderWalker::Folder>(dir);
                return true;
            }
        }
        const int error = fd < 0 ? errno : ENOENT;  // moved away: as if gone
        if (fd >= 0)
            ::close(fd);
        parent.next = parent.entries.size();
        return report(error);
    }

    // Opens level `index` again from the nearest open level above it, by
    // the names the walk went down; -1 with errno set when one of them can
    // no longer be opened. The first level is never closed.
    int reopenFromAbove(size_t index) const
    {
        size_t first = index;
        while (!levels[first - 1].folder)
            --first;
        int fd = levels[first - 1].folder->descriptor();
        for (size_t i = first; i <= index; ++i) {
            const int child = openFolder(fd, levels[i].name.constData(), false);
            const int error = errno;
            if (i > first)
                ::close(fd);
            if (child < 0) {
                errno = error;
                return -1;
            }
            fd = child;
        }
        return fd;
    }

    // Closes the descriptor of the level that has just left the deepest
    // few; the first level stays open.
    void limitOpenLevels()
    {
        const size_t depth = levels.size() - 1;
        if (depth <= size_t(FifFolderWalker::openLevels))
            return;
        Level& level = levels[depth - FifFolderWalker::openLevels];
        if (!level.folder)
            return;
        struct stat status;
        if (::fstat(level.folder->descriptor(), &status) != 0)
            return;  // kept open, then
        level.device = status.st_dev;
        level.inode = status.st_ino;
        level.folder.reset();
    }

    // The entries of a folder that the walk wants, in listing order; the
    // error number that ended the listing early, or 0. With ignore rules,
    // the folder is entered into them once its listing has shown whether it
    // holds ".git" or ".gitignore", and only then are its entries judged.
    int list(DIR* dir, std::vector<Entry>& entries) const
    {
        std::vector<std::pair<std::string, bool>> pending;
        FifIgnoreStack::Listing listing;
        int error = 0;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                error = errno;
                break;
            }
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status;
                if (::fstatat(::dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
            }
            if (ignore)
                listing.note(name, type == DT_DIR, type == DT_REG);
            if (type != DT_REG && (type != DT_DIR || !subFolders))
                continue;
            if (ignore)
                pending.emplace_back(name, type == DT_DIR);
            else
                accept(entries, name, type == DT_DIR);
        }
        if (ignore) {
            ignore->enterFolder(path, listing);
            for (const auto& [name, isFolder] : pending) {
                if (!ignore->isIgnored(name.c_str(), int(name.size()), isFolder))
                    accept(entries, name.c_str(), isFolder);
            }
        }
        return error;
    }

    void accept(std::vector<Entry>& entries, const char* name, bool isFolder) const
    {
        const QByteArrayView bytes(name);
        if (!bytes.isValidUtf8())
            return;
        const QString decoded = QString::fromUtf8(bytes);
        if (isFolder ? filter.acceptsFolder(decoded) : filter.acceptsFile(decoded))
            entries.push_back(Entry{decoded, bytes.toByteArray(), isFolder});
    }

    // Tells of the folder at `path` that could not be walked, unless it
    // vanished or is no longer a folder. False when the sink ended the walk.
    bool report(int error) const
    {
        return !FifFileDevice::isWorthReporting(error) || fail(path, error);
    }

    const FifNameFilter& filter;
    const bool subFolders;
    FifIgnoreStack* const ignore;  // null when nothing is ignored
    const FifFolderWalker::FileSink& take;
    const FifFolderWalker::FailureSink& fail;
    const FifFolderWalker::StopPoll& shouldStop;
    std::vector<Level> levels;
    QString path;  // of the entry walked last
};

} // namespace

FifFolderWalker::Folder::~Folder()
{
    ::closedir(dir);
}

int FifFolderWalker::Folder::descriptor() const
{
    return ::dirfd(dir);
}

FifFolderWalker::FifFolderWalker(const FifNameFilter& nameFilter, bool subFolders, bool skip)
    : filter(nameFilter)
    , includeSubFolders(subFolders)
    , skipIgnored(skip)
{
}

bool FifFolderWalker::walk(const QString& folder, const FileSink& take, const FailureSink& fail,
                           const StopPoll& shouldStop) const
{
    // The rules' levels follow those of the walk: entered as listed, left as done.
    const std::unique_ptr<FifIgnoreStack> ignore =
            skipIgnored ? std::make_unique<FifIgnoreStack>(folder) : nullptr;
    return Walk(filter, includeSubFolders, ignore.get(), take, fail, shouldStop).run(folder);
}

} // namespace Orba
} // namespace Gui
