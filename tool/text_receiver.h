// The receiver handed to the public interface's string-returning calls: it copies the UTF-16
// characters it is given into a standard string owned by the caller (`target`).
#pragma once

#include <string>

namespace tool {

inline void receive_text(const char16_t* text, unsigned length, void* target) {
  auto* out = static_cast<std::u16string*>(target);
  if (text)
    out->assign(text, length);
  else
    out->clear();
}

}  // namespace tool
