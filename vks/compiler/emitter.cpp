// The compiler state: the code buffer and its emitter with operand checks, back-patch chains,
// the literal table, the scope chain, the line table and the "Expecting" checks.
#include <cstring>

#include "vks/compiler/expr.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vectors.h"

namespace vks {

script_compiler::script_compiler(VM* machine) : vm(machine) {
  code_block = static_cast<uint8_t*>(vm->alloc_block(code_buffer_size));
  code_start = cursor = code_block;
  code_end = code_block + code_buffer_size;
  literals.pin(vm, vm->new_array(initial_literals));
}

script_compiler::~script_compiler() {
  pop_all_scopes();
  literals.unpin();
  vm->free_block(code_block);
}

int script_compiler::current_line() const { return error_line > 0 ? error_line : line_no; }

tool::wstring script_compiler::current_source_name() const {
  return src && src->name() ? tool::wstring(src->name()) : tool::wstring();
}

void script_compiler::reset(bool lines) {
  code_start = cursor = code_block;
  pop_all_scopes();
  block_scopes = 0;
  line_table.clear();
  line_info = lines;
  data_mode = false;
  function_depth = 0;
  function_kind = fk_function;
  yield_seen = await_seen = false;
  in_value = false;
  optional_chain = no_chain;
  class_path.clear();
  error_line = 0;
  depth = 0;
  controls.clear();
  current_block = nullptr;
  exporting = export_default = false;
  export_list = nullptr;
  template_mode = false;
  value table = literals.get();
  for (uint32_t i = 0; i < literal_count; ++i) vector_item(word_at(table, aw_items), i) = UNDEFINED_VALUE;
  literal_count = literal_base = 0;
  literal_index.assign(1, {});
}

// ---- Emitting

namespace {
// Every operand of a function's code is a 16-bit offset into it.
constexpr size_t max_function_code = 65535;
}  // namespace

static void put_byte(script_compiler* c, uint32_t b) {
  if (c->cursor >= c->code_end || c->code_size() >= max_function_code) c->vm->throw_error(4098);
  *c->cursor++ = uint8_t(b);
}

size_t script_compiler::emit(uint8_t op) {
  size_t at = code_size();
  // The line table is kept in every mode, so that error traces name lines; the LINE opcode that
  // reports lines to a debugger only in debug mode.
  if (!data_mode && line_changed) {
    line_changed = false;
    add_line_entry(line_no, uint32_t(at));
    if (line_info) {
      put_byte(this, op_LINE);
      uint32_t shown = line_no > 65535 ? 65535 : uint32_t(line_no);
      put_byte(this, shown & 0xFF);
      put_byte(this, shown >> 8);
    }
  }
  put_byte(this, op);
  return at;
}

size_t script_compiler::emit_u16(uint32_t v) {
  size_t at = code_size();
  put_byte(this, v & 0xFF);
  put_byte(this, (v >> 8) & 0xFF);
  return at;
}

size_t script_compiler::emit_byte(uint32_t v) {
  size_t at = code_size();
  put_byte(this, v);
  return at;
}

void script_compiler::patch_u16(size_t at, uint32_t v) {
  code_start[at] = uint8_t(v & 0xFF);
  code_start[at + 1] = uint8_t(v >> 8);
}

// Each operand of a chain holds the offset of the previous one; 0 ends the chain.
void script_compiler::backpatch(uint32_t chain, uint32_t target) {
  while (chain && chain != no_chain) {
    uint32_t next = uint32_t(code_start[chain] | (code_start[chain + 1] << 8));
    patch_u16(chain, target);
    chain = next;
  }
}

// ---- Literals

uint32_t script_compiler::add_literal(value v, bool force_new) {
  value table = literals.get();
  // Immediate words (symbols, numbers, the special words) are shared within a function.
  bool shared = !force_new && !is_heap_tag(v);
  if (shared) {
    auto found = literal_index.back().find(v);
    if (found != literal_index.back().end()) return 6 + (found->second - literal_base);
  }
  if (literal_count - literal_base >= 65535 - code_items) vm->throw_error(4099);
  if (literal_count >= array_length(table)) {
    protector_t hold(vm, v);
    array_resize(vm, table, array_length(table) + 1);
    table = literals.get();
  }
  vector_item(word_at(table, aw_items), literal_count) = v;
  if (shared) literal_index.back().emplace(v, literal_count);
  return 6 + (literal_count++ - literal_base);
}

uint32_t script_compiler::add_literal(const tool::value& v) {
  return add_literal(to_script_value(vm, v));
}

value script_compiler::literal_at(uint32_t index) const {
  return vector_item(word_at(literals.get(), aw_items), literal_base + index - 6);
}

void script_compiler::emit_literal(uint32_t index) {
  emit(op_LIT);
  emit_u16(index);
}

void script_compiler::emit_string(const std::u16string& s) {
  emit_literal(add_literal(vm->new_string(s.data(), s.size()), true));
}

value script_compiler::symbol_for(const std::string& name) {
  return symbol_of(name.data(), name.size());
}

void script_compiler::emit_variable(const std::string& name) { variable_node(name)->value(this); }

void script_compiler::emit_null_branch(expr::node* target) {
  emit(op_BRNULL);
  size_t operand = emit_u16(0);
  target->emit_define(this);
  patch_u16(operand, uint32_t(code_size()));
}

// ---- Scopes

script_compiler::scope* script_compiler::new_scope(int kind) {
  scopes = new scope{{}, kind, scopes, ++scope_counter};
  return scopes;
}

void script_compiler::pop_scope() {
  scope* s = scopes;
  if (!s) return;
  scopes = s->outer;
  delete s;
}

void script_compiler::pop_all_scopes() {
  while (scopes) pop_scope();
}

void script_compiler::declare_name(scope* s, const std::string& name, bool read_only) {
  for (const scope_name& n : s->names)
    if (n.name == name) syntax_error("Name already defined");
  // Slots are one byte.
  if (s->names.size() >= 255) syntax_error("too many names in one scope (at most 255)");
  s->names.push_back({name, read_only});
}

script_compiler::local_ref script_compiler::lookup_local(const std::string& name) const {
  int level = 0;
  for (const scope* s = scopes; s; s = s->outer, ++level) {
    for (size_t i = 0; i < s->names.size(); ++i) {
      if (s->names[i].name != name) continue;
      if (level > 255) const_cast<script_compiler*>(this)->syntax_error("nesting too deep");
      return {level, int(i + 1), s->names[i].read_only};
    }
  }
  return {};
}

script_compiler::local_ref script_compiler::lookup_this(int n) const {
  int level = 0;
  for (const scope* s = scopes; s; s = s->outer, ++level) {
    if (s->kind != 1 || s->names.empty() || s->names[0].name != "this") continue;
    if (n-- > 0) continue;
    if (level > 255) const_cast<script_compiler*>(this)->syntax_error("nesting too deep");
    return {level, 1, true};
  }
  return {};
}

node_ref script_compiler::variable_node(const std::string& name) {
  if (name == "true") return new expr::literal_code(this, op_T);
  if (name == "false") return new expr::literal_code(this, op_F);
  if (name == "null") return new expr::literal_code(this, op_NULL);
  if (name == "undefined") return new expr::literal_code(this, op_UNDEFINED);
  node_ref local = local_variable_node(name);
  if (local) return local;
  return new expr::gvar(this, name, expr::gv_plain);
}

node_ref script_compiler::local_variable_node(const std::string& name) {
  local_ref r = lookup_local(name);
  if (r.level < 0) return nullptr;
  if (r.read_only) return new expr::evar_immutable(this, name, r.level, r.slot);
  return new expr::evar(this, name, r.level, r.slot);
}

script_compiler::block_frame script_compiler::open_block_scope() {
  block_frame f;
  f.s = new_scope(0);
  emit(op_FRAME);
  f.count_at = emit_byte(0);
  f.names_literal = add_literal(UNDEFINED_VALUE, true);
  emit_u16(f.names_literal);
  ++block_scopes;
  return f;
}

void script_compiler::close_block_scope(block_frame& f) {
  size_t n = f.s->names.size();
  code_start[f.count_at] = uint8_t(n);
  value names = vm->new_tuple(n, UNDEFINED_VALUE);
  for (size_t i = 0; i < n; ++i) tuple_items(names)[i] = symbol_for(f.s->names[i].name);
  vector_item(word_at(literals.get(), aw_items), literal_base + f.names_literal - 6) = names;
  emit(op_UNFRAME);
  pop_scope();
  --block_scopes;
}

// ---- Lines

void script_compiler::add_line_entry(int line, uint32_t offset) {
  line_table.emplace_back(int32_t(line), int32_t(offset));
}

value script_compiler::line_table_bytes() {
  if (line_table.empty()) return UNDEFINED_VALUE;
  std::vector<uint8_t> bytes;
  bytes.reserve(line_table.size() * 8);
  auto put32 = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  for (auto& [line, offset] : line_table) {
    put32(line);
    put32(offset);
  }
  return vm->new_bytes(bytes.data(), bytes.size());
}

// ---- Tokens and their checks

int script_compiler::read_token(bool name_mode) {
  if (pushed_token >= 0) {
    int t = pushed_token;
    pushed_token = -1;
    return t;
  }
  return next_token(name_mode);
}

void script_compiler::expect(int token, int wanted) {
  if (token == wanted) return;
  char a[8], b[8];
  syntax_error("Expecting '%s', found '%s'", token_name(wanted, a), token_name(token, b));
}

void script_compiler::expect_either(int token, int x, int y) {
  if (token == x || token == y) return;
  char a[8], b[8], f[8];
  syntax_error("Expecting '%s' or '%s', found '%s'", token_name(x, a), token_name(y, b),
               token_name(token, f));
}

int script_compiler::take_token(int wanted, bool name_mode) {
  int t = read_token(name_mode);
  expect(t, wanted);
  return t;
}

int script_compiler::take_either(int x, int y) {
  int t = read_token();
  expect_either(t, x, y);
  return t;
}

int script_compiler::take_body_opener() {
  int t = read_token();
  if (t == '(' || t == ':' || t == '{' || t == '|') return t;
  char a[8], b[8], c[8], d[8], f[8];
  syntax_error("Expecting '%s', '%s', '%s' or '%s', found '%s'", token_name('(', a),
               token_name(':', b), token_name('{', c), token_name('|', d), token_name(t, f));
}

script_compiler::nesting::nesting(script_compiler* compiler) : c(compiler) {
  if (++c->depth > max_nesting) {
    --c->depth;
    c->syntax_error("nesting too deep");
  }
}

// ---- Errors at a node: its own line, read again from the stream.

void script_compiler::syntax_error_at(const expr::node* at, const char* message) {
  std::u16string shown;
  if (src && at->line_pos >= 0 && src->seek(at->line_pos)) {
    for (int c = src->get_char(); c >= 0 && c != '\n'; c = src->get_char()) shown += char16_t(c);
  } else {
    shown = line_buffer;
  }
  while (!shown.empty() && (shown.back() == u'\n' || shown.back() == u'\r')) shown.pop_back();
  std::string caret(size_t(at->column > 0 ? at->column : 0), '_');
  caret += '^';
  error_line = int(at->line);
  vm->throw_error(4096, message, shown.c_str(), caret.c_str());
}

}  // namespace vks
