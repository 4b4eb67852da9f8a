// Keyword enumerations of style properties: one static table per keyword list, the enumeration
// value of a keyword, the keyword of a value, and enumeration values in tool::value that keep
// the address of their table (type 20, units = the value, payload = the table).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/slice.h"
#include "tool/value.h"

namespace html {

// Enumeration fields: "not set" and "inherit"; every other value is a keyword's.
inline constexpr int32_t enum_unset = int32_t(0x80000000u);
inline constexpr int32_t enum_inherit = int32_t(0x80000001u);

struct keyword {
  int32_t value;
  const char16_t* text;
};

// A table's identity is its address. Several rows may share a value; the first row with a value
// holds its canonical keyword.
struct keyword_table {
  const char16_t* label;
  const keyword* rows;
  uint64_t count;
};

// "inherit" (any case) gives enum_inherit, else the value of the first row whose keyword equals
// the text without regard to case; false (out untouched) when none does.
bool keyword_lookup(const keyword_table& table, tool::wchars text, int32_t& out);
// A declaration value as an enumeration value: undefined is not recognised; the inherit marker
// gives enum_inherit; the none and auto markers look "none" and "auto" up; an enumeration value of
// this table gives its value; a string is looked up; an int is taken as it is, whatever its value.
// false (out untouched) when not recognised.
bool keyword_from_value(const keyword_table& table, const tool::value& v, int32_t& out);
// enum_unset first, then as keyword_lookup: "inherit" or a row's keyword, without case.
bool keyword_to_enum(int32_t& out, tool::wchars text, const keyword_table& table);
// The same, with enum_unset for a value that is not recognised.
int32_t keyword_from_value(const keyword_table& table, const tool::value& v);
// enum_unset gives undefined, enum_inherit the inherit marker, any other value an enumeration
// value of the table.
tool::value keyword_to_value(const keyword_table& table, int32_t value);
// The table of an enumeration value, or null when the value is none.
const keyword_table* table_of(const tool::value& v);
// enum_unset gives "", enum_inherit "inherit", else the keyword of the first row with the value,
// or "{unknown}".
tool::wchars enum_to_name(int32_t value, const keyword* rows, size_t count);
inline tool::wchars enum_to_name(int32_t value, const keyword_table& table) {
  return enum_to_name(value, table.rows, size_t(table.count));
}
// Reads each item with the font-variant-ligatures rules: a recognised 0 clears the result to 0;
// another recognised value replaces an unset result and is OR-ed into a set one. True when at
// least one item was recognised.
bool font_variant_ligatures_from_list(const tool::value& list, int32_t& inout);

// The keyword tables, named after their labels.
namespace keywords {
extern const keyword_table direction, display, visibility, clear, float_side, font_style,
    font_variant_ligatures, font_variant_caps, font_rendering_mode, text_align,
    text_decoration_style, text_decoration, text_overflow, text_transform, white_space,
    overflow_wrap, word_break, box_sizing, clip_box, vertical_align, image_attachment, clip,
    border_style, border_collapse, list_style_position, list_style_type, overflow,
    image_rendering_mode, position, fill_rule, stroke_linecap, stroke_linejoin, flow,
    animation_direction, animation_fill_mode, animation_play_state, appearance;
}  // namespace keywords

}  // namespace html
