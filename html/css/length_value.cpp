// Length values: ownership of compiled-expression parts, readers from style text and declaration
// values, and the text and value forms.
#include "html/css/length_value.h"

#include <cmath>

#include "html/css/number_scanner.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "tool/format.h"
#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using tool::wchars;

constexpr uint32_t marker_inherit = 0xFFFF, marker_none = 0xAFEE, marker_auto = 0xAFEF;

void add_ref(uint32_t unit, int64_t number) {
  if ((unit & 0xFF) == length_value::expression && number)
    reinterpret_cast<tool::object*>(uintptr_t(number))->add_ref();
}
void release(uint32_t unit, int64_t number) {
  if ((unit & 0xFF) == length_value::expression && number)
    reinterpret_cast<tool::object*>(uintptr_t(number))->release();
}

// Number × scale, rounded half away from zero in double precision and kept in the i32 range.
int64_t thousandths(double n, double scale = 1000) { return tool::round_i32(n * scale); }
// The same in single precision.
int64_t thousandths_f(float n, float scale = 1000) { return tool::round_i32(n * scale); }

struct suffix {
  const char16_t* text;
  uint32_t unit;
};

// Suffixes that parse compares against the whole rest of the text.
constexpr suffix parse_suffixes[] = {
    {u"px", length_value::px},   {u"dip", length_value::dip}, {u"ppx", length_value::ppx},
    {u"pt", length_value::pt},   {u"em", length_value::em},   {u"rem", length_value::rem},
    {u"ex", length_value::ex},   {u"ch", length_value::ch},   {u"in", length_value::in},
    {u"cm", length_value::cm},   {u"mm", length_value::mm},   {u"pc", length_value::pc},
    {u"vw", length_value::vw},   {u"vh", length_value::vh},   {u"vmin", length_value::vmin},
    {u"vmax", length_value::vmax},
};

// Prefixes that scan tries in this order, with the way each scales the number.
enum special_form { form_plain, form_flex_percent, form_flex, form_percent, form_integer };
struct prefix {
  const char16_t* text;
  uint32_t unit;
  special_form form;
};
constexpr prefix scan_prefixes[] = {
    {u"px", length_value::px, form_plain},     {u"ppx", length_value::ppx, form_plain},
    {u"dip", length_value::dip, form_plain},   {u"pt", length_value::pt, form_plain},
    {u"em", length_value::em, form_plain},     {u"ch", length_value::ch, form_plain},
    {u"rem", length_value::rem, form_plain},   {u"ex", length_value::ex, form_plain},
    {u"in", length_value::in, form_plain},     {u"cm", length_value::cm, form_plain},
    {u"mm", length_value::mm, form_plain},     {u"pc", length_value::pc, form_plain},
    {u"vw", length_value::vw, form_percent},   {u"vh", length_value::vh, form_percent},
    {u"vmin", length_value::vmin, form_percent}, {u"vmax", length_value::vmax, form_percent},
    {u"%%", length_value::flex, form_flex_percent}, {u"*", length_value::flex, form_flex},
    {u"%", length_value::percent, form_percent}, {u"#", length_value::plain_number, form_integer},
};

