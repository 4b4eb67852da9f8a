// The style-expression compiler: scanner, parse levels and the code they emit.
#include "html/css/eval/compiler.h"

#include <climits>

#include "html/css/eval/errors.h"
#include "html/css/eval/number_text.h"
#include "html/css/length_from_text.h"
#include "html/css/eval/symbols.h"
#include "tool/unicode.h"
#include "tool/value.h"

namespace tool::eval {

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_letter(char16_t c) { return tool::is_alpha(char32_t(c)); }

// A character a primary expression can end with, so that a "." after it is a member access.
bool ends_primary(char16_t c) {
  return c == u')' || c == u']' || c == u'_' || c == u'$' || is_digit(c) || is_letter(c);
}

// A text and the code it stands for.
struct named_code {
  const char16_t* text;
  int code;
};

const named_code key_names[] = {
    {u"BACK", 8},    {u"TAB", 9},   {u"RETURN", 13}, {u"ESCAPE", 27}, {u"PRIOR", 33},
    {u"NEXT", 34},   {u"END", 35},  {u"HOME", 36},   {u"LEFT", 37},   {u"UP", 38},
    {u"RIGHT", 39},  {u"DOWN", 40}, {u"INSERT", 45}, {u"DELETE", 46},
};

const named_code keywords[] = {
    {u"true", tk_true},     {u"false", tk_false}, {u"null", tk_null},
    {u"cancel", tk_cancel}, {u"self", tk_self},   {u"return", tk_return},
    {u"and", tk_and},       {u"or", tk_or},       {u"like", tk_like},
};

}  // namespace

bool is_name_char(char16_t c) {
  return c == u'$' || c == u'-' || c == u'_' || tool::is_alnum(char32_t(c));
}

compiler::nesting_guard::nesting_guard(compiler* c) : c(c) {
  if (++c->nesting > max_nesting) c->raise_error(6);
}

compiler::compiler(conduit* target, int first_line, const_resolver* resolver)
    : out(target), line_no(first_line), resolver(resolver) {}

void compiler::set_text(wchars text) {
  begin = cur = text.start;
  end = text.start + text.length;
  pushed = 0;
}

// ---------------------------------------------------------------- errors

wstring compiler::token_name(int t) {
  switch (t) {
    case tk_eof: return u"<eof>";
    case tk_number: return u"number";
    case tk_length: return u"length";
    case tk_string: return u"string";
    case tk_char: return u"char";
    case tk_const: return u"const";
    case tk_name: return u"name";
    case tk_true: return u"true";
    case tk_false: return u"false";
    case tk_null: return u"null";
    case tk_cancel: return u"cancel";
    case tk_self: return u"self";
    case tk_arrow: return u"->";
    case tk_le: return u"<=";
    case tk_ge: return u">=";
    case tk_eq: return u"==";
    case tk_ne: return u"!=";
    case tk_function: return u"@(";
    case tk_and: return u"&&";
    case tk_or: return u"||";
    case tk_return: return u"return";
    case tk_scope: return u"::";
    case tk_range: return u"..";
    case tk_duration: return u"duration";
    case tk_like: return u"like";
    default:
      if (t > 0 && t < 256) return wstring(char16_t(t));
      return u"<?>";
  }
}

void compiler::raise_error(int kind, const char16_t* a, const char16_t* b) {
  string message;
  switch (kind) {
    case 0: message = format_message("unknown character with code 0x%x", unsigned(*cur)); break;
    case 1: message = format_message("unexpected token '%S'", a); break;
    case 2: message = format_message("got '%S' but required %S", a, b); break;
    case 3: message = format_message("is not an l-value"); break;
    case 5: message = format_message("unknown variable '%S'", a); break;
    case 6: message = format_message("expression is too deeply nested"); break;
    default: message = format_message("syntax error"); break;
  }
  throw parse_error(kind, message, string(), line_no + 1);
}

// ---------------------------------------------------------------- scanner

