// Run-time binding of shared libraries (in place of loading DLLs from the system folder): the
// system library folder, loading a library by its full path, and finding an exported function.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace pal {

using library_handle = void*;

// The folder the system's shared libraries live in (the C library's folder), without a trailing
// '/'; empty when it cannot be found. Tests may point it elsewhere.
tool::string system_library_folder();
// Replaces the folder; an empty text restores the system's.
void set_system_library_folder(tool::chars folder);

// The real folder (symbolic links resolved, no trailing '/') of the module that holds the address:
// a shared library, or the program itself; empty when it cannot be found.
tool::string folder_of_module(const void* address);

// Loads the library at a full path, binding its symbols now; null when it cannot be loaded.
library_handle load_library(tool::chars path);
// Unloads a library loaded here that is not used any more (a null handle does nothing).
void unload_library(library_handle library);
// The exported symbol of a loaded library; null when it has none.
void* library_symbol(library_handle library, const char* name);

}  // namespace pal