struct keyword_text {
  const char16_t* text;
  int32_t number;
};
// Keyword sizes the readers accept, aliases included.
constexpr keyword_text size_keywords[] = {
    {u"xx-small", 2}, {u"x-small", 3}, {u"small", 4}, {u"medium", 5}, {u"large", 6},
    {u"x-large", 7}, {u"xx-large", 8}, {u"thin", 9}, {u"thick", 10}, {u"min-content", 13},
    {u"max-content", 14}, {u"ui-scale", 15}, {u"system-scrollbar-height", 18},
    {u"system-scrollbar-width", 19}, {u"system-small-icon-height", 20},
    {u"system-small-icon-width", 21}, {u"system-border-width", 22},
    {u"system-3d-border-width", 23}, {u"window-caption-height", 24},
    {u"window-button-height", 25}, {u"window-button-width", 26}, {u"window-frame-width", 27},
    {u"min-intrinsic", 13}, {u"max-intrinsic", 14}, {u"window-scrollbar-height", 18},
    {u"window-scrollbar-width", 19}, {u"window-icon-height", 20}, {u"window-icon-width", 21},
    {u"window-border-width", 22},
};
// Printed keyword texts by number; null where a number has none.
constexpr const char16_t* keyword_names[] = {
    u"none", nullptr, u"xx-small", u"x-small", u"small", u"medium", u"large", u"x-large",
    u"xx-large", u"thin", u"thick", u"auto", u"inherit", u"min-content", u"max-content",
    u"ui-scale", u"cover", u"contain", u"system-scrollbar-height", u"system-scrollbar-width",
    u"system-small-icon-height", u"system-small-icon-width", u"system-border-width",
    u"system-3d-border-width", u"window-caption-height", u"window-button-height",
    u"window-button-width", u"window-frame-width",
};
// Printed unit texts by code; null where a code prints no text.
constexpr const char16_t* unit_names[] = {
    nullptr, u"em", u"ex", u"%", u"*", nullptr, nullptr, u"px", u"in", u"cm", u"mm", u"pt",
    u"pc", u"dip", u"#", nullptr, nullptr, nullptr, u"vw", u"vh", u"vmin", u"vmax", u"rem",
    u"ppx", u"ch",
};

bool starts_with(wchars s, const char16_t* p) {
  size_t i = 0;
  for (; p[i]; ++i)
    if (i >= s.length || s[i] != p[i]) return false;
  return true;
}

// The function value of a call, or null.
const tool::function_value* call_of(const tool::value& v) {
  return v.is_function() ? v.get_map() : nullptr;
}

// A length value or a length call.
bool is_length(const tool::value& v) { return v.is_length(); }

bool is_number(const tool::value& v) { return v.is_int() || v.is_float() || v.is_currency(); }

double number_of(const tool::value& v) {
  if (v.is_currency()) return double(v.get_int64()) / 10000.0;
  return v.get_double();
}

// An argument's key is a name (keyed argument) rather than a position.
bool is_keyed(const tool::value& key) { return key.is_string(); }

int32_t atom_of(wchars name) {
  tool::string narrow(name);
  return attribute_name_to_id(narrow.view());
}

}  // namespace

// ---- Record operations

length_value::length_value(const length_value& o) { copy_from(o); }

length_value::length_value(length_value&& o) noexcept {
  for (int i = 0; i < 3; ++i) {
    units[i] = o.units[i], numbers[i] = o.numbers[i];
    o.units[i] = 0, o.numbers[i] = 0;
  }
}

length_value& length_value::operator=(const length_value& o) {
  if (this != &o) {
    length_value keep(o);  // o may be owned by what clear releases
    clear();
    *this = std::move(keep);
  }
  return *this;
}

length_value& length_value::operator=(length_value&& o) noexcept {
  if (this != &o) {
    clear();
    for (int i = 0; i < 3; ++i) {
      units[i] = o.units[i], numbers[i] = o.numbers[i];
      o.units[i] = 0, o.numbers[i] = 0;
    }
  }
  return *this;
}

void length_value::copy_from(const length_value& o) {
  for (int i = 0; i < 3; ++i) {
    units[i] = o.units[i], numbers[i] = o.numbers[i];
    add_ref(units[i], numbers[i]);
  }
}

void length_value::clear() noexcept {
  for (int i = 0; i < 3; ++i) {
    uint32_t u = units[i];
    int64_t n = numbers[i];
    units[i] = 0, numbers[i] = 0;
    release(u, n);
  }
}

length_value length_value::make(double v, uint32_t unit) {
  if (unit == size_step || unit == keyword) return length_value(tool::trunc_i32(v), unit);
  return length_value(tool::round_i32(v * 1000), unit);
}

void length_value::set_part(int i, const length_value& l) {
  uint32_t u = l.units[0] & 0xFF;
  int64_t n = l.numbers[0];
  add_ref(u, n);
  release(units[i], numbers[i]);
  units[i] = u, numbers[i] = n;
}

