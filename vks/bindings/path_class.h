// The Graphics.Path class: script outlines over backend paths, drawn by Graphics.drawPath and
// used as clip layers. An object holds one reference on its path.
#pragma once

#include "vks/runtime/value.h"

namespace gool {
class path;
}

namespace vks {

class xvm;

// Defines the class in the machine's current namespace (inside the Graphics class).
void register_path_class(xvm* vm);
// The path a Path object holds (no reference added); null for any other value or after destroy.
gool::path* path_of(xvm* vm, value v);
// A new Path object over the path (which it references); null for no path.
value new_path_object(xvm* vm, gool::path* p);

}  // namespace vks
