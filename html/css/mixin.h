// html::mixin: one @mixin definition (its declarations by property name and its parameter names),
// its lookup through a chain of bags, and the substitution of a use's arguments into its values.
#pragma once

#include "tool/array.h"
#include "tool/hash_table.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class style_bag;

class mixin : public tool::resource {
 public:
  struct declaration {
    tool::string name;  // property name
    tool::array<tool::value> values;
  };
  tool::chars type_name() const override { return tool::chars("mixin"); }

  tool::array<declaration> declarations;  // in the order written
  tool::array<tool::wstring> params;
};

// A use's bindings: parameter name -> argument value.
using mixin_params = tool::hash_table<tool::wstring, tool::value>;

// The mixin of that name in the bag, else in its parent, and so on; null when no bag has it. The
// bag keeps ownership.
mixin* mixin_find(const style_bag* bag, tool::wchars name);

// A copy of the value with every unquoted name that `params` binds replaced by a copy of its
// argument, through arrays, maps and calls; a substituted argument is not substituted again.
// Undefined for the types beyond the style values (assets).
tool::value substitute_mixin_params(const tool::value& v, const mixin_params& params);

}  // namespace html
