// The compile entries — whole sources (plain and templates), functions from parameter names and
// a body, expressions and data expressions — and the factory that gives every new machine its
// compiler. One compilation runs at a time on a machine.
#include "vks/compiler/expr.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/debug_hooks.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

compiler* make_compiler(VM* vm) { return new script_compiler(vm); }

value stream_name_symbol(stream* s) {
  const char16_t* name = s->name();
  return name && *name ? symbol_of(name) : UNDEFINED_VALUE;
}

}  // namespace

void install_compiler() { set_compiler_factory(&make_compiler); }

script_compiler::busy_guard::busy_guard(script_compiler* compiler) : c(compiler) {
  // A callback told of a declaration may try to compile: the running compilation keeps its state.
  if (c->busy) c->vm->throw_error(31, "compiler is busy");
  c->busy = true;
}

CsCompilerCallback* script_compiler::set_callback(CsCompilerCallback* cb) {
  CsCompilerCallback* old = callback;
  callback = cb;
  return old;
}

// The top-level code made into a Function in `ns` (the machine's current namespace when
// undefined).
value script_compiler::finish_top_level(value ns, value name) {
  protector_t keep(vm, ns, name);
  value bytes = vm->new_bytes(code_start, code_size());
  value lines = UNDEFINED_VALUE, code = UNDEFINED_VALUE;
  protector_t hold(vm, bytes, lines, code);
  lines = line_table_bytes();
  uint32_t count = literal_count - literal_base;
  code = vm->new_compiled_code(count, name, UNDEFINED_VALUE, bytes, lines);
  vector_item(code, ci_source) = source_file;
  vector_item(code, ci_flags) = UNDEFINED_VALUE;
  value table = literals.get();
  for (uint32_t i = 0; i < count; ++i)
    vector_item(code, code_items + i) = vector_item(word_at(table, aw_items), literal_base + i);
  free_line_table();
  pop_all_scopes();
  return vm->new_closure(code, NULL_VALUE, ns == UNDEFINED_VALUE ? vm->current_namespace() : ns);
}

value script_compiler::compile_expression(stream* s, int start_line) {
  busy_guard guard(this);
  reset(debug_lines);
  open_source(s, start_line);
  source_file = stream_name_symbol(s);
  int t = read_token();
  if (t == tk_eof) return NULL_VALUE;
  push_token(t);
  line_changed = true;
  emit(op_AFRAME);
  emit_byte(2);
  emit_byte(0);
  node_ref e;
  assignment_expression(e, true);
  take_token(tk_eof);
  e->value(this);
  emit(op_RETURN);
  add_line_entry(line_no, uint32_t(code_size()));
  return finish_top_level();
}

value script_compiler::compile_data_expression(stream* s) {
  busy_guard guard(this);
  reset(false);
  data_mode = true;
  open_source(s, 1);
  source_file = stream_name_symbol(s);
  int t = read_token();
  if (t == tk_eof) return NULL_VALUE;
  push_token(t);
  add_literal(source_file, true);
  emit(op_AFRAME);
  emit_byte(2);
  emit_byte(0);
  node_ref e;
  data_primary(e);
  e->value(this);
  emit(op_RETURN);
  return finish_top_level();
}

value script_compiler::compile_stream(CsScope* scope, stream* s, bool templ, int start_line) {
  busy_guard guard(this);
  // The scope's namespace, read before anything allocates and kept current while the collector
  // moves it.
  value ns = scope ? scope->ns : UNDEFINED_VALUE;
  protector_t keep(vm, ns);
  reset(debug_lines);
  open_source(s, start_line);
  source_file = stream_name_symbol(s);
  template_mode = templ;
  if (templ) {
    // A template begins as text: an output statement unless the text is empty.
    scan_text_block();
    if (!text.empty()) {
      push_token(tk_text_block);
    } else {
      int t = read_token();
      if (t == tk_eof) return NULL_VALUE;
      push_token(t);
    }
  } else {
    int t = read_token();
    if (t == tk_eof) return NULL_VALUE;
    push_token(t);
  }
  line_changed = true;
  emit(op_AFRAME);
  emit_byte(2);
  emit_byte(0);
  module_body();
  emit(op_NS);
  emit(op_RETURN);
  add_line_entry(line_no, uint32_t(code_size()));
  value made = finish_top_level(ns);
  // An attached debugger keeps a record of every file compiled, for its coverage.
  if (vm->debugger) vm->debugger->source_compiled(vm, source_file);
  return made;
}

value script_compiler::compile_function_source(stream* s, const std::vector<tool::wstring>& params,
                                               int start_line) {
  busy_guard guard(this);
  reset(debug_lines);
  open_source(s, start_line);
  source_file = stream_name_symbol(s);
  int t = read_token();
  if (t == tk_eof) return NULL_VALUE;
  push_token(t);
  if (params.size() > 250) syntax_error("too many parameters (at most 250)");
  scope* fs = new_scope(1);
  declare_name(fs, "this", true);
  declare_name(fs, "!next", true);
  for (const tool::wstring& p : params) {
    tool::string name(p.view());
    declare_name(fs, name.c_str(), true);
  }
  line_changed = true;
  emit(op_AFRAME);
  emit_byte(2);
  emit_byte(uint32_t(params.size()));
  module_body();
  emit(op_RETURN);
  add_line_entry(line_no, uint32_t(code_size()));
  return finish_top_level(UNDEFINED_VALUE, source_file);
}

// The Function constructor: parameter names and then the body, all Strings.
value script_compiler::compile_function(VM* machine, int first, int n) {
  if (n < 1) return NULL_VALUE;
  std::vector<tool::wstring> params;
  for (int i = 0; i < n - 1; ++i) {
    value v = *machine->arg(first + i);
    if (!is_string(v)) machine->throw_error(err_type_expected, v, "string");
    params.push_back(string_text(v));
  }
  value body = *machine->arg(first + n - 1);
  if (!is_string(body)) machine->throw_error(err_type_expected, body, "string");
  tool::wstring text = string_text(body);
  string_i_stream in(text.c_str(), text.length());
  return compile_function_source(&in, params, 1);
}

}  // namespace vks
