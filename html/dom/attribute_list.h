// html::attribute_list: the attributes of an element as {attribute-name id, value} entries in the
// order they were first set, the class attribute split into words, a change word that every
// change clears, and the number of names that begin with '@'. Copies share their arrays until one
// side changes. Ids -1 and -2 compare as 0 ("UNKNOWN"). A list past a few entries finds ids
// through an index of first positions, kept by appends and dropped by removals, so that setting
// many attributes stays linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {
class value;
}  // namespace tool

namespace html {

struct length_value;

// The id of an attribute name given as 8-bit text (added when new).
int32_t attribute_name_id(tool::chars name);
// The boolean reading of an attribute value: false exactly for "false", "no" and "off" (whole
// text, case-sensitive), true for everything else, the empty text included.
bool attribute_is_true(tool::wchars text);

}  // namespace html
namespace gool {
class color_v;
}
namespace html {

struct attribute_entry {
  uint32_t name = 0xFFFFFFFF;  // attribute-name id
  tool::wstring value;
};

class attribute_list {
 public:
  attribute_list() = default;
  // Shares the other's entries and class words; the change word starts at 0.
  attribute_list(const attribute_list& o);
  ~attribute_list();
  attribute_list& operator=(const attribute_list& o) {
    assign(o);
    return *this;
  }

  size_t size() const { return entries.size(); }
  // The entry at the index; an index outside the list answers a shared empty entry (id -1).
  const attribute_entry& item(ptrdiff_t index) const;
  const attribute_entry& entry(ptrdiff_t index) const { return item(index); }

  bool has(int32_t id) const;
  // Copies the first value of the id into `out`; false, leaving `out` alone, when absent.
  bool get_to(int32_t id, tool::wstring& out) const;
  // The first value of the id, else the default text.
  tool::wstring get(int32_t id, tool::wchars def = {}) const;
  // Absent: the default; present: false for exactly "false", "no" or "off", else true.
  bool get_bool(int32_t id, bool def) const;
  // 255 when absent, 0 for "false", "no" or "off", else 1.
  int32_t get_tristate(int32_t id) const;
  static bool is_unset_tristate(int32_t v) { return v == 255; }
  // The signed decimal number at the start of the value, else the default.
  int32_t get_int(int32_t id, int32_t def) const;
  // The value read as a length of the kind (html::length_value::parse) when that gives a unit,
  // else the default (defined with the length values).
  html::length_value get_length(int32_t id, html::length_value def, int kind) const;

  // Sets the value of the id: false when it already holds an equal value (nothing changes, the
  // change word included) or when the list cannot grow (nothing is stored).
  bool set(int32_t id, const tool::wstring& value);
  // Removes the first entry of the id; false when there is none.
  bool remove(int32_t id);
  // Sets attributes from a script value: a name (empty value), a [name, value] pair, or every
  // key/value pair of a map or object in its order; false when the value sets nothing.
  bool assign_value(const tool::value& v);
  // Takes the other's entries from its last to its first: a present id gets the other's value,
  // an absent one is appended.
  void merge(const attribute_list& other);
  // Appends, in the other's order, every attribute of the other whose id this list lacks; values
  // already here stay.
  void merge_missing(const attribute_list& other);
  // Makes this list a copy of the other, change word and counters included.
  void assign(const attribute_list& other);
  // As assign, but takes the other's arrays, leaving it empty: nothing is copied or counted.
  void take(attribute_list& other);

  // Replaces the class words by the value cut at every U+0020 (empty words kept).
  void split_classes(const tool::wstring& value);
  bool has_class(tool::wchars name) const;
  tool::slice<tool::wchars> class_words() const { return classes.as_slice(); }

  // Sets the number of entries: new ones are empty (id -1), dropped ones released. False when
  // the growth cannot be allocated (the list stays as it was).
  bool resize(size_t count);
  // Copies min(counts) entries from one run to another; a run copied onto itself stays.
  static void copy_entries(attribute_entry* dst, size_t dst_count, const attribute_entry* src,
                           size_t src_count);

  // The change word is the list's signature: a copy starts at 0. Two lists differ when both
  // signatures are set and unequal, else when their counts differ, else item by item in order
  // (ids -1 and -2 as 0; values by length and characters unless they share one block).
  bool differs(const attribute_list& other) const;
  // The same attributes in the same order with equal values: not differs.
  bool equals(const attribute_list& other) const { return !differs(other); }
  // Every attribute of the required list is here, with an equal value unless the required value
  // is empty.
  bool matches(const attribute_list& required) const;
  // The value as 8-bit (UTF-8) text; empty when absent.
  tool::string get_narrow(int32_t id) const;

  int32_t change_word() const { return change; }
  void set_change_word(int32_t word) { change = word; }
  int32_t at_sign_count() const { return at_names; }

  // Presentational readers. width_length and height_length: the value read as a length with a
  // bare number in dips, an empty length when absent or not a length.
  html::length_value width_length() const;
  html::length_value height_length() const;
  // width_number and height_number: 2147483647 when absent or empty,
  // else the leading digits, negated when a '%' follows them.
  int32_t width_number() const;
  int32_t height_number() const;
  // The attribute as a URL (attribute_url.cpp): empty when absent or empty; text starting with '#'
  // as it is; else percent-encoded when it needs it and resolved against the base unless
  // absolute. False when the result is empty.
  bool get_url(tool::string& out, tool::chars base, int32_t id) const;
  // -32768 when absent, empty or not wholly a decimal number.
  int32_t cellspacing_number() const;
  // As cellspacing_number, but 1 for a present empty value.
  int32_t border_number() const;
  // The attribute read as a colour (absent counts as empty text, "none" is transparent); no
  // colour when it is not one (style_conversions.cpp).
  gool::color_v get_color(int32_t id) const;
  // The "align" attribute's text-align code; 0x80000000 when absent or not a keyword.
  int32_t get_align() const;

 private:
  // Lists up to this many entries are searched in order; longer ones build the index.
  static constexpr size_t indexed_from = 16;
  struct position_index;  // normalized id -> first entry
  struct index_deleter {
    void operator()(position_index* index) const;
  };

  int find(int32_t id) const;
  // Appends an entry; the index, when there is one, learns its position.
  bool append(const attribute_entry& e);
  void drop_index();
  bool make_entries_unique();
  void count_at_name(uint32_t id, int delta);
  int32_t number_or_percent(int32_t id) const;
  int32_t whole_number(int32_t id, int32_t if_empty) const;

  tool::array<attribute_entry> entries;
  tool::array<tool::wchars> classes;  // words pointing into class_text
  tool::wstring class_text;           // keeps the characters of the class words alive
  int32_t change = 0;
  int32_t at_names = 0;
  mutable std::unique_ptr<position_index, index_deleter> index;  // built on a lookup past indexed_from entries
};

}  // namespace html
