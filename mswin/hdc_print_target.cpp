// mswin::hdc_print_target: pages as GDI+ surfaces over the PDF page, scaled by 72 / ppi.
#include "mswin/hdc_print_target.h"

#include "gool/bitmap.h"
#include "gool/gdi/graphics.h"
#include "mswin/pdf_job.h"

namespace mswin {

bool hdc_print_target::print(tool::wchars job_name, gool::page_callback pages) {
  gool::page_callback callback = std::move(pages);  // destroyed on every path out
  pdf_job job(*this);
  if (job.settings().empty()) return false;
  if (physical_width <= 0 || physical_height <= 0 || ppi_x <= 0 || ppi_y <= 0) {
    // An empty target prints with the printer's own page.
    if (!fill_target_page(*this, job.settings())) return false;
  }
  const double sx = 72.0 / ppi_x, sy = 72.0 / ppi_y;
  // The sheet in points: the paper's size where the settings give it, else the physical page's.
  const double width = paper_width > 0 ? paper_width * 72.0 / 254.0 : physical_width * sx;
  const double height = paper_length > 0 ? paper_length * 72.0 / 254.0 : physical_height * sy;
  bool more = true;
  for (int page = 1; more; ++page) {
    cairo_t* cr = job.begin_page(width, height);
    if (!cr) return false;
    // The PDF page starts at the sheet's corner, so drawing coordinates are page coordinates
    // without the origin move a printer's context (starting at its printable area) needs.
    cairo_scale(cr, sx, sy);
    tool::handle<gdi::graphics> g = gdi::graphics::from_hdc(cr);
    if (!g || !g->gp_graphics()) return false;
    more = callback && callback(g, page);
    g = nullptr;
    if (!job.end_page()) return false;
  }
  callback = nullptr;
  return job.finish(job_name);
}

}  // namespace mswin
