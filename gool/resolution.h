// gool::resolution_provider: the pixels per inch that lengths are converted with, the px-as-dip
// choice, system-metric lengths and the viewport size; gool::_resolution_provider is the
// process-wide default that reads the screen.
#pragma once

#include <cstdint>

#include "gool/geom.h"

namespace gool {

// a * b / c rounded to the nearest integer, halves away from zero, with a 64-bit intermediate.
int mul_div(int a, int b, int c);

// The process-wide px-as-dip option, false at start; views copy it at construction.
bool px_as_dip_default();
void set_px_as_dip_default(bool on);

class resolution_provider {
 public:
  virtual ~resolution_provider() = default;

  // Imposes a resolution.
  virtual void set_pixels_per_inch(geom::point_t<int> ppi) = 0;
  // Horizontal and vertical pixels per inch.
  virtual geom::point_t<int> pixels_per_inch() = 0;
  // Forgets imposed values and takes the device's.
  virtual void refresh_pixels_per_inch() = 0;
  // True: a CSS "px" is 1/96 inch like "dip"; false: a "px" is one device pixel.
  virtual bool px_as_dip() = 0;
  // The resolution that scales a size (the size and context do not change it here).
  virtual geom::point_t<int> pixels_per_inch_for(geom::point_t<int> size, const void* context);
  // A size given at 96 pixels per inch in device pixels, each axis rounded, its sign kept.
  virtual geom::point_t<int> to_device_pixels(geom::point_t<int> size, const void* context);
  // Device pixels of a system-metric length keyword (codes 18 to 27).
  virtual int system_metric(int keyword_code) = 0;
  // The size that vw, vh, vmin and vmax refer to.
  virtual geom::point_t<int> viewport_size() = 0;
  // Whether device pixels differ from dips by this provider's resolution; true unless overridden.
  virtual bool scales() { return true; }
  // A point in device pixels as dips: divided by (resolution / 96) when the provider scales,
  // copied when it does not or when an axis has no resolution yet.
  geom::point_t<float> pixels_to_dips(geom::point_t<float> point);

  // The process-wide default provider, made on first call and never destroyed.
  static resolution_provider& instance();
};

// The provider of whatever runs on this thread (a view sets its own while it runs), or null.
resolution_provider* current_resolution_provider();
// Sets this thread's provider and answers the one it replaces.
resolution_provider* set_current_resolution_provider(resolution_provider* provider);
// This thread's provider, else the process-wide default.
resolution_provider& effective_resolution_provider();

// The default provider: (0, 0) until first asked, then the screen's resolution.
class _resolution_provider : public resolution_provider {
 public:
  void set_pixels_per_inch(geom::point_t<int> ppi) override {
    ppi_x = ppi.x;
    ppi_y = ppi.y;
  }
  geom::point_t<int> pixels_per_inch() override;
  void refresh_pixels_per_inch() override;
  bool px_as_dip() override { return px_as_dip_default(); }
  int system_metric(int) override { return 10; }
  geom::point_t<int> viewport_size() override { return {300, 150}; }

  int ppi_x = 0;
  int ppi_y = 0;
};

}  // namespace gool
