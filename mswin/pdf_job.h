// mswin::pdf_job: the document a print target writes, a PDF file page by page, sent to the printer
// when it is complete. Every failure (a page that could not be made, the file ending in an
// error, the printer refusing the job) makes the job's answer false.
#pragma once

#include <cairo.h>

#include <string>

#include "gool/print_target.h"

namespace mswin {

class pdf_job {
 public:
  // The printer and its settings (the target's; without any, the printer's default ones).
  explicit pdf_job(const gool::print_target& target);
  ~pdf_job();
  pdf_job(const pdf_job&) = delete;
  pdf_job& operator=(const pdf_job&) = delete;

  // The settings the job prints with; empty when the printer is unknown.
  const std::string& settings() const { return settings_; }
  // A new page of the size in points, drawn through the context; null when it cannot be made.
  cairo_t* begin_page(double width_points, double height_points);
  // Ends the page begun last; false when its drawing failed.
  bool end_page();
  // Completes the file and sends it as the named job; true when every page reached the printer.
  bool finish(tool::wchars job_name);

 private:
  std::string printer_, settings_, file_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* page_ = nullptr;
  bool failed_ = false;
};

// The settings a target prints with: its own, else its printer's default ones; empty when the
// printer is unknown.
std::string job_settings(const gool::print_target& target);

// The page geometry the settings give (printer pixels, tenths of a millimetre), written into the
// target's fields; false when the settings hold no readable page.
bool fill_target_page(gool::print_target& target, const std::string& settings);

}  // namespace mswin