void compiler::skip_blanks_and_comments() {
  for (;;) {
    while (cur < end && tool::is_space(char32_t(*cur))) {
      if (*cur == u'\n') ++line_no;
      ++cur;
    }
    if (at(0, u'/') && at(1, u'/')) {
      while (cur < end && *cur != u'\n') ++cur;
      continue;
    }
    if (at(0, u'/') && at(1, u'*')) {
      cur += 2;
      while (cur < end && !(at(0, u'*') && at(1, u'/'))) {
        if (*cur == u'\n') ++line_no;
        ++cur;
      }
      if (cur < end) cur += 2;
      continue;
    }
    return;
  }
}

char16_t compiler::escaped(char16_t c) {
  switch (c) {
    case u'n': return u'\n';
    case u'r': return u'\r';
    case u't': return u'\t';
    default: return c;
  }
}

int compiler::scan_quoted(char16_t quote) {
  ++cur;  // the opening quote
  while (cur < end && *cur != quote) {
    char16_t c = *cur++;
    if (c == u'\\' && cur < end) c = escaped(*cur++);
    if (c == u'\n') ++line_no;
    token.push(c);
  }
  if (cur < end) ++cur;  // the closing quote; an unterminated text is taken as it is
  return tk_string;
}

int compiler::scan_char() {
  scan_quoted(u'\'');
  wchars t = token_text();
  int32_t code = 0;
  if (t.length <= 1) {
    code = t.length ? t[0] : 0;
  } else if (t.length == 2 && t[0] == u'^') {
    code = int32_t(uint32_t(t[1]) | 0x80000000u);
  } else {
    bool named = false;
    for (const named_code& k : key_names)
      if (t == wchars(k.text)) code = k.code, named = true;
    if (!named && t.length == 2) code = t[1];
  }
  char_code = code;
  return tk_char;
}

int compiler::scan_number() {
  bool point = false, unit = false;
  while (cur < end) {
    char16_t c = *cur;
    if (is_digit(c)) {
      token.push(c);
    } else if (c == u'.') {
      if (point || at(1, u'.')) break;
      point = true;
      token.push(c);
    } else if (c == u's') {
      ++cur;
      return tk_duration;
    } else if (is_letter(c) || c == u'%' || c == u'#' || c == u'*') {
      unit = true;
      token.push(c);
    } else {
      break;
    }
    ++cur;
  }
  return unit ? tk_length : tk_number;
}

int compiler::scan_name() {
  while (cur < end && is_name_char(*cur)) token.push(*cur++);
  wchars t = token_text();
  for (const named_code& k : keywords)
    if (t == wchars(k.text)) return k.code;
  return tk_name;
}

int compiler::next_token() {
  if (pushed) {
    int t = pushed;
    pushed = 0;
    return t;
  }
  token.clear();
  skip_blanks_and_comments();
  if (cur >= end) return tk_eof;
  char16_t c = *cur;
  char16_t n = cur + 1 < end ? cur[1] : 0;
  struct pair {
    char16_t a, b;
    int code;
  };
  static const pair pairs[] = {
      {u'-', u'>', tk_arrow}, {u'<', u'=', tk_le},  {u'>', u'=', tk_ge},
      {u'=', u'=', tk_eq},    {u'!', u'=', tk_ne},  {u'@', u'(', tk_function},
      {u'&', u'&', tk_and},   {u'|', u'|', tk_or},  {u':', u':', tk_scope},
      {u'.', u'.', tk_range},
  };
  for (const pair& p : pairs) {
    if (c == p.a && n == p.b) {
      cur += 2;
      return p.code;
    }
  }
  // ".5" is a number as CSS writes it (calc(x * .5)), unless the "." follows what ends a primary
  // ("a.b", "1.5.2", "f().x"), where it stays the member dot.
  if (c == u'.' && is_digit(n) && !ends_primary(cur == begin ? 0 : cur[-1])) return scan_number();
  switch (c) {
    case u'-':
      if (is_letter(n)) return scan_name();
      ++cur;
      return c;
    case u'<': case u'>': case u'=': case u'!': case u'&': case u'|': case u':': case u'.':
    case u'/': case u'#': case u'%': case u'(': case u')': case u'*': case u'+': case u',':
    case u';': case u'?': case u'[': case u']': case u'^': case u'{': case u'}':
      ++cur;
      return c;
    case u'@':
      ++cur;
      while (cur < end && is_name_char(*cur)) token.push(*cur++);
      return tk_const;
    case u'"':
      return scan_quoted(u'"');
    case u'\'':
      return scan_char();
    default:
      break;
  }
  if (is_digit(c)) return scan_number();
  if (is_name_char(c)) return scan_name();
  raise_error(0);
}

