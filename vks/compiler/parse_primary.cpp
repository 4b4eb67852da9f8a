// Primary expressions: names, literals of every kind, array, tuple and object literals, regular
// expressions, the compile-time words, "this", "super", "new" and function literals; and the
// primaries of data mode, where bare names are symbols.
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"

namespace vks {

namespace {

std::u16string utf16(const std::string& s) {
  tool::wstring w(tool::chars(s.data(), s.size()));
  return std::u16string(w.c_str(), w.length());
}

bool is_number_token(int t) {
  return t == tk_integer || t == tk_float || t == tk_length || t == tk_angle || t == tk_duration;
}

// Keywords that may stand as object keys.
bool is_key_keyword(int t) {
  switch (t) {
    case tk_function: case tk_var: case tk_if: case tk_else: case tk_while: case tk_return:
    case tk_for: case tk_break: case tk_continue: case tk_do: case tk_switch: case tk_case:
    case tk_default: case tk_null: case tk_super: case tk_new: case tk_try: case tk_catch:
    case tk_finally: case tk_throw: case tk_typeof: case tk_instanceof: case tk_in:
    case tk_property: case tk_const: case tk_include: case tk_like: case tk_class:
    case tk_namespace: case tk_assert: case tk_this: case tk_delete: case tk_otherwise:
    case tk_with: case tk_let:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool script_compiler::is_identifier_as(int t) const { return t == tk_identifier && ident == "as"; }
bool script_compiler::is_identifier_get(int t) const { return t == tk_identifier && ident == "get"; }
bool script_compiler::is_identifier_set(int t) const { return t == tk_identifier && ident == "set"; }

node_ref script_compiler::symbol_literal(const std::string& name) {
  std::u16string w = utf16(name);
  return new expr::literal(this, tool::value(tool::wchars(w.data(), w.size()),
                                             tool::value::string_symbol));
}

// A «#name» token. «#NaN» and «#Inf» are the symbols that stand for the non-finite numbers, whose
// names keep the number sign, so that a computed infinity is identical to the literal.
node_ref script_compiler::symbol_token_literal() {
  if (ident == "NaN" || ident == "Inf") return symbol_literal("#" + ident);
  return symbol_literal(ident);
}

// Adjacent string literals make one.
std::u16string script_compiler::joined_strings() {
  std::u16string joined = text;
  int t;
  while ((t = read_token()) == tk_string) joined += text;
  push_token(t);
  return joined;
}

void script_compiler::primary_expression(node_ref& slot, bool /*call_with_object*/) {
  nesting level(this);
  int t = read_token();
  switch (t) {
    case tk_string: {
      std::u16string s = joined_strings();
      slot = new expr::literal(this, tool::value(tool::wchars(s.data(), s.size())));
      return;
    }
    case tk_identifier:
      if (ident.size() > 1 && ident[0] == '@') {
        push_token(t);
        decorated_declaration();
        slot = new expr::noop(this);
        return;
      }
      slot = variable_node(ident);
      return;
    case tk_integer:
    case tk_float:
    case tk_length:
    case tk_angle:
    case tk_duration:
      slot = new expr::literal(this, token_value);
      return;
    case tk_symbol:
      slot = symbol_token_literal();
      return;
    case tk_null:
      slot = new expr::literal_code(this, op_NULL);
      return;
    case tk_function:
      function_literal(slot, fk_function);
      return;
    case tk_async:
      if (read_token() != tk_function)
        syntax_error(" Expecting 'function' - declaration of async function");
      function_literal(slot, fk_async);
      return;
    case tk_property:
      function_literal(slot, fk_property);
      return;
    case tk_event:
      event_literal(slot);
      return;
    case tk_or:
    case '|':
    case ':':
      push_token(t);
      function_literal(slot, fk_function);
      return;
    case '(':
      paren_list(slot);
      take_token(')');
      return;
    case '/':
    case tk_div_assign:
      regexp_literal(slot, t);
      return;
    case '[':
      array_literal(slot);
      return;
    case '{':
      object_literal(slot);
      return;
    case '\\':
      literal_value(slot);
      return;
    case '<':
      markup_literal(slot);
      return;
    case tk_include:
      include_statement();
      slot = new expr::noop(this);
      return;
    case tk_import:
      import_statement();
      slot = new expr::noop(this);
      return;
    case tk_file:
    case tk_folder: {
      std::u16string name = src && src->name() ? std::u16string(src->name()) : std::u16string();
      if (t == tk_folder) {
        size_t slash = name.rfind(u'/');
        name = slash == std::u16string::npos ? std::u16string() : name.substr(0, slash + 1);
        if (name == u"/") name.clear();
      }
      slot = new expr::literal(this, tool::value(tool::wchars(name.data(), name.size())));
      return;
    }
    case tk_line:
      slot = new expr::literal(this, tool::value(int32_t(line_no)));
      return;
    case tk_trace:
      slot = new expr::literal_code(this, op_TRACE);
      return;
    case tk_this: {
      int n = read_token();
      if (n == tk_function) {
        slot = new expr::literal_code(this, op_THIS_FUNCTION);
        return;
      }
      int supers = 0;
      for (; n == tk_super; n = read_token()) ++supers;
      push_token(n);
      local_ref r = lookup_this(supers);
      if (r.level < 0)
        syntax_error(supers ? "no 'this' at this level" : " 'this' cannot be used in this function");
      slot = new expr::evar_immutable(this, "this", r.level, r.slot);
      return;
    }
    case tk_super:
      super_call(slot);
      return;
    case tk_new:
      new_expression(slot);
      return;
    default:
      syntax_error("Expecting a primary expression");
  }
}

void script_compiler::literal_value(node_ref& slot) {
  nesting level(this);
  int t = read_token();
  switch (t) {
    case '/':
    case tk_div_assign: return regexp_literal(slot, t);
    case '[': return array_literal(slot);
    case '{': return object_literal(slot);
    case tk_identifier: slot = symbol_literal(ident); return;
    default: syntax_error("Expecting literal symbol, array, object or regexp");
  }
}

void script_compiler::array_literal(node_ref& slot) {
  tool::handle<expr::list> array = new expr::list(this, expr::lk_array);
  // A tag («[tag: ...]», «[a-b: ...]») is found by looking along the rest of the line for ":".
  bool tagged_line = false;
  if (pushed_char == no_char && pushed_token < 0) {
    size_t i = line_read;
    while (i < line_buffer.size() &&
           (line_buffer[i] == '-' || line_buffer[i] == ' ' || line_buffer[i] == '\t' ||
            is_ident_char(line_buffer[i])))
      ++i;
    tagged_line = i < line_buffer.size() && line_buffer[i] == ':';
  }
  int t = read_token(tagged_line);
  if ((t == tk_identifier || t == tk_symbol) && pushed_char == ':') {
    pushed_char = no_char;
    array->tag = symbol_literal(ident);
    t = read_token();
  } else if (t == ']') {
    slot = array.ptr();
    return;
  }
  push_token(t);
  for (;;) {
    node_ref item;
    if (element_expression(item, true)) item = new expr::rest(this, item);
    array->add(this, item);
    t = read_token();
    if (t == ',') {
      t = read_token();
      if (t == ']') break;
      push_token(t);
      continue;
    }
    expect(t, ']');
    break;
  }
  slot = array.ptr();
}

void script_compiler::object_literal(node_ref& slot) {
  tool::handle<expr::list> object = new expr::list(this, expr::lk_object);
  for (;;) {
    int t = read_token(true);
    if (t == ',' || t == ';') continue;
    if (t == '}') break;
    if (t == tk_range || t == tk_spread) {
      // Data has no variables to spread.
      if (data_mode) syntax_error("expecting property key");
      take_token(tk_identifier);
      object->add(this, new expr::rest(this, variable_node(ident)));
      continue;
    }
    push_token(t);
    node_ref entry;
    object_entry(entry);
    object->add(this, entry);
  }
  slot = object.ptr();
}

void script_compiler::object_entry(node_ref& slot) {
  int t = read_token(true);
  node_ref key;
  if (t == '(' || t == '[') {
    value_expression(key);
    take_token(t == '(' ? ')' : ']');
  } else if (t == tk_string) {
    key = new expr::literal(this, tool::value(tool::wchars(text.data(), text.size())));
  } else if (t == tk_identifier || t == tk_symbol || is_key_keyword(t)) {
    key = symbol_literal(ident);
  } else if (is_number_token(t)) {
    key = new expr::literal(this, token_value);
  } else {
    syntax_error("expecting property key");
  }
  node_ref val;
  bool shorthand = false, renamed = false;
  t = read_token();
  // In data every entry has its value: no shorthand that reads a variable, no default that
  // writes one.
  if (data_mode) {
    expect(t, ':');
    property_value(val);
    slot = new expr::pair(this, key, val);
    return;
  }
  if (t == ':') {
    property_value(val);
  } else if (is_identifier_as(t)) {
    take_token(tk_identifier);
    val = symbol_literal(ident);
    renamed = true;
  } else {
    push_token(t);
    val = new expr::literal_code(this, op_NOTHING);
    shorthand = true;
  }
  tool::handle<expr::pair> entry = new expr::pair(this, key, val);
  entry->shorthand = shorthand;
  entry->renamed = renamed;
  slot = entry.ptr();
  t = read_token();
  if (t == '=') {
    node_ref def;
    value_expression(def);
    slot = new expr::assignment(this, slot, def);
  } else {
    push_token(t);
  }
}

// One value, or several without commas between them, which make an array: «{margin: 1 2}».
void script_compiler::property_value(node_ref& slot) {
  auto one = [&](node_ref& v) {
    if (data_mode) data_primary(v);
    else assignment_expression(v, false);
  };
  one(slot);
  int t = read_token();
  push_token(t);
  if (t == ',' || t == ';' || t == '}' || t == tk_eof) return;
  tool::handle<expr::list> values = new expr::list(this, expr::lk_array);
  values->add(this, slot);
  while (t != ',' && t != ';' && t != '}' && t != tk_eof) {
    node_ref next;
    one(next);
    values->add(this, next);
    t = read_token();
    push_token(t);
  }
  slot = values.ptr();
}

void script_compiler::regexp_literal(node_ref& slot, int first) {
  std::u16string pattern;
  if (first == tk_div_assign) pattern += u'=';
  for (;;) {
    int c = next_char();
    if (c < 0) syntax_error("end of file in literal regexp");
    if (c == '/') break;
    pattern += char16_t(c);
    if (c == '\\') {
      c = next_char();
      if (c < 0) syntax_error("end of file in literal regexp");
      pattern += char16_t(c);
    }
  }
  std::string flags;
  int c;
  for (c = next_char(); c == 'g' || c == 'i' || c == 'm'; c = next_char()) flags += char(c);
  push_char(c);
  slot = new expr::literal_regexp(this, pattern, flags);
}

void script_compiler::new_expression(node_ref& slot) {
  static const char* const wanted = "Expecting name, '(' or '{'";
  if (read_token() != tk_identifier) syntax_error(wanted);
  node_ref cls = variable_node(ident);
  for (;;) {
    int t = read_token();
    if (t == '.') {
      if (read_token() != tk_identifier) syntax_error(wanted);
      cls = new expr::property(this, cls, symbol_literal(ident));
    } else if (t == '[') {
      index_or_range(cls);
    } else if (t == '(' || t == '{') {
      tool::handle<expr::call_method> ctor = new expr::call_method(this, nullptr, symbol_literal("this"));
      if (t == '{') {
        node_ref arg;
        object_literal(arg);
        ctor->add(this, arg);
      } else {
        node_ref n = ctor.ptr();
        call_arguments(n);
      }
      slot = new expr::new_object(this, cls, ctor);
      return;
    } else {
      syntax_error(wanted);
    }
  }
}

void script_compiler::super_call(node_ref& slot) {
  local_ref self = lookup_this(0);
  if (self.level < 0) syntax_error("Use of super outside of a method");
  node_ref this_var = new expr::evar_immutable(this, "this", self.level, 1);
  node_ref next_var = new expr::evar_immutable(this, "!next", self.level, 2);
  std::string name = "this";
  int t = read_token();
  if (t == '.') {
    take_token(tk_identifier);
    name = ident;
    t = read_token();
  }
  expect(t, '(');
  tool::handle<expr::call_method_super> m =
      new expr::call_method_super(this, next_var, symbol_literal(name), this_var);
  node_ref n = m.ptr();
  call_arguments(n);
  slot = n;
}

void script_compiler::data_primary(node_ref& slot) {
  nesting level(this);
  int t = read_token();
  switch (t) {
    case '(':
      value_expression(slot);
      take_token(')');
      return;
    case '+':
      return data_primary(slot);
    case '-': {
      node_ref operand;
      data_primary(operand);
      slot = new expr::unary(this, op_NEG, operand);
      return;
    }
    case '/':
    case tk_div_assign:
      return regexp_literal(slot, t);
    case '[':
      return array_literal(slot);
    case '\\':
      return literal_value(slot);
    case '{':
      return object_literal(slot);
    case tk_string: {
      std::u16string s = joined_strings();
      slot = new expr::literal(this, tool::value(tool::wchars(s.data(), s.size())));
      return;
    }
    case tk_identifier:
      slot = symbol_literal(ident);
      return;
    case tk_symbol:
      slot = symbol_token_literal();
      return;
    case tk_null:
      slot = new expr::literal_code(this, op_NULL);
      return;
    default:
      if (is_number_token(t)) {
        slot = new expr::literal(this, token_value);
        return;
      }
      syntax_error("Expecting a primary expression");
  }
}

}  // namespace vks
