// The process-wide diagnostics printed while one of these lives, as UTF-8; the channel there was
// before is put back at its end.
#pragma once

#include <cstddef>
#include <string>

#include "tool/debug_output.h"
#include "tool/utf8.h"

namespace mswin_test {

struct debug_capture {
  std::string text;
  tool::debug_output_pair before;
  debug_capture() { before = tool::set_debug_output({record, this}); }
  ~debug_capture() { tool::set_debug_output(before); }
  debug_capture(const debug_capture&) = delete;
  debug_capture& operator=(const debug_capture&) = delete;
  static void record(void* self, unsigned, unsigned, const char16_t* text, size_t length) {
    static_cast<debug_capture*>(self)->text += tool::to_utf8(tool::wchars(text, length)).c_str();
  }
};

}  // namespace mswin_test
