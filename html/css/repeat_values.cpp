// Image repeat words: reading keywords and calls, printing them back as names.
#include "html/css/repeat_values.h"

#include "tool/function_value.h"

namespace html {

namespace {

constexpr int32_t unset = int32_t(0x80000000u);

bool text_is(const tool::value& v, const char16_t* t) { return v.is_string() && v.get_chars() == tool::wchars(t); }

// The side bit of a "stretch-…" word, 0 for any other text.
int32_t side_of(const tool::value& v, bool center_too) {
  if (text_is(v, u"stretch-top")) return repeat_bits::top;
  if (text_is(v, u"stretch-bottom")) return repeat_bits::bottom;
  if (text_is(v, u"stretch-left")) return repeat_bits::left;
  if (text_is(v, u"stretch-right")) return repeat_bits::right;
  if (text_is(v, u"stretch-middle") || (center_too && text_is(v, u"stretch-center"))) return repeat_bits::middle;
  return 0;
}

tool::value name(const char16_t* t) { return tool::value(tool::wstring(t), tool::value::string_symbol); }

}  // namespace

bool parse_background_repeat(int32_t& word, tool::slice<tool::value>& values) {
  const tool::value& first = values.length ? values[0] : tool::value();
  if (tool::function_value* f = first.is_function() ? first.get_map() : nullptr) {
    tool::wchars fn = f->name.view();
    int32_t w;
    if (fn == tool::wchars(u"expand")) {
      w = repeat_bits::expand;
      for (const auto& arg : f->params)
        if (int32_t side = side_of(arg.value, false)) w |= side | 5;
    } else if (fn == tool::wchars(u"stretch") || fn == tool::wchars(u"no-repeat")) {
      w = fn == tool::wchars(u"stretch") ? 4 : 1;
      for (const auto& arg : f->params)
        if (text_is(arg.value, u"keep-ratio")) w |= repeat_bits::keep_ratio;
    } else {
      word = unset;
      return false;
    }
    word = w;
    values = values.sub(1);
    return true;
  }
  struct {
    const char16_t* text;
    int32_t mode;
  } const modes[] = {{u"repeat", 0}, {u"no-repeat", 1}, {u"repeat-x", 2}, {u"repeat-y", 3}, {u"expand", 5},
                     {u"stretch", 4}};
  int32_t w = unset;
  for (const auto& m : modes)
    if (text_is(first, m.text)) w = m.mode;
  word = w;
  if (w == unset) return false;
  size_t used = 1;
  for (; used < values.length; ++used) {
    const tool::value& v = values[used];
    int32_t mode = w & 0xF;
    if (text_is(v, u"keep-ratio") && (mode == 4 || mode == 1)) {
      w |= repeat_bits::keep_ratio;
    } else if (int32_t side = mode == 5 ? side_of(v, true) : 0) {
      w |= side | 5;
    } else {
      break;
    }
  }
  word = w;
  values = values.sub(used);
  return true;
}

tool::value background_repeat_to_value(int32_t word) {
  if (word == unset) return tool::value();
  switch (word & 0xF) {
    case 0: return name(u"repeat");
    case 2: return name(u"repeat-x");
    case 3: return name(u"repeat-y");
    case 1: case 4: {
      tool::value mode = name((word & 0xF) == 1 ? u"no-repeat" : u"stretch");
      if (!(word & repeat_bits::keep_ratio)) return mode;
      tool::value both[] = {mode, name(u"keep-ratio")};
      return tool::value::make_array(tool::slice<tool::value>(both, 2));
    }
    case 5: {
      if (word < 16) return name(u"expand");
      tool::array<tool::value> items;
      items.push(name(u"expand"));
      // Printed sides in top, bottom, left, right order; the middle has no printed form.
      struct {
        int32_t bit;
        const char16_t* text;
      } const sides[] = {{repeat_bits::top, u"stretch-top"},
                         {repeat_bits::bottom, u"stretch-bottom"},
                         {repeat_bits::left, u"stretch-left"},
                         {repeat_bits::right, u"stretch-right"}};
      for (const auto& s : sides)
        if (repeat_has_side(word, s.bit)) items.push(name(s.text));
      return tool::value::make_array(tool::slice<tool::value>(items.head(), items.size()));
    }
    default: return tool::value();
  }
}

}  // namespace html
