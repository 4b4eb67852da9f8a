// tool::object_proxy: the payload of object values (type 13), an object living elsewhere (a script
// object, array or function) that a value refers to. The script machine implements it.
#pragma once

#include "tool/resource.h"
#include "tool/value.h"

namespace tool {

class object_proxy : public resource {
 public:
  // The object's item under a key; undefined when it has none.
  virtual value get_item(const value& /*key*/) { return value(); }
  // True when both proxies stand for the same object.
  virtual bool equal(const object_proxy* other) const { return other == this; }
  // Stores the plain value the object stands for; false when there is none.
  virtual bool get_plain_value(value& /*out*/) { return false; }

  chars type_name() const override { return chars("object_proxy"); }
};

}  // namespace tool
