// Statements compiled as they are read: blocks, if, the loops with labels, break and continue,
// switch, try/catch/finally, throw, return, with, delete, output statements of templates, and
// the debug and assert statements. Every exit out of a loop, switch, try, finally block, for-in
// loop or with statement runs the exit code of each one it leaves, innermost first.
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"

namespace vks {

namespace {

bool is_loop(int kind) {
  return kind == script_compiler::ck_loop || kind == script_compiler::ck_for_in;
}

}  // namespace

// ---- Records and scopes

script_compiler::control& script_compiler::push_control(int kind, const std::string& label) {
  if (kind == ck_loop || kind == ck_for_in || kind == ck_switch) {
    int breaks = 0, continues = 0;
    for (const control& c : controls) {
      if (is_loop(c.kind) || c.kind == ck_switch) ++breaks;
      if (is_loop(c.kind)) ++continues;
    }
    if (breaks >= max_break_records || (is_loop(kind) && continues >= max_continue_records))
      syntax_error("Too many nested loops");
  }
  control c;
  c.kind = kind;
  c.blocks = block_scopes;
  c.label = label;
  controls.push_back(std::move(c));
  return controls.back();
}

void script_compiler::pop_control() { controls.pop_back(); }

script_compiler::scope* script_compiler::block_scope() {
  if (!current_block) syntax_error("internal error");
  if (!current_block->open) {
    current_block->frame = open_block_scope();
    current_block->open = true;
  }
  return current_block->frame.s;
}

void script_compiler::close_lazy_block(lazy_block& b) {
  if (!b.open) return;
  close_block_scope(b.frame);
  b.open = false;
}

void script_compiler::unframe_to(int& open, int count) {
  for (; open > count; --open) emit(op_UNFRAME);
}

// Leaving every control above `target` (−1: all of the function) innermost first: a try pops
// its handler and calls its finally block; a for-in loop and a finally block drop their two
// stack values and a with statement restores the namespace, unless the function returns anyway.
void script_compiler::exit_through(size_t target, bool for_return) {
  int open = block_scopes;
  for (size_t i = controls.size(); i-- > 0 && (target == size_t(-1) || i > target);) {
    control& c = controls[i];
    switch (c.kind) {
      case ck_try:
        if (c.handler) emit(op_EH_POP);
        unframe_to(open, c.blocks);
        emit(op_BC_S_CALL);
        c.finally_chain = uint32_t(emit_u16(c.finally_chain));
        break;
      case ck_for_in:
      case ck_finally:
        if (for_return) break;
        unframe_to(open, c.blocks);
        emit(op_DROP);
        emit(op_DROP);
        break;
      case ck_with:
        unframe_to(open, c.blocks);
        emit(op_POP_NS);
        break;
      default:
        break;
    }
  }
  int to = target == size_t(-1) ? 0 : controls[target].blocks;
  unframe_to(open, to);
}

// ---- Statements

void script_compiler::statement() {
  nesting level(this);
  int t = read_token();
  switch (t) {
    case ';':
      return;
    case tk_eof:
      push_token(t);
      return;
    case '{':
      return block();
    case tk_if:
      return if_statement();
    case tk_while:
      return while_statement();
    case tk_do:
      return do_statement();
    case tk_for:
      return for_statement();
    case tk_break:
      return break_statement(false);
    case tk_continue:
      return break_statement(true);
    case tk_switch:
      return switch_statement();
    case tk_try:
      return try_statement();
    case tk_throw:
      comma_expression(true);
      emit(op_THROW);
      return;
    case tk_return:
      return return_statement();
    case tk_with:
      return with_statement();
    case tk_delete: {
      node_ref e;
      fallback_expression(e);
      e->emit_delete(this);
      return;
    }
    case tk_case:
      syntax_error("'case' outside of switch");
    case tk_default:
      syntax_error("'default' outside of switch");
    case tk_debug:
      return debug_statement();
    case tk_assert:
      return assert_statement();
    case '=': {
      node_ref e;
      value_expression(e);
      e->value(this);
      emit(op_OUTPUT);
      return;
    }
    case tk_text_block:
      emit_string(text);
      emit(op_OUTPUT);
      return;
    default:
      push_token(t);
      expression_statement();
  }
}

void script_compiler::block(const char* name) {
  nesting level(this);
  lazy_block b;
  lazy_block* saved = current_block;
  current_block = &b;
  if (name) {
    scope* s = block_scope();
    declare_name(s, name, true);
    emit(op_ESET);
    emit_byte(0);
    emit_byte(uint32_t(s->names.size()));
  }
  bool any = false;
  for (;;) {
    int t = read_token();
    if (t == '}') break;
    if (t == tk_eof) {
      push_token(t);
      break;
    }
    if (t == ';') continue;
    if (block_member(t)) any = true;
  }
  if (!any) emit(op_UNDEFINED);
  close_lazy_block(b);
  current_block = saved;
}

bool script_compiler::block_member(int t) {
  switch (t) {
    case tk_function: {
      int n = read_token();
      if (n == '*') {
        local_function_declaration(fk_generator);
      } else {
        push_token(n);
        local_function_declaration(fk_function);
      }
      return false;
    }
    case tk_async:
      if (read_token() != tk_function)
        syntax_error("Expecting 'function' - declaration of async function");
      local_function_declaration(fk_async);
      return false;
    case tk_var:
    case tk_let:
      local_var_declaration(false);
      return false;
    case tk_const:
      local_var_declaration(true);
      return false;
    case tk_property:
      syntax_error("misplaced 'property' declaration, no principal");
    case tk_event:
      syntax_error("misplaced 'event' declaration, no principal");
    default:
      push_token(t);
      statement();
      return true;
  }
}

int script_compiler::paren_condition(bool declaration_allowed) {
  take_token('(');
  int t = read_token();
  int at;
  if (declaration_allowed && (t == tk_var || t == tk_let)) {
    block_scope();
    at = int(code_size());
    local_var_declaration(false);
  } else {
    push_token(t);
    at = int(code_size());
    node_ref e;
    assignment_expression(e, true);
    emit_node(e);
  }
  take_token(')');
  return at;
}

namespace {

void optional_semicolon(script_compiler* c) {
  int t = c->read_token();
  if (t != ';') c->push_token(t);
}

}  // namespace

void script_compiler::if_statement() {
  lazy_block decl;
  lazy_block* saved = current_block;
  current_block = &decl;
  paren_condition(true);
  current_block = saved;
  emit(op_BRF);
  size_t to_else = emit_u16(0);
  statement();
  optional_semicolon(this);
  int t = read_token();
  if (t == tk_else) {
    emit(op_BR);
    size_t to_end = emit_u16(0);
    patch_u16(to_else, uint32_t(code_size()));
    statement();
    optional_semicolon(this);
    patch_u16(to_end, uint32_t(code_size()));
  } else {
    push_token(t);
    patch_u16(to_else, uint32_t(code_size()));
  }
  close_lazy_block(decl);
}

std::string script_compiler::loop_label() {
  int t = read_token();
  if (t != ':') {
    push_token(t);
    return {};
  }
  if (read_token() != tk_identifier) syntax_error("Expecting name of the loop");
  return ident;
}

void script_compiler::while_statement() {
  std::string label = loop_label();
  lazy_block decl;
  lazy_block* saved = current_block;
  current_block = &decl;
  int cond = paren_condition(true);
  current_block = saved;
  emit(op_BRF);
  size_t exit = emit_u16(0);
  size_t index = controls.size();
  control& c = push_control(ck_loop, label);
  c.continue_at = cond;
  c.break_chain = uint32_t(exit);
  statement();
  uint32_t chain = controls[index].break_chain;
  pop_control();
  emit(op_BR);
  emit_u16(uint32_t(cond));
  backpatch(chain, uint32_t(code_size()));
  close_lazy_block(decl);
}

void script_compiler::do_statement() {
  std::string label = loop_label();
  emit(op_BR);
  size_t to_body = emit_u16(0);
  int cont = int(code_size());
  emit(op_BR);
  size_t to_test = emit_u16(0);
  size_t body = code_size();
  patch_u16(to_body, uint32_t(body));
  size_t index = controls.size();
  push_control(ck_loop, label).continue_at = cont;
  statement();
  uint32_t chain = controls[index].break_chain;
  pop_control();
  patch_u16(to_test, uint32_t(code_size()));
  optional_semicolon(this);
  take_token(tk_while);
  paren_condition(false);
  take_token(';');
  emit(op_BRT);
  emit_u16(uint32_t(body));
  backpatch(chain, uint32_t(code_size()));
}

void script_compiler::for_statement() {
  std::string label = loop_label();
  take_token('(');
  lazy_block decl;
  lazy_block* saved = current_block;
  current_block = &decl;
  int t = read_token();
  if (t == tk_var || t == tk_let) {
    // The loop variable of a for-in loop, or the first declarator of the initializer.
    scope* s = block_scope();
    int n = read_token();
    node_ref target;
    int count = 1;
    if (n == '(') {
      tool::handle<expr::list> names = new expr::list(this, expr::lk_values);
      for (int k = read_token(); k != ')'; k = read_token()) {
        if (k == ',') continue;
        if (k != tk_identifier) expect_either(k, tk_identifier, ')');
        declare_name(s, ident, false);
        names->add(this, local_variable_node(ident));
      }
      count = int(names->items.size());
      target = names.ptr();
    } else if (n == tk_identifier) {
      declare_name(s, ident, false);
      target = local_variable_node(ident);
    } else {
      push_token(n);
    }
    int k = read_token();
    if (target && (k == tk_in || (k == tk_identifier && ident == "of"))) {
      current_block = saved;
      for_in_loop(target, count, label);
      close_lazy_block(decl);
      return;
    }
    push_token(k);
    if (target) {
      // A first declarator already declared: its value, then any further declarators.
      k = read_token();
      if (k == '=') {
        node_ref v;
        value_expression(v);
        target->emit_assign(this, v.ptr());
        k = read_token();
      }
      if (k == ',') local_var_declaration(false);
      else push_token(k);
    } else {
      local_var_declaration(false);
    }
    take_token(';');
  } else if (t != ';') {
    push_token(t);
    node_ref init;
    sequence_list(init);
    int k = read_token();
    if (k == tk_in || (k == tk_identifier && ident == "of")) {
      require_lvalue(init);
      int count = init->is_list() ? init->item_count() : 1;
      current_block = saved;
      for_in_loop(init, count, label);
      close_lazy_block(decl);
      return;
    }
    push_token(k);
    emit_node(init);
    take_token(';');
  }
  current_block = saved;
  int cond = int(code_size());
  t = read_token();
  if (t == ';') {
    emit(op_T);
  } else {
    push_token(t);
    node_ref c;
    assignment_expression(c, true);
    emit_node(c);
    take_token(';');
  }
  emit(op_BRT);
  size_t to_body = emit_u16(0);
  emit(op_BR);
  size_t exit = emit_u16(0);
  int step = int(code_size());
  t = read_token();
  if (t != ')') {
    push_token(t);
    comma_expression(true);
    take_token(')');
  }
  emit(op_BR);
  emit_u16(uint32_t(cond));
  patch_u16(to_body, uint32_t(code_size()));
  size_t index = controls.size();
  control& c = push_control(ck_loop, label);
  c.continue_at = step;
  c.break_chain = uint32_t(exit);
  statement();
  uint32_t chain = controls[index].break_chain;
  pop_control();
  emit(op_BR);
  emit_u16(uint32_t(step));
  backpatch(chain, uint32_t(code_size()));
  close_lazy_block(decl);
}

// The collection and the iteration state stay on the stack for the loop's duration.
void script_compiler::for_in_loop(node_ref target, int count, const std::string& label) {
  if (count < 1 || count > 255) syntax_error("too many loop variables (at most 255)");
  node_ref collection;
  assignment_expression(collection, true);
  collection->value(this);
  emit(op_PUSHV);
  take_token(')');
  emit(op_NOTHING);
  emit(op_PUSHV);
  auto next = [&] {
    emit(op_NEXT);
    emit_u16(uint32_t(count));
    target->emit_store(this);
  };
  next();
  emit(op_BRDEF);
  uint32_t to_body = uint32_t(emit_u16(0));
  emit(op_BR);
  size_t to_otherwise = emit_u16(0);
  int cont = int(code_size());
  next();
  emit(op_BRDEF);
  to_body = uint32_t(emit_u16(to_body));
  emit(op_BR);
  size_t exit = emit_u16(0);
  backpatch(to_body, uint32_t(code_size()));
  size_t index = controls.size();
  control& c = push_control(ck_for_in, label);
  c.continue_at = cont;
  c.break_chain = uint32_t(exit);
  statement();
  optional_semicolon(this);
  uint32_t chain = controls[index].break_chain;
  pop_control();
  emit(op_BR);
  emit_u16(uint32_t(cont));
  patch_u16(to_otherwise, uint32_t(code_size()));
  int t = read_token();
  if (t == tk_otherwise) {
    statement();
    optional_semicolon(this);
  } else {
    push_token(t);
  }
  backpatch(chain, uint32_t(code_size()));
  emit(op_DROP);
  emit(op_DROP);
}

void script_compiler::break_statement(bool is_continue) {
  auto candidate = [&](const control& c) {
    return is_continue ? is_loop(c.kind) : is_loop(c.kind) || c.kind == ck_switch;
  };
  size_t target = size_t(-1);
  for (size_t i = controls.size(); i-- > 0;)
    if (candidate(controls[i])) {
      target = i;
      break;
    }
  if (target == size_t(-1))
    syntax_error(is_continue ? "Continue outside of loop" : "Break outside of loop or switch");
  int t = read_token();
  if (t == tk_identifier) {
    target = size_t(-1);
    for (size_t i = controls.size(); i-- > 0;)
      if (candidate(controls[i]) && controls[i].label == ident) {
        target = i;
        break;
      }
    if (target == size_t(-1)) syntax_error("Loop with such name is not found");
  } else {
    push_token(t);
  }
  if (is_continue) {
    for (size_t i = target + 1; i < controls.size(); ++i)
      if (controls[i].kind == ck_try) syntax_error("continue exit from try block is not supported");
  }
  exit_through(target, false);
  control& c = controls[target];
  emit(op_BR);
  if (is_continue) emit_u16(uint32_t(c.continue_at));
  else c.break_chain = uint32_t(emit_u16(c.break_chain));
}

void script_compiler::switch_statement() {
  take_token('(');
  node_ref subject;
  assignment_expression(subject, true);
  subject->value(this);
  take_token(')');
  lazy_block sw;
  lazy_block* saved = current_block;
  current_block = &sw;
  scope* s = block_scope();
  declare_name(s, ".", true);
  emit(op_ESET);
  emit_byte(0);
  emit_byte(uint32_t(s->names.size()));
  current_block = saved;
  take_token('{');
  size_t index = controls.size();
  push_control(ck_switch);
  bool pending = false, labelled = false;
  size_t pending_at = 0;
  int default_at = -1;
  for (;;) {
    int t = read_token();
    if (t == '}' || t == tk_eof) break;
    bool negated = false;
    if (t == '!') {
      t = read_token();
      if (t != tk_instanceof && t != tk_in && t != tk_like) syntax_error("Unexpecteted token in switch");
      negated = true;
    }
    if (t == tk_case || t == tk_instanceof || t == tk_in || t == tk_like) {
      size_t over = 0;
      bool jumps = pending;
      if (pending) {
        // The previous body falls through over this test.
        emit(op_BR);
        over = emit_u16(0);
        patch_u16(pending_at, uint32_t(code_size()));
      }
      local_variable_node(".")->value(this);
      emit(op_PUSHV);
      node_ref e;
      assignment_expression(e, true);
      e->value(this);
      take_token(':');
      emit(t == tk_case ? op_EQ : t == tk_instanceof ? op_INSTANCEOF : t == tk_in ? op_IN
                                                                                  : op_LIKE_ALT);
      emit(negated ? op_BRT : op_BRF);
      pending_at = emit_u16(0);
      pending = true;
      if (jumps) patch_u16(over, uint32_t(code_size()));
      labelled = true;
      continue;
    }
    if (t == tk_default) {
      take_token(':');
      if (!pending) {
        emit(op_BR);
        pending_at = emit_u16(0);
        pending = true;
      }
      default_at = int(code_size());
      labelled = true;
      continue;
    }
    if (!labelled) syntax_error("Unexpecteted token in switch");
    push_token(t);
    statement();
  }
  uint32_t chain = controls[index].break_chain;
  pop_control();
  if (pending) patch_u16(pending_at, uint32_t(default_at >= 0 ? default_at : int(code_size())));
  backpatch(chain, uint32_t(code_size()));
  close_lazy_block(sw);
}

void script_compiler::try_statement() {
  take_token('{');
  size_t index = controls.size();
  push_control(ck_try).handler = true;
  emit(op_EH_PUSH);
  size_t handler = emit_u16(0);
  block("-");
  emit(op_EH_POP);
  controls[index].handler = false;
  auto call_finally = [&] {
    emit(op_BC_S_CALL);
    controls[index].finally_chain = uint32_t(emit_u16(controls[index].finally_chain));
  };
  call_finally();
  emit(op_BR);
  uint32_t to_end = uint32_t(emit_u16(0));
  patch_u16(handler, uint32_t(code_size()));
  int t = read_token();
  if (t == tk_catch) {
    take_token('(');
    take_token(tk_identifier);
    std::string name = ident.substr(0, 255);
    take_token(')');
    take_token('{');
    // An exception out of the catch block still runs the finally block before it goes on.
    emit(op_EH_PUSH);
    size_t rethrow = emit_u16(0);
    controls[index].handler = true;
    block(name.c_str());
    emit(op_EH_POP);
    controls[index].handler = false;
    call_finally();
    emit(op_BR);
    to_end = uint32_t(emit_u16(to_end));
    patch_u16(rethrow, uint32_t(code_size()));
    call_finally();
    emit(op_THROW);
  } else {
    expect_either(t, tk_catch, tk_finally);
    push_token(t);
    call_finally();
    emit(op_THROW);
  }
  uint32_t chain = controls[index].finally_chain;
  pop_control();
  backpatch(chain, uint32_t(code_size()));
  t = read_token();
  if (t == tk_finally) {
    take_token('{');
    emit(op_PUSH);
    size_t fin = controls.size();
    push_control(ck_finally);
    block();
    (void)fin;
    pop_control();
    emit(op_DROP);
  } else {
    push_token(t);
  }
  emit(op_BC_S_RETURN);
  backpatch(to_end, uint32_t(code_size()));
}

void script_compiler::return_statement() {
  int t = read_token();
  if (t == ';' || t == '}' || t == tk_eof) {
    if (t != ';') push_token(t);
    emit(op_NOTHING);
  } else {
    push_token(t);
    comma_expression(true);
    optional_semicolon(this);
  }
  bool through_try = false;
  for (const control& c : controls) through_try |= c.kind == ck_try;
  exit_through(size_t(-1), true);
  if (through_try) {
    emit(op_BR);
    emit_u16(uint32_t(code_size() + 2));
  }
  emit(op_RETURN);
}

void script_compiler::with_statement() {
  take_token('(');
  node_ref e;
  assignment_expression(e, true);
  e->value(this);
  take_token(')');
  emit(op_PUSH_NS);
  push_control(ck_with);
  statement();
  pop_control();
  emit(op_POP_NS);
}

// ---- Debug and assert

void script_compiler::skip_to_semicolon() {
  for (int t = read_token(); t != ';' && t != tk_eof; t = read_token()) {
  }
}

namespace {

// The source text from a column of a saved line to where the last token began (or the line's
// end when the expression went on past it).
std::u16string source_between(const std::u16string& line, int from, int to_line, int start_line,
                              const std::u16string& current, int to_column) {
  std::u16string s;
  if (to_line == start_line) s = current.substr(size_t(std::max(0, from)),
                                                size_t(std::max(0, to_column - from)));
  else if (size_t(from) < line.size()) s = line.substr(size_t(from));
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\n' ||
                        s.back() == u'\r'))
    s.pop_back();
  return s;
}

}  // namespace

