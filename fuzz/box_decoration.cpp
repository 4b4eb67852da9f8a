// Fuzz target: the first four bytes give a box size (0 to 4000 pixels each way), the rest is a
// declaration block applied to one element, whose background and foreground layers also get a
// small picture (or an animated one). Shadows, background, borders, foreground and outline are
// painted around that box onto a 64 x 64 surface. Nothing may crash, hang or trip a sanitizer,
// and no shadow bitmap may pass the bounds, whatever numbers the block holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_page.h"
#include "gool/animated_image.h"
#include "gool/bitmap.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_factory.h"
#include "html/paint/background_layers.h"
#include "html/paint/borders.h"
#include "html/paint/box_shadows.h"
#include "tests/gool/recording_graphics.h"

namespace {

tool::handle<gool::image> picture(bool animated) {
  if (!animated) {
    tool::handle<gool::bitmap> b(new gool::bitmap({7, 5}, true));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) b->row(y)[x] = (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu;
    return b.ptr();
  }
  tool::handle<gool::animated_image> a(new gool::animated_image());
  a->width = a->height = 3;
  for (int i = 0; i < 3; ++i) {
    tool::handle<gool::bitmap> f(new gool::bitmap({3, 3}, true));
    f->fill(0xFF000000u | uint32_t(i * 80));
    a->add_frame(f, 40, 0, {0, 0}, 1);
  }
  return a.ptr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int w = int((data[0] | data[1] << 8) % 4001), h = int((data[2] | data[3] << 8) % 4001);
  std::string block(reinterpret_cast<const char*>(data + 4), size - 4);
  std::string markup = "<html><head><style>#e {" + block + "}</style></head><body><div id=e></div></body></html>";

  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view());
  html::current_view_scope scope(v);
  v->client_size = {64, 64};
  tool::handle<html::document> d = fuzz_page::parse(v, markup.data(), markup.size());
  html::ensure_styled(d, v);
  html::element* e = d->element_by_id(tool::wchars(u"e"));
  if (!e) return 0;
  e->used_style(v, nullptr, 1);
  if (!e->used_) return 0;
  if (!e->used_->is_private) e->used_ = html::style::make_private(e->computed_);
  html::style& s = *e->used_;
  s.background.image.base = picture(w % 3 == 0);
  s.foreground.image.base = picture(false);

  gool_test::recording_graphics g(64, 64);
  const gool::rect box{-(w / 3), -(h / 3), w - 1 - w / 3, h - 1 - h / 3};
  gool::rect widths{int(w % 17), int(h % 13), int(w % 11), int(h % 7)};
  html::draw_background_clipped(s, v, &g, box, e);
  html::draw_box_shadows(s, v, &g, box, widths, e);
  html::draw_borders(s, v, &g, box, widths, e);
  html::draw_fore_image(s, v, &g, box, e);
  html::draw_outline(s, v, &g, box, e);
  if (v->shadow_cache().largest_built > html::max_shadow_pixels) std::abort();
  if (v->shadow_cache().pixels() > html::box_shadow_cache::max_pixels) std::abort();
  v->stop_all_animations();
  return 0;
}
