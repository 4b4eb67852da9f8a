// Script extension libraries: the loader behind a script's library include. A library
// "name.so" in the executable's folder exports "VelkinLibraryInit", which receives the function
// table and an out value; an asset it returns is bound in the including namespace under its
// passport's name.
#pragma once

#include "tool/string.h"
#include "tool/value.h"

namespace vks {
class VM;
}

namespace api {

// The include's loader: `path` is the executable's folder followed by the name the script gave.
// True with the library's value; a library that cannot be loaded, lacks the initialiser or
// returns undefined raises script error 19 naming its path (and is unloaded again).
bool load_script_library(vks::VM* vm, const tool::wstring& path, tool::value& result);

// Installs the loader for every machine (once per process).
void install_script_libraries();

// How many library files the loader tried to open (tests).
int script_library_load_attempts();

}  // namespace api
