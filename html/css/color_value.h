// gool::color_v: a style's colour word in a slot that owns the reference a colour-function word
// holds, with the readers from text and values, the value form and resolution to a pixel.
#pragma once

#include <cstdint>

#include "gool/argb.h"
#include "gool/color_name_resolver.h"
#include "tool/color_word.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace tool {
class function_value;
}

namespace gool {

class color_v {
 public:
  static constexpr uint64_t none = color_word::none;
  static constexpr uint64_t inherit = color_word::inherit;
  static constexpr uint64_t transparent = color_word::transparent;
  static constexpr uint64_t special(unsigned code) { return color_word::special(code); }

  color_v() = default;
  // Copies a word into the new slot, adding a reference for a function word.
  explicit color_v(uint64_t word) : w(word) { color_word::add_ref(w); }
  color_v(const color_v& o) : w(o.w) { color_word::add_ref(w); }
  color_v(color_v&& o) noexcept : w(o.w) { o.w = none; }
  ~color_v() { color_word::release(w); }
  color_v& operator=(const color_v& o) {
    assign(o.w);
    return *this;
  }
  color_v& operator=(color_v&& o) noexcept {
    if (this != &o) {
      color_word::release(w);
      w = o.w;
      o.w = none;
    }
    return *this;
  }

  uint64_t word() const { return w; }
  unsigned tag() const { return color_word::tag(w); }
  bool is_set() const { return w != none; }

  // Stores a word, adding its reference and releasing the old one; storing the held word does
  // nothing.
  void assign(uint64_t word) {
    if (word == w) return;
    color_word::add_ref(word);
    color_word::release(w);
    w = word;
  }
  void clear() { assign(none); }
  // Takes over a function word's reference instead of adding one.
  void adopt(uint64_t word) {
    color_word::release(w);
    w = word;
  }

  // The reader of style sheets and attributes: empty text leaves no colour, "inherit" and "none"
  // their words, other text is lowered (ASCII) and read with color_parse; unreadable text leaves
  // no colour.
  void parse_keyword(tool::wchars text);
  // A colour value's word, the inherit marker's, a colour call evaluated without a resolver
  // (opaque black when that fails); anything else no colour.
  static color_v from_value(const tool::value& v);
  // As from_value for the property readers, but a failed call leaves no colour and the none
  // marker gives transparent.
  void from_value_css(const tool::value& v);
  // A colour slot's reader: from_value_css stored unless it gives no colour, which answers false
  // and leaves the slot as it was.
  bool parse_value(const tool::value& v);
  // No colour as undefined; a colour variable as the call var(name, fallback colour); a function
  // word as its call value (a colour value when it holds no function); any other word a colour
  // value.
  tool::value to_value() const;
  // The pixel of the word; variables, calls and the current colour ask the resolver when given.
  argb to_pixel(color_name_resolver* resolver) const;

  // Evaluates a colour call into `out`: true when out was set (a direct colour, a variable, or the
  // call itself kept as a function word when its base colour needs the element).
  static bool eval_function(tool::function_value* f, color_v& out, color_name_resolver* resolver);

 private:
  uint64_t w = none;
};

// The value form of a colour word (color_v::to_value) stored into `out`, which is answered.
tool::value& from_colour(uint64_t word, tool::value& out);

// The word of lowered 8-bit colour text: "#rgb[a]", "#rrggbb[aa]", rgb(), rgba(), hsl(), hsv() or a
// colour name; no colour when unreadable.
uint64_t color_parse(tool::chars text);

// The pixel of a system colour code 0xFF0000nn. The default maps the code through the desktop
// colour scheme ("desktopbackground" as code 1); the platform layer may install its own.
using system_color_hook = argb (*)(uint32_t code, color_name_resolver* resolver);
// Installs a hook (null restores the default) and answers the previous one.
system_color_hook set_system_color_hook(system_color_hook hook);
argb default_system_color(uint32_t code, color_name_resolver* resolver);

// The pixel of a direct colour word (alpha un-inverted).
constexpr argb direct_pixel(uint64_t word) {
  uint32_t c = uint32_t(word);
  return make_pixel(255 - (c >> 24), c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}
// The direct colour word of a pixel.
constexpr uint64_t direct_word(argb p) {
  return color_word::direct(pixel_red(p), pixel_green(p), pixel_blue(p), pixel_alpha(p));
}

}  // namespace gool
