#pragma once

#include <QByteArray>

#include <vector>

namespace Gui {
namespace Orba {

// The patterns of one Git ignore file (.gitignore, info/exclude, the user's
// excludes file), compiled once, matched as Git matches them: the last
// pattern that matches decides, "!" turns it into an exception, a trailing
// "/" restricts it to folders, a "/" elsewhere anchors it to the file's
// folder (else it matches the name alone at any depth), "*", "?", "[...]"
// and "**" as in Git's wildmatch, "\" escapes, trailing blanks dropped
// unless escaped. Names and paths are the bytes the file system gives.
class FifIgnoreRules
{
public:
    enum Verdict { NoMatch, Ignored, Included };

    // Compiles the text of an ignore file.
    explicit FifIgnoreRules(const QByteArray& text);
    // Reads and compiles `path`; no file is as an empty one. Symbolic
    // links are not followed when `followLinks` is off, as Git reads the
    // ignore files inside a work tree.
    static FifIgnoreRules fromFile(const QByteArray& path, bool followLinks);

    bool isEmpty() const { return rules.empty(); }
    // `path` is the entry's path relative to the file's folder, NUL
    // terminated, and ends with its `name`.
    Verdict match(const char* path, const char* name, int nameLength, bool isFolder) const;

    // Git's wildmatch with "/" special (as for path patterns): true when
    // `pattern` matches the whole of `text`; both NUL terminated.
    static bool wildMatch(const char* pattern, const char* text);

private:
    struct Rule
    {
        QByteArray pattern;
        bool negative = false;
        bool folderOnly = false;
        bool nameOnly = false;  // no "/" in it: matches the name at any depth
        bool literal = false;   // no wildcard or escape: compared as bytes
        bool suffix = false;    // "*" and a literal: the name's end compared
    };
    void add(QByteArray line);
    bool matches(const Rule& rule, const char* path, const char* name, int nameLength) const;

    std::vector<Rule> rules;
};

} // namespace Orba
} // namespace Gui
