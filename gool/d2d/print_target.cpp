// d2d::d2d_print_target: a recording surface per page, the saved state scaled about the origin
// around the page callback, then replayed into the PDF page at 72 / 96.
#include "gool/d2d/print_target.h"

#include <cairo.h>

#include <cmath>

#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"
#include "mswin/application.h"
#include "mswin/pdf_job.h"

namespace d2d {

namespace {

constexpr int32_t e_fail = int32_t(0x80004005u);

}  // namespace

bool print_page_dips(const gool::print_target& t, gool::geom::point_t<double>& size,
                     gool::geom::point_t<double>& scale) {
  if (t.ppi_x <= 0 || t.ppi_y <= 0 || t.physical_width <= 0 || t.physical_height <= 0 || t.page_box.empty())
    return false;
  size.x = (double(t.page_box.right) - t.page_box.left + 1) / t.ppi_x * 96.0;
  size.y = (double(t.page_box.bottom) - t.page_box.top + 1) / t.ppi_y * 96.0;
  scale.x = size.x / t.physical_width;
  scale.y = size.y / t.physical_height;
  return true;
}

int32_t d2d_print_target::print_ticket(tool::array<tool::byte>& out) const {
  const std::string settings = mswin::job_settings(*this);
  if (settings.empty()) return e_fail;
  out = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(settings.data()), settings.size());
  return 0;
}

bool d2d_print_target::print(tool::wchars job_name, gool::page_callback pages) {
  gool::page_callback callback = std::move(pages);  // destroyed on every path out
  auto* app = dynamic_cast<d2d::application*>(mswin::application::instance());
  if (!app) return false;
  mswin::pdf_job job(*this);
  if (job.settings().empty()) return false;  // no ticket
  if (physical_width <= 0 || page_box.empty()) mswin::fill_target_page(*this, job.settings());
  gool::geom::point_t<double> size, scale;
  if (!print_page_dips(*this, size, scale)) return false;
  const int width = int(std::ceil(size.x)), height = int(std::ceil(size.y));
  bool more = true;
  for (int page = 1; more; ++page) {
    cairo_rectangle_t extents{0, 0, size.x, size.y};
    cairo_surface_t* commands = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* recorder = cairo_create(commands);
    bool drawn = cairo_status(recorder) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
      tool::handle<dc_graphics> g(new dc_graphics(recorder, gool::geom::rect_t<int>{0, 0, width - 1, height - 1}));
      drawn = g->target() != nullptr;
      if (drawn) {
        const int depth = g->save();
        g->scale({float(scale.x), float(scale.y)}, {0, 0});
        more = callback && callback(g, page);
        g->restore_to(depth);
      }
    }
    cairo_destroy(recorder);
    cairo_t* sheet = drawn ? job.begin_page(size.x * 72.0 / 96.0, size.y * 72.0 / 96.0) : nullptr;
    if (sheet) {
      cairo_scale(sheet, 72.0 / 96.0, 72.0 / 96.0);
      cairo_set_source_surface(sheet, commands, 0, 0);
      cairo_paint(sheet);
    }
    cairo_surface_destroy(commands);
    if (!sheet || !job.end_page()) return false;
  }
  callback = nullptr;
  return job.finish(job_name);
}

}  // namespace d2d
