#include "FifSearchSink.h"

namespace Gui {
namespace Orba {

// Out of line, so that the library holds the sink's type information.
FifSearchSink::~FifSearchSink() = default;

} // namespace Orba
} // namespace Gui
