// Colour words from text and values, their value form, and their resolution to pixels.
#include "html/css/color_value.h"

#include <atomic>

#include "gool/color_conversions.h"
#include "html/css/color_names.h"
#include "html/css/color_resolution.h"
#include "gool/system_color.h"
#include "html/dom/attribute_names.h"
#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/startup.h"

namespace gool {

namespace {

bool starts_with(tool::chars s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.length || s.start[i] != prefix[i]) return false;
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#" then 3, 4, 6 or 8 hexadecimal digits: one or two per channel, red, green, blue and an
// optional alpha; a channel whose digits are not all hexadecimal is 0.
uint64_t read_hex(tool::chars digits) {
  size_t n = digits.length;
  if (n != 3 && n != 4 && n != 6 && n != 8) return color_word::none;
  size_t width = n <= 4 ? 1 : 2;
  unsigned channel[4] = {0, 0, 0, 255};
  for (size_t k = 0; k * width < n; ++k) {
    int hi = hex_digit(digits.start[k * width]);
    int lo = width == 2 ? hex_digit(digits.start[k * width + 1]) : hi;
    channel[k] = hi < 0 || lo < 0 ? 0 : unsigned(hi * 16 + lo);
  }
  return color_word::direct(channel[0], channel[1], channel[2], channel[3]);
}

// The arguments of "name(a,b,...)" when the text has that form with at least `count` of them.
bool split_call(tool::chars text, const char* name, size_t count, tool::chars* parts) {
  size_t open = 0;
  while (name[open]) ++open;
  if (!starts_with(text, name) || text.length < open + 2 || text.start[open] != '(' ||
      text.start[text.length - 1] != ')')
    return false;
  const char* p = text.start + open + 1;
  const char* end = text.start + text.length - 1;
  size_t k = 0;
  for (const char* from = p;; ++p) {
    if (p == end || *p == ',') {
      if (k < count) parts[k] = tool::chars(from, size_t(p - from));
      ++k;
      from = p + 1;
      if (p == end) break;
    }
  }
  return k >= count;
}

void skip_space(tool::chars& s) {
  while (s.length && (*s.start == ' ' || *s.start == '\t' || *s.start == '\n' || *s.start == '\r' ||
                      *s.start == '\f' || *s.start == '\v'))
    s.advance(1);
}

// An unsigned decimal integer after white space (0 without digits; large ones saturate).
unsigned read_uint(tool::chars& s) {
  skip_space(s);
  unsigned v = 0;
  while (s.length && *s.start >= '0' && *s.start <= '9') {
    if (v < 100000000) v = v * 10 + unsigned(*s.start - '0');
    s.advance(1);
  }
  return v;
}

// A colour channel: an integer, or a percentage of 255.
unsigned read_channel(tool::chars s) {
  unsigned v = read_uint(s);
  if (s.length && *s.start == '%') v = v * 255 / 100;
  return v > 255 ? 255 : v;
}

// An alpha: a number times 255, or a percentage of 255.
unsigned read_alpha(tool::chars s) {
  skip_space(s);
  double a = double(s.parse_float(0)) * 255;
  if (s.length && *s.start == '%') a /= 100;
  return unsigned(clamp_trunc(a, 0, 255));
}

uint64_t read_hue_call(tool::chars* parts, bool value_form) {
  tool::chars h = parts[0], s = parts[1], l = parts[2];
  float hue = float(std::min(read_uint(h), 360u));
  float sat = float(std::min(read_uint(s), 100u)) / 100;
  float third = float(std::min(read_uint(l), 100u)) / 100;
  rgb c = value_form ? hsv_to_rgb(hsv{hue, sat, third}) : hsl_to_rgb(hsl{hue, sat, third});
  return color_word::direct(c.r, c.g, c.b, 255);
}

std::atomic<system_color_hook> hook{nullptr};

tool::string atom_name(uint32_t atom) { return html::attribute_id_to_name(int32_t(atom)); }

// Colour variables print by the names of their atoms.
struct install_atom_namer {
  install_atom_namer() { set_color_atom_namer(atom_name); }
} const installed TOOL_STARTUP(style_colors);

}  // namespace

uint64_t color_parse(tool::chars text) {
  if (!text.length) return color_word::none;
  if (text.start[0] == '#') return read_hex(tool::chars(text.start + 1, text.length - 1));
  tool::chars parts[4];
  if (split_call(text, "rgba", 4, parts))
    return color_word::direct(read_channel(parts[0]), read_channel(parts[1]), read_channel(parts[2]),
                              read_alpha(parts[3]));
  if (split_call(text, "rgb", 3, parts))
    return color_word::direct(read_channel(parts[0]), read_channel(parts[1]), read_channel(parts[2]),
                              255);
  if (split_call(text, "hsl", 3, parts)) return read_hue_call(parts, false);
  if (split_call(text, "hsv", 3, parts)) return read_hue_call(parts, true);
  uint64_t word;
  return color_name_lookup(text, word) ? word : color_word::none;
}

void color_v::parse_keyword(tool::wchars text) {
  clear();
  if (!text.length) return;
  if (text == tool::wchars(u"inherit")) {
    w = inherit;
    return;
  }
  if (text == tool::wchars(u"none")) {
    w = transparent;
    return;
  }
  tool::string narrow(text);
  tool::array<char> lowered(narrow.c_str(), narrow.length());
  for (size_t i = 0; i < lowered.size(); ++i)
    if (lowered[i] >= 'A' && lowered[i] <= 'Z') lowered[i] = char(lowered[i] - 'A' + 'a');
  uint64_t word = color_parse(lowered.as_slice());
  if (word != none) w = word;
}

namespace detail {

color_v read_color_value(const tool::value& v, bool css, int depth) {
  color_v out;
  if (v.is_function()) {
    if (!eval_color_call(v.get_map(), out, nullptr, depth) && !css) out.assign(0);
    return out;
  }
  if (v.is_null() && v.units() == tool::value::string_symbol) {
    out.assign(color_v::inherit);
  } else if (css && v.is_null() && v.units() == 0xAFEE) {
    out.assign(color_v::transparent);
  } else if (v.type() == tool::value::t_color && color_word::tag(v.payload()) != 2) {
    out.assign(v.payload());  // a colour value never holds a function object
  }
  return out;
}

argb color_pixel(uint64_t word, color_name_resolver* resolver, int depth) {
  switch (color_word::tag(word)) {
    case 0:
      return direct_pixel(word);
    case 1: {
      uint64_t found;
      if (resolver && depth < color_depth_limit &&
          resolver->resolve_color_name(color_word::code(word), found))
        return color_pixel(found, resolver, depth + 1);
      return direct_pixel(word & 0xFFFFFFFF);
    }
    case 2: {
      color_v result;
      if (depth >= color_depth_limit ||
          !eval_color_call(color_word::function_of(word), result, resolver, depth + 1) ||
          result.tag() == 2)
        return 0;
      return color_pixel(result.word(), resolver, depth + 1);
    }
    default:
      break;
  }
  unsigned code = color_word::code(word);
  if (code == code_no_color) return 0x00FFFFFF;
  if (code == code_current_color && resolver && depth < color_depth_limit) {
    uint64_t current;
    if (resolver->current_color(current) && current != word)
      return color_pixel(current, resolver, depth + 1);
  }
  system_color_hook h = hook.load();
  if (!h) h = default_system_color;
  if (code == code_accent_text) {
    argb accent = h(0xFF000000 + code_accent, resolver);
    unsigned sum = pixel_red(accent) + 2 * pixel_green(accent) + pixel_blue(accent);
    return sum & 512 ? 0xFF000000 : 0xFFFFFFFF;
  }
  return h(0xFF000000 + code, resolver);
}

}  // namespace detail

color_v color_v::from_value(const tool::value& v) { return detail::read_color_value(v, false, 0); }

void color_v::from_value_css(const tool::value& v) { *this = detail::read_color_value(v, true, 0); }

bool color_v::parse_value(const tool::value& v) {
  color_v read;
  read.from_value_css(v);
  if (!read.is_set()) return false;
  *this = std::move(read);
  return true;
}

tool::value color_v::to_value() const {
  if (w == none) return tool::value();
  switch (tag()) {
    case 1: {
      // var(name, fallback): the atom's name as an unquoted name, the low half as a direct colour.
      tool::handle<tool::function_value> call(new tool::function_value(tool::wchars(u"var")));
      tool::string name = atom_name(color_word::code(w));
      call->append(tool::value(), tool::value::make_string(tool::wstring(name.view()), tool::value::string_symbol));
      call->append(tool::value(), tool::value::make_color(uint64_t(uint32_t(w))));
      return tool::value::make_function(call);
    }
    case 2:
      if (tool::function_value* f = color_word::function_of(w)) return tool::value::make_function(f);
      return tool::value::make_color(w);
    default:
      return tool::value::make_color(w);
  }
}

tool::value& from_colour(uint64_t word, tool::value& out) {
  out = color_v(word).to_value();
  return out;
}

argb color_v::to_pixel(color_name_resolver* resolver) const { return detail::color_pixel(w, resolver, 0); }

bool color_v::eval_function(tool::function_value* f, color_v& out, color_name_resolver* resolver) {
  return detail::eval_color_call(f, out, resolver, 0);
}

system_color_hook set_system_color_hook(system_color_hook h) { return hook.exchange(h); }

argb default_system_color(uint32_t code, color_name_resolver*) {
  if ((code & 0xFF) == code_desktop_background) code = 0xFF000000 | code_inherit;
  return direct_pixel(system_color(code));
}

}  // namespace gool
