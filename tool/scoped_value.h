// tool::scoped_value: sets a variable for a scope and puts its previous value back when the scope
// ends, however it ends (return or exception).
#pragma once

namespace tool {

template <typename T>
class scoped_value {
 public:
  scoped_value(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~scoped_value() { slot_ = saved_; }
  scoped_value(const scoped_value&) = delete;
  scoped_value& operator=(const scoped_value&) = delete;

 private:
  T& slot_;
  T saved_;
};

}  // namespace tool
