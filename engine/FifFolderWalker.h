#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include <dirent.h>

namespace Gui {
namespace Orba {

class FifNameFilter;

// Lists the files of a folder tree in the order of a depth-first walk, each
// folder's entries in the order the file system lists them. Entries are
// told apart by the types the folder listing itself gives, so that a file
// costs no status query (one only when the file system does not say).
//
// Only regular files are candidates; symbolic links are neither files nor
// folders here and are never followed; hidden entries count like others.
// Names that are not valid UTF-8 cannot be named exactly by a QString and
// are passed over.
//
// Folders are opened relative to their parent's descriptor and files are
// handed out with their folder's, so that paths of any length are searched
// and an entry swapped for a link after its folder was listed is not
// followed. The descriptors open at a time are bounded: the walk keeps
// those of the deepest few levels and opens an outer level again when it
// returns to it.
class FifFolderWalker
{
public:
    // An open folder; closed with the last reference.
    class Folder
    {
    public:
        explicit Folder(DIR* dir)
            : dir(dir)
        {
        }
        ~Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        int descriptor() const;

    private:
        DIR* const dir;
    };
    using FolderRef = std::shared_ptr<const Folder>;

    // Takes the next file: its path, its folder and its name there; false
    // ends the walk.
    using FileSink =
        std::function<bool(const QString& path, const FolderRef& folder, const QByteArray& name)>;
    // Takes a folder below the walked one that exists but cannot be opened
    // or listed, with the system's error number; false ends the walk.
    using FailureSink = std::function<bool(const QString& path, int error)>;
    // Polled before each entry; true ends the walk.
    using StopPoll = std::function<bool()>;

    // The levels whose descriptors the walk keeps open besides the first.
    static constexpr int openLevels = 16;

    // With `skipIgnored`, files and folders that Git ignores are passed
    // over (see FifIgnoreStack).
    FifFolderWalker(const FifNameFilter& filter, bool includeSubFolders, bool skipIgnored = false);

    // Walks `folder`, a path as QDir::path() gives it, which is itself
    // walked whatever its name; paths below it are `folder` + "/" + names.
    // False when a sink or a stop ended the walk.
    bool walk(const QString& folder, const FileSink& take, const FailureSink& fail,
              const StopPoll& shouldStop) const;

private:
    const FifNameFilter& filter;
    const bool includeSubFolders;
    const bool skipIgnored;
};

} // namespace Orba
} // namespace Gui
