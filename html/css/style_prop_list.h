// html::style_prop_list: the declarations of one rule as (property id, value) rows, one normal and
// one !important, in declaration order with duplicates kept, plus the custom properties and style
// variables declared with them, the style-set names and the appearance that the cascade reads
// before any style exists. html::inline_style_prop_list holds a "style" attribute's declarations
// and html::style_prop_map an element's runtime style, set and removed property by property.
#pragma once

#include <cstdint>

#include "html/css/style_prop_bag.h"
#include "tool/array.h"
#include "tool/dictionary.h"
#include "tool/weak.h"

namespace html {

class style_prop_list : public style_prop_bag {
 public:
  struct entry {
    uint32_t id = 0;
    tool::value value;
    bool joined = false;  // the value is the array set_list made of several values
    bool operator==(const entry& o) const { return id == o.id && value == o.value; }
  };
  using named_values = tool::dictionary<tool::string, tool::value, 11>;

  style_prop_list() = default;
  explicit style_prop_list(style_bag* owner_bag);

  // Appends to the !important or the normal row; "style-set", "style-set-base" and "appearance"
  // are also remembered. Always true.
  virtual bool set(uint32_t id, const tool::value& v, bool important = false);
  // One value is set as it is, any other count as one array value that apply hands back as the
  // items again.
  bool set_list(uint32_t id, tool::slice<tool::value> values, bool important = false);
  // A style variable; false (nothing changes) when it already holds an equal value.
  bool set_variable(tool::chars name, const tool::value& v);
  // A custom property (a name beginning with "-"); a later one of a name replaces the earlier.
  void set_custom_property(tool::chars name, const tool::value& v);

  // Normal pass: the variables, the custom properties, then row 0 with the owner bag while it
  // lives; false. !important pass: row 1 without a bag; whether row 1 holds any entry.
  bool apply(declaration_sink& to, bool important) override;
  tool::string style_set() const override { return set_name; }
  tool::string style_set_base() const override { return set_base_name; }
  int32_t appearance(int32_t& out) const override;
  bool has_important() const override { return rows[1].size() != 0; }
  bool is_prop_list() const override { return true; }
  // {"type": "default-style", "properties": to_value()}.
  tool::value describe() const override;

  // A map from property name (unquoted name) to value, the normal row first, then the !important
  // row with each value wrapped in a call named "!important"; a later entry replaces an earlier.
  tool::value to_value() const;

  const tool::array<entry>& row(bool important) const { return rows[important ? 1 : 0]; }
  const named_values& variables() const { return vars; }
  const named_values& custom_properties() const { return customs; }
  style_bag* owner() const;
  void set_owner(style_bag* bag);
  // The count of declarations in both rows.
  size_t size() const { return rows[0].size() + rows[1].size(); }

 protected:
  tool::value describe_as(const char16_t* type) const;
  tool::array<entry> rows[2];

 private:
  bool store(uint32_t id, const tool::value& v, bool important, bool joined);

  named_values customs;
  named_values vars;
  tool::weak_handle<style_bag> owner_bag;
  tool::string set_name;
  tool::string set_base_name;
  int32_t appearance_code = int32_t(0x80000000u);
};

// The declarations of an element's "style" attribute.
class inline_style_prop_list : public style_prop_list {
 public:
  // {"type": "inline-style", "properties": to_value()}.
  tool::value describe() const override { return describe_as(u"inline-style"); }
};

// An element's runtime style: one entry per property in the normal row, replaced or removed as
// scripts and behaviours set values, with the largest change class of what was set.
class style_prop_map : public style_prop_list {
 public:
  // The value made plain data; an equal value answers false; a different one replaces the entry
  // (an undefined one removes it and answers true); undefined for an absent entry answers false.
  bool set(uint32_t id, const tool::value& v, bool important = false) override;
  bool is_prop_map() const override { return true; }
  // {"type": "runtime-style", "properties": to_value()}.
  tool::value describe() const override { return describe_as(u"runtime-style"); }

  int32_t change_class = 0;
};

}  // namespace html
