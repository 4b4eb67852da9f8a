// Writing a file whole or not at all: the bytes go to a temporary file in the destination's
// folder, which is renamed over the destination only when every byte is on disk. A failed
// write removes the temporary and leaves an existing destination as it was.
#pragma once

#include <string>

#include "tool/slice.h"

namespace tool {

// False when any step failed; the destination is then unchanged.
bool write_whole_file(const std::string& path, tool::bytes data);

}  // namespace tool
