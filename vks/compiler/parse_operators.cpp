// The operator levels of the expression parser, lowest first: assignment, conditional, "&&",
// the binary levels, the match level, prefix operators, "??" and the postfix forms.
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"

namespace vks {

namespace {

int compound_opcode(int t) {
  switch (t) {
    case tk_add_assign: return op_ADD_ASSIGN;
    case tk_sub_assign: return op_SUB;
    case tk_mul_assign: return op_MUL;
    case tk_div_assign: return op_DIV;
    case tk_rem_assign: return op_REM;
    case tk_and_assign: return op_BAND;
    case tk_or_assign: return op_BOR;
    case tk_xor_assign: return op_XOR;
    case tk_shl_assign: return op_SHL;
    case tk_shr_assign: return op_SHR;
    case tk_ushl_assign: return op_USHL;
    case tk_ushr_assign: return op_USHR;
    default: return -1;
  }
}

// Levels 4 to 11: "|", "^", "&", equality, relational, shifts, additive, multiplicative.
constexpr int first_binary_level = 4, last_binary_level = 11;

int binary_opcode(int level, int t, bool allow_in) {
  switch (level) {
    case 4: return t == '|' ? op_BOR : -1;
    case 5: return t == '^' ? op_XOR : -1;
    case 6: return t == '&' ? op_BAND : -1;
    case 7:
      return t == tk_eq ? op_EQ : t == tk_ne ? op_NE : t == tk_eq_strong ? op_EQ_STRONG
             : t == tk_ne_strong ? op_NE_STRONG : -1;
    case 8:
      return t == '<' ? op_LT : t == tk_le ? op_LE : t == '>' ? op_GT : t == tk_ge ? op_GE
             : t == tk_in && allow_in ? op_IN : -1;
    case 9:
      return t == tk_shl ? op_SHL : t == tk_shr ? op_SHR : t == tk_ushl ? op_USHL
             : t == tk_ushr ? op_USHR : -1;
    case 10: return t == '+' ? op_ADD : t == '-' ? op_SUB : -1;
    case 11: return t == '*' ? op_MUL : t == '/' ? op_DIV : t == '%' ? op_REM : -1;
    default: return -1;
  }
}

int match_opcode(int t) {
  switch (t) {
    case tk_instanceof: return op_INSTANCEOF;
    case tk_like: return op_LIKE;
    case tk_car: return op_CAR;
    case tk_cdr: return op_CDR;
    case tk_rcar: return op_RCAR;
    case tk_rcdr: return op_RCDR;
    default: return -1;
  }
}

bool is_stringizer_name(const node_ref& n, bool disabled) {
  std::string name;
  return !disabled && (dynamic_cast<expr::gvar*>(n.ptr()) || dynamic_cast<expr::evar_immutable*>(n.ptr())) &&
         n->variable_name(name) && !name.empty() && name[0] == '$';
}

bool is_stringizer_member(const node_ref& name, bool disabled) {
  auto* lit = dynamic_cast<expr::literal*>(name.ptr());
  if (disabled || !lit || !lit->is_symbol()) return false;
  tool::wchars text = lit->val.get_chars();
  return text.length && text[0] == '$';
}

}  // namespace

void script_compiler::require_lvalue(node_ref& slot) {
  if (!slot->is_lvalue()) syntax_error_at(slot.ptr(), "Expecting an lvalue");
}

void script_compiler::emit_node(node_ref& slot) {
  slot->emit_element(this);
  slot = nullptr;
}

void script_compiler::assignment_expression(node_ref& slot, bool allow_in) {
  nesting level(this);
  conditional_expression(slot, allow_in);
  for (;;) {
    int t = read_token();
    if (t == '=') {
      require_lvalue(slot);
      node_ref v;
      value_expression(v);
      slot = new expr::assignment(this, slot, v);
      continue;
    }
    int op = compound_opcode(t);
    if (op < 0) {
      push_token(t);
      return;
    }
    require_lvalue(slot);
    bool saved = in_value;
    in_value = true;
    node_ref operand;
    assignment_expression(operand, false);
    in_value = saved;
    slot = new expr::mutating_assignment(this, op, slot, operand);
  }
}

void script_compiler::value_expression(node_ref& slot) {
  if (data_mode) return data_primary(slot);
  bool saved = in_value;
  in_value = true;
  assignment_expression(slot, true);
  in_value = saved;
}

bool script_compiler::element_expression(node_ref& slot, bool spread_allowed) {
  bool saved = in_value;
  in_value = true;
  bool spread = false;
  int t = read_token();
  if (t == '/' || t == tk_div_assign || t == '[' || t == '{') {
    push_token(t);
    literal_value(slot);
  } else if ((t == tk_range || t == tk_spread) && spread_allowed) {
    if (data_mode) data_primary(slot);  // data never reads variables
    else assignment_expression(slot, true);
    spread = true;
  } else {
    push_token(t);
    if (data_mode) data_primary(slot);
    else assignment_expression(slot, true);
  }
  in_value = saved;
  return spread;
}

void script_compiler::comma_expression(bool allow_in) {
  for (;;) {
    node_ref e;
    assignment_expression(e, allow_in);
    emit_node(e);
    int t = read_token();
    if (t != ',') {
      push_token(t);
      return;
    }
  }
}

// A statement made of expressions: each one's element code, the last value left in Acc.
void script_compiler::expression_statement() {
  bool saved = in_value;
  in_value = false;
  comma_expression(true);
  in_value = saved;
}

void script_compiler::paren_list(node_ref& slot) {
  tool::handle<expr::list> values = new expr::list(this, expr::lk_values);
  int t = read_token();
  while (t != ')') {
    push_token(t);
    node_ref item;
    t = read_token();
    bool is_rest = t == tk_range || t == tk_spread;
    if (!is_rest) push_token(t);
    assignment_expression(item, true);
    if (is_rest) item = new expr::rest(this, item);
    values->add(this, item);
    t = read_token();
    if (t == ',') {
      t = read_token();
      continue;
    }
    expect(t, ')');
  }
  push_token(t);
  if (values->items.size() == 1) slot = values->items[0];
  else slot = values.ptr();
}

void script_compiler::sequence_list(node_ref& slot) {
  node_ref first;
  assignment_expression(first, false);
  int t = read_token();
  if (t != ',') {
    push_token(t);
    slot = first;
    return;
  }
  tool::handle<expr::list> seq = new expr::list(this, expr::lk_sequence);
  seq->assignable = false;
  seq->add(this, first);
  for (; t == ','; t = read_token()) {
    node_ref item;
    assignment_expression(item, false);
    seq->add(this, item);
  }
  push_token(t);
  slot = seq.ptr();
}

void script_compiler::conditional_expression(node_ref& slot, bool allow_in) {
  and_expression(slot, allow_in);
  int t;
  while ((t = read_token()) == tk_or) {
    node_ref right;
    and_expression(right, true);
    slot = new expr::logical_or(this, slot, right);
  }
  while (t == '?') {
    node_ref then, otherwise;
    assignment_expression(then, allow_in);
    take_token(':');
    assignment_expression(otherwise, allow_in);
    slot = new expr::ternary(this, slot, then, otherwise);
    t = read_token();
  }
  push_token(t);
}

void script_compiler::and_expression(node_ref& slot, bool allow_in) {
  binary_level(slot, allow_in, first_binary_level);
  int t;
  while ((t = read_token()) == tk_and) {
    node_ref right;
    binary_level(right, true, first_binary_level);
    slot = new expr::logical_and(this, slot, right);
  }
  push_token(t);
}

void script_compiler::binary_level(node_ref& slot, bool allow_in, int level) {
  if (level > last_binary_level) return match_expression(slot);
  // Only the relational level looks at allow-in; the levels above it get nothing.
  bool down = level < 8 ? allow_in : true;
  binary_level(slot, down, level + 1);
  for (;;) {
    int t = read_token();
    int op = binary_opcode(level, t, allow_in);
    if (op < 0) {
      push_token(t);
      return;
    }
    node_ref right;
    binary_level(right, true, level + 1);
    slot = new expr::binary(this, op, slot, right);
  }
}

void script_compiler::match_expression(node_ref& slot) {
  unary_expression(slot);
  for (;;) {
    int t = read_token();
    int op = match_opcode(t);
    if (op >= 0) {
      node_ref right;
      unary_expression(right);
      slot = new expr::binary(this, op, slot, right);
      continue;
    }
    if (t == '!') {
      int n = read_token();
      int negated = n == tk_instanceof ? op_INSTANCEOF : n == tk_like ? op_LIKE : n == tk_in ? op_IN : -1;
      if (negated < 0) syntax_error("'!' is invalid here");
      node_ref right;
      unary_expression(right);
      slot = new expr::unary(this, op_NOT, new expr::binary(this, negated, slot, right));
      continue;
    }
    if (t == tk_arrow) return arrow_function(slot, slot);
    push_token(t);
    return;
  }
}

void script_compiler::unary_expression(node_ref& slot) {
  int t = read_token();
  switch (t) {
    case '!': {
      nesting level(this);
      node_ref operand;
      unary_expression(operand);
      slot = new expr::unary(this, op_NOT, operand);
      return;
    }
    case '-':
    case '~':
    case tk_typeof:
    case tk_void: {
      node_ref operand;
      fallback_expression(operand);
      int op = t == '-' ? op_NEG : t == '~' ? op_BNOT : t == tk_typeof ? op_TYPEOF : op_NOTHING;
      slot = new expr::unary(this, op, operand);
      return;
    }
    case '+':
      return fallback_expression(slot);
    case tk_inc:
    case tk_dec: {
      node_ref operand;
      fallback_expression(operand);
      require_lvalue(operand);
      slot = new expr::preop(this, t == tk_inc ? op_INC : op_DEC, operand);
      return;
    }
    case tk_yield:
    case tk_await: {
      bool is_yield = t == tk_yield;
      if (!function_depth)
        syntax_error(is_yield ? "'yield' can be used only inside function"
                              : "'await' can be used only inside function");
      if (is_yield ? await_seen : yield_seen)
        syntax_error("'yield' and 'await' cannot be used in the same function");
      if (is_yield && function_kind != fk_generator)
        warning("'yield' should be used only inside 'generator'");
      if (!is_yield && function_kind != fk_async && function_kind != fk_event)
        warning("'await' should be used only inside 'async' or 'event'");
      (is_yield ? yield_seen : await_seen) = true;
      node_ref operand;
      value_expression(operand);
      slot = new expr::unary(this, is_yield ? op_YIELD : op_AWAIT, operand);
      return;
    }
    default:
      push_token(t);
      return fallback_expression(slot);
  }
}

void script_compiler::fallback_expression(node_ref& slot) {
  postfix_expression(slot);
  int t;
  while ((t = read_token()) == tk_fallback) {
    node_ref right;
    postfix_expression(right);
    slot = new expr::optional_fallback(this, slot, right);
  }
  push_token(t);
}

void script_compiler::postfix_expression(node_ref& slot) {
  primary_expression(slot, true);
  if (!slot) syntax_error("internal error");
  bool stringizer = is_stringizer_name(slot, stringizers_disabled);
  for (;;) {
    int t = read_token();
    switch (t) {
      case '(': {
        tool::handle<expr::call> c = new expr::call(this, slot);
        node_ref n = c.ptr();
        if (stringizer) stringizer_arguments(n);
        else call_arguments(n);
        slot = n;
        continue;
      }
      case '.':
      case tk_optional_dot: {
        bool optional = t == tk_optional_dot;
        node_ref name = property_selector();
        int n = read_token();
        if (n == '(' || n == '{') {
          node_ref m = optional ? new expr::optional_call_method(this, slot, name)
                                : new expr::call_method(this, slot, name);
          if (n == '{') {
            node_ref arg;
            object_literal(arg);
            static_cast<expr::call_method*>(m.ptr())->add(this, arg);
          } else if (is_stringizer_member(name, stringizers_disabled)) {
            stringizer_arguments(m);
          } else {
            call_arguments(m);
          }
          slot = m;
          continue;
        }
        push_token(n);
        slot = optional ? new expr::optional_property(this, slot, name)
                        : new expr::property(this, slot, name);
        continue;
      }
      case '[':
        index_or_range(slot);
        continue;
      case '{': {
        tool::handle<expr::call> c = new expr::call(this, slot);
        node_ref arg;
        object_literal(arg);
        c->add(this, arg);
        slot = c.ptr();
        continue;
      }
      case tk_symbol:
        slot = new expr::index(this, slot, symbol_literal(ident));
        continue;
      case tk_inc:
      case tk_dec:
        require_lvalue(slot);
        slot = new expr::postop(this, t == tk_inc ? op_INC : op_DEC, slot);
        continue;
      default:
        push_token(t);
        return;
    }
  }
}

node_ref script_compiler::property_selector() {
  int t = read_token();
  if (t == '(') {
    node_ref e;
    assignment_expression(e, false);
    take_token(')');
    return e;
  }
  switch (t) {
    case tk_identifier:
    case tk_function: case tk_var: case tk_if: case tk_else: case tk_while: case tk_return:
    case tk_for: case tk_break: case tk_continue: case tk_do: case tk_switch: case tk_case:
    case tk_default: case tk_null: case tk_super: case tk_new: case tk_try: case tk_catch:
    case tk_finally: case tk_throw: case tk_typeof: case tk_instanceof: case tk_in:
    case tk_property: case tk_const: case tk_include: case tk_like: case tk_class:
    case tk_namespace: case tk_assert: case tk_this: case tk_delete: case tk_otherwise:
    case tk_with: case tk_event: case tk_async: case tk_let:
      return symbol_literal(ident);
    default:
      syntax_error("Expecting a property selector");
  }
}

void script_compiler::index_or_range(node_ref& slot) {
  int t = read_token();
  node_ref start, end;
  bool range = t == tk_range || t == tk_spread;
  if (range) {
    start = new expr::literal_code(this, op_NOTHING);
  } else {
    push_token(t);
    assignment_expression(start, true);
    t = read_token();
    range = t == tk_range || t == tk_spread;
    if (!range) push_token(t);
  }
  if (range) {
    t = read_token();
    push_token(t);
    if (t == ']') end = new expr::literal_code(this, op_NOTHING);
    else assignment_expression(end, true);
    slot = new expr::index_range(this, slot, start, end);
  } else {
    slot = new expr::index(this, slot, start);
  }
  take_token(']');
}

void script_compiler::call_arguments(node_ref& callable) {
  auto add = [&](node_ref arg) {
    if (auto* m = dynamic_cast<expr::call_method*>(callable.ptr())) m->add(this, arg);
    else static_cast<expr::call*>(callable.ptr())->add(this, arg);
  };
  int t = read_token();
  if (t == ')') return;
  push_token(t);
  for (;;) {
    node_ref arg;
    if (element_expression(arg, true)) arg = new expr::rest(this, arg);
    add(arg);
    t = read_token();
    if (t != ',') break;
  }
  expect(t, ')');
}

// «$name(text {expr} text)»: text pieces and embedded expressions alternate as arguments.
void script_compiler::stringizer_arguments(node_ref& callable) {
  auto add = [&](node_ref arg) {
    if (auto* m = dynamic_cast<expr::call_method*>(callable.ptr())) m->add(this, arg);
    else static_cast<expr::call*>(callable.ptr())->add(this, arg);
  };
  auto piece = [&] {
    add(new expr::literal(this, tool::value(tool::wchars(text.data(), text.size()))));
  };
  int open = 1;
  int end = scan_stringizer_text(open);
  piece();
  while (end == '{') {
    node_ref e;
    element_expression(e, false);
    take_token('}');
    add(e);
    end = scan_stringizer_text(open);
    piece();
  }
  if (end != ')') syntax_error("expecting ')'");
}

// «.a.b» from the root namespace, «a.b.c» from a variable: the value of the path.
void script_compiler::dotted_path() {
  int t = read_token();
  node_ref path;
  if (t == '.') {
    path = new expr::literal_code(this, op_ROOT_NS);
    push_token(t);
  } else if (t == tk_identifier) {
    path = variable_node(ident);
  } else {
    expect_either(t, tk_identifier, '.');
  }
  while ((t = read_token()) == '.') path = new expr::property(this, path, property_selector());
  push_token(t);
  path->value(this);
}

}  // namespace vks
