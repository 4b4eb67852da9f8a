// The compile entries of expressions and data expressions, and the factory that gives every new
// machine its compiler.
#include "vks/compiler/expr.h"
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

// The top-level code made into a Function in the machine's current namespace.
value script_compiler::finish_top_level() {
  value bytes = vm->new_bytes(code_start, code_size());
  value lines = UNDEFINED_VALUE, code = UNDEFINED_VALUE;
  protector_t hold(vm, bytes, lines, code);
  lines = line_table_bytes();
  uint32_t count = literal_count - literal_base;
  code = vm->new_compiled_code(count, UNDEFINED_VALUE, UNDEFINED_VALUE, bytes, lines);
  vector_item(code, ci_source) = source_file;
  vector_item(code, ci_flags) = UNDEFINED_VALUE;
  value table = literals.get();
  for (uint32_t i = 0; i < count; ++i)
    vector_item(code, code_items + i) = vector_item(word_at(table, aw_items), literal_base + i);
  free_line_table();
  pop_all_scopes();
  return vm->new_closure(code, NULL_VALUE, vm->current_namespace());
}

value script_compiler::compile_expression(stream* s, int start_line) {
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

// A function body is a module body, which the statement compiler reads.
value script_compiler::compile_function(VM* machine, int, int) {
  machine->throw_error(err_not_available, "compiling function bodies");
}

}  // namespace vks
