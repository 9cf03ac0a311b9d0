/*
 * Keeps, for the folder a walk is in, the ordered list of Git ignore rules that apply to its
 * entries. The constructor finds the repository above the start folder and pushes a level for each
 * folder from its top down; enterFolder and leaveFolder then push and pop one level per folder the
 * walk enters. push either starts a repository, whose info/exclude and user excludes file
 * startRepository loads, or inherits the parent's chain and path, then puts the folder's own
 * .gitignore in front. isIgnored builds the entry's path in a reused buffer and asks each chain
 * entry in turn.
 */
#include "FifIgnoreStack.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Gui {
namespace Orba {

// Held behind Level's unique_ptr, like each .gitignore's rules, so the pointers in a chain stay
// valid when `levels` grows and moves its Levels; a child's chain copies its parent's pointers,
// which hold while the parent lies below it on the stack.
struct FifIgnoreStack::Repository
{
    FifIgnoreRules exclude{QByteArray()};
    FifIgnoreRules userExcludes{QByteArray()};
};

namespace {

bool isGitName(const char* name)
{
    return std::strcmp(name, ".git") == 0;
}

QByteArray readSmallFile(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    // At most 64 KiB is read; an unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

QByteArray resolved(const QByteArray& base, const QByteArray& path)
{
    // A relative path in a .git file or a commondir file is taken from `base`.
    return path.startsWith('/') ? path : base + '/' + path;
}

// The value of a line "key = value" of a Git config file: quotes removed,
// escapes decoded, a comment and the blanks around it cut.
QByteArray configValue(const QByteArray& text)
{
    QByteArray value;
    bool quoted = false;
    int kept = 0;  // the length without unquoted trailing blanks
    // For ` "a b" ; c` the leading blank is skipped, the quotes dropped and "a b" kept at length
    // 3; the blank after the closing quote is appended but not kept, ";" ends the value, and the
    // result is "a b".
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (!quoted && (c == '#' || c == ';'))
            break;
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text.at(++i);
            value += next == 'n' ? '\n' : next == 't' ? '\t' : next;
            kept = value.size();
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t') && value.isEmpty())
            continue;
        value += c;
        if (quoted || (c != ' ' && c != '\t'))
            kept = value.size();
    }
    value.truncate(kept);
    return value;
}

// core.excludesFile as `path` sets it, else `current`.
QByteArray excludesFileIn(const QByteArray& path, QByteArray current)
{
    bool inCore = false;
    // A missing file yields one empty line, leaving `current` as it was; a header counts only as
    // "[core]" in any case, keys compare case-insensitively, and a later line wins.
    for (QByteArray line : readSmallFile(path).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inCore = line.toLower() == "[core]";
            continue;
        }
        const int equals = line.indexOf('=');
        if (inCore && equals > 0 && line.left(equals).trimmed().toLower() == "excludesfile")
            current = configValue(line.mid(equals + 1));
    }
    return current;
}

// The user's excludes file for the repository whose shared folder is
// `commonDir`: core.excludesFile from the system, user and repository
// configuration, the last one set winning; by default git/ignore under the
// XDG configuration folder.
QByteArray userExcludesFile(const QByteArray& commonDir)
{
    const QByteArray home = qgetenv("HOME");
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (xdg.isEmpty() && !home.isEmpty())
        xdg = home + "/.config";
    QByteArray file = xdg.isEmpty() ? QByteArray() : xdg + "/git/ignore";
    // Read from the broadest to the narrowest, each setting overriding the one before.
    file = excludesFileIn("/etc/gitconfig", file);
    if (!xdg.isEmpty())
        file = excludesFileIn(xdg + "/git/config", file);
    if (!home.isEmpty())
        file = excludesFileIn(home + "/.gitconfig", file);
    file = excludesFileIn(commonDir + "/config", file);
    if (file.startsWith("~/"))
        file = home + file.mid(1);
    return file;
}

QByteArray lastComponent(const QString& path)
{
    // A path without "/" is its own name.
    return QFile::encodeName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

} // namespace

void FifIgnoreStack::Listing::note(const char* name, bool isFolder, bool isFile)
{
    // Only names starting with "." can be ".git" or ".gitignore".
    if (name[0] != '.')
        return;
    if (isGitName(name))
        hasGit = hasGit || isFolder || isFile;
    else if (isFile && std::strcmp(name, ".gitignore") == 0)
        hasIgnoreFile = true;
}

FifIgnoreStack::FifIgnoreStack(const QString& topFolder)
{
    const QString canonical = QFileInfo(topFolder).canonicalFilePath();
    topName = lastComponent(canonical);
    // A missing folder gives an empty canonical path.
    if (canonical.isEmpty() || canonical == QLatin1String("/"))
        return;
    // The nearest folder above that holds ".git" is the repository's top.
    QByteArray folder = QFile::encodeName(canonical);
    std::vector<QByteArray> above;
    struct stat status;
    do {
        // Drops the last component: "/a/b" gives "/a", then "/" as index 0 is raised to 1; `above`
        // collects folders from nearest to farthest.
        folder.truncate(qMax(1, folder.lastIndexOf('/')));
        above.push_back(folder);
        // Any entry named .git ends the climb, even one startRepository then rejects, which leaves
        // these levels outside a repository.
        if (::lstat((folder.size() > 1 ? folder + "/.git" : QByteArray("/.git")).constData(), &status) == 0) {
            // Entered from the top down, each with its own .gitignore.
            for (auto it = above.crbegin(); it != above.crend(); ++it) {
                Listing listing;
                // Only the topmost folder may start a repository; every level is asked for a
                // .gitignore, a missing one reading as empty and being dropped in push. The start
                // folder itself is pushed later by enterFolder.
                listing.hasGit = it == above.crbegin();
                listing.hasIgnoreFile = true;
                const int slash = it->lastIndexOf('/');
                push(*it, it->mid(slash + 1), listing);
            }
            return;
        }
    } while (folder.size() > 1);
}

FifIgnoreStack::~FifIgnoreStack() = default;

void FifIgnoreStack::enterFolder(const QString& path, const Listing& listing)
{
    // The start folder goes by its canonical name, since `path` may be "." or a link; started from
    // "." inside /w/src, its relative path becomes "src/" rather than "./".
    const QByteArray name = topEntered ? lastComponent(path) : topName;
    topEntered = true;
    push(QFile::encodeName(path), name, listing);
}

void FifIgnoreStack::leaveFolder()
{
    if (!levels.empty())
        levels.pop_back();
}

void FifIgnoreStack::push(const QByteArray& folderPath, const QByteArray& name,
                          const Listing& listing)
{
    Level level;
    const Level* parent = levels.empty() ? nullptr : &levels.back();
    // A repository's top starts a fresh chain, so a nested repository follows only its own rules;
    // otherwise the level extends its parent's path and copies its chain, and outside any
    // repository it stays empty.
    if (listing.hasGit && startRepository(folderPath, level)) {
        level.inRepository = true;
    } else if (parent && parent->inRepository) {
        level.inRepository = true;
        level.relative = parent->relative + name + '/';
        level.chain = parent->chain;
    }
    if (level.inRepository && listing.hasIgnoreFile) {
        auto rules = std::make_unique<FifIgnoreRules>(
                FifIgnoreRules::fromFile(folderPath + "/.gitignore", false));
        if (!rules->isEmpty()) {
            // The folder's own rules go in front, strongest, with the length of its path as
            // offset: with relative "src/" that is 4, so for the entry "src/lib/x.o" of a folder
            // below, these rules see "lib/x.o".
            level.chain.insert(level.chain.begin(), {rules.get(), int(level.relative.size())});
            level.rules = std::move(rules);
        }
    }
    levels.push_back(std::move(level));
}

bool FifIgnoreStack::startRepository(const QByteArray& folderPath, Level& level)
{
    const QByteArray dotGit = folderPath + "/.git";
    QByteArray gitDir = dotGit;
    struct stat status;
    // stat follows links, so a .git link to a folder counts; a .git file must start with
    // "gitdir:".
    if (::stat(dotGit.constData(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode)) {
        // A work tree of a submodule or of `git worktree`: "gitdir: <path>".
        const QByteArray text = readSmallFile(dotGit);
        if (!text.startsWith("gitdir:"))
            return false;
        gitDir = resolved(folderPath, text.mid(7).trimmed());
    }
    // A git folder without HEAD is not taken as a repository.
    if (::access((gitDir + "/HEAD").constData(), F_OK) != 0)
        return false;
    QByteArray commonDir = gitDir;
    // A commondir file points a work tree's git folder at the shared one, which holds info/exclude
    // and config.
    const QByteArray common = readSmallFile(gitDir + "/commondir").trimmed();
    if (!common.isEmpty())
        commonDir = resolved(gitDir, common);

    auto repository = std::make_unique<Repository>();
    repository->exclude = FifIgnoreRules::fromFile(commonDir + "/info/exclude", true);
    const QByteArray userFile = userExcludesFile(commonDir);
    if (!userFile.isEmpty())
        repository->userExcludes = FifIgnoreRules::fromFile(userFile, true);
    // info/exclude goes before the user's excludes file and so wins over it; both rank below every
    // .gitignore later put in front, and empty ones are left out.
    if (!repository->exclude.isEmpty())
        level.chain.push_back({&repository->exclude, 0});
    if (!repository->userExcludes.isEmpty())
        level.chain.push_back({&repository->userExcludes, 0});
    level.repository = std::move(repository);
    return true;
}

bool FifIgnoreStack::isIgnored(const char* name, int length, bool isFolder)
{
    // ".git" is passed over at any depth, in or outside a repository.
    if (isGitName(name))
        return true;
    if (levels.empty() || levels.back().chain.empty())
        return false;
    const Level& level = levels.back();
    const int prefix = level.relative.size();
    // The buffer is reused across queries; QByteArray keeps a NUL after its data, so the built
    // path, "src/" plus "x.o" for instance, is NUL terminated.
    buffer.resize(prefix + length);
    char* data = buffer.data();
    std::memcpy(data, level.relative.constData(), prefix);
    std::memcpy(data + prefix, name, length);
    // The first entry with a verdict decides; each reads the path from its own folder's offset.
    for (const auto& [rules, offset] : level.chain) {
        const FifIgnoreRules::Verdict verdict =
                rules->match(data + offset, data + prefix, length, isFolder);
        if (verdict != FifIgnoreRules::NoMatch)
            return verdict == FifIgnoreRules::Ignored;
    }
    return false;
}

} // namespace Orba
} // namespace Gui