void compiler::scan_raw_url() {
  token.clear();
  while (cur < end && *cur != u')') {
    char16_t c = *cur++;
    if (c == u'\\' && cur < end) c = escaped(*cur++);
    if (c == u'\n') ++line_no;
    token.push(c);
  }
  if (cur < end) ++cur;
}

void compiler::scan_template_text() {
  token.clear();
  int depth = 0;
  while (cur < end) {
    char16_t c = *cur;
    if (c == u'<') break;
    if (c == u')' && depth == 0) break;
    ++cur;
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (c == u'\\' && cur < end) c = escaped(*cur++);
    if (c == u'\n') ++line_no;
    token.push(c);
  }
}

// ---------------------------------------------------------------- code

int compiler::emit(uint8_t op) {
  if (line_no != last_line) {
    out->code.push(op_line);
    int32_t l = line_no;
    for (int i = 0; i < 4; ++i) out->code.push(byte(uint32_t(l) >> (8 * i)));
    last_line = line_no;
  }
  int at = code_size();
  out->code.push(op);
  return at;
}

int compiler::emit(uint8_t op, int32_t operand) {
  emit(op);
  int at = code_size();
  for (int i = 0; i < 4; ++i) out->code.push(byte(uint32_t(operand) >> (8 * i)));
  return at;
}

void compiler::emit(uint8_t op, int32_t a, int32_t b) {
  emit(op, a);
  for (int i = 0; i < 4; ++i) out->code.push(byte(uint32_t(b) >> (8 * i)));
}

void compiler::set_operand(int at, int32_t v) {
  for (int i = 0; i < 4; ++i) out->code[size_t(at + i)] = byte(uint32_t(v) >> (8 * i));
}

