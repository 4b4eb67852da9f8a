// The module body of a source: the directive prologue, namespace-level members, include, import
// and export, and the export object a module with exports returns.
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"

namespace vks {

void script_compiler::module_body() {
  bool saved_disabled = stringizers_disabled;
  bool saved_exporting = exporting, saved_default = export_default;
  node_ref saved_list = export_list;
  stringizers_disabled = false;
  exporting = export_default = false;
  export_list = new expr::list(this, expr::lk_object);
  // The prologue: strings before the first other member; one of them may be the directive.
  for (;;) {
    int t = read_token();
    if (t == tk_string && text == u"disable $tringizers") {
      stringizers_disabled = true;
      continue;
    }
    push_token(t);
    break;
  }
  for (;;) {
    int t = read_token();
    if (t == tk_eof) break;
    bool is_export = t == tk_export;
    module_member(t);
    if (!is_export) exporting = export_default = false;
  }
  auto* list = static_cast<expr::list*>(export_list.ptr());
  if (!list->items.empty()) {
    list->value(this);
    emit(op_RETURN);
  }
  stringizers_disabled = saved_disabled;
  exporting = saved_exporting;
  export_default = saved_default;
  export_list = saved_list;
}

bool script_compiler::module_member(int t) {
  switch (t) {
    case ';':
      return false;
    case tk_identifier:
      if (ident.size() > 1 && ident[0] == '@') {
        push_token(t);
        decorated_declaration();
        return false;
      }
      break;
    case tk_function: {
      int n = read_token();
      if (n == '*') {
        function_declaration(fk_generator, true, false);
      } else {
        push_token(n);
        function_declaration(fk_function, true, false);
      }
      return false;
    }
    case tk_property:
      function_declaration(fk_property, true, false);
      return false;
    case tk_event:
      function_declaration(fk_event, true, false);
      return false;
    case tk_async:
      if (read_token() != tk_function)
        syntax_error("Expecting 'function' - declaration of async function");
      function_declaration(fk_async, true, false);
      return false;
    case tk_var:
    case tk_let:
      namespace_var_declaration(false);
      return false;
    case tk_const:
      namespace_var_declaration(true);
      return false;
    case tk_include:
      include_statement();
      return false;
    case tk_class:
    case tk_namespace:
      class_declaration(t, true);
      return false;
    case tk_import:
      import_statement();
      return false;
    case tk_export:
      export_statement();
      return false;
    default:
      break;
  }
  push_token(t);
  statement();
  return true;
}

void script_compiler::include_statement() {
  int t = read_token();
  bool library = t == tk_identifier && ident == "library";
  if (!library) push_token(t);
  node_ref e;
  assignment_expression(e, true);
  e->value(this);
  emit(library ? op_INCLUDE_LIBRARY : op_INCLUDE);
}

void script_compiler::import_statement() {
  int t = read_token();
  node_ref names;
  std::string single;
  bool whole = false;
  auto bind = [&](const std::string& name) -> node_ref {
    return new expr::gvar(this, name, expr::gv_constant);
  };
  if (t == '{') {
    names = pattern('{', bind);
    t = read_token();
  } else if (t == '*') {
    t = read_token();
    if (!is_identifier_as(t)) syntax_error("expecting 'as'");
    take_token(tk_identifier);
    single = ident;
    whole = true;
    t = read_token();
  } else if (t == tk_identifier && ident != "from") {
    single = ident;
    t = read_token();
  }
  if (!(t == tk_identifier && ident == "from")) syntax_error("expecting 'from'");
  take_token(tk_string);
  emit_string(text);
  emit(op_IMPORT);
  if (names) {
    // Each name receives the property of its key.
    auto* list = static_cast<expr::list*>(names.ptr());
    emit(op_PUSHV);
    for (auto& item : list->items) {
      expr::node* n = item.ptr();
      if (n->is_rest() || n->is_assignment()) syntax_error_at(n, "invalid destructuring assignment sequence");
      auto* p = static_cast<expr::pair*>(n);
      emit(op_GET_FIELD);
      emit_u16(add_literal(symbol_for(p->key->symbol_name(this))));
      p->bound->emit_store(this);
    }
    emit(op_DROP);
  } else if (!single.empty()) {
    if (!whole) {
      emit(op_EXPORT_ITEM);
      emit_u16(0);
    }
    bind(single)->emit_store(this);
  }
}

void script_compiler::export_statement() {
  exporting = true;
  export_default = false;
  int t = read_token();
  if (t == tk_default) {
    export_default = true;
    t = read_token();
  }
  if (t != '{') {
    push_token(t);
    return;
  }
  node_ref entries;
  object_literal(entries);
  auto* from = static_cast<expr::list*>(entries.ptr());
  auto* to = static_cast<expr::list*>(export_list.ptr());
  for (auto& item : from->items) {
    if (!dynamic_cast<expr::pair*>(item.ptr())) syntax_error_at(item.ptr(), "Expecting name");
    if (export_default) to->items.insert(to->items.begin(), item);
    else to->add(this, item);
  }
}

}  // namespace vks
