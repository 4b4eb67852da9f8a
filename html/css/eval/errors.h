// The two exceptions of style expressions: tool::eval::parse_error from the compiler and
// tool::eval::eval_runtime_error from the interpreter. Both carry a code, the formatted message,
// the source URL and the 1-based line; the code that compiles or runs an expression catches them.
#pragma once

#include <exception>

#include "tool/string.h"

namespace tool::eval {

class expression_error : public std::exception {
 public:
  expression_error(int code, string message, string source, int line)
      : code(code), message(std::move(message)), source(std::move(source)), line(line) {}
  const char* what() const noexcept override { return message.c_str(); }

  int code;
  string message;  // UTF-8, at most 1023 characters
  string source;
  int line;
};

// Compile errors; `code` is the kind (0 unknown character ... 6 nesting too deep).
class parse_error : public expression_error {
 public:
  using expression_error::expression_error;
  int kind() const { return code; }
};

// Runtime errors; `code` is the error number (1 not a number ... 17 call depth).
class eval_runtime_error : public expression_error {
 public:
  using expression_error::expression_error;
};

// The message of `format` with its arguments, cut to 1023 characters.
string format_message(const char* format, ...);

}  // namespace tool::eval