length_value length_value::part_as_length(int i) const {
  length_value l;
  l.units[0] = units[i], l.numbers[0] = numbers[i];
  add_ref(l.units[0], l.numbers[0]);
  return l;
}

void length_value::set_percent(float p) {
  clear();
  units[0] = percent;
  numbers[0] = thousandths_f(p);
}

bool length_value::operator==(const length_value& o) const {
  for (int i = 0; i < 3; ++i)
    if (units[i] != o.units[i] || numbers[i] != o.numbers[i]) return false;
  return true;
}

// ---- Readers

void length_value::parse(wchars text, int kind) {
  clear();
  if (text.empty()) return;
  if (text.length == 1 && text[0] == u'*') {
    units[0] = flex, numbers[0] = 1000;
    return;
  }
  wchars rest = text;
  size_t before = rest.length;
  float n = number_scanner::parse_float(rest, 0);
  if (rest.length == before) {
    parse_keyword(text);
    return;
  }
  if (rest.empty()) {
    switch (kind) {
      case 0: units[0] = plain_number, numbers[0] = thousandths(n); return;
      case 1: units[0] = ppx, numbers[0] = thousandths(n); return;
      case 2: units[0] = dip, numbers[0] = thousandths(n); return;
      case 3: units[0] = percent, numbers[0] = thousandths(n, 100.0 * 1000.0); return;
      default: return;
    }
  }
  for (const suffix& s : parse_suffixes) {
    if (rest == wchars(s.text)) {
      units[0] = s.unit, numbers[0] = thousandths(n);
      return;
    }
  }
  if (rest == wchars(u"%")) {
    units[0] = percent, numbers[0] = thousandths_f(n);
  } else if (rest == wchars(u"%%")) {
    units[0] = flex, numbers[0] = thousandths(double(n) / 100);
  } else if (rest == wchars(u"*")) {
    units[0] = flex, numbers[0] = thousandths(n);
  } else if (rest == wchars(u"#")) {
    units[0] = plain_number, numbers[0] = tool::saturate_i32(int64_t(tool::trunc_i32(n)) * 1000);
  } else {
    units[0] = px, numbers[0] = thousandths(n);  // an unknown unit reads as pixels
  }
}

length_value length_value::scan(wchars& cursor) {
  length_value l;
  if (cursor.empty()) return l;
  wchars rest = cursor;
  size_t before = rest.length;
  float n = number_scanner::parse_float(rest, 0);
  if (rest.length == before) return l;
  for (const prefix& p : scan_prefixes) {
    if (!starts_with(rest, p.text)) continue;
    rest.advance(std::char_traits<char16_t>::length(p.text));
    l.units[0] = p.unit;
    switch (p.form) {
      case form_plain: case form_flex: l.numbers[0] = thousandths(n); break;
      case form_percent: l.numbers[0] = thousandths_f(n); break;
      case form_flex_percent: l.numbers[0] = thousandths(double(n) / 100); break;
      case form_integer: l.numbers[0] = tool::saturate_i32(int64_t(tool::trunc_i32(n)) * 1000); break;
    }
    cursor = rest;
    return l;
  }
  l.units[0] = plain_number, l.numbers[0] = thousandths(n);
  cursor = rest;
  return l;
}

bool length_value::parse_keyword(wchars text) {
  if (text == wchars(u"*")) {
    clear();
    units[0] = flex, numbers[0] = 1000;
    return true;
  }
  for (const keyword_text& k : size_keywords) {
    if (text == wchars(k.text)) {
      clear();
      units[0] = keyword, numbers[0] = k.number;
      return true;
    }
  }
  if (text == wchars(u"smaller") || text == wchars(u"larger")) {
    int32_t step = text[0] == u's' ? -1 : 1;
    clear();
    units[0] = size_step, numbers[0] = step;
    return true;
  }
  return false;
}

