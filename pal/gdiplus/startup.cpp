// Start and stop of the GDI+-style layer.
#include "pal/gdiplus/startup.h"

#include <cairo.h>

#include <atomic>

namespace pal::gdiplus {

namespace {

std::atomic<int32_t> started{0};
std::atomic<bool> fail_next{false};
std::atomic<uintptr_t> next_token{1};

}  // namespace

status startup(uintptr_t& token) {
  token = 0;
  if (fail_next.exchange(false)) return status::generic_error;
  // Drawing must work: one pixel drawn and read back.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_paint(cr);
  cairo_surface_flush(s);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
                     *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s)) ==
                         0xFFFF0000u;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  if (!drawn) return status::generic_error;
  token = next_token.fetch_add(1);
  started.fetch_add(1);
  return status::ok;
}

void shutdown(uintptr_t token) {
  if (token != 0) started.fetch_sub(1);
}

int32_t users() { return started.load(); }

void fail_next_startup() { fail_next.store(true); }

}  // namespace pal::gdiplus