void compiler::patch_jumps(int head, int target) {
  while (head > 0 && head + 4 <= code_size()) {
    const byte* p = out->code.head() + head;
    int next = int(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    set_operand(head, target);
    head = next;
  }
}

int32_t compiler::find_local(int32_t symbol) const {
  int depth = 0;
  for (const scope* s = current; s; s = s->parent, ++depth) {
    ptrdiff_t i = s->locals.index_of(symbol);
    if (i >= 0) return int32_t(i) | depth << 16;
  }
  return -1;
}

void compiler::emit_load_variable(int32_t symbol) {
  int32_t slot = find_local(symbol);
  if (slot >= 0)
    emit(op_get_local, slot);
  else
    emit(op_get_global, symbol);
}

void compiler::emit_store_variable(int32_t symbol) {
  int32_t slot = find_local(symbol);
  if (slot < 0) slot = int32_t(current->locals.push(symbol));
  emit(op_set_local, slot);
}

void compiler::load(operand& op) {
  using f = operand::fetch;
  switch (op.load_kind) {
    case f::none: break;
    case f::constant: emit(op_const, op.id); break;
    case f::opcode: emit(op.op); break;
    case f::variable: emit_load_variable(op.id); break;
    case f::attribute: emit(op_get_attr, op.id); break;
    case f::state: emit(op_get_state, op.id); break;
    case f::style: emit(op_get_style, op.id); break;
  }
  op.load_kind = f::none;
}

void compiler::prepare_store(operand& op) {
  if (op.store_kind == operand::place::attribute || op.store_kind == operand::place::state ||
      op.store_kind == operand::place::style)
    emit(op_push);
}

void compiler::store(operand& op) {
  using p = operand::place;
  switch (op.store_kind) {
    case p::none: raise_error(3);
    case p::variable: emit_store_variable(op.id); break;
    case p::attribute: emit(op_set_attr, op.id); break;
    case p::state: emit(op_set_state, op.id); break;
    case p::style: emit(op_set_style, op.id); break;
  }
  op = operand();  // spent: a second assignment to it fails
}

// "=" with its right side read by `rhs`: prepare, right side, load, store.
void compiler::assign(operand& target, void (compiler::*rhs)(operand&)) {
  if (target.store_kind == operand::place::none) raise_error(3);
  // An empty right side would store whatever the machine last held.
  int t = next_token();
  if (t == tk_eof || t == u',' || t == u')' || t == u';' || t == u'#') raise_error(1, token_name(t).c_str());
  push_back(t);
  prepare_store(target);
  operand value_side;
  (this->*rhs)(value_side);
  load(value_side);
  store(target);
}

void compiler::constant(operand& op, const value& v) {
  op = operand();
  op.load_kind = operand::fetch::constant;
  op.id = out->add_constant(v);
}

void compiler::binary(uint8_t code, operand& left, operand& right) {
  load(right);
  emit(code);
  left = operand();
}

// ---------------------------------------------------------------- parse levels

wchars compiler::compile_expression(wchars text) {
  set_text(text);
  int enter_at = emit(op_enter, 0);
  operand op;
  parse_or(op);
  int chain = 0;
  int t;
  while ((t = next_token()) == u',') {
    load(op);
    chain = emit(op_jump_true, chain);
    op = operand();
    parse_or(op);
  }
  push_back(t);
  load(op);
  patch_jumps(chain, code_size());
  set_operand(enter_at, root_local_count());
  emit(op_ret);
  return rest();
}

void compiler::compile_statement() {
  operand op;
  parse_conditional(op);
  for (;;) {
    int t = next_token();
    if (t == u'=') {
      assign(op, &compiler::parse_conditional);
    } else if (t == tk_arrow) {
      load(op);
      emit(op_push);
      int f = next_token();
      operand fn;
      if (f == tk_name)
        parse_primary(fn, f);
      else if (f == tk_function)
        parse_function();
      else
        raise_error(2, token_name(f).c_str(), u"function name or function declaration: '(' params ')' statement ");
      load(fn);
      emit(op_each);
      op = operand();
    } else {
      push_back(t);
      load(op);
      return;
    }
  }
}

void compiler::parse_conditional(operand& op) {
  nesting_guard guard(this);
  parse_or(op);
  for (;;) {
    int t = next_token();
    if (t != u'?') {
      push_back(t);
      return;
    }
    load(op);
    int skip_then = emit(op_jump_false, 0);
    operand then_part;
    parse_or(then_part);
    while ((t = next_token()) == u'=') assign(then_part, &compiler::parse_or);
    load(then_part);
    if (t == u'#') {
      int skip_else = emit(op_jump, 0);
      patch_jumps(skip_then, code_size());
      operand else_part;
      parse_conditional(else_part);
      load(else_part);
      patch_jumps(skip_else, code_size());
    } else {
      push_back(t);
      patch_jumps(skip_then, code_size());
    }
    op = operand();
  }
}

void compiler::short_circuit_level(operand& op, void (compiler::*next)(operand&), int token, uint8_t jump) {
  (this->*next)(op);
  int chain = 0;
  int t;
  while ((t = next_token()) == token) {
    load(op);
    chain = emit(jump, chain);
    op = operand();
    (this->*next)(op);
    load(op);
  }
  push_back(t);
  patch_jumps(chain, code_size());
}

void compiler::parse_or(operand& op) { short_circuit_level(op, &compiler::parse_and, tk_or, op_jump_true); }

void compiler::parse_and(operand& op) { short_circuit_level(op, &compiler::parse_range, tk_and, op_jump_false); }

void compiler::parse_range(operand& op) {
  parse_bit_or(op);
  int t = next_token();
  if (t != tk_range) return push_back(t);
  load(op);
  emit(op_push);
  operand right;
  parse_bit_or(right);
  binary(op_range, op, right);
}

void compiler::binary_level(operand& op, void (compiler::*next)(operand&), uint8_t (*code_of)(int)) {
  (this->*next)(op);
  for (;;) {
    int t = next_token();
    uint8_t code = code_of(t);
    if (!code) return push_back(t);
    load(op);
    emit(op_push);
    operand right;
    (this->*next)(right);
    binary(code, op, right);
  }
}

void compiler::parse_bit_or(operand& op) {
  binary_level(op, &compiler::parse_bit_and, [](int t) -> uint8_t { return t == u'|' ? op_bit_or : 0; });
}

void compiler::parse_bit_and(operand& op) {
  binary_level(op, &compiler::parse_comparison, [](int t) -> uint8_t { return t == u'&' ? op_bit_and : 0; });
}

void compiler::parse_comparison(operand& op) {
  binary_level(op, &compiler::parse_additive, [](int t) -> uint8_t {
    switch (t) {
      case u'<': return op_lt;
      case tk_le: return op_le;
      case u'>': return op_gt;
      case tk_ge: return op_ge;
      case tk_eq: return op_eq;
      case tk_ne: return op_ne;
      case tk_like: return op_like;
      default: return 0;
    }
  });
}

void compiler::parse_additive(operand& op) {
  binary_level(op, &compiler::parse_multiplicative,
               [](int t) -> uint8_t { return t == u'+' ? op_add : t == u'-' ? op_sub : 0; });
}

void compiler::parse_multiplicative(operand& op) {
  nesting_guard guard(this);
  parse_unary(op);
  for (;;) {
    int t = next_token();
    if (t == u'*') {
      load(op);
      emit(op_push);
      operand right;
      parse_unary(right);
      binary(op_mul, op, right);
    } else if (t == u'/' || t == u'%') {
      // right-associative: the whole multiplicative expression that follows is the divisor
      load(op);
      emit(op_push);
      operand right;
      parse_multiplicative(right);
      binary(t == u'/' ? op_div : op_mod, op, right);
    } else {
      return push_back(t);
    }
  }
}

void compiler::parse_unary(operand& op) {
  nesting_guard guard(this);
  int t = next_token();
  if (t == u'!' || t == u'+' || t == u'-') {
    parse_postfix(op);
    load(op);
    if (t == u'!') emit(op_not);
    if (t == u'-') emit(op_neg);
    op = operand();
  } else {
    push_back(t);
    parse_postfix(op);
  }
  t = next_token();
  if (t != u'^') return push_back(t);
  load(op);
  emit(op_push);
  operand right;
  parse_unary(right);
  binary(op_pow, op, right);
}

void compiler::parse_postfix(operand& op) {
  parse_primary(op, next_token());
  for (;;) {
    int t = next_token();
    if (t != u'.' && t != u':' && t != tk_scope) return push_back(t);
    load(op);
    int n = next_token();
    if (n != tk_name) raise_error(1, token_name(n).c_str());
    wstring name(token_text());
    int32_t symbol = symbol_of(name);
    op = operand();
    if (t == u'.') {
      int after = next_token();
      if (after == u'(') {
        compile_call(name, true);
        continue;
      }
      push_back(after);
      op.load_kind = operand::fetch::attribute;
      op.store_kind = operand::place::attribute;
    } else if (t == u':') {
      op.load_kind = operand::fetch::state;
      op.store_kind = operand::place::state;
    } else {
      op.load_kind = operand::fetch::style;
      op.store_kind = operand::place::style;
    }
    op.id = symbol;
  }
}

void compiler::parse_primary(operand& op, int t) {
  op = operand();
  auto opcode = [&](uint8_t code) {
    op.load_kind = operand::fetch::opcode;
    op.op = code;
  };
  switch (t) {
    case tk_number:
      return constant(op, value::parse_auto(token_text()));
    case tk_length:
      return constant(op, html::csss::length_from_text(token_text()));
    case tk_duration:
      return constant(op, value::make_duration(duration_seconds(token_text())));
    case tk_string:
      return constant(op, value(token_text()));
    case tk_char:
      return constant(op, value(char_code));
    case tk_const: {
      value v;
      if (!resolver || !resolver->resolve(token_text(), v)) raise_error(5, token_name(tk_const).c_str());
      return constant(op, v);
    }
    case tk_true: return opcode(op_true);
    case tk_false: return opcode(op_false);
    case tk_null: return opcode(op_null);
    case tk_cancel: return opcode(op_cancel);
    case tk_self: return opcode(op_self);
    case tk_name: {
      wstring name(token_text());
      int after = next_token();
      if (after != u'(') {
        push_back(after);
        op.load_kind = operand::fetch::variable;
        op.store_kind = operand::place::variable;
        op.id = symbol_of(name);
        return;
      }
      if (name == u"url") {
        scan_raw_url();
        return constant(op, value(token_text(), value::string_url));
      }
      emit(op_env);
      return compile_call(name, false);
    }
    case u'(':
      return parse_group();
    case tk_function:
      return parse_function();
    case tk_return: {
      int after = next_token();
      push_back(after);
      if (after == u',' || after == u';') {
        emit(op_null);
      } else {
        compile_statement();
      }
      emit(op_ret);
      return;
    }
    case tk_eof:
      return;
    default:
      raise_error(1, token_name(t).c_str());
  }
}

void compiler::parse_group() {
  for (;;) {
    int t = next_token();
    if (t == u')') return;
    if (t == tk_eof) raise_error(2, token_name(t).c_str(), token_name(u')').c_str());
    push_back(t);
    compile_statement();
    t = next_token();
    if (t == u')') return;
    if (t != u',') push_back(t);
  }
}

void compiler::parse_function() {
  scope fn;
  fn.parent = current;
  current = &fn;
  for (;;) {
    int t = next_token();
    if (t == u')' || t == tk_eof) break;
    if (t == u',') continue;
    if (t != tk_name) raise_error(2, token_name(t).c_str(), u"')'");
    int32_t symbol = symbol_of(token_text());
    if (fn.locals.index_of(symbol) < 0) fn.locals.push(symbol);
  }
  int skip = emit(op_jump, 0);
  int enter_at = emit(op_enter, 0);
  int start = enter_at - 1;  // the enter opcode
  compile_statement();
  set_operand(enter_at, int32_t(fn.locals.size()));
  emit(op_ret);
  set_operand(skip, code_size());
  emit(op_closure, start);
  current = fn.parent;
}

void compiler::compile_call(wchars name, bool method) {
  int32_t symbol = symbol_of(name);
  if (name.length && name[0] == u'$') return compile_template_call(symbol);
  if (!method) {
    int32_t slot = find_local(symbol);
    if (slot >= 0) emit(op_get_local, slot);
  }
  emit(op_push);
  int32_t count = 1;
  int t = next_token();
  if (t != u')') {
    push_back(t);
    for (;;) {
      t = next_token();
      if (t == tk_eof) break;  // cut off where an argument would begin
      push_back(t);
      operand arg;
      parse_additive(arg);
      load(arg);
      emit(op_push);
      ++count;
      t = next_token();
      if (t == u')') break;
      if (t != u',') raise_error(1, token_name(t).c_str());
    }
  }
  emit(op_call, symbol, count);
}

void compiler::compile_template_call(int32_t symbol) {
  emit(op_push);
  operand piece;
  scan_template_text();
  constant(piece, value(token_text()));
  for (;;) {
    int t = next_token();
    if (t == u'<') {
      load(piece);
      emit(op_push);
      operand embedded;
      parse_additive(embedded);
      load(embedded);
      emit(op_add);
    } else if (t == u'>') {
      load(piece);
      emit(op_push);
      scan_template_text();
      operand text;
      constant(text, value(token_text()));
      load(text);
      emit(op_add);
    } else if (t == u')') {
      load(piece);
      break;
    } else {
      raise_error(1, token_name(t).c_str());
    }
  }
  emit(op_push);
  emit(op_call, symbol, 2);
}

}  // namespace tool::eval
