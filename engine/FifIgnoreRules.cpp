/*
 * Parses the text of a Git ignore file into rules and matches entry names and paths against them.
 * The constructor splits the text into lines and hands each to add, which strips the "!" and
 * trailing "/" markers and sorts the pattern into a literal, a "*" plus literal suffix, or a full
 * glob, so that common patterns skip the glob matcher. match walks the rules from the last to the
 * first and stops at the first that matches; matches picks a byte comparison or wild for each.
 * wild and matchBracket follow Git's wildmatch, returning results that let an enclosing "*" stop
 * retrying early.
 */
#include "FifIgnoreRules.h"

#include <cctype>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Gui {
namespace Orba {

namespace {

using uchar = unsigned char;

// AbortAll means no later start of any enclosing "*" can match (the text ran out, or a bracket is
// malformed), so every retry loop stops; AbortToStarStar means a single "*" would have to cross a
// "/", which only an enclosing "**" may still do.
enum WildResult { Match, NoMatch, AbortAll, AbortToStarStar };

bool isGlobSpecial(uchar c)
{
    return c == '*' || c == '?' || c == '[' || c == '\\';
}

// Git drops trailing blanks unless a backslash escapes the last of them.
void trimTrailingSpaces(QByteArray& line)
{
    int lastSpace = -1;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == ' ') {
            if (lastSpace < 0)
                lastSpace = i;
        } else if (c == '\\') {
            // A line ending in a lone backslash is left as it is, spaces included.
            if (++i == line.size())
                return;
            lastSpace = -1;
        } else {
            lastSpace = -1;
        }
    }
    if (lastSpace >= 0)
        line.truncate(lastSpace);
}

// Tests c against the POSIX class named by the `length` bytes at `name`; `known` is cleared for a
// name outside the twelve listed, which matchBracket treats as malformed.
bool inClass(const uchar* name, int length, uchar c, bool* known)
{
    *known = true;
    auto is = [&](const char* className) {
        return int(std::strlen(className)) == length && std::memcmp(name, className, length) == 0;
    };
    if (is("alnum")) return std::isalnum(c);
    if (is("alpha")) return std::isalpha(c);
    if (is("blank")) return c == ' ' || c == '\t';
    if (is("cntrl")) return std::iscntrl(c);
    if (is("digit")) return std::isdigit(c);
    if (is("graph")) return std::isgraph(c);
    if (is("lower")) return std::islower(c);
    if (is("print")) return std::isprint(c);
    if (is("punct")) return std::ispunct(c);
    if (is("space")) return std::isspace(c);
    if (is("upper")) return std::isupper(c);
    if (is("xdigit")) return std::isxdigit(c);
    *known = false;
    return false;
}

// A bracket expression at `p` (just past "[") against `t`; leaves `p` on
// its closing "]". Returns AbortAll for a malformed one, else Match or
// NoMatch.
WildResult matchBracket(const uchar*& p, uchar t)
{
    uchar c = *p;
    if (c == '^')
        c = '!';
    const bool negated = c == '!';
    if (negated)
        c = *++p;
    uchar previous = 0;
    bool matched = false;
    // The body runs before the first "]" test, so a "]" right after "[" or "[!" is a member of the
    // set, as in "[]a]".
    do {
        if (!c)
            return AbortAll;
        if (c == '\\') {
            c = *++p;
            if (!c)
                return AbortAll;
            matched = matched || t == c;
        } else if (c == '-' && previous && p[1] && p[1] != ']') {
            // Reached only with a member before the "-" and a byte other than "]" after it, so
            // "[-a]" and "[a-]" hold a literal "-"; clearing c after the range makes previous 0,
            // so in "[a-c-e]" the second "-" is literal.
            c = *++p;
            if (c == '\\' && !(c = *++p))
                return AbortAll;
            matched = matched || (t <= c && t >= previous);
            c = 0;
        } else if (c == '[' && p[1] == ':') {
            const uchar* start = p += 2;
            while ((c = *p) && c != ']')
                ++p;
            if (!c)
                return AbortAll;
            // The bytes between "[:" and ":]": for "[:digit:]", start is on "d" and p on "]", so
            // length is 6 - 1 = 5.
            const int length = int(p - start) - 1;
            if (length < 0 || p[-1] != ':') {
                // No ":]": an ordinary "[" in the set.
                p = start - 2;
                c = '[';
                matched = matched || t == c;
                continue;
            }
            bool known = false;
            matched = inClass(start, length, t, &known) || matched;
            if (!known)
                return AbortAll;
            c = 0;
        } else {
            matched = matched || t == c;
        }
    } while (previous = c, (c = *++p) != ']');
    // A "/" never matches a bracket expression; otherwise a hit in a negated set, or no hit in a
    // plain one, gives NoMatch.
    return matched == negated || t == '/' ? NoMatch : Match;
}

