// gool::print_target: a printer's page as the printer selection filled it, and the job that hands
// a drawing surface to a page callback once per page until it answers that no page follows.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/geom.h"
#include "tool/array.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace gool {

class graphics;

// (the page's surface, the page number from 1) → whether another page follows.
using page_callback = std::function<bool(gool::graphics* g, int page)>;

class print_target : public tool::resource {
 public:
  tool::wstring printer_name;
  int32_t ppi_x = 0, ppi_y = 0;
  int32_t paper_width = 0, paper_length = 0;  // tenths of a millimetre
  int32_t physical_width = 0, physical_height = 0;
  // In printer pixels, inclusive, relative to the printable area's origin: (−offset x, −offset y)
  // to (physical − offset); empty until a printer is chosen.
  gool::geom::rect_t<int> page_box{0, 0, -1, -1};
  tool::array<tool::byte> device_mode;  // the printer's settings

  // Prints the job; the callback is destroyed before the answer, on every path. True when every
  // page reached the printer.
  virtual bool print(tool::wchars job_name, page_callback pages) = 0;
};

}  // namespace gool
