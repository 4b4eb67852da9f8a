// html::invariant_error: raised when a structural precondition of an editing operation fails; its
// message is the text of the failed condition.
#pragma once

#include <stdexcept>

namespace html {

class invariant_error : public std::logic_error {
 public:
  explicit invariant_error(const char* condition) : std::logic_error(condition) {}
};

}  // namespace html