// Steps pattern and text together; a "*" tries the rest of the pattern at each later position of
// the text by recursion.
WildResult wild(const uchar* p, const uchar* text)
{
    const uchar* const pattern = p;
    for (uchar c; (c = *p) != 0; ++text, ++p) {
        uchar t = *text;
        // The text ended while the pattern still needs a byte: a later start of an enclosing "*"
        // only leaves less text, so all retries stop.
        if (!t && c != '*')
            return AbortAll;
        switch (c) {
        case '\\':
            c = *++p;
            if (t != c)
                return NoMatch;
            continue;
        default:
            if (t != c)
                return NoMatch;
            continue;
        case '?':
            // "?" never matches "/".
            if (t == '/')
                return NoMatch;
            continue;
        case '[': {
            const WildResult result = matchBracket(++p, t);
            if (result != Match)
                return result;
            continue;
        }
        case '*':
            break;
        }
        bool matchSlash = false;
        // "**" is special only as a whole path component: at the pattern's start or after "/", and
        // followed by the end, "/" or an escaped "/"; elsewhere, as in "a**b", it acts as one "*".
        // matchSlash then lets it run across "/".
        if (*++p == '*') {
            // At the pattern's start or after a "/".
            const bool afterSlash = p - pattern < 2 || p[-2] == '/';
            while (*++p == '*') {
            }
            if (afterSlash
                && (*p == 0 || *p == '/' || (p[0] == '\\' && p[1] == '/'))) {
                // "**/" may match no folder at all.
                if (p[0] == '/' && wild(p + 1, text) == Match)
                    return Match;
                matchSlash = true;
            }
        }
        if (*p == 0) {
            if (!matchSlash && std::strchr(reinterpret_cast<const char*>(text), '/'))
                return AbortToStarStar;
            return Match;
        }
        if (!matchSlash && *p == '/') {
            // One "*" before a "/" takes the rest of this path component.
            const char* slash = std::strchr(reinterpret_cast<const char*>(text), '/');
            // No "/" is left in the text, so no later start can match.
            if (!slash)
                return AbortAll;
            text = reinterpret_cast<const uchar*>(slash);
            continue;  // the loop's step consumes the "/" of both
        }
        // The first try is at the current position, so "*" may match nothing.
        for (;; t = *++text) {
            if (!t)
                return AbortAll;
            const WildResult result = wild(p, text);
            if (result != NoMatch) {
                // A "**" ignores AbortToStarStar from deeper down and keeps advancing, since it
                // may cross the "/" that stopped the inner single "*".
                if (!matchSlash || result != AbortToStarStar)
                    return result;
            } else if (!matchSlash && t == '/') {
                // A single "*" cannot pass a "/", so once the rest failed at the "/" itself no
                // later position is tried.
                return AbortToStarStar;
            }
        }
    }
    // The pattern is used up: a match only when the text is too.
    return *text ? NoMatch : Match;
}

} // namespace

