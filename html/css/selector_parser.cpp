// The selector reader: selector lists, compounds with their attribute conditions, pseudo-classes
// (state bits, structural tests, nth arguments, :lang, :theme, :not) and pseudo-elements, into
// chains of html::style_def compounds linked right to left.
#include <limits>

#include "html/css/css_parser.h"
#include "html/css/style_def.h"
#include "html/dom/attribute_names.h"
#include "html/dom/mark_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "tool/utf8.h"

namespace html {

namespace {

using namespace attribute_names;

tool::string narrow(tool::wchars w) { return tool::to_utf8(w); }

// Attribute ids all ones and one less read as 0.
int32_t attribute_id(tool::chars name) {
  int32_t id = attribute_name_to_id(name);
  return uint32_t(id) >= 0xFFFFFFFEu ? 0 : id;
}

void add_condition(style_def* compound, int32_t attr, tool::wchars value, int32_t op) {
  attr_condition c;
  c.attr_id = attr;
  c.value = tool::wstring(value);
  c.op = op;
  style_def::add_attr_condition(compound->conditions, c);
}

// The operator code of an attribute-condition token, 0 when it is none.
int32_t operator_code(int token) {
  switch (token) {
    case u'=': return u'=';
    case css_exact_match: return u'#';
    case css_includes: return u'~';
    case css_percent_match: return u'%';
    case css_dash_match: return u'|';
    case css_prefix_match: return u'^';
    case css_suffix_match: return u'$';
    case css_substring_match: return u'*';
    default: return 0;
  }
}

// The digits of a token as a saturated integer.
int32_t saturated_integer(tool::wchars digits, bool negative) {
  int64_t v = 0;
  for (char16_t c : digits) {
    v = v * 10 + (c - u'0');
    if (v > int64_t(std::numeric_limits<int32_t>::max())) {
      v = int64_t(std::numeric_limits<int32_t>::max()) + 1;
      break;
    }
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// Pseudo-classes that set one state bit, and the pairs where setting one clears the other.
struct state_class {
  const char16_t* name;
  unsigned bit;
  int partner;  // -1: none
};
constexpr state_class state_classes[] = {
    {u"active", 2, -1},        {u"focus", 3, -1},          {u"visited", 4, -1},     {u"current", 5, -1},
    {u"popup", 27, -1},        {u"disabled", 7, -1},       {u"incomplete", 11, -1}, {u"busy", 19, -1},
    {u"animating", 12, -1},    {u"focusable", 13, -1},     {u"read-only", 8, -1},   {u"empty", 18, -1},
    {u"anchor", 14, -1},       {u"synthetic", 15, -1},     {u"owns-popup", 16, -1}, {u"tab-focus", 17, -1},
    {u"ready", 30, -1},        {u"drag-over", 20, -1},     {u"drop-target", 21, -1},
    {u"drag-source", 24, -1},  {u"drop-marker", 25, -1},   {u"owns-focus", 56, -1}, {u"selected", 35, -1},
    {u"invalid", 32, -1},      {u"node", 59, -1},          {u"has-child", 62, -1},  {u"has-children", 61, -1},
    {u"checked", 6, 31},       {u"unchecked", 31, 6},      {u"expanded", 9, 10},    {u"collapsed", 10, 9},
    {u"rtl", 29, 28},          {u"ltr", 28, 29},           {u"moving", 22, 23},     {u"copying", 23, 22},
    {u"content-editable", 58, 57}, {u"content-non-editable", 57, 58}, {u"root", 63, -1},
};

const state_class* find_state_class(tool::wchars name) {
  for (const state_class& s : state_classes)
    if (name == tool::wchars(s.name)) return &s;
  return nullptr;
}

constexpr uint32_t hover_edge_bit[] = {36, 37, 38, 39};
constexpr const char16_t* hover_edge_name[] = {u"top", u"bottom", u"left", u"right"};

}  // namespace

// ---- Lists and selectors

bool css_parser::parse_selector_list(style_bag* into, tool::array<tool::handle<style_def>>& out) {
  out.clear();
  for (;;) {
    tool::handle<style_def> s = parse_selector(into);
    if (!s) {
      out.clear();
      return false;
    }
    out.push(s);
    int t = next_selector_token(true, false);
    if (t == u'{') {
      give_back();
      return true;
    }
    if (t != u',') return false;  // the end of the text
  }
}

tool::handle<style_def> css_parser::parse_selector(style_bag* into) {
  skip_space();
  const char16_t* start = cur;
  int start_line = line;
  tool::handle<style_def> compound;
  int compounds = 0;
  bool pending_combinator = false;  // a ">" or "+" waits for the compound to its right
  if (peek() == u'>') {
    compound = new style_def;
    compound->states = state_root;  // relative to the scope
    compounds = 1;
  }
  for (;;) {
    const char16_t* before = cur;
    int t = next_selector_token(false, false);
    switch (t) {
      case css_space:
        continue;
      case u'(': case u'*': case u'[': case css_name: case css_hash_name: case css_class_name:
      case css_pseudo_class: case css_pseudo_element: {
        give_back();
        if (++compounds > max_selector_compounds) return nullptr;
        tool::handle<style_def> next(new style_def);
        next->left = compound;
        if (!parse_compound(next, into, into != nullptr)) return nullptr;
        compound = next;
        pending_combinator = false;
        continue;
      }
      case u'>':
        if (!compound) return nullptr;
        ++compound->child_depth;
        pending_combinator = true;
        continue;
      case u'+':
        if (!compound) return nullptr;
        compound->sibling = 1;
        pending_combinator = true;
        continue;
      case u',': case u'{': case css_end:
        if (t != css_end) give_back();
        if (!compound || pending_combinator) return nullptr;
        compound->file = url;
        compound->line = start_line;
        compound->selector_text = tool::wstring(tool::wchars(start, size_t((t == css_end ? cur : before) - start)));
        return compound;
      default:
        give_back();
        return nullptr;
    }
  }
}

// ---- Compounds

bool css_parser::parse_compound(style_def* compound, style_bag* into, bool pseudo_elements) {
  skip_space();
  bool read_part = false;
  auto fail = [this]() {
    // Skip to the next "," or "{" (given back) or the end.
    for (;;) {
      int t = next_selector_token(false, false);
      if (t == css_end) return false;
      if (t == u',' || t == u'{') {
        give_back();
        return false;
      }
    }
  };
  int t = next_selector_token(false, false);
  if (t == u'*') {
    compound->tag = -1;
    read_part = true;
  } else if (t == css_name) {
    tool::string name = narrow(token_text());
    compound->tag = tag::id_of(name.view(), true);
    read_part = true;
  } else {
    give_back();
  }
  for (;;) {
    t = next_selector_token(false, false);
    switch (t) {
      case css_hash_name:
        if (token_text().empty()) return fail();
        compound->id = tool::wstring(token_text());
        break;
      case css_class_name:
        if (token_text().empty()) return fail();
        add_condition(compound, a_class, token_text(), u'~');
        break;
      case u'[':
        if (!parse_attribute_condition(compound)) return fail();
        break;
      case u'(': {
        if (next_selector_token(false, false) != css_name) return fail();
        tool::wstring name(token_text());
        if (next_selector_token(false, false) != u')') return fail();
        add_condition(compound, a_name, name.view(), u'=');
        break;
      }
      case u'|':
        if (next_selector_token(false, false) != css_name) return fail();
        add_condition(compound, a_type, token_text(), u'=');
        break;
      case css_pseudo_class:
        give_back();
        if (!parse_pseudo_class(compound, into)) return fail();
        break;
      case css_pseudo_element:
        give_back();
        if (!pseudo_elements || !parse_pseudo_element(compound, into)) return fail();
        break;
      case css_space:
      case css_end:
        return read_part;
      case u',': case u'{': case u')': case u'+': case u'>':
        give_back();
        return read_part;
      default:
        return fail();
    }
    read_part = true;
  }
}

bool css_parser::parse_attribute_condition(style_def* compound) {
  skip_space();
  if (!scan_identifier(2)) return false;
  int32_t attr = attribute_id(narrow(token_text()).view());
  int t = next_selector_token(true, false);
  if (t == u']') {
    add_condition(compound, attr, {}, 0);
    return true;
  }
  int32_t op = operator_code(t);
  if (!op) return false;
  t = next_selector_token(true, false);
  tool::wstring value;
  if (t == css_string || t == css_name) {
    value = tool::wstring(token_text());
  } else if (t == css_integer || t == u'-' || t == u'+') {
    // A number: sign, digits, and a fraction the tokenizer cuts off as ".digits".
    if (t != css_integer) {
      value += char16_t(t);
      if (next_selector_token(false, false) != css_integer) return false;
    }
    value += token_text();
    if (peek() == u'.' && css_chars::is_digit(peek(1))) {
      next_selector_token(false, false);
      value += tool::wchars(token_start, size_t(cur - token_start));
    }
  } else {
    return false;
  }
  if (next_selector_token(true, false) != u']') return false;
  add_condition(compound, attr, value.view(), op);
  return true;
}

// ---- Pseudo-classes

bool css_parser::parse_pseudo_class(style_def* compound, style_bag* into) {
  if (next_selector_token(false, false) != css_pseudo_class) return false;
  tool::wstring name(token_text());
  tool::wchars n = name.view();
  if (n == tool::wchars(u"link")) {
    add_condition(compound, a_href, {}, 0);
    return true;
  }
  if (n == tool::wchars(u"hover")) {
    compound->states |= state_hover;
    if (peek() != u'(') return true;
    next_selector_token(false, false);
    if (next_selector_token(true, false) != css_name) return false;
    tool::wstring edge(token_text());
    if (next_selector_token(true, false) != u')') return false;
    for (size_t i = 0; i < 4; ++i)
      if (edge.view() == tool::wchars(hover_edge_name[i])) compound->states |= state_bit(hover_edge_bit[i]);
    return true;
  }
  if (const state_class* s = find_state_class(n)) {
    compound->states |= state_bit(s->bit);
    if (s->partner >= 0) compound->states &= ~state_bit(unsigned(s->partner));
    return true;
  }
  if (n == tool::wchars(u"first-child")) {
    compound->nth_child[0] = 0;
    compound->nth_child[1] = 1;
    return true;
  }
  if (n == tool::wchars(u"last-child")) {
    compound->nth_last_child[0] = 0;
    compound->nth_last_child[1] = 1;
    return true;
  }
  if (n == tool::wchars(u"nth-child")) return parse_nth_argument(compound->nth_child);
  if (n == tool::wchars(u"nth-last-child")) return parse_nth_argument(compound->nth_last_child);
  if (n == tool::wchars(u"only-child")) {
    compound->only_child = 1;
    return true;
  }
  if (n == tool::wchars(u"only-of-type")) {
    compound->only_of_type = 1;
    return true;
  }
  if (n == tool::wchars(u"has-child-of-type")) return parse_type_selector(compound->only_child_tag);
  if (n == tool::wchars(u"has-children-of-type") || n == tool::wchars(u"has"))
    return parse_type_selector(compound->has_child_tag);
  if (n == tool::wchars(u"lang")) return parse_name_argument(compound->lang);
  if (n == tool::wchars(u"theme")) return parse_name_argument(compound->theme);
  if (n == tool::wchars(u"has-bound-attributes")) {
    compound->has_bound_attributes = 1;
    return true;
  }
  if (n == tool::wchars(u"not")) {
    if (peek() != u'(' || not_depth >= max_not_nesting) return false;
    next_selector_token(false, false);
    tool::handle<style_def> alternative(new style_def);
    ++not_depth;
    bool ok = parse_compound(alternative, into, false);
    --not_depth;
    if (!ok || next_selector_token(true, false) != u')') return false;
    alternative->left = compound->not_list;
    compound->not_list = alternative;
    return true;
  }
  return false;
}

bool css_parser::parse_type_selector(int32_t& tag_out) {
  if (peek() != u'(') return true;
  next_selector_token(false, false);
  if (next_selector_token(true, false) != css_name) return false;
  int32_t id = tag::id_of(narrow(token_text()).view(), true);
  if (next_selector_token(true, false) != u')') return false;
  if (id == 0 || uint32_t(id) >= 0xFFFFFFFEu) return false;
  tag_out = id;
  return true;
}

bool css_parser::parse_name_argument(tool::wstring& out) {
  if (next_selector_token(false, false) != u'(') return false;
  if (next_selector_token(true, false) != css_name) return false;
  tool::wstring name(token_text());
  if (next_selector_token(true, false) != u')' || name.is_empty()) return false;
  out = name;
  return true;
}

// an+b as CSS reads it: "odd", "even", [-]a?n[(+|-)b], or an integer. Positions p = a*k + b for
// k >= 0 (p = b when a is 0); "0n+0" selects nothing and is kept as offset -1.
bool css_parser::parse_nth_argument(int32_t (&nth)[2]) {
  if (next_selector_token(false, true) != u'(') return false;
  int t = next_selector_token(true, true);
  int32_t step = 0, offset = 0;
  if (t == css_name && (token_text() == tool::wchars(u"odd") || token_text() == tool::wchars(u"even"))) {
    step = 2;
    offset = token_text() == tool::wchars(u"odd") ? 1 : 2;
    t = next_selector_token(true, true);
  } else {
    bool negative = false;
    if (t == u'-' || t == u'+') {
      negative = t == u'-';
      t = next_selector_token(false, true);
    }
    bool have_a = false;
    int32_t number = 0;
    if (t == css_integer) {
      number = saturated_integer(token_text(), negative);
      have_a = true;
      t = next_selector_token(false, true);
    }
    if (t == css_name && token_text() == tool::wchars(u"n")) {
      step = have_a ? number : (negative ? -1 : 1);
      t = next_selector_token(true, true);
      if (t == u'+' || t == u'-') {
        bool minus = t == u'-';
        if (next_selector_token(true, true) != css_integer) return false;
        offset = saturated_integer(token_text(), minus);
        t = next_selector_token(true, true);
      }
    } else if (have_a) {
      offset = number;  // a bare integer
      if (t == css_space) t = next_selector_token(true, true);
    } else {
      return false;
    }
  }
  if (t != u')') return false;
  if (step == 0 && offset == 0) offset = -1;  // selects no position, but stays a condition
  nth[0] = step;
  nth[1] = offset;
  return true;
}

// ---- Pseudo-elements

bool css_parser::parse_pseudo_element(style_def* compound, style_bag*) {
  if (next_selector_token(false, false) != css_pseudo_element) return false;
  if (compound->pseudo_element != pseudo_none) return false;  // one per compound
  tool::wchars n = token_text();
  if (n == tool::wchars(u"before")) compound->pseudo_element = pseudo_before;
  else if (n == tool::wchars(u"after")) compound->pseudo_element = pseudo_after;
  else if (n == tool::wchars(u"marker")) compound->pseudo_element = pseudo_marker;
  else if (n == tool::wchars(u"shade")) compound->pseudo_element = pseudo_shade;
  else if (n == tool::wchars(u"mark") || n == tool::wchars(u"highlight")) return parse_mark_argument(compound);
  else return false;
  return true;
}

// "(a b, c)": the names joined with single spaces into one mark name; its 16-bit flag. A name
// past the sixteen that have a flag cannot be marked, so the selector fails.
bool css_parser::parse_mark_argument(style_def* compound) {
  if (next_selector_token(false, false) != u'(') return false;
  tool::string joined;
  for (;;) {
    int t = next_selector_token(true, false);
    if (t == u')') break;
    if (t == u',') continue;
    if (t != css_name) return false;
    if (joined.length()) joined += " ";
    joined += narrow(token_text());
  }
  if (!joined.length()) return false;
  uint16_t bit = name_bit16(joined.view());
  if (!bit) return false;
  compound->pseudo_element = bit;
  return true;
}

}  // namespace html
