// The engine object `Velkin`: quitting, the user's and the machine's names, opening documents
// and URLs with their default application, and the engine's version.
#pragma once

#include <cstddef>

#include "tool/slice.h"
#include "tool/string.h"

namespace vks {

class VM;

// Defines the class `Velkin` in the machine's current namespace.
void register_velkin_class(VM* vm);

// The longest names `userName` and `machineName` answer, in UTF-16 units.
inline constexpr size_t user_name_limit = 1023;
inline constexpr size_t machine_name_limit = 1024;
// A name as UTF-16; empty when it is longer than the limit, as a name that does not fit.
tool::wstring bounded_name(tool::chars utf8, size_t limit);

// What `launch` hands the desktop for a text: an absolute path as a "file://" URI, a URI with a
// scheme (two or more characters, so that no drive letter passes) as it is; empty, and nothing
// opened, for anything else, a command line among them.
tool::string launch_uri(tool::wchars text);

}  // namespace vks
