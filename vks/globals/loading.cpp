// Loading sources and compiled images into a scope, and the module operations of INCLUDE and
// IMPORT with their registries.
#include <string>

#include "tool/url.h"
#include "vks/globals/globals.h"
#include "vks/globals/stream_class.h"
#include "vks/image/image_reader.h"
#include "vks/image/image_writer.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/modules.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// The machine's source URL is the stream's name while it runs.
class source_url_guard {
 public:
  source_url_guard(VM* vm, stream* s) : vm(vm), saved(vm->source_url) {
    const char16_t* n = s->name();
    if (!n || !*n) return;
    // File streams are named by their path; URLs resolve against its file URL.
    vm->source_url = n[0] == '/' ? tool::wstring(u"file://") + tool::wstring(n) : tool::wstring(n);
  }
  ~source_url_guard() { vm->source_url = saved; }
  source_url_guard(const source_url_guard&) = delete;
  source_url_guard& operator=(const source_url_guard&) = delete;

 private:
  VM* vm;
  tool::wstring saved;
};

// The given stream stands for the machine's standard output while a template runs.
class output_guard {
 public:
  output_guard(VM* vm, stream* out) : vm(vm), saved(vm->std_out) {
    out = forwarded_stream(out);
    if (!out) return;
    if (!out->is_output()) vm->throw_error(26, "output stream is read-only");
    vm->std_out = out;
  }
  ~output_guard() { vm->std_out = saved; }
  output_guard(const output_guard&) = delete;
  output_guard& operator=(const output_guard&) = delete;

 private:
  VM* vm;
  stream* saved;
};

// Module runs nest on the native stack like calls from native code.
class module_nesting {
 public:
  explicit module_nesting(VM* vm) : vm(vm) {
    vm->check_native_stack();
    ++vm->native_depth;
  }
  ~module_nesting() { --vm->native_depth; }
  module_nesting(const module_nesting&) = delete;
  module_nesting& operator=(const module_nesting&) = delete;

 private:
  VM* vm;
};

value run_image_code(VM* vm, stream* s, value ns) {
  protector_t hold(vm, ns);
  s->set_encoder(encoder::raw());
  s->rewind();
  check_bytecode_header(vm, s, true);
  value code = read_code_image_body(vm, s);
  if (!code) return 0;
  return run_code(vm, code, ns);
}

// Whether the stream begins with a compiled-image header. The stream is rewound either way; a
// source is then read as UTF-8 (a leading signature skipped).
bool is_image(VM* vm, stream* s) {
  s->set_encoder(encoder::raw());
  bool image = check_bytecode_header(vm, s, false);
  s->rewind();
  if (!image) {
    s->set_encoder(encoder::utf8());
    encoder::utf8()->attach(s);
  }
  return image;
}

tool::wstring resolved_url(VM* vm, value text) {
  tool::wstring url = vm->loader_resolve_url(vm->source_url, string_text(text));
  return url;
}

// A registry lives under a hidden name of its namespace; script code cannot spell it.
value registry_of(VM* vm, value ns, value key, bool create) {
  if (value rec = find_property(vm, ns, key)) return vector_item(rec, pt_value);
  if (!create) return 0;
  protector_t hold(vm, ns);
  value reg = vm->new_object(vm->object_class);
  protector_t hold_reg(vm, reg);
  object_add_prop(vm, ns, key, reg);
  return reg;
}

void registry_set(VM* vm, value reg, value url, value state) {
  if (value rec = find_property(vm, reg, url))
    vector_item(rec, pt_value) = storable(state);
  else
    object_add_prop(vm, reg, url, storable(state));
}

// The nearest Namespace around the current namespace, else the root.
value include_namespace(VM* vm) {
  value ns = vm->current_namespace();
  for (int steps = 0; steps < 4096 && has_object_layout(ns); ++steps) {
    if (is_namespace(ns)) return ns;
    if (!is_class(ns)) break;
    ns = word_at(ns, cw_enclosing);
  }
  return vm->global_namespace();
}

value included_key() {
  static const value key = symbol_of("!included");
  return key;
}
value imported_key() {
  static const value key = symbol_of("!imported");
  return key;
}

value include_hook(VM* vm, value source) {
  CsScope scope(vm, vm->current_namespace());
  return include_module(&scope, source, false);
}

value include_library_hook(VM* vm, value name) {
  CsScope scope(vm, vm->current_namespace());
  return include_library(&scope, name);
}

const module_hooks hooks = {include_hook, import_module, include_library_hook};

library_loader the_library_loader = nullptr;

}  // namespace

value load_stream(CsScope* scope, stream* s, stream* out) {
  VM* vm = scope->vm;
  if (!vm->compiler_state()) vm->throw_error(err_not_available, "EVAL");
  source_url_guard url(vm, s);
  output_guard output(vm, out);
  // A scope on the machine's stack keeps its namespace up to date across collections.
  auto_scope run_scope(vm, scope->ns);
  value fn = run_scope.compile_stream(s, out != nullptr, 1);
  if (!is_function(fn)) return VOID_VALUE;
  return call_function_from_native(vm, fn, run_scope.ns, nullptr, 0);
}

value load_file(CsScope* scope, const tool::wstring& path, stream* out) {
  VM* vm = scope->vm;
  stream* s = vm->loader_open_source(path, true);
  if (!s) vm->throw_error(19, path.c_str());
  stream_closer closer(s);
  return load_stream(scope, s, out);
}

bool load_bytecode_stream(CsScope* scope, stream* s) {
  VM* vm = scope->vm;
  source_url_guard url(vm, s);
  auto_scope run_scope(vm, scope->ns);
  check_bytecode_header(vm, s, true);
  value code = read_code_image_body(vm, s);
  if (!code) return false;
  run_code(vm, code, run_scope.ns);
  return true;
}