bool length_value::evaluate(const tool::value& v, int kind) {
  switch (v.type()) {
    case tool::value::t_null:
      if (v.units() == marker_none) {
        clear();
        return true;
      }
      if (v.units() == marker_inherit || v.units() == marker_auto) {
        clear();
        units[0] = keyword, numbers[0] = v.units() == marker_inherit ? kw_inherit : kw_auto;
        return true;
      }
      break;  // a plain null is a number of no kind: see below
    case tool::value::t_function: {
      const tool::function_value* f = call_of(v);
      size_t argc = f->params.size();
      if (!argc) return false;
      const tool::wstring& name = f->name;
      const tool::value& a0 = f->params.value_at(0);
      if (name == u"width" || name == u"height") {
        if (argc != 1 || !length_values::is_percent_length(a0)) return false;
        length_value p;
        if (!p.evaluate(a0, 0)) return false;
        clear();
        units[0] = name == u"width" ? width_percent : height_percent;
        numbers[0] = p.number();
        return true;
      }
      if (name == u"var" && argc == 2 && a0.is_string() && is_length(f->params.value_at(1))) {
        length_value fallback;
        if (!fallback.evaluate(f->params.value_at(1), 0)) return false;
        int32_t atom = atom_of(a0.get_chars());
        if (atom < 0) atom = 0;  // a full name table: the fallback alone
        *this = std::move(fallback);
        units[0] = (units[0] & 0xFF) | uint32_t(atom) << 8;
        return true;
      }
      if (name == u"length") {
        if (argc != 1 || !a0.is_string()) return false;
        int32_t atom = atom_of(a0.get_chars());
        if (atom < 0) atom = 0;
        clear();
        units[0] = keyword | uint32_t(atom) << 8, numbers[0] = kw_auto;
        return true;
      }
      if (name == u"fx") {
        if (!is_number(a0)) return false;
        clear();
        units[0] = flex, numbers[0] = thousandths(number_of(a0));
        if (argc == 1) return true;
        if (is_keyed(f->params.key_at(1))) {
          for (size_t i = 1; i < argc; ++i) {
            const tool::value& key = f->params.key_at(int(i));
            const tool::value& arg = f->params.value_at(int(i));
            wchars k = key.is_string() ? key.get_chars() : wchars();
            if ((k != wchars(u"min") && k != wchars(u"max")) || !is_length(arg)) return false;
            length_value part;
            if (!part.evaluate(arg, 0)) return false;
            if (k == wchars(u"min"))
              set_min(part);
            else
              set_max(part);
          }
          return true;
        }
        const tool::value& a1 = f->params.value_at(1);
        length_value part;
        if (!a1.is_length() || !part.evaluate(a1, 0)) return false;
        set_min(part);
        if (argc > 2) {
          const tool::value& a2 = f->params.value_at(2);
          if (!a2.is_length() || !part.evaluate(a2, 0)) return false;
          set_max(part);
        }
        return true;
      }
      return false;
    }
    case tool::value::t_dom_node: {
      auto* o = dynamic_cast<tool::object*>(v.get_resource());
      if (!o || o->type_code() != -1) return false;
      o->add_ref();
      clear();
      units[0] = expression, numbers[0] = int64_t(uintptr_t(o));
      return true;
    }
    case tool::value::t_string: {
      wchars s = v.get_chars();
      int32_t p = -1;
      if (s == wchars(u"left") || s == wchars(u"top")) p = 0;
      if (s == wchars(u"center")) p = 50000;
      if (s == wchars(u"right") || s == wchars(u"bottom")) p = 100000;
      if (p >= 0) {
        clear();
        units[0] = percent, numbers[0] = p;
        return true;
      }
      return parse_keyword(s);
    }
    case tool::value::t_int:
      if (v.units() >= 1 && v.units() <= 14) {
        clear();
        units[0] = v.units(), numbers[0] = v.get_int();
        return true;
      }
      break;
    case tool::value::t_length:
      clear();
      units[0] = v.units(), numbers[0] = v.get_length_thousandths();
      return true;
    case tool::value::t_float:
    case tool::value::t_currency:
      break;
    default:
      return false;
  }
  if (!is_number(v)) return false;
  double n = number_of(v);
  switch (kind) {
    case 0: clear(); units[0] = plain_number, numbers[0] = thousandths(n); return true;
    case 1: clear(); units[0] = px, numbers[0] = thousandths(n); return true;
    case 2: {
      // A whole number of dips: floats have 0.5 added and are truncated toward zero (-2.7 gives
      // -2), integers are taken as they are, currency by its integer part.
      int64_t whole = v.is_float() ? tool::trunc_i32(n + 0.5) : v.is_int() ? v.get_int() : tool::trunc_i32(n);
      clear();
      units[0] = dip, numbers[0] = tool::saturate_i32(whole * 1000);
      return true;
    }
    case 3: clear(); units[0] = percent, numbers[0] = thousandths_f(float(n), 100.0f * 1000.0f); return true;
    default: return true;
  }
}

