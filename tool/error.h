// tool::error: an exception holding one 8-bit message.
#pragma once

#include <exception>

#include "tool/string.h"

namespace tool {

class error : public std::exception {
 public:
  explicit error(const char* message) : text(message ? message : "") {}
  const char* what() const noexcept override { return text.c_str(); }

 private:
  string text;
};

}  // namespace tool
