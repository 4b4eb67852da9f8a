// Declaration values: value lists with comma groups and slash pairs, the single values of custom
// properties and mixin arguments, function calls with their arguments, calc() bodies and the
// expansion of @const references. Every reader is bounded: calls and slash pairs nest at most 32
// deep, and one constant reference adds at most 4,096 values nested at most 32 deep, so no value
// text can exhaust the stack or the heap of the walks that later read the values.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "html/css/color_value.h"
#include "html/css/css_parser.h"
#include "html/css/eval/compiler.h"
#include "html/css/eval/conduit.h"
#include "html/css/eval/errors.h"
#include "html/css/length_value.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "tool/array_value.h"
#include "tool/async/internet.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"

namespace html {

namespace {

constexpr uint32_t marker_inherit = 0xFFFF, marker_none = 0xAFEE, marker_auto = 0xAFEF;
constexpr uint32_t group_units = 0, last_group_units = 1, slash_pair_units = 3;
constexpr double pi = 3.14159265358979323846;

tool::string narrow(tool::wchars w) { return tool::string(w); }

// Decimal integer text saturated to the i32 range ("010" is 10); an exponent ("1e30") is read
// as a number first.
int32_t integer_of(tool::wchars text) {
  tool::string n = narrow(text);
  for (char c : n.view())
    if (c == 'e' || c == 'E') return tool::trunc_i32(std::strtod(n.c_str(), nullptr));
  errno = 0;
  long long v = std::strtoll(n.c_str(), nullptr, 10);
  return tool::saturate_i32(v);
}

// The number at the front of a token's text and the unit text after it.
double number_of(tool::wchars text, tool::wchars& unit) {
  tool::string n = narrow(text);
  char* end = nullptr;
  double v = std::strtod(n.c_str(), &end);
  size_t used = size_t(end - n.c_str());
  unit = used <= text.length ? text.sub(used) : tool::wchars();
  return std::isfinite(v) ? v : 0;
}

// A colour word for a name: colour names and the other words the colour reader knows, read
// without case; the markers' words are not colours here.
bool name_colour(tool::wchars text, uint64_t& word) {
  if (text == tool::wchars(u"inherit") || text == tool::wchars(u"none")) return false;
  tool::string n = narrow(text);
  tool::array<char> lowered(n.c_str(), n.length());
  for (size_t i = 0; i < lowered.size(); ++i)
    if (lowered[i] >= 'A' && lowered[i] <= 'Z') lowered[i] = char(lowered[i] - 'A' + 'a');
  word = gool::color_parse(lowered.as_slice());
  return word != gool::color_word::none;
}

bool hex_colour(tool::wchars text, uint64_t& word) {
  word = gool::color_parse(narrow(text).view());
  return word != gool::color_word::none;
}

// How deep a value nests arrays, calls and maps, and how many leaves it holds; both walks stop
// as soon as the limits are passed, so a huge value costs no more than the limits.
bool within_expansion_limits(const tool::value& v) {
  struct frame {
    const tool::value* value;
    int depth;
  };
  tool::array<frame> stack;
  stack.push(frame{&v, 0});
  size_t leaves = 0;
  while (stack.size()) {
    frame f = stack.pop();
    if (f.depth > css_parser::max_expansion_depth) return false;
    if (tool::array_value* a = f.value->get_array()) {
      for (const tool::value& item : a->items) stack.push(frame{&item, f.depth + 1});
    } else if (tool::function_value* fn = f.value->get_map()) {
      for (const auto& pair : fn->params) stack.push(frame{&pair.value, f.depth + 1});
    } else {
      if (++leaves > css_parser::max_expansion_values) return false;
    }
    if (stack.size() > css_parser::max_expansion_values) return false;
  }
  return true;
}

// Slash pairs nested in the first item of a pair ("1/2/3" is [[1, 2], 3]).
int slash_depth(const tool::value& v) {
  int depth = 0;
  const tool::value* at = &v;
  while (depth <= css_parser::max_value_nesting) {
    tool::array_value* a = at->get_array();
    if (!a || at->units() != slash_pair_units || !a->items.size()) break;
    ++depth;
    at = &a->items[0];
  }
  return depth;
}

tool::value slash_pair(const tool::value& first, const tool::value& second) {
  tool::value pair[] = {first, second};
  return tool::value::make_array(tool::slice<tool::value>(pair, 2), slash_pair_units);
}

tool::value wrap(const tool::array<tool::value>& items, uint32_t units) {
  return tool::value::make_array(tool::slice<tool::value>(items.head(), items.size()), units);
}

// A colour component of rgb()/rgba() as a byte: integers as they are, percentages of 255 and
// fractions of 255, each clamped to 0..255 (NaN gives 0). An integer alpha is 0 or opaque.
bool component_byte(const tool::value& v, bool alpha, unsigned& out) {
  double x;
  if (v.is_int()) {
    int32_t n = v.get_int();
    if (alpha) x = n >= 1 ? 255 : 0;
    else x = n;
  } else if (v.type() == tool::value::t_length && v.units() == length_value::percent) {
    x = double(v.get_length_thousandths()) / 1000 / 100 * 255;
  } else if (v.type() == tool::value::t_float) {
    x = v.get_double() * 255;
  } else {
    return false;
  }
  if (!(x == x) || x < 0) x = 0;
  if (x > 255) x = 255;
  out = unsigned(x);
  return true;
}

// rgb() with three components, rgba() with three or four, and rgba(colour, alpha) fold to a
// colour; anything else stays the call.
bool fold_colour_call(tool::function_value* f, tool::value& out) {
  size_t n = f->params.size();
  bool rgb = f->name == tool::wstring(u"rgb"), rgba = f->name == tool::wstring(u"rgba");
  if (!rgb && !rgba) return false;
  for (size_t i = 0; i < n; ++i)
    if (!f->params.key_at(int(i)).is_undefined()) return false;
  if (rgba && n == 2) {
    const tool::value& c = f->params.value_at(0);
    unsigned a;
    if (c.type() != tool::value::t_color || gool::color_word::tag(c.payload()) != 0) return false;
    if (!component_byte(f->params.value_at(1), true, a)) return false;
    out = tool::value::make_color((c.payload() & 0x00FFFFFFu) | uint64_t(255 - a) << 24);
    return true;
  }
  if (!(n == 3 || (rgba && n == 4))) return false;
  unsigned ch[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n; ++i)
    if (!component_byte(f->params.value_at(int(i)), i == 3, ch[i])) return false;
  out = tool::value::make_color(gool::color_word::direct(ch[0], ch[1], ch[2], ch[3]));
  return true;
}

}  // namespace

// ---- Shared token readers

// The constants a reference reads: the caller's bag, else the document's.
style_bag* css_parser::constants_of(style_bag* constants) const {
  if (constants) return constants;
  return doc ? doc->styles.ptr() : bag;
}

tool::value css_parser::constant(tool::wchars name, style_bag* constants) const {
  style_bag* b = constants_of(constants);
  tool::value v = b ? b->get_const(name) : tool::value();
  if (v.is_undefined() || !within_expansion_limits(v)) return tool::value();
  return v;
}

// The values every reader shares: numbers, lengths, durations, angles, resolutions, strings,
// URLs and selector() bodies. An angle is read wherever it stands, so that a constant or custom
// property holding one can stand for an angle argument; properties without angles ignore it.
bool css_parser::read_literal(int t, tool::value& out) {
  tool::wchars text = token_text();
  tool::wchars unit;
  switch (t) {
    case css_integer:
      out = tool::value(integer_of(text));
      return true;
    case css_number: {
      double v = number_of(text, unit);
      out = tool::value(unit.length ? 0.0 : v);
      return true;
    }
    case css_dimension: {
      tool::wchars rest = text;
      length_value l = length_value::scan(rest);
      if (rest.length || !l.is_set()) return false;
      out = l.to_value();
      return true;
    }
    case css_duration: {
      double v = number_of(text, unit);
      out = tool::value::make_duration(unit == tool::wchars(u"ms") ? v / 1000 : v);
      return true;
    }
    case css_angle: {
      double v = number_of(text, unit);
      if (unit == tool::wchars(u"deg")) v = v * 2 * pi / 360;
      else if (unit == tool::wchars(u"grad")) v = v * 2 * pi / 400;
      else if (unit == tool::wchars(u"turn")) v = v * 2 * pi;
      out = tool::value::make_angle(v);
      return true;
    }
    case css_resolution: {
      double v = number_of(text, unit);
      out = tool::value(tool::trunc_i32(v), 1);
      return true;
    }
    case css_string:
      out = tool::value(tool::wstring(text));
      return true;
    case css_url: {
      tool::string resolved = combine_url(url.view(), narrow(text).view());
      out = tool::value(tool::wstring(resolved.view()), tool::value::string_url);
      return true;
    }
    case css_selector_fn:
      out = tool::value(tool::wstring(text));
      return true;
    default:
      return false;
  }
}

// A syntax error: skips to and with the next ";" (or the end), or up to the "}" that closes the
// block, which stays for the caller.
bool css_parser::value_error() {
  if (skip_statement() == u'}') give_back();
  return false;
}

// ---- Declaration lists

bool css_parser::parse_value_list(tool::array<tool::value>& out, bool& important, style_bag* constants, int mode) {
  out.clear();
  important = false;
  tool::array<tool::value> group;
  int commas = mode == 2 ? 1 : 0;
  for (;;) {
    int t = next_token();
    if (t == css_end || t == u';' || t == u'}') {
      if (t == u'}') give_back();
      break;
    }
    if (t == u',') {
      out.push(wrap(group, group_units));
      group.clear();
      ++commas;
      continue;
    }
    if (t == u'/') {
      if (!group.size()) return value_error();  // a "/" needs a value before it
      tool::value first = group.pop();
      tool::array<tool::value> after;
      bool after_important = false;
      if (slash_depth(first) >= max_value_nesting) return value_error();
      if (!parse_value_item(after, after_important, constants)) return false;
      if (after_important || !after.size()) return value_error();
      group.push(slash_pair(first, after.size() == 1 ? after[0] : wrap(after, group_units)));
      continue;
    }
    give_back();
    if (!parse_value_item(group, important, constants)) return false;
  }
  if (commas) out.push(wrap(group, last_group_units));
  else if (!out.size()) out = group;
  return true;
}

bool css_parser::parse_value_item(tool::array<tool::value>& group, bool& important, style_bag* constants) {
  int t = next_token();
  tool::wchars text = token_text();
  switch (t) {
    case css_end: case u';': case u',': case u'}':
      give_back();
      return true;
    case css_name: {
      if (text == tool::wchars(u"none")) return group.push(tool::value::make_null(marker_none)), true;
      if (text == tool::wchars(u"inherit")) return group.push(tool::value::make_null(marker_inherit)), true;
      if (text == tool::wchars(u"auto")) return group.push(tool::value::make_null(marker_auto)), true;
      uint64_t word;
      if (name_colour(text, word)) return group.push(tool::value::make_color(word)), true;
      length_value keyword;
      if (keyword.parse_keyword(text)) return group.push(keyword.to_value()), true;
      group.push(tool::value(tool::wstring(text), tool::value::string_symbol));
      return true;
    }
    case css_at_name: {
      if (group.size() >= max_group_items) return true;  // a full group ignores references
      tool::value v = constant(text, constants);
      if (tool::array_value* a = v.get_array())
        for (const tool::value& item : a->items) group.push(item);
      else if (!v.is_undefined())
        group.push(v);
      return true;
    }
    case css_calc:
      return parse_calc(text, group, constants) || value_error();
    case css_function: {
      tool::value v;
      if (!parse_function_value(v, constants)) return value_error();
      group.push(v);
      return true;
    }
    case css_hex_color: {
      uint64_t word;
      if (!hex_colour(text, word)) return value_error();
      group.push(tool::value::make_color(word));
      return true;
    }
    case css_important:
      important = true;
      return true;
    default: {
      tool::value v;
      if (!read_literal(t, v)) return value_error();
      group.push(v);
      return true;
    }
  }
}

// ---- Single values

bool css_parser::read_single_value(tool::value& out, style_bag* constants, bool whole_constant, bool end_ends) {
  out.clear();
  for (;;) {
    int t = next_token();
    tool::wchars text = token_text();
    switch (t) {
      case u';':
        return true;
      case u')': case u'}':
        give_back();
        return true;
      case css_end:
        return !whole_constant || end_ends;
      case css_name: {
        uint64_t word;
        if (text == tool::wchars(u"none")) tool::value::accumulate(out, tool::value::make_null(marker_none));
        else if (name_colour(text, word)) tool::value::accumulate(out, tool::value::make_color(word));
        else tool::value::accumulate(out, tool::value(tool::wstring(text), tool::value::string_symbol));
        continue;
      }
      case css_hex_color: {
        uint64_t word;
        if (hex_colour(text, word)) tool::value::accumulate(out, tool::value::make_color(word));
        else tool::value::accumulate(out, tool::value(tool::wstring(text)));
        continue;
      }
      case css_at_name:
        out = constant(text, constants);
        if (!whole_constant) continue;
        // The constant is the whole value: what follows it up to the end of the declaration is
        // passed over, so that it cannot be read as the next declaration.
        if (skip_statement() == u'}') give_back();
        return true;
      case css_function: {
        tool::value v;
        if (!parse_function_value(v, constants)) return value_error();
        tool::value::accumulate(out, v);
        continue;
      }
      default: {
        tool::value v;
        if (!read_literal(t, v)) return value_error();
        tool::value::accumulate(out, v);
        continue;
      }
    }
  }
}

bool css_parser::parse_const_value(tool::value& out, style_bag* constants) {
  return read_single_value(out, constants, true, false);
}

bool css_parser::parse_declared_value(tool::value& out) { return read_single_value(out, nullptr, true, true); }

bool css_parser::parse_value(tool::value& out, style_bag* constants) {
  return read_single_value(out, constants, false, true);
}

// ---- Function calls

bool css_parser::parse_function_value(tool::value& out, style_bag* constants) {
  if (call_depth >= max_value_nesting) return false;
  struct nesting {
    int& depth;
    explicit nesting(int& d) : depth(d) { ++depth; }
    ~nesting() { --depth; }
  } guard(call_depth);
  tool::handle<tool::function_value> f(new tool::function_value(token_text()));
  for (;;) {
    int t = next_token();
    if (t == u')') break;
    if (t == css_end) return false;
    if (t == u',') continue;
    give_back();
    tool::value v, key;
    if (!parse_function_argument(v, key, constants)) return false;
    f->append(key, v);
  }
  if (!fold_colour_call(f, out)) out = tool::value::make_function(f);
  return true;
}

bool css_parser::parse_function_argument(tool::value& out, tool::value& key, style_bag* constants) {
  out.clear();
  key.clear();
  tool::array<tool::value> items;
  bool keyed = false;
  for (;;) {
    int t = next_token();
    tool::wchars text = token_text();
    if (t == u',' || t == u')') {
      give_back();
      break;
    }
    if (t == css_end) return false;
    if (t == css_name) {
      // "name:" starts a keyed argument.
      if (!keyed && !items.size() && skip_space() == u':') {
        ++cur;
        key = tool::value(tool::wstring(text), tool::value::string_symbol);
        keyed = true;
        continue;
      }
      length_value keyword;
      uint64_t word;
      if (text == tool::wchars(u"none")) items.push(tool::value::make_null(marker_none));
      else if (text == tool::wchars(u"true")) items.push(tool::value(true));
      else if (text == tool::wchars(u"false")) items.push(tool::value(false));
      else if (text == tool::wchars(u"null")) items.push(tool::value::make_null());
      else if (keyword.parse_keyword(text)) items.push(keyword.to_value());
      else if (name_colour(text, word)) items.push(tool::value::make_color(word));
      else items.push(tool::value(tool::wstring(text)));
      continue;
    }
    if (t == css_at_name) {
      tool::value v = constant(text, constants);
      if (tool::array_value* a = v.get_array())
        for (const tool::value& item : a->items) items.push(item);
      else if (!v.is_undefined())
        items.push(v);
      if (items.size() > max_expansion_values) return false;
      continue;
    }
    if (t == u'/') {
      if (!items.size()) return false;
      tool::value first = items.pop();
      if (slash_depth(first) >= max_value_nesting) return false;
      tool::value second;
      int n = next_token();
      if (!parse_argument_value(n, second, constants)) return false;
      items.push(slash_pair(first, second));
      continue;
    }
    tool::value v;
    if (!parse_argument_value(t, v, constants)) return false;
    items.push(v);
  }
  if (items.size() == 1) out = items[0];
  else if (items.size() > 1) out = wrap(items, group_units);
  return true;
}

bool css_parser::parse_argument_value(int t, tool::value& out, style_bag* constants) {
  tool::wchars text = token_text();
  switch (t) {
    case css_name: {
      uint64_t word;
      length_value keyword;
      if (text == tool::wchars(u"true")) out = tool::value(true);
      else if (text == tool::wchars(u"false")) out = tool::value(false);
      else if (text == tool::wchars(u"null")) out = tool::value::make_null();
      else if (name_colour(text, word)) out = tool::value::make_color(word);
      else if (keyword.parse_keyword(text)) out = keyword.to_value();
      else out = tool::value(tool::wstring(text));
      return true;
    }
    case css_function:
      return parse_function_value(out, constants);
    case css_hex_color: {
      uint64_t word;
      if (!hex_colour(text, word)) return false;
      out = tool::value::make_color(word);
      return true;
    }
    case css_calc: {
      tool::array<tool::value> one;
      if (!parse_calc(text, one, constants)) return false;
      out = one[0];
      return true;
    }
    default:
      return read_literal(t, out);
  }
}

// ---- calc()

bool css_parser::parse_calc(tool::wchars body, tool::array<tool::value>& group, style_bag* constants) {
  tool::handle<tool::eval::conduit> c(new tool::eval::conduit());
  c->source = url;
  try {
    // The compiler counts lines from 0 and reports them one up.
    tool::eval::compile_calc_body(c, body, line - 1, constants_of(constants));
  } catch (const tool::eval::expression_error& e) {
    report(2, e.line ? e.line : line, "%s at (%s(%d))\n", e.message.c_str());
    return false;
  }
  group.push(tool::value::make_dom_node(c));
  return true;
}

}  // namespace html