FifIgnoreRules::FifIgnoreRules(const QByteArray& text)
{
    int start = 0;
    // A byte-order mark at the start is not part of the first pattern.
    if (text.startsWith("\xEF\xBB\xBF"))
        start = 3;
    // Lines end at "\n" with a "\r" before it dropped; empty lines and lines starting with "#"
    // carry no pattern, while an all-blank line reaches add and ends up empty there.
    while (start < text.size()) {
        int end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        int length = end - start;
        if (length > 0 && text.at(end - 1) == '\r')
            --length;
        if (length > 0 && text.at(start) != '#')
            add(text.mid(start, length));
        start = end + 1;
    }
}

FifIgnoreRules FifIgnoreRules::fromFile(const QByteArray& path, bool followLinks)
{
    QByteArray text;
    // With followLinks off, O_NOFOLLOW makes open fail when `path` itself is a symbolic link,
    // which then reads as no file; a failed read ends the loop with what was read so far.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd >= 0) {
        char buffer[8192];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, int(got));
        ::close(fd);
    }
    return FifIgnoreRules(text);
}

void FifIgnoreRules::add(QByteArray line)
{
    // Blanks go first, so "build/  " still ends in "/" and becomes a folder rule.
    trimTrailingSpaces(line);
    Rule rule;
    if (line.startsWith('!')) {
        rule.negative = true;
        line.remove(0, 1);
    }
    if (line.endsWith('/')) {
        rule.folderOnly = true;
        line.chop(1);
    }
    if (line.isEmpty())
        return;
    // Decided before a leading "/" is removed, so "/build" stays anchored to the file's folder
    // while "build/", its "/" chopped above, matches the name at any depth.
    rule.nameOnly = !line.contains('/');
    if (line.startsWith('/'))
        line.remove(0, 1);
    int plain = 0;
    while (plain < line.size() && !isGlobSpecial(uchar(line.at(plain))))
        ++plain;
    rule.literal = plain == line.size();
    // "*.o" becomes the pattern ".o", compared with the name's end; a lone "*" becomes an empty
    // suffix, which matches every name.
    if (!rule.literal && rule.nameOnly && line.at(0) == '*') {
        int rest = 1;
        while (rest < line.size() && !isGlobSpecial(uchar(line.at(rest))))
            ++rest;
        rule.suffix = rest == line.size();
        if (rule.suffix)
            line.remove(0, 1);
    }
    rule.pattern = line;
    rules.push_back(rule);
}

FifIgnoreRules::Verdict FifIgnoreRules::match(const char* path, const char* name, int nameLength,
                                              bool isFolder) const
{
    // From the last line up, so the last matching pattern decides; a folder-only rule is skipped
    // for a file, letting an earlier rule decide.
    for (auto rule = rules.crbegin(); rule != rules.crend(); ++rule) {
        if (rule->folderOnly && !isFolder)
            continue;
        if (matches(*rule, path, name, nameLength))
            return rule->negative ? Included : Ignored;
    }
    return NoMatch;
}

bool FifIgnoreRules::matches(const Rule& rule, const char* path, const char* name,
                             int nameLength) const
{
    const QByteArray& pattern = rule.pattern;
    // Name-only rules see just the entry's name, others the path relative to the ignore file's
    // folder; `name` ends the NUL terminated `path`, so wildMatch can read it as a string.
    if (rule.nameOnly) {
        if (rule.literal)
            return pattern.size() == nameLength && std::memcmp(pattern.constData(), name, nameLength) == 0;
        if (rule.suffix)
            return pattern.size() <= nameLength
                   && std::memcmp(pattern.constData(), name + nameLength - pattern.size(),
                                  pattern.size()) == 0;
        return wildMatch(pattern.constData(), name);
    }
    if (rule.literal)
        return std::strcmp(pattern.constData(), path) == 0;
    return wildMatch(pattern.constData(), path);
}

bool FifIgnoreRules::wildMatch(const char* pattern, const char* text)
{
    return wild(reinterpret_cast<const uchar*>(pattern), reinterpret_cast<const uchar*>(text))
           == Match;
}

} // namespace Orba
} // namespace Gui
