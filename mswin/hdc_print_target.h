// mswin::hdc_print_target: the print target of the GDI+ backend. Each page is a GDI+ surface
// drawing in printer pixels with page coordinates, written into the job's PDF file.
#pragma once

#include "gool/print_target.h"

namespace mswin {

class hdc_print_target : public gool::print_target {
 public:
  // Pages numbered from 1 until the callback answers false. False when the printer is unknown, a
  // page could not be made, the file ended in an error or the printer refused the job.
  bool print(tool::wchars job_name, gool::page_callback pages) override;
  tool::chars type_name() const override { return "hdc_print_target"; }
};

}  // namespace mswin
