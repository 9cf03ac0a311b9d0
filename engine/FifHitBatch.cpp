/*
 * Keeps the bytes of all hits in one buffer, with each hit's start noted, so that forEach() can
 * hand each its own span again.
 */
#include "FifHitBatch.h"

namespace Gui {
namespace Orba {

void FifHitBatch::add(const FifLineMatch& match)
{
    // A start is the buffer's size before the bytes go in: with 10 bytes held, a 5-byte line
    // starts at 10, and the next start, 15, marks its end.
    starts.push_back(bytes.size());
    bytes.append(match.bytes.data(), match.bytes.size());
    hits.append(match);
    // The view points into the caller's memory; forEach() sets it again to the batch's copy.
    hits.last().bytes = QByteArrayView();
    weight += match.text.size() + match.bytes.size();
}

void FifHitBatch::append(const FifHitBatch& other)
{
    // The other batch's starts are moved by the bytes already held, so that they index the joined
    // buffer.
    const qsizetype shift = bytes.size();
    for (const qsizetype start : other.starts)
        starts.push_back(start + shift);
    bytes.append(other.bytes);
    hits.append(other.hits);
    weight += other.weight;
}

void FifHitBatch::clear()
{
    // resize() keeps the memory that clear() would give back.
    hits.resize(0);
    bytes.resize(0);
    starts.clear();
    weight = 0;
}

} // namespace Orba
} // namespace Gui
