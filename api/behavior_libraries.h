// Behaviour libraries: a behaviour name "library:behaviour" that no host answers loads the
// library "library.so" from the engine module's own folder and asks its "VelkinBehaviorFactory"
// for an element procedure. Names come from any document, so a library name counts only as a
// plain file name, and a library is loaded only by its absolute path in that folder: never by bare
// name, from the current folder, a search path or a folder of the document.
#pragma once

#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {
class ctl;
class element;
}  // namespace html

namespace api {

// Letters, digits, '_', '-' and '.', not beginning with '.', at most 255 bytes.
bool plain_library_name(tool::chars name);

// The folder of the engine module (the shared library, or the program the engine is linked
// into), resolved; empty when unknown.
const tool::string& engine_folder();

// The behaviour a library makes for the element, or null: the name without ':', an improper
// library name, a library that cannot be loaded or has no factory, or a factory that declines.
// Each library path is loaded at most once per process; failures are remembered too.
tool::handle<html::ctl> library_behavior(html::element* e, tool::chars name);

// How many load attempts the cache made (tests).
int library_load_attempts();

}  // namespace api
