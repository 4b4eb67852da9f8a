// Declarations: local variables and constants with patterns, local functions, namespace
// variables, constants and functions (plain, path-qualified and event handlers), member
// variables, classes and namespaces with their members, property bodies and decorators.
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"

namespace vks {

void script_compiler::tell_function(bool begin, const std::string& name, int kind) {
  if (callback) callback->on_function(begin, name.c_str(), kind, line_no);
}

void script_compiler::tell_class(bool begin, const std::string& name, int kind) {
  if (callback) callback->on_class(begin, name.c_str(), kind, line_no);
}

// ---- Patterns

// «(a, b)», «[a, , ...r]» or «{a, b: c, d as e, f = 1, ...g}»: each name bound by `bind`.
node_ref script_compiler::pattern(int opener, const std::function<node_ref(const std::string&)>& bind) {
  nesting level(this);
  int kind = opener == '(' ? expr::lk_values : opener == '[' ? expr::lk_array : expr::lk_object;
  int closer = opener == '(' ? ')' : opener == '[' ? ']' : '}';
  tool::handle<expr::list> list = new expr::list(this, kind);
  bool object = kind == expr::lk_object;
  for (;;) {
    int t = read_token();
    if (t == closer) break;
    if (t == ',') {
      if (!object) list->add(this, new expr::noop(this));
      continue;
    }
    node_ref item;
    bool rest = false;
    if (t == tk_spread || t == tk_range) {
      rest = true;
      t = read_token();
    }
    if (!object && !rest && (t == '(' || t == '[' || t == '{')) {
      item = pattern(t, bind);
    } else if (t == tk_identifier) {
      std::string name = ident;
      int n = read_token();
      if (!rest && (n == tk_spread || n == tk_range)) {
        rest = true;
        n = read_token();
      }
      if (object && !rest && (n == ':' || is_identifier_as(n))) {
        take_token(tk_identifier);
        tool::handle<expr::pair> p = new expr::pair(this, symbol_literal(name), symbol_literal(ident));
        p->renamed = n != ':';
        p->bound = bind(ident);
        item = p.ptr();
        n = read_token();
      } else if (object && !rest) {
        tool::handle<expr::pair> p =
            new expr::pair(this, symbol_literal(name), new expr::literal_code(this, op_NOTHING));
        p->shorthand = true;
        p->bound = bind(name);
        item = p.ptr();
      } else {
        item = bind(name);
      }
      if (n == '=' && !rest) {
        node_ref def;
        value_expression(def);
        item = new expr::assignment(this, item, def);
        n = read_token();
      }
      push_token(n);
    } else {
      syntax_error("invalid destructuring assignment sequence");
    }
    if (rest) item = new expr::rest(this, item);
    list->add(this, item);
    t = read_token();
    if (rest && t != closer) syntax_error("invalid destructuring assignment sequence");
    if (t == closer) break;
    expect(t, ',');
  }
  return list.ptr();
}

// ---- Local declarations

void script_compiler::local_var_declaration(bool is_const) {
  scope* s = block_scope();
  // A constant's own initialization stores into it; later code sees it read-only.
  auto bind = [&](const std::string& name) -> node_ref {
    declare_name(s, name, is_const);
    local_ref r = lookup_local(name);
    return new expr::evar(this, name, r.level, r.slot);
  };
  declarators(is_const, bind, false);
}

// Declarators separated by ",": names or patterns, each with an optional "= value" (required of a
// constant). At namespace level a plain name without a value is stored undefined and a closing
// ";" is taken.
void script_compiler::declarators(bool is_const, const std::function<node_ref(const std::string&)>& bind,
                                  bool namespace_level) {
  for (;;) {
    int t = read_token();
    node_ref target;
    bool named = t == tk_identifier;
    if (named) target = bind(ident);
    else if (t == '(' || t == '[' || t == '{') target = pattern(t, bind);
    else expect_either(t, tk_identifier, '(');
    t = read_token();
    if (t == '=') {
      node_ref v;
      value_expression(v);
      target->emit_assign(this, v.ptr());
      t = read_token();
    } else if (is_const) {
      syntax_error("Expecting '=' and constant intialization");
    } else if (named && namespace_level) {
      emit(op_UNDEFINED);
      target->emit_store(this);
    }
    if (t != ',') {
      if (!namespace_level || t != ';') push_token(t);
      return;
    }
  }
}

void script_compiler::local_function_declaration(int kind) {
  take_token(tk_identifier);
  std::string name = ident;
  scope* s = block_scope();
  declare_name(s, name, true);
  tell_function(true, name, kind);
  std::string saved = class_path;
  class_path = qualified_name(name);
  compile_function_body(class_path, kind, nullptr, false, 0);
  class_path = saved;
  tell_function(false, name, kind);
  local_ref r = lookup_local(name);
  emit(op_ESET);
  emit_byte(uint32_t(r.level));
  emit_byte(uint32_t(r.slot));
}

// ---- Namespace-level declarations

void script_compiler::export_binding(node_ref, const std::string& name) {
  if (!exporting || !export_list) return;
  tool::handle<expr::pair> p =
      new expr::pair(this, symbol_literal(name), new expr::literal_code(this, op_NOTHING));
  p->shorthand = true;
  p->bound = new expr::gvar(this, name, expr::gv_plain);
  auto* list = static_cast<expr::list*>(export_list.ptr());
  list->add(this, p.ptr());
  if (export_default) {
    // The default export goes first: EXPORT_ITEM 0 finds it.
    node_ref last = list->items.back();
    list->items.pop_back();
    list->items.insert(list->items.begin(), last);
  }
}

void script_compiler::namespace_var_declaration(bool is_const) {
  auto bind = [&](const std::string& name) -> node_ref {
    node_ref n = new expr::gvar(this, name, is_const ? expr::gv_constant : expr::gv_namespace);
    export_binding(n, name);
    return n;
  };
  declarators(is_const, bind, true);
}

void script_compiler::member_var_declaration() {
  for (;;) {
    take_token(tk_identifier);
    node_ref target = new expr::gvar(this, ident, expr::gv_member);
    int t = read_token();
    if (t == '=') {
      node_ref v;
      value_expression(v);
      v->value(this);
      t = read_token();
    } else {
      emit(op_NOTHING);
    }
    target->emit_store(this);
    if (t != ',') {
      if (t != ';') push_token(t);
      return;
    }
  }
}

void script_compiler::function_declaration(int kind, bool bind, bool no_this) {
  if (kind == fk_event) {
    std::string name, ns;
    std::u16string selector;
    bool has_selector = false;
    event_spec(name, ns, selector, has_selector);
    emit_literal(add_literal(symbol_for("event")));
    emit(op_PUSHV);
    emit_literal(add_literal(symbol_for(name)));
    emit(op_PUSHV);
    if (ns.empty()) emit(op_UNDEFINED);
    else emit_literal(add_literal(symbol_for(ns)));
    emit(op_PUSHV);
    if (has_selector) emit_string(selector);
    else emit(op_UNDEFINED);
    emit(op_PUSHV);
    emit(op_TUPLE);
    emit_u16(3);
    emit(op_PUSHV);
    tool::string sel(tool::wchars(selector.data(), selector.size()));
    std::string handler = name + "." + ns + "|" + sel.c_str();
    tell_function(true, handler, kind);
    compile_function_body(qualified_name(handler), fk_event, nullptr, false, 0);
    tell_function(false, handler, kind);
    if (bind) {
      emit(op_PUSHV);
      emit(op_NS);
      emit(op_EVENT_FUNCTION);
    }
    return;
  }
  int t = read_token();
  if (t != tk_identifier && t != tk_this) expect_either(t, tk_identifier, tk_this);
  std::string name = t == tk_this ? "this" : ident;
  if (name == "undefined") kind = fk_undefined_property;
  int n = read_token();
  push_token(n);
  if (n == '.' || n == tk_symbol) return path_function_declaration(name, kind);
  tell_function(true, name, kind);
  std::string saved = class_path;
  class_path = qualified_name(name);
  compile_function_body(class_path, kind, nullptr, no_this, 0);
  class_path = saved;
  tell_function(false, name, kind);
  if (bind) {
    node_ref target = new expr::gvar(this, name, expr::gv_constant);
    target->emit_store(this);
    export_binding(target, name);
  }
}

// «function a.b#c.name(...)»: the function becomes a member of an existing object.
void script_compiler::path_function_declaration(const std::string& first, int kind) {
  int header_line = line_no;
  emit_variable(first);
  emit(op_PUSH);
  std::string path = first, member;
  bool last_symbol = false;
  for (;;) {
    int t = read_token();
    if (t == '.') continue;
    if (t == tk_symbol) {
      emit_literal(add_literal(symbol_for(ident)));
      emit(op_VREF);
      emit(op_PUSHV);
      path += "#" + ident;
      last_symbol = true;
      continue;
    }
    if (t == '(' || t == ':' || t == '{' || t == '|') {
      if (last_symbol) syntax_error("Expecting property name");
      syntax_error("Expecting symbol or property name");
    }
    node_ref name;
    push_token(t);
    if (t != tk_identifier) {
      name = property_selector();  // keywords are member names too
    } else {
      read_token();
      name = symbol_literal(ident);
    }
    std::string text = name->symbol_name(this);
    int n = read_token();
    push_token(n);
    if (n == '(' || n == ':' || n == '{' || n == '|') {
      member = text;
      path += "." + text;
      break;
    }
    emit_literal(add_literal(symbol_for(text)));
    emit(op_GETP);
    emit(op_PUSHV);
    path += "." + text;
    last_symbol = false;
  }
  emit_literal(add_literal(symbol_for(member)));
  emit(op_PUSH);
  tell_function(true, member, kind);
  compile_function_body(qualified_name(path), kind, nullptr, false, 0);
  tell_function(false, member, kind);
  // The store belongs to the header's line.
  int here = line_no;
  line_no = header_line;
  line_changed = true;
  emit(op_SETPM);
  line_no = here;
  line_changed = true;
}

// ---- Classes and namespaces

void script_compiler::class_declaration(int token, bool statement_level) {
  nesting level(this);
  take_token(tk_identifier);
  std::string name = ident;
  bool is_class = token == tk_class;
  int t = read_token();
  if (t == '.') {
    // «namespace A.B»: A is a variable, the rest is declared inside it.
    emit_variable(name);
    emit(op_PUSH_NS);
    std::string saved = class_path;
    class_path = qualified_name(name);
    class_declaration(token, statement_level);
    class_path = saved;
    emit(op_POP_NS);
    return;
  }
  if (t == ':' || (t == tk_identifier && ident == "extends")) {
    dotted_path();
  } else {
    push_token(t);
    if (is_class) emit_variable("Object");
    else emit(op_NS);
  }
  emit(op_PUSH);
  emit_literal(add_literal(symbol_for(name)));
  emit(op_NEWCLASS);
  emit_byte(is_class ? 1 : 0);
  emit(op_PUSH);
  take_token('{');
  emit(op_PUSH_NS);
  std::string saved_path = class_path;
  class_path = qualified_name(name);
  int saved_depth = function_depth;
  bool saved_exporting = exporting, saved_default = export_default;
  function_depth = 0;
  exporting = export_default = false;
  tell_class(true, name, token);
  class_body();
  emit(op_POP_NS);
  emit(op_DROP);
  class_path = saved_path;
  function_depth = saved_depth;
  exporting = saved_exporting;
  export_default = saved_default;
  if (statement_level) {
    node_ref target = new expr::gvar(this, name, expr::gv_constant);
    target->emit_store(this);
    export_binding(target, name);
  }
  tell_class(false, name, token);
}

void script_compiler::class_body() {
  for (;;) {
    int t = read_token();
    if (t == '}') return;
    if (t == tk_eof) expect(t, '}');
    if (t == ';') continue;
    class_member(t);
  }
}

namespace {

bool is_decorator_name(int t, const std::string& ident) {
  return t == tk_identifier && ident.size() > 1 && ident[0] == '@';
}

}  // namespace

void script_compiler::class_member(int t) {
  if (is_decorator_name(t, ident)) {
    push_token(t);
    return decorated_declaration();
  }
  bool no_this = false;
  if (t == tk_static) {
    t = read_token();
    if (t != tk_function && t != tk_identifier) expect_either(t, tk_function, tk_identifier);
    no_this = true;
  }
  switch (t) {
    case tk_identifier: {
      if (!no_this && (is_identifier_get(t) || is_identifier_set(t))) {
        bool getter = ident == "get";
        int n = read_token();
        if (n == tk_identifier) return accessor_declaration(getter);
        push_token(n);
        ident = getter ? "get" : "set";
      }
      std::string name = ident == "constructor" ? "this" : ident;
      int kind = name == "undefined" ? fk_undefined_property : fk_function;
      tell_function(true, name, kind);
      std::string saved = class_path;
      class_path = qualified_name(name);
      compile_function_body(class_path, kind, nullptr, no_this, 0);
      class_path = saved;
      tell_function(false, name, kind);
      node_ref target = new expr::gvar(this, name, expr::gv_constant);
      target->emit_store(this);
      return;
    }
    case tk_function: {
      int n = read_token();
      if (n == '*') return function_declaration(fk_generator, true, no_this);
      push_token(n);
      return function_declaration(fk_function, true, no_this);
    }
    case tk_var:
    case tk_let:
      return namespace_var_declaration(false);
    case tk_const:
      return namespace_var_declaration(true);
    case tk_property:
      return function_declaration(fk_property, true, false);
    case tk_include:
      return include_statement();
    case tk_class:
    case tk_namespace:
      return class_declaration(t, true);
    case tk_this:
      if (read_token() != tk_var) syntax_error(" Expecting 'var' - declaration of member variables");
      return member_var_declaration();
    case tk_event:
      return function_declaration(fk_event, true, false);
    case tk_async:
      if (read_token() != tk_function)
        syntax_error("Expecting 'function' - declaration of async function");
      return function_declaration(fk_async, true, false);
    case tk_import:
      return import_statement();
    default:
      syntax_error(" Expecting 'const', 'var', 'function' or 'property'");
  }
}

void script_compiler::accessor_declaration(bool getter) {
  std::string name = ident;
  tell_function(true, name, fk_function);
  std::string saved = class_path;
  class_path = qualified_name(name);
  compile_function_body(class_path, fk_function, nullptr, false, 0);
  class_path = saved;
  tell_function(false, name, fk_function);
  emit(getter ? op_DEFINE_GETTER : op_DEFINE_SETTER);
  emit_u16(add_literal(symbol_for(name)));
}

// ---- Property bodies

// «get statement» runs when the property is read (its parameter is nothing), «set statement»
// when a value is given.
void script_compiler::property_body(const std::string& param) {
  nesting level(this);
  lazy_block b;
  lazy_block* saved = current_block;
  current_block = &b;
  bool any = false;
  for (;;) {
    int t = read_token();
    if (t == '}') break;
    if (t == tk_eof) {
      push_token(t);
      break;
    }
    if (t == ';') continue;
    if (is_identifier_get(t) || is_identifier_set(t)) {
      bool getter = ident == "get";
      local_variable_node(param)->value(this);
      emit(getter ? op_BRDEF : op_BRUNDEF);
      size_t over = emit_u16(0);
      statement();
      int n = read_token();
      if (n != ';') push_token(n);
      patch_u16(over, uint32_t(code_size()));
      any = true;
      continue;
    }
    if (block_member(t)) any = true;
  }
  if (!any) emit(op_UNDEFINED);
  close_lazy_block(b);
  current_block = saved;
}

// ---- Decorators

// «@name.member args... item»: the decorator is called with the item first and its own
// arguments after it; a named function or class is bound to what the decorator returned.
void script_compiler::decorated_declaration() {
  nesting level(this);
  take_token(tk_identifier);
  node_ref d = variable_node(ident);
  for (int t = read_token();; t = read_token()) {
    if (t != '.') {
      push_token(t);
      break;
    }
    d = new expr::property(this, d, property_selector());
  }
  d->value(this);
  emit(op_PUSH);
  emit(op_PUSHSCOPE);
  int args = 0, item_kind = 0;
  std::string item_name;
  for (;;) {
    int t = read_token();
    if (t == ',') continue;
    if (t == ';') {
      emit(op_NULL);
      emit(op_PUSH);
      break;
    }
    if (t == tk_eof) syntax_error("Expecting function or lambda declaration");
    decorator_argument(t, item_kind, item_name);
    emit(op_PUSH);
    if (item_kind) break;
    if (++args > 250) syntax_error("too many arguments (at most 253)");
  }
  emit(op_ROTATE);
  emit_byte(uint32_t(args + 1));
  emit(op_CALL);
  emit_byte(uint32_t(args + 3));
  if (item_kind && !item_name.empty()) {
    node_ref target = new expr::gvar(this, item_name, expr::gv_constant);
    target->emit_store(this);
    export_binding(target, item_name);
  }
}

// One argument's value in Acc; item_kind becomes non-zero when it was the decorated item.
void script_compiler::decorator_argument(int t, int& item_kind, std::string& item_name) {
  node_ref v;
  switch (t) {
    case '(':
      value_expression(v);
      take_token(')');
      break;
    case '/':
    case tk_div_assign:
      regexp_literal(v, t);
      break;
    case ':':
    case '|':
    case tk_or:
      push_token(t);
      function_literal(v, fk_function);
      break;
    case '[':
      array_literal(v);
      break;
    case '{':
      object_literal(v);
      break;
    case tk_string: {
      std::u16string s = joined_strings();
      v = new expr::literal(this, tool::value(tool::wchars(s.data(), s.size())));
      break;
    }
    case tk_identifier:
      if (is_decorator_name(t, ident)) {
        // A decorator of the item: its result is the item.
        push_token(t);
        bool saved = exporting;
        exporting = false;
        size_t before = code_size();
        (void)before;
        decorated_declaration();
        exporting = saved;
        item_kind = 3;
        return;
      }
      push_token(t);
      postfix_expression(v);
      break;
    case tk_integer:
    case tk_float:
    case tk_length:
    case tk_angle:
    case tk_duration:
      v = new expr::literal(this, token_value);
      break;
    case tk_symbol:
      v = symbol_literal(ident);
      break;
    case tk_null:
      v = new expr::literal_code(this, op_NULL);
      break;
    case tk_async:
    case tk_function: {
      int kind = fk_function;
      if (t == tk_async) {
        if (read_token() != tk_function)
          syntax_error("Expecting 'function' - declaration of async function");
        kind = fk_async;
      }
      int n = read_token();
      if (n == '*' && kind == fk_function) {
        kind = fk_generator;
        n = read_token();
      }
      if (n == tk_identifier) {
        item_name = ident;
        tell_function(true, item_name, kind);
        std::string saved = class_path;
        class_path = qualified_name(item_name);
        compile_function_body(class_path, kind, nullptr, false, 0);
        class_path = saved;
        tell_function(false, item_name, kind);
      } else {
        push_token(n);
        function_literal(v, kind);
        v->value(this);
      }
      item_kind = 1;
      return;
    }
    case tk_class:
    case tk_namespace: {
      int n = read_token();
      if (n != tk_identifier) syntax_error("Expecting a class name");
      item_name = ident;
      push_token(n);
      class_declaration(t, false);
      item_kind = 2;
      return;
    }
    default:
      syntax_error("Expecting a primary expression");
  }
  v->value(this);
}

}  // namespace vks
