#pragma once

#include "FifLineMatch.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace Gui {
namespace Orba {

// Hits of one file on their way to a sink. The bytes of lines found as
// bytes (FifLineMatch::isBytes) are copied into one buffer of the batch,
// whose memory, like that of its list, is kept when it is emptied: a
// batch reused from file to file allocates nothing per hit.
class FifHitBatch
{
public:
    bool isEmpty() const { return hits.isEmpty(); }
    qsizetype size() const { return hits.size(); }
    qsizetype capacity() const { return hits.capacity(); }
    qsizetype byteCapacity() const { return bytes.capacity(); }
    // The characters of the texts and the bytes of the lines held.
    qint64 getWeight() const { return weight; }

    // Takes a copy of `match` and of the bytes it refers to.
    void add(const FifLineMatch& match);
    // Takes a copy of every hit of `other`, in its order.
    void append(const FifHitBatch& other);
    // Calls `take` with each hit in order, its bytes referring to the batch.
    template <typename Take>
    void forEach(Take take) const;
    // Empties the batch, keeping its memory.
    void clear();

private:
    QList<FifLineMatch> hits;  // their `bytes` are set as they are handed out
    QByteArray bytes;          // the lines' bytes, one after another
    std::vector<qsizetype> starts;  // of each hit's bytes in `bytes`
    qint64 weight = 0;
};

template <typename Take>
void FifHitBatch::forEach(Take take) const
{
    for (qsizetype i = 0; i < hits.size(); ++i) {
        FifLineMatch hit = hits.at(i);
        if (hit.isBytes) {
            const qsizetype end = i + 1 < hits.size() ? starts[size_t(i) + 1] : bytes.size();
            hit.bytes = QByteArrayView(bytes.constData() + starts[size_t(i)], end - starts[size_t(i)]);
        }
        take(hit);
    }
}

} // namespace Orba
} // namespace Gui
