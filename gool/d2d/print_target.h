// d2d::d2d_print_target: the print target of the Direct2D backend. Each page is drawn in printer
// pixels, scaled into DIPs, onto a recorded command list that is replayed into the job's PDF page.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "gool/print_target.h"

namespace d2d {

// The page's size in DIPs (the page box at the printer's resolution, at 96 per inch) and the
// scale from printer pixels to DIPs; false without a page or a resolution.
bool print_page_dips(const gool::print_target& t, gool::geom::point_t<double>& size,
                     gool::geom::point_t<double>& scale);

class d2d_print_target : public gool::print_target {
 public:
  // The job's ticket: the printer's settings (the target's, else the printer's default ones).
  // 0 on success; E_FAIL (0x80004005) when the printer is unknown.
  int32_t print_ticket(tool::array<tool::byte>& out) const;
  // Pages numbered from 1 until the callback answers false. False when the job could not begin
  // or did not reach the printer whole.
  bool print(tool::wchars job_name, gool::page_callback pages) override;
  tool::chars type_name() const override { return "d2d_print_target"; }
};

}  // namespace d2d
