// Packaging a runner: a copy of an executable, optionally a new resource part (icons, version
// strings), then an application archive with its length and tag.
#pragma once

#include <string>

#include "tool/value.h"

namespace lunex {

// Result codes of assemble_exe.
enum assemble_result : int {
  assembled_with_resources = 0,  // written, with new resources
  assembled = 1,                 // written without new resources (none asked, or the icon refused)
  input_unreadable = -1,         // the executable or the archive cannot be mapped
  output_unwritable = -2,        // the output cannot be created
  write_short = -3,              // a write was short; no output is left behind
};

// Writes `output` from the executable and the archive. The options (an object, a map or a
// DOM-node value; anything else means none) may hold "icofile", "productName", "productVersion"
// and "productCopyright". The file is written under a temporary name in the output's folder and
// renamed over the output when complete, so an output naming an input is safe; mode 0755.
int assemble_exe(const std::u16string& executable, const std::u16string& archive, const std::u16string& output,
                 const tool::value& options);

}  // namespace lunex
