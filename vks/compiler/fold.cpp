// Constant folding: operators over constant operands computed at compile time with the results
// the machine gives at run time.
#include <cmath>

#include "vks/compiler/expr.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/opcodes.h"

namespace vks::expr {

namespace {

bool numeric(const tool::value& v) { return v.is_int() || v.is_float() || v.is_currency(); }

double as_double(const tool::value& v) {
  if (v.is_int()) return v.get_int();
  if (v.is_currency()) return double(v.get_int64()) / 10000.0;
  return v.get_double();
}

bool fold_ints(int op, int32_t a, int32_t b, tool::value& out) {
  uint32_t ua = uint32_t(a), ub = uint32_t(b);
  switch (op) {
    case op_ADD: out = tool::value(int32_t(ua + ub)); return true;
    case op_SUB: out = tool::value(int32_t(ua - ub)); return true;
    case op_MUL: out = tool::value(int32_t(ua * ub)); return true;
    case op_DIV:
      if (!b) return false;
      // The one quotient that does not fit wraps, as the machine's division does.
      out = tool::value(b == -1 ? int32_t(0u - ua) : a / b);
      return true;
    case op_REM:
      if (!b) return false;
      out = tool::value(b == -1 ? 0 : a % b);
      return true;
    case op_BAND: out = tool::value(int32_t(ua & ub)); return true;
    case op_BOR: out = tool::value(int32_t(ua | ub)); return true;
    case op_XOR: out = tool::value(int32_t(ua ^ ub)); return true;
    case op_USHL: out = tool::value(int32_t(ua << (ub & 31))); return true;
    case op_USHR: out = tool::value(int32_t(ua >> (ub & 31))); return true;
    case op_LT: out = tool::value(a < b); return true;
    case op_LE: out = tool::value(a <= b); return true;
    case op_EQ: out = tool::value(a == b); return true;
    case op_NE: out = tool::value(a != b); return true;
    case op_GE: out = tool::value(a >= b); return true;
    case op_GT: out = tool::value(a > b); return true;
    default: return false;
  }
}

// A comparison with a float operand follows the machine's comparison of the two words; NaN and
// the infinities (symbols at run time) are left to the run time.
bool fold_float_compare(script_compiler* c, int op, const tool::value& l, const tool::value& r,
                        tool::value& out) {
  double a = as_double(l), b = as_double(r);
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  value x = l.is_int() ? int_value(l.get_int()) : float_value(a);
  value y = r.is_int() ? int_value(r.get_int()) : float_value(b);
  if (op == op_EQ || op == op_NE) {
    bool eq = loose_equal(c->vm, x, y);
    out = tool::value(op == op_EQ ? eq : !eq);
    return true;
  }
  int order = compare_values(c->vm, x, y, true);
  bool result = op == op_LT ? order < 0 : op == op_LE ? order <= 0 : op == op_GE ? order >= 0 : order > 0;
  out = tool::value(result);
  return true;
}

}  // namespace

bool binary::fold(script_compiler* c, tool::value& out) {
  tool::value l, r;
  if (!left->fold(c, l) || !right->fold(c, r)) return false;
  if (l.is_int() && r.is_int()) return fold_ints(op, l.get_int(), r.get_int(), out);
  if (numeric(l) && numeric(r)) {
    double a = as_double(l), b = as_double(r);
    switch (op) {
      case op_ADD: out = tool::value(a + b); return true;
      case op_SUB: out = tool::value(a - b); return true;
      case op_MUL: out = tool::value(a * b); return true;
      case op_DIV: out = tool::value(a / b); return true;
      case op_LT:
      case op_LE:
      case op_EQ:
      case op_NE:
      case op_GE:
      case op_GT: return fold_float_compare(c, op, l, r, out);
      default: return false;
    }
  }
  if (op == op_ADD && l.is_string() && r.is_string() && !l.is_symbol() && !r.is_symbol()) {
    tool::wchars a = l.get_chars(), b = r.get_chars();
    std::u16string joined(a.start, a.length);
    joined.append(b.start, b.length);
    out = tool::value(tool::wchars(joined.data(), joined.size()));
    return true;
  }
  return false;
}

bool unary::fold(script_compiler* c, tool::value& v) {
  tool::value x;
  if (!operand->fold(c, x)) return false;
  switch (op) {
    case op_NOT:
      if (x.is_bool()) v = tool::value(!x.get_bool());
      else if (x.is_int()) v = tool::value(x.get_int() == 0);
      else if (x.is_float()) v = tool::value(x.get_double() == 0.0);
      else return false;
      return true;
    case op_BNOT:
      if (!x.is_int()) return false;
      v = tool::value(int32_t(~uint32_t(x.get_int())));
      return true;
    case op_NEG:
      if (x.is_int()) v = tool::value(int32_t(0u - uint32_t(x.get_int())));
      else if (x.is_float()) v = tool::value(-x.get_double());
      else return false;
      return true;
    default:
      return false;
  }
}

bool logical::fold(script_compiler* c, tool::value& out) {
  tool::value l, r;
  if (!left->fold(c, l) || !right->fold(c, r)) return false;
  if (!numeric(l) || !numeric(r)) return false;
  bool a = as_double(l) != 0, b = as_double(r) != 0;  // NaN counts as non-zero
  out = tool::value(is_and ? a && b : a || b);
  return true;
}

}  // namespace vks::expr
