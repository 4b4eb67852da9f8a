// gool::font: an immutable, reference-counted font. The font layer of each backend derives its
// fonts from it and pools them by identity, so that fonts compare by pointer.
#pragma once

#include "tool/resource.h"

namespace gool {

class font : public tool::resource_x<font> {};

}  // namespace gool
