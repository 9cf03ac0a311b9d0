#pragma once

#include "FifIgnoreRules.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace Gui {
namespace Orba {

// What a walk needs to pass over the files and folders Git ignores: the
// ignore rules in force in the folder being listed, kept as a stack that
// follows the walk (a folder's .gitignore is read once, when the walk
// enters it). Inside a repository (a folder holding ".git", a folder or a
// file naming one) the rules are those of the folder's .gitignore and the
// ones of every folder above it up to the repository's top, then the
// repository's info/exclude, then the user's excludes file, in that order
// of precedence. A repository nested in another follows its own rules
// only. Outside any repository nothing is ignored; ".git" itself always is.
//
// A folder the walk starts in is searched even when the rules above it
// would ignore it, as it was named; the rules still apply below it.
class FifIgnoreStack
{
public:
    // What a folder's listing tells about it, noted entry by entry while
    // it is read, so that finding the repositories and the ignore files
    // costs no query of its own.
    struct Listing
    {
        void note(const char* name, bool isFolder, bool isFile);
        bool hasGit = false;
        bool hasIgnoreFile = false;
    };

    // Reads the rules of the repository that holds `topFolder`, if any,
    // from its top down to the folder's parent.
    explicit FifIgnoreStack(const QString& topFolder);
    ~FifIgnoreStack();

    // Called for `topFolder` first, then for each folder the walk enters
    // (`path` ends with the folder's name), with what its listing showed.
    void enterFolder(const QString& path, const Listing& listing);
    void leaveFolder();
    // Whether an entry of the folder entered last is to be passed over.
    bool isIgnored(const char* name, int length, bool isFolder);

private:
    struct Repository;
    struct Level
    {
        QByteArray relative;  // the folder's path below the repository's top, with a "/"
        std::unique_ptr<FifIgnoreRules> rules;  // its own .gitignore, when it has patterns
        std::unique_ptr<Repository> repository;  // when the folder is a repository's top
        bool inRepository = false;
        // The rules in force, strongest first, each with the length of
        // `relative` of the folder its paths are relative to.
        std::vector<std::pair<const FifIgnoreRules*, int>> chain;
    };
    void push(const QByteArray& folderPath, const QByteArray& name, const Listing& listing);
    bool startRepository(const QByteArray& folderPath, Level& level);

    std::vector<Level> levels;
    // The name the start folder has on disk.
    QByteArray topName;
    bool topEntered = false;
    // The entry's path below the repository's top, built per query.
    QByteArray buffer;
};

} // namespace Orba
} // namespace Gui