// ---- Writers

tool::wstring length_value::to_string() const {
  uint32_t u = unit_code();
  int32_t v = number();
  switch (u) {
    case unset: return tool::wstring();
    case percent: return tool::wstring::format(u"%d%%", v / 1000);
    case width_percent: return tool::wstring::format(u"width(%d%%)", v / 1000);
    case height_percent: return tool::wstring::format(u"height(%d%%)", v / 1000);
    case expression: return tool::wstring(u"calc()");
    case size_step:
      if (v == -1) return tool::wstring(u"smaller");
      if (v == 1) return tool::wstring(u"larger");
      return tool::wstring::format(u"%d", v);
    case keyword:
      if (v >= 0 && v < int32_t(sizeof(keyword_names) / sizeof(keyword_names[0])) && keyword_names[v])
        return tool::wstring(keyword_names[v]);
      return tool::wstring::format(u"%d", v);
    default: break;
  }
  const char16_t* text = u < sizeof(unit_names) / sizeof(unit_names[0]) && unit_names[u] ? unit_names[u] : u"";
  if (v % 1000 == 0) return tool::wstring::format(u"%d%s", v / 1000, text);
  return tool::wstring::format(u"%f%s", v / 1000.0, text);
}

tool::value length_value::to_value() const {
  if (!is_set()) return tool::value();
  if (is_var()) {
    length_value fallback(*this);
    fallback.units[0] &= 0xFF;
    tool::handle<tool::function_value> f(new tool::function_value(wchars(u"var")));
    tool::string name = attribute_id_to_name(var_atom());
    f->params[tool::value(0)] = tool::value(tool::wstring(name.view()), tool::value::string_symbol);
    f->params[tool::value(1)] = fallback.to_value();
    return tool::value::make_function(f.ptr());
  }
  switch (unit_code()) {
    case expression:
      if (expression_object()) return tool::value(u"calc(...)");
      break;
    case width_percent:
    case height_percent: {
      tool::handle<tool::function_value> f(
          new tool::function_value(wchars(unit_code() == width_percent ? u"width" : u"height")));
      f->params[tool::value(0)] = tool::value::make_length(number(), percent);
      return tool::value::make_function(f.ptr());
    }
    default:
      break;
  }
  return tool::value::make_length(number(), units[0]);
}

length_value attribute_list::get_length(int32_t id, length_value def, int kind) const {
  tool::wstring text;
  if (!get_to(id, text)) return def;
  length_value l;
  l.parse(text.view(), kind);
  if (l.unit() == length_value::unset) return def;
  def.clear();
  return l;
}

length_value attribute_list::width_length() const {
  return get_length(attribute_names::a_width, length_value(), 2);
}

length_value attribute_list::height_length() const {
  return get_length(attribute_names::a_height, length_value(), 2);
}

namespace length_values {

bool is_percent_length(const tool::value& v) {
  const tool::value* x = &v;
  for (int hops = 0; hops < 64; ++hops) {
    if (x->type() == tool::value::t_length) return x->units() == length_value::percent;
    const tool::function_value* f = call_of(*x);
    if (!f || f->name != u"var" || f->params.size() != 2) return false;
    x = &f->params.value_at(1);
  }
  return false;
}

}  // namespace length_values

}  // namespace html
