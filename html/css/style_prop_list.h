// html::style_prop_list: the declarations of one rule as (property id, value) rows, one normal and
// one !important, in declaration order with duplicates kept, plus the style-set names and the
// appearance that the cascade reads before any style exists.
#pragma once

#include <cstdint>

#include "html/css/style_prop_bag.h"
#include "tool/array.h"
#include "tool/weak.h"

namespace html {

class style_prop_list : public style_prop_bag {
 public:
  struct entry {
    uint32_t id = 0;
    tool::value value;
    bool operator==(const entry& o) const { return id == o.id && value == o.value; }
  };

  style_prop_list() = default;
  explicit style_prop_list(style_bag* owner_bag);

  // Appends to the !important or the normal row; "style-set", "style-set-base" and "appearance"
  // are also remembered. Always true.
  bool set(uint32_t id, const tool::value& v, bool important = false);
  // One value is set as it is, any other count as one array value.
  bool set_list(uint32_t id, tool::slice<tool::value> values, bool important = false);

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
  style_bag* owner() const;

 private:
  tool::array<entry> rows[2];
  tool::weak_handle<style_bag> owner_bag;
  tool::string set_name;
  tool::string set_base_name;
  int32_t appearance_code = int32_t(0x80000000u);
};

}  // namespace html