bool load_bytecode_file(CsScope* scope, const tool::wstring& path) {
  VM* vm = scope->vm;
  stream* s = vm->open_file_stream(path, "rb");
  if (!s) vm->throw_error(19, path.c_str());
  stream_closer closer(s);
  try {
    return load_bytecode_stream(scope, s);
  } catch (const script_exception& e) {
    if (e.code == err_exit) throw;
    return false;
  }
}

bool compile_to_image(CsScope* scope, stream* source, stream* out, bool template_mode) {
  VM* vm = scope->vm;
  if (!vm->compiler_state()) vm->throw_error(err_not_available, "EVAL");
  auto_scope compile_scope(vm, scope->ns);
  value fn = compile_scope.compile_stream(source, template_mode, 1);
  if (!is_function(fn)) return true;
  if (!write_code_image(vm, word_at(fn, fw_code), out)) vm->throw_error(13);
  return true;
}

value include_module(CsScope* scope, value source, bool quiet) {
  VM* vm = scope->vm;
  module_nesting nesting(vm);
  value ns = scope->ns;
  protector_t hold(vm, source, ns);
  stream* s = nullptr;
  bool owned = true;
  if (is_string(source)) {
    tool::wstring url = resolved_url(vm, source);
    value key = symbol_of(url.c_str(), url.length());
    value reg = registry_of(vm, include_namespace(vm), included_key(), false);
    if (reg && find_property(vm, reg, key)) return FALSE_VALUE;
    s = vm->loader_open_source(url, true);
    if (!s) {
      if (quiet) return UNDEFINED_VALUE;
      vm->throw_error(19, url.c_str());
    }
    try {
      reg = registry_of(vm, include_namespace(vm), included_key(), true);
      registry_set(vm, reg, key, TRUE_VALUE);
    } catch (...) {
      s->close();
      throw;
    }
  } else if (stream* given = stream_of(vm, source)) {
    s = given;
    owned = false;
  } else if (is_bytes(source)) {
    s = new binary_i_stream(tool::array<uint8_t>(bytes_data(source), bytes_length(source)), true);
  } else {
    vm->throw_error(err_type_expected, source, "string, stream or byte vector");
  }
  stream_closer closer(owned ? s : nullptr);
  try {
    if (is_image(vm, s)) return bool_value(run_image_code(vm, s, ns) != 0);
    CsScope here(vm, ns);
    return load_stream(&here, s, nullptr);
  } catch (const script_exception& e) {
    if (!quiet || e.code == err_exit) throw;
    value error = vm->accumulator;
    print_printed(vm, error, vm->std_err);
    vm->std_err->put_char('\n');
    return UNDEFINED_VALUE;
  }
}

value import_module(VM* vm, value url_value) {
  module_nesting nesting(vm);
  if (!is_string(url_value)) vm->throw_error(err_type_expected, url_value, "string");
  tool::wstring url = resolved_url(vm, url_value);
  value key = symbol_of(url.c_str(), url.length());
  value importer = vm->current_namespace();
  protector_t hold(vm, importer);
  if (value reg = registry_of(vm, importer, imported_key(), false)) {
    if (value rec = find_property(vm, reg, key)) {
      value entry = vector_item(rec, pt_value);
      if (is_plain_object(entry)) return entry;
      vm->throw_error(err_type_expected, key, "module already included");
    }
  }
  for (value running : vm->import_chain)
    if (running == key) vm->throw_error(err_type_expected, key, "module already included");
  stream* s = vm->loader_open_source(url, true);
  if (!s) vm->throw_error(19, url.c_str());
  stream_closer closer(s);
  registry_set(vm, registry_of(vm, importer, imported_key(), true), key, TRUE_VALUE);
  value ns = vm->new_namespace(vm->current_scope()->ns, UNDEFINED_VALUE, UNDEFINED_VALUE);
  protector_t hold_ns(vm, ns);
  vm->import_chain.push_back(key);
  struct chain_pop {
    VM* vm;
    ~chain_pop() { vm->import_chain.pop_back(); }
  } pop{vm};
  auto_scope module_scope(vm, ns);
  value result;
  if (is_image(vm, s))
    result = bool_value(run_image_code(vm, s, ns) != 0);
  else
    result = load_stream(&module_scope, s, nullptr);
  protector_t hold_result(vm, result);
  registry_set(vm, registry_of(vm, importer, imported_key(), true), key, result);
  return result;
}

void set_library_loader(library_loader f) { the_library_loader = f; }

value include_library(CsScope* scope, value name) {
  VM* vm = scope->vm;
  if (!is_string(name) && !is_symbol(name)) vm->throw_error(err_type_expected, name, "string");
  tool::wstring text = string_text(name);
  // The name comes from script and is put after the executable's folder: it may not leave it.
  std::u16string plain(text.c_str(), text.length());
  if (plain.empty() || plain.find(u'/') != std::u16string::npos ||
      plain.find(u'\\') != std::u16string::npos || plain.find(u"..") != std::u16string::npos)
    vm->throw_error(19, text.c_str());
  value key = symbol_of(plain.data(), plain.size());
  if (find_property(vm, scope->ns, key)) return FALSE_VALUE;
  tool::wstring path = tool::wstring(tool::string(tool::url::executable_folder()).view()) + text;
  tool::value result;
  if (!the_library_loader || !the_library_loader(vm, path, result)) vm->throw_error(19, text.c_str());
  value converted = result.is_undefined() ? NULL_VALUE : to_script_value(vm, result);
  protector_t hold(vm, converted);
  object_define(vm, scope->ns, key, TRUE_VALUE);
  return converted;
}

void install_module_operations() { set_module_hooks(&hooks); }

}  // namespace vks
