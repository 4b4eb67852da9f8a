// The machine's global functions and the operations behind them: loading sources and compiled
// images, evaluation, data expressions, value images, the collector, Math, the standard
// streams, and the module operations of INCLUDE and IMPORT.
#pragma once

#include "tool/string.h"
#include "tool/value.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
class CsScope;
class stream;

// Installs the built-in classes (vks/classes), then defines load, eval, parseData, compile,
// loadbc, store, fetch and gc, the Math object, the class Stream with stdin, stdout and stderr
// in the root namespace, and installs the module operations (once per process). Call after install_interpreter.
void install_globals(VM* vm);
void define_math(VM* vm);
// The JSON object with stringify and parse.
void define_json(VM* vm);

// Runs the source at a path (opened as text through the machine's loader) or on a stream in the
// scope's namespace. With `out` the source is a template whose text goes to `out`, which stands
// for the machine's standard output meanwhile. The result of the code, void when nothing was
// compiled. Streams these open are closed on every path.
value load_file(CsScope* scope, const tool::wstring& path, stream* out);
value load_stream(CsScope* scope, stream* s, stream* out);

// Reads a kind 1 image and runs its code in the scope's namespace. From a file: error 19 when it
// cannot be opened, false when reading fails or the code raises. From a stream: false when
// reading fails, errors of the code propagate.
bool load_bytecode_file(CsScope* scope, const tool::wstring& path);
bool load_bytecode_stream(CsScope* scope, stream* s);
// Compiles the source and writes its kind 1 image; an empty source writes nothing. Error 13 when
// the image cannot be written.
bool compile_to_image(CsScope* scope, stream* source, stream* out, bool template_mode);

// INCLUDE: the module named by a URL String (once per URL in the registry of the nearest
// enclosing Namespace), or held by a Stream or Bytes, run in the current namespace.
value include_module(CsScope* scope, value source, bool quiet);
// INCLUDE LIBRARY: the native library of that name beside the executable, loaded once per
// namespace (false when the name is already defined there). A name with "/", "\\" or ".." is
// error 19 before any loader runs, as is a library the loader does not find.
value include_library(CsScope* scope, value name);
// What loads native libraries: true, with the library's result, when it found one. None is
// installed until the embedding provides one, so every library is not found.
using library_loader = bool (*)(VM* vm, const tool::wstring& path, tool::value& result);
void set_library_loader(library_loader f);

// IMPORT: the module at a URL run in a new namespace once per importing namespace; an import of
// a URL whose import is still running raises error 6 "module already included".
value import_module(VM* vm, value url);

}  // namespace vks
