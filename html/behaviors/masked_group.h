// One editable group of a masked edit: its place in the mask text, its type, its bounds or items,
// and the span element whose single text node holds its characters. Every operation reads and
// writes the group's characters through that text node, so what the user sees is the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool/resource.h"
#include "tool/string.h"
#include "tool/weak.h"

namespace html {
class element;
class view;
}  // namespace html

namespace html::behavior {

// Group types: 0 only in the default record handed out for an index outside the groups.
enum masked_group_type : int32_t {
  group_none = 0,
  group_text = 1,       // '_': letters and digits, left-aligned
  group_letters = 2,    // '@': letters, left-aligned
  group_integer = 3,    // '#': digits, right-aligned, spaces in front
  group_zero_padded = 4,  // '0': digits, right-aligned, zeros in front once set
  group_enum = 5,       // one of a list of items
};

// Step kinds of masked_group::step.
enum masked_step : int {
  step_next = 1,
  step_previous = -1,
  step_last = 2,
  step_first = -2,
};

inline constexpr int32_t bound_not_set = int32_t(0x80000000u);

// Integers of the groups: texts and bounds are worked out in 64 bits and saturated to 32.
int32_t saturate_to_i32(int64_t v);
// A decimal integer text (blanks around it, one sign); false when the text is not one. Values
// past 32 bits come out as +-2^33, so that comparing them with 32-bit bounds stays right.
bool parse_group_integer(std::u16string_view text, int64_t& out);
// The text without its leading and trailing white space.
std::u16string trim_blanks(std::u16string_view text);
std::u16string decimal_text(int64_t v);

struct masked_group {
  int32_t position = 0;
  uint32_t width = 0;
  int32_t type = group_none;
  tool::wstring filter;  // "-filter" syntax; empty admits everything
  int32_t max = bound_not_set;
  int32_t min = bound_not_set;
  std::vector<std::u16string> items;
  int32_t item_index = -1;
  tool::weak_handle<html::element> span;

  // The characters of the span's text node; empty without one.
  std::u16string text() const;
  std::u16string trimmed() const { return trim_blanks(text()); }
  bool is_integer() const { return type == group_integer || type == group_zero_padded; }
  // The bounds an integer group keeps to: min (else 0) and max (else 10^width - 1, saturated).
  int32_t lo() const;
  int32_t hi() const;

  bool accepts(char16_t c) const;
  // A typed character the caller has already tested with accepts.
  bool insert_char(html::view* v, char16_t c);
  bool erase_last(html::view* v);
  void set_text(html::view* v, std::u16string_view s);
  void enter(html::view* v, char16_t placeholder);
  void leave(html::view* v, char16_t placeholder);
  void normalize(html::view* v);
  bool step(html::view* v, int kind);
  bool is_valid() const;
  // Repaints the control and has the span laid out and painted again.
  void refresh(html::view* v) const;

 private:
  // Writes the characters into the span's text node (made when missing), dropping the layout of
  // the text block that shows them; no refresh.
  void store(html::view* v, std::u16string_view s) const;
  void set_span_state(uint64_t bits, bool on) const;
  void apply_item(html::view* v, size_t index);
};

// The groups of one mask, shared so that an operation that started on them may finish after a
// handler rebuilt the mask.
class masked_group_list : public tool::resource {
 public:
  std::vector<masked_group> items;
  // The group at the index, or the shared default record (type 0) for any index outside.
  masked_group& at(int32_t index);
  int32_t count() const { return int32_t(items.size()); }
};

}  // namespace html::behavior
