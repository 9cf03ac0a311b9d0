// Git ignore rules on arbitrary ignore files and paths: compiling and
// matching neither crash nor read outside the texts, and a name of plain
// characters, as a pattern, names the entries that bear it at any depth.
// Input: the ignore file's text, a zero byte, a byte whose lowest bit tells
// a folder, then the entry's path below the file's folder ("a/b/name").

#include "FifIgnoreRules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using Gui::Orba::FifIgnoreRules;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    if (!zero || zero + 2 > bytes + size)
        return 0;
    const bool isFolder = zero[1] & 1;
    const QByteArray path(zero + 2, qsizetype(bytes + size - zero - 2));
    if (path.isEmpty() || path.contains('\0') || path.startsWith('/') || path.endsWith('/')
        || path.contains("//"))
        return 0;
    const qsizetype slash = path.lastIndexOf('/');
    const char* name = path.constData() + slash + 1;
    const int nameLength = int(path.size() - slash - 1);
    FifIgnoreRules(QByteArray(bytes, zero - bytes)).match(path.constData(), name, nameLength, isFolder);
    FifIgnoreRules::wildMatch(QByteArray(bytes, zero - bytes).constData(), path.constData());

    const QByteArray plain(name, nameLength);
    if (std::strpbrk(plain.constData(), "*?[\\\r\n") || plain.startsWith('!') || plain.startsWith('#')
        || plain.endsWith(' ') || plain.startsWith("\xEF\xBB\xBF"))  // a file's byte-order mark
        return 0;
    if (FifIgnoreRules(plain + '\n').match(path.constData(), name, nameLength, isFolder)
        != FifIgnoreRules::Ignored) {
        std::fprintf(stderr, "plain name %s not matched in %s\n", plain.constData(), path.constData());
        std::abort();
    }
    return 0;
}