void script_compiler::debug_statement() {
  if (!debug_lines) {
    skip_to_semicolon();
    emit(op_NOP);
    return;
  }
  int t = read_token();
  if (t == tk_break) {
    take_token(';');
    emit(op_DEBUG);
    emit_byte(2);
    emit_u16(uint32_t(std::min(line_no, 65535)));
    return;
  }
  if (t == tk_namespace || (t == tk_identifier && ident == "stacktrace")) {
    take_token(';');
    emit(op_DEBUG);
    emit_byte(t == tk_namespace ? 0 : 1);
    return;
  }
  int flags = 2, count = 0;
  if (t == tk_string || t == tk_identifier || t == tk_symbol) {
    push_token(t);
    node_ref kind;
    primary_expression(kind, false);
    kind->value(this);
    emit(op_PUSH);
    flags |= 1;
    ++count;
    t = read_token();
  }
  if (t == ':') {
    bool first = true;
    for (;;) {
      int k = read_token();
      if (k == ';' || k == tk_eof) break;
      if (k == ',') continue;
      push_token(k);
      std::u16string line = line_buffer;
      int start_line = line_no, from = token_column > 0 ? token_column - 1 : 0;
      node_ref e;
      assignment_expression(e, true);
      e->value(this);
      emit(op_PUSH);
      std::u16string label = first ? u"" : u" ";
      label += source_between(line, from, token_line, start_line, line_buffer,
                              token_column > 0 ? token_column - 1 : 0);
      label += u":";
      emit_string(label);
      emit(op_PUSH);
      emit(op_ROTATE);
      emit_byte(2);
      count += 2;
      first = false;
      if (count > 253) syntax_error("too many values in a debug statement");
    }
  } else if (t == '(') {
    int open = 1;
    for (;;) {
      int end = scan_stringizer_text(open);
      if (!text.empty()) {
        emit_string(text);
        emit(op_PUSHV);
        ++count;
      }
      if (end != '{') break;
      node_ref e;
      element_expression(e, false);
      take_token('}');
      e->value(this);
      emit(op_PUSHV);
      ++count;
      if (count > 253) syntax_error("too many values in a debug statement");
    }
  } else {
    syntax_error("expecting 'namespace' or 'stacktrace' or ':' after the 'debug'");
  }
  emit(op_DEBUG_LOG);
  emit_byte(uint32_t(flags));
  emit_byte(uint32_t(count));
}

void script_compiler::assert_statement() {
  if (!debug_lines) {
    skip_to_semicolon();
    emit(op_NOP);
    return;
  }
  int t = read_token();
  push_token(t);
  std::u16string line = line_buffer;
  int start_line = line_no, from = token_column > 0 ? token_column - 1 : 0;
  node_ref cond;
  assignment_expression(cond, true);
  cond->value(this);
  emit(op_PUSH);
  emit_string(source_between(line, from, token_line, start_line, line_buffer,
                             token_column > 0 ? token_column - 1 : 0));
  emit(op_PUSH);
  int n = 2;
  t = read_token();
  if (t == ':') {
    for (;;) {
      node_ref e;
      assignment_expression(e, true);
      e->value(this);
      emit(op_PUSH);
      if (++n > 255) syntax_error("too many values in an assertion");
      t = read_token();
      if (t != ',') break;
    }
  }
  expect(t, ';');
  emit(op_ASSERT);
  emit_byte(uint32_t(n));
}

}  // namespace vks
