#pragma once

#include "fif_export.h"

#include <QString>

namespace Gui {
namespace Orba {

// The part of a line too long to keep or show whole: about `size`
// characters with the line's first match in their middle.
class FIF_EXPORT FifLineWindow
{
public:
    // The part of `line` kept, its first match starting at `column` (-1:
    // not known) and spanning `length`: the line itself up to `size`
    // characters, else a window of about `size` with the match in its
    // middle, its first character replaced by a mark where the line goes on
    // before it, and its last where the line goes on after it. `start`
    // receives where the window starts in the line, `cutAtEnd` whether the
    // line goes on after it.
    static QString cut(const QString& line, int column, int length, int size, int* start,
                       bool* cutAtEnd = nullptr);
};

} // namespace Orba
} // namespace Gui
