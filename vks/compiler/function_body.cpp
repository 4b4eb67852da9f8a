// Function literals with expression bodies: lambdas, arrow functions, anonymous and named
// function literals and event handlers. Each body is compiled into its own code object after
// the enclosing code; the LIT and CLOSE that make the closure are captured into a node.
#include <cstdio>

#include "vks/compiler/expr.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

struct parameter {
  std::string name;  // empty for a hole
  node_ref def;
  bool rest = false;
};

}  // namespace

std::string script_compiler::qualified_name(const std::string& simple) const {
  return class_path.empty() ? simple : class_path + "." + simple;
}

std::string script_compiler::anonymous_name(int line, int col) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "@%d@%d", line, col);
  return buf;
}

node_ref script_compiler::capture_code(size_t from) {
  std::vector<uint8_t> bytes(code_start + from, cursor);
  cursor = code_start + from;
  while (!line_table.empty() && size_t(line_table.back().second) >= from) line_table.pop_back();
  return new expr::bytecodes(this, std::move(bytes));
}

std::string script_compiler::function_literal(node_ref& slot, int kind) {
  int line = token_line, col = token_column;
  int t = read_token();
  std::string simple;
  int preset = 0;
  if (t == tk_or) {
    preset = tk_or;  // «|| body»: bars around an empty list
  } else if (t == '(' || t == ':' || t == '|') {
    push_token(t);
  } else if (t == tk_identifier) {
    simple = ident;
  } else {
    syntax_error("expecting name or parameter list");
  }
  if (simple.empty()) simple = anonymous_name(line, col);
  size_t from = code_size();
  std::string saved = class_path;
  class_path = qualified_name(simple);
  compile_function_body(class_path, kind, nullptr, false, preset);
  class_path = saved;
  slot = capture_code(from);
  return simple;
}

void script_compiler::arrow_function(node_ref& slot, node_ref params) {
  std::string name = anonymous_name(token_line, token_column);
  auto* l = dynamic_cast<expr::list*>(params.ptr());
  if (!l || l->kind != expr::lk_values) {
    tool::handle<expr::list> wrapped = new expr::list(this, expr::lk_values);
    wrapped->add(this, params);
    params = wrapped.ptr();
  }
  size_t from = code_size();
  std::string saved = class_path;
  class_path = qualified_name(name);
  compile_function_body(class_path, fk_arrow, params, false, 0);
  class_path = saved;
  slot = capture_code(from);
}

void script_compiler::event_spec(std::string& name, std::string& ns, std::u16string& selector,
                                 bool& has_selector) {
  int t = read_token(true);
  has_selector = false;
  if (t == '~') {
    take_token(tk_symbol, true);
    name = "~" + ident;
  } else if (t == tk_symbol) {
    name = ident;
    for (t = read_token(true); t == ':'; t = read_token(true)) {
      take_token(tk_symbol, true);
      name += ":" + ident;
    }
    if (t == '.') {
      take_token(tk_symbol, true);
      ns = ident;
    } else {
      push_token(t);
    }
  } else if (t == tk_string) {
    std::u16string s = text;
    size_t bar = s.find(u'|');
    std::u16string head = s.substr(0, bar);
    if (bar != std::u16string::npos) {
      selector = s.substr(bar + 1);
      has_selector = true;
    }
    size_t dot = head.find(u'.');
    tool::string n(tool::wchars(head.data(), dot == std::u16string::npos ? head.size() : dot));
    name = n.c_str();
    if (dot != std::u16string::npos) {
      std::u16string rest = head.substr(dot + 1);
      ns = tool::string(tool::wchars(rest.data(), rest.size())).c_str();
    }
  } else {
    char a[8], b[8], c[8], f[8];
    syntax_error("Expecting '%s', '%s' or '%s', found '%s'", token_name(tk_symbol, a),
                 token_name(tk_string, b), token_name('~', c), token_name(t, f));
  }
  t = read_token();
  if ((t == tk_identifier || t == tk_symbol) && ident == "$") {
    if (!scan_stringizer_call()) syntax_error("expecting selector");
    selector = text;
    has_selector = true;
  } else {
    push_token(t);
  }
}

