// tool::system_dll_cache: the process-wide cache of loaded system libraries, from a library's file
// name to its handle (null for a library that failed to load). Made on first use, destroyed at
// exit; the libraries are never unloaded. Used under the global names lock.
#pragma once

#include "tool/hash_table.h"
#include "tool/string.h"

namespace tool {

hash_table<wstring, void*>& system_dll_cache();

}  // namespace tool
