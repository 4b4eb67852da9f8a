// mswin::pdf_job: a temporary PDF file per job, removed once the printer has it.
#include "mswin/pdf_job.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "pal/print/printers.h"
#include "tool/utf8.h"

namespace mswin {

namespace {

std::string utf8(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), size_t(s.length()));
}

// A new empty file in the temporary folder; empty when none can be made.
std::string temporary_pdf() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/print-job-XXXXXX.pdf";
  std::vector<char> path(name.begin(), name.end());
  path.push_back(0);
  int fd = mkstemps(path.data(), 4);
  if (fd < 0) return {};
  close(fd);
  return path.data();
}

}  // namespace

std::string job_settings(const gool::print_target& target) {
  if (!target.device_mode.is_empty())
    return std::string(reinterpret_cast<const char*>(target.device_mode.head()), target.device_mode.length());
  const std::string printer = utf8(target.printer_name.view());
  std::vector<pal::printer_entry> all;
  pal::list_printers(all);
  for (const pal::printer_entry& p : all)
    if (p.name == printer) return p.settings;
  return {};
}

pdf_job::pdf_job(const gool::print_target& target)
    : printer_(utf8(target.printer_name.view())), settings_(job_settings(target)) {}

pdf_job::~pdf_job() {
  if (page_) cairo_destroy(page_);
  if (surface_) cairo_surface_destroy(surface_);
  if (!file_.empty()) unlink(file_.c_str());
}

cairo_t* pdf_job::begin_page(double width_points, double height_points) {
  if (failed_ || page_ || !(width_points > 0) || !(height_points > 0)) return nullptr;
  if (!surface_) {
    file_ = temporary_pdf();
    if (file_.empty()) {
      failed_ = true;
      return nullptr;
    }
    surface_ = cairo_pdf_surface_create(file_.c_str(), width_points, height_points);
  } else {
    cairo_pdf_surface_set_size(surface_, width_points, height_points);
  }
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    failed_ = true;
    return nullptr;
  }
  page_ = cairo_create(surface_);
  if (cairo_status(page_) != CAIRO_STATUS_SUCCESS) {
    failed_ = true;
    cairo_destroy(page_);
    page_ = nullptr;
  }
  return page_;
}

bool pdf_job::end_page() {
  if (!page_) return false;
  cairo_show_page(page_);
  if (cairo_status(page_) != CAIRO_STATUS_SUCCESS) failed_ = true;
  cairo_destroy(page_);
  page_ = nullptr;
  return !failed_;
}

bool pdf_job::finish(tool::wchars job_name) {
  if (page_) end_page();
  if (!surface_ || failed_ || settings_.empty()) return false;
  // The job's name is the file's title too, so a saved job reads as what was printed.
  const std::string title = utf8(job_name);
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_surface_finish(surface_);
  const bool written = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  return written && pal::send_pdf_job(printer_, settings_, file_, title);
}

bool fill_target_page(gool::print_target& target, const std::string& settings) {
  pal::page_geometry g;
  if (!pal::page_geometry_of(settings, g)) return false;
  target.ppi_x = g.ppi_x, target.ppi_y = g.ppi_y;
  target.paper_width = g.paper_width, target.paper_length = g.paper_length;
  target.physical_width = g.physical_width, target.physical_height = g.physical_height;
  target.page_box = {-g.offset_x, -g.offset_y, g.physical_width - g.offset_x, g.physical_height - g.offset_y};
  return true;
}

}  // namespace mswin
