// html::media_vars_provider: a source of media variables a document consults before its view's,
// so that a hosting element (a frame) can give its nested document variables of its own.
#pragma once

#include "tool/string.h"
#include "tool/value.h"

namespace html {

class media_vars_provider {
 public:
  // The variable of the name; false when the provider has none of that name.
  virtual bool media_var(tool::chars name, tool::value& out) = 0;

 protected:
  ~media_vars_provider() = default;
};

}  // namespace html
