// tool::constraints::variable: a shared, named real value that constraints refer to and the
// solver writes back. Copies share one value; a default-made variable is "none".
#pragma once

#include <string>
#include <utility>

#include "tool/handle.h"
#include "tool/resource.h"

namespace tool::constraints {

class variable {
 public:
  variable() = default;  // none: not usable in a constraint
  static variable create(std::string name = {}) {
    variable v;
    v.data = new cell(std::move(name));
    return v;
  }

  bool valid() const { return data.ptr() != nullptr; }
  explicit operator bool() const { return valid(); }

  double value() const { return data ? data->value : 0.0; }
  void set_value(double v) const {
    if (data) data->value = v;
  }
  const std::string& name() const {
    static const std::string none;
    return data ? data->name : none;
  }
  // Identity of the shared value: two copies of one variable answer the same key.
  const void* key() const { return data.ptr(); }

 private:
  struct cell : resource {
    explicit cell(std::string n) : name(std::move(n)) {}
    std::string name;
    double value = 0.0;
  };
  handle<cell> data;
};

}  // namespace tool::constraints
