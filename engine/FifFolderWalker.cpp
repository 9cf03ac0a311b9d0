#include "FifFolderWalker.h"

#include "FifIgnoreStack.h"
#include "FifNameFilter.h"

#include <QFile>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Gui {
namespace Orba {

namespace {

struct Entry
{
    QString name;
    bool isFolder;
};

void accept(std::vector<Entry>& entries, const char* name, bool isFolder,
            const FifNameFilter& filter)
{
    const QByteArrayView bytes(name);
    if (!bytes.isValidUtf8())
        return;
    const QString decoded = QString::fromUtf8(bytes);
    if (isFolder ? filter.acceptsFolder(decoded) : filter.acceptsFile(decoded))
        entries.push_back(Entry{decoded, isFolder});
}

// The entries of one folder that the walk wants, in listing order. The
// listing is read whole and closed before any of it is walked, so that the
// open folders do not grow with the depth of the tree. With ignore rules,
// the folder is entered into them once its listing has shown whether it
// holds ".git" or ".gitignore", and only then are its entries judged.
std::vector<Entry> list(const QString& folder, const FifNameFilter& filter, bool withFolders,
                        FifIgnoreStack* ignore)
{
    std::vector<Entry> entries;
    std::vector<std::pair<std::string, bool>> pending;
    FifIgnoreStack::Listing listing;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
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
        if (type != DT_REG && (type != DT_DIR || !withFolders))
            continue;
        if (ignore)
            pending.emplace_back(name, type == DT_DIR);
        else
            accept(entries, name, type == DT_DIR, filter);
    }
    if (dir)
        ::closedir(dir);
    if (ignore) {
        ignore->enterFolder(folder, listing);
        for (const auto& [name, isFolder] : pending) {
            if (!ignore->isIgnored(name.c_str(), int(name.size()), isFolder))
                accept(entries, name.c_str(), isFolder, filter);
        }
    }
    return entries;
}

} // namespace

FifFolderWalker::FifFolderWalker(const FifNameFilter& nameFilter, bool subFolders,
                                 bool skip)
    : filter(nameFilter)
    , includeSubFolders(subFolders)
    , skipIgnored(skip)
{
}

bool FifFolderWalker::walk(const QString& folder, const FileSink& take,
                           const StopPoll& shouldStop) const
{
    struct Level
    {
        QString prefix;  // the folder's path and a "/"
        std::vector<Entry> entries;
        size_t next;
    };
    // A stack rather than recursion: trees may be nested thousands deep.
    std::vector<Level> levels;
    // Its levels follow those of the walk: entered as listed, left as done.
    const std::unique_ptr<FifIgnoreStack> ignore =
            skipIgnored ? std::make_unique<FifIgnoreStack>(folder) : nullptr;
    levels.push_back(Level{folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'),
                           list(folder, filter, includeSubFolders, ignore.get()), 0});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.entries.size()) {
            levels.pop_back();
            if (ignore)
                ignore->leaveFolder();
            continue;
        }
        if (shouldStop())
            return false;
        const Entry& entry = level.entries[level.next++];
        const QString path = level.prefix + entry.name;
        if (!entry.isFolder) {
            if (!take(path))
                return false;
            continue;
        }
        std::vector<Entry> entries = list(path, filter, includeSubFolders, ignore.get());
        levels.push_back(Level{path + QLatin1Char('/'), std::move(entries), 0});
    }
    return true;
}

} // namespace Orba
} // namespace Gui
