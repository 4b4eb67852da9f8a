// html::style_prop_bag: the interface of everything that holds declarations and applies them to a
// computed style (declaration lists, rules), and html::declaration_sink, the receiver of the
// declarations that apply hands out (the cascade's property setter for one style and element).
#pragma once

#include <cstdint>

#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class style_bag;

class declaration_sink {
 public:
  // One declaration: its property id, its values (the items of a list that set_list joined, or
  // the single stored value) and the bag the declarations came from (none in the !important
  // pass). Answers the property setter's result.
  virtual bool set_property(int32_t id, tool::slice<tool::value> values, style_bag* owner) = 0;
  // A style variable and a custom property of the list, handed out before its normal row.
  virtual void set_variable(tool::chars /*name*/, const tool::value& /*v*/) {}
  virtual void set_custom_property(tool::chars /*name*/, const tool::value& /*v*/) {}

 protected:
  ~declaration_sink() = default;
};

class style_prop_bag : public tool::resource {
 public:
  // The normal declarations (important false) or the !important ones; answers true in the
  // !important pass when there were any.
  virtual bool apply(declaration_sink& to, bool important) = 0;
  // The declarations for the pseudo-elements of `bits`; false when the bag has none for them.
  virtual bool apply_pseudo(declaration_sink& /*to*/, uint32_t /*bits*/) { return false; }
  virtual tool::string style_set() const = 0;
  virtual tool::string style_set_base() const = 0;
  // The appearance code, also written to `out` when it is set (not 0x80000000).
  virtual int32_t appearance(int32_t& out) const = 0;
  virtual bool has_important() const = 0;
  // A further query that every declaration bag answers false.
  virtual bool is_extended() const { return false; }
  virtual bool is_prop_list() const { return false; }
  virtual bool is_prop_map() const { return false; }
  virtual bool is_style() const { return false; }
  virtual bool is_style_def() const { return false; }
  // The script description: a map value.
  virtual tool::value describe() const = 0;
};

}  // namespace html