void script_compiler::event_literal(node_ref& slot) {
  std::string name, ns;
  std::u16string selector;
  bool has_selector = false;
  event_spec(name, ns, selector, has_selector);
  size_t from = code_size();
  emit_literal(add_literal(symbol_for("event")));
  emit(op_PUSH);
  emit_literal(add_literal(symbol_for(name)));
  emit(op_PUSH);
  if (ns.empty()) emit(op_UNDEFINED);
  else emit_literal(add_literal(symbol_for(ns)));
  emit(op_PUSH);
  if (has_selector) emit_string(selector);
  else emit(op_UNDEFINED);
  emit(op_PUSH);
  emit(op_TUPLE);
  emit_u16(3);
  emit(op_PUSH);
  tool::string sel(tool::wchars(selector.data(), selector.size()));
  std::string handler = name + "." + ns + "|" + sel.c_str();
  compile_function_body(qualified_name(handler), fk_event, nullptr, false, 0);
  slot = capture_code(from);
}

void script_compiler::compile_function_body(const std::string& qualified, int kind,
                                            node_ref params, bool no_this, int preset) {
  nesting level(this);
  int opener = kind == fk_arrow || preset == tk_or ? '|' : take_body_opener();
  // The list callback belongs to this body only.
  std::function<void(node_ref&)> callback_of_list = std::move(list_callback);
  list_callback = nullptr;
  ++function_depth;
  int saved_kind = function_kind;
  bool saved_yield = yield_seen, saved_await = await_seen, saved_in_value = in_value;
  function_kind = kind;
  yield_seen = await_seen = false;
  uint8_t* saved_start = code_start;
  uint32_t saved_base = literal_base;
  int saved_blocks = block_scopes;
  uint32_t saved_chain = optional_chain;
  auto saved_controls = std::move(controls);
  controls.clear();
  lazy_block* saved_block = current_block;
  current_block = nullptr;
  bool saved_exporting = exporting, saved_default = export_default;
  exporting = export_default = false;
  auto saved_lines = std::move(line_table);
  line_table.clear();
  optional_chain = no_chain;
  block_scopes = 0;
  scope* fs = new_scope(1);
  code_start = cursor;
  literal_base = literal_count;
  literal_index.emplace_back();
  declare_name(fs, opener == '|' || no_this ? "----" : "this", true);
  declare_name(fs, "!next", true);
  // AFRAME comes first, without a line opcode; its two bytes are filled after the parameters.
  bool changed = line_changed;
  line_changed = false;
  emit(op_AFRAME);
  emit_byte(0);
  emit_byte(0);
  // The body's first code marks its line even when it stands on the header's line.
  line_changed = true;
  // The header's line covers the body up to its first statement on a later line, so that a
  // function written on one line still has a line in traces.
  if (!data_mode) add_line_entry(line_no, 0);

  std::vector<parameter> ps;
  int closer = 0;
  auto closes = [&](int t) {
    if (opener == '(') return t == ')';
    return t == opener || t == '{';
  };
  if (kind == fk_arrow) {
    for (auto& item : static_cast<expr::list*>(params.ptr())->items) {
      parameter p;
      expr::node* n = item.ptr();
      if (n->is_rest()) {
        p.rest = true;
        n = static_cast<expr::rest*>(n)->inner.ptr();
      } else if (n->is_assignment()) {
        p.def = static_cast<expr::assignment*>(n)->val;
        n = static_cast<expr::assignment*>(n)->target.ptr();
      }
      bool named = (dynamic_cast<expr::gvar*>(n) || dynamic_cast<expr::evar_immutable*>(n)) &&
                   n->variable_name(p.name);
      if (!named) syntax_error_at(item.ptr(), "invalid argument of arrow function");
      declare_name(fs, p.name, false);
      ps.push_back(std::move(p));
    }
    closer = '|';
  } else if (opener == '{') {
    closer = '{';
  } else if (preset == tk_or) {
    closer = '|';
  } else {
    int t = read_token();
    while (!closes(t)) {
      parameter p;
      if (t == ',') {
        ps.push_back(std::move(p));  // a hole
        t = read_token();
        continue;
      }
      if (t == tk_spread || t == tk_range) {
        p.rest = true;
        t = read_token();
      }
      if (t != tk_identifier && t != tk_event)
        syntax_error("invalid destructuring assignment sequence");
      p.name = ident;
      declare_name(fs, p.name, false);
      t = read_token();
      if (!p.rest && (t == tk_spread || t == tk_range)) {
        p.rest = true;
        t = read_token();
      }
      if (t == '=' && !p.rest) {
        // Between bars a default stops before "|", which closes the list.
        if (opener == '|') binary_level(p.def, true, 5);
        else value_expression(p.def);
        t = read_token();
      }
      if (p.rest && !closes(t)) syntax_error("must be last argument");
      ps.push_back(std::move(p));
      if (closes(t)) break;
      expect(t, ',');
      t = read_token();
    }
    closer = t;
  }

  // Prologue: a default is assigned when the call passed fewer slots than its parameter's.
  int required = 0, optional = 0;
  bool has_rest = false, seen_optional = false;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (ps[i].rest) {
      has_rest = true;
      continue;
    }
    if (ps[i].def) {
      seen_optional = true;
      emit(op_ARGSGE);
      emit_byte(uint32_t(i + 3));
      emit(op_BRT);
      size_t over = emit_u16(0);
      local_variable_node(ps[i].name)->emit_assign(this, ps[i].def.ptr());
      patch_u16(over, uint32_t(code_size()));
    }
    (seen_optional ? optional : required)++;
  }
  if ((kind == fk_property || kind == fk_undefined_property) && (required == 0 || optional > 0))
    syntax_error("property requires at least one not optional argument");
  code_start[0] = has_rest ? op_AFRAMER : op_AFRAME;
  code_start[1] = uint8_t(2 + required);
  code_start[2] = uint8_t(optional);

  // Body: a block, a property body, or an expression whose value is the result.
  bool braced = opener == '{' || closer == '{';
  if (opener == '(') {
    take_token('{');
    braced = true;
  } else if (kind == fk_arrow) {
    int t = read_token();
    braced = t == '{';
    if (!braced) push_token(t);
  }
  if (braced) {
    if ((kind == fk_property || kind == fk_undefined_property) && opener == '(') {
      if (ps.empty() || ps.back().name.empty() || ps.back().rest)
        syntax_error("property declaration, parameter expected");
      property_body(ps.back().name);
    } else {
      block();
    }
    emit(op_NOTHING);
  } else if (callback_of_list) {
    // Comma-separated expressions, each handed to the callback; the last is the result.
    for (;;) {
      node_ref item;
      assignment_expression(item, true);
      callback_of_list(item);
      emit_node(item);
      int t = read_token();
      if (t != ',') {
        push_token(t);
        break;
      }
    }
  } else {
    node_ref body;
    assignment_expression(body, true);
    emit_node(body);
  }
  emit(op_RETURN);
  add_line_entry(line_no, uint32_t(code_size()));

  if (kind == fk_generator && !yield_seen) warning("'generator' does not contain any 'yield'");
  if (kind == fk_async && !await_seen) warning("'async' does not contain any 'await'");
  int flags = (yield_seen ? 1 : 0) | (await_seen ? 2 : 0);

  value bytes = vm->new_bytes(code_start, code_size());
  value lines = UNDEFINED_VALUE, names = UNDEFINED_VALUE, code = UNDEFINED_VALUE;
  protector_t hold(vm, bytes, lines, names, code);
  lines = line_table_bytes();
  if (!ps.empty()) {
    names = vm->new_tuple(ps.size(), symbol_of("args"));
    for (size_t i = 0; i < ps.size(); ++i)
      tuple_items(names)[i] = ps[i].name.empty() ? UNDEFINED_VALUE : symbol_for(ps[i].name);
  }
  uint32_t count = literal_count - literal_base;
  code = vm->new_compiled_code(count, symbol_for(qualified), names, bytes, lines);
  vector_item(code, ci_source) = source_file;
  vector_item(code, ci_flags) = int_value(flags);
  value table = literals.get();
  for (uint32_t i = 0; i < count; ++i) {
    value& slot = vector_item(word_at(table, aw_items), literal_base + i);
    vector_item(code, code_items + i) = slot;
    slot = UNDEFINED_VALUE;
  }

  pop_scope();
  literal_index.pop_back();
  cursor = code_start;
  code_start = saved_start;
  literal_count = literal_base;
  literal_base = saved_base;
  line_table = std::move(saved_lines);
  // A line the enclosing code has not marked yet is still due: its code is emitted after this
  // function's (expressions are emitted once parsed).
  line_changed = changed;
  block_scopes = saved_blocks;
  optional_chain = saved_chain;
  controls = std::move(saved_controls);
  current_block = saved_block;
  exporting = saved_exporting;
  export_default = saved_default;
  function_kind = saved_kind;
  yield_seen = saved_yield;
  await_seen = saved_await;
  in_value = saved_in_value;
  --function_depth;

  emit_literal(add_literal(code, true));
  emit(op_CLOSE);
  emit_byte(uint32_t(kind));
}

}  // namespace vks
