// html::tflow::text_analysis: what every backend's paragraph analysis starts from — the
// paragraph's characters and direction, its run list with the cursor, and one break byte
// per character.
#pragma once

#include <cstdint>

#include "html/layout/text_run_cursor.h"
#include "tool/array.h"
#include "tool/slice.h"

namespace html::tflow {

class text_analysis {
 public:
  text_analysis() = default;
  text_analysis(tool::wchars text_, uint8_t direction_) : text(text_), direction(direction_) {}
  text_analysis(const text_analysis&) = delete;
  text_analysis& operator=(const text_analysis&) = delete;
  // Releases the run list (each run's node, style and font) and the break bytes.
  virtual ~text_analysis() = default;

  bool is_rtl() const { return direction == 1; }

  tool::wchars text;       // the paragraph's characters, owned by the caller
  uint8_t direction = 0;   // 1 = right-to-left
  html::text_run_cursor runs;
  tool::array<uint8_t> breaks;  // one break byte per character
};

}  // namespace html::tflow
