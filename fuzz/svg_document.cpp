// Fuzz target: bytes through the SVG picture reader with a headless view: the picture is rendered
// at 64 × 64 (twice, for the cache), a fragment is cut, and its document is hit-tested.
#include <cstddef>
#include <cstdint>

#include "gool/d2d/application.h"
#include "gool/image.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "html/svg/svg_element.h"
#include "html/svg/svg_image.h"
#include "html/view/view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<html::view> view(new html::view());
  view->graphics_app = app.ptr();
  view->set_pixels_per_inch({96, 96});
  tool::handle<html::document> page(new html::document(tool::chars("file:///f/page.htm"), html::tag::t_html));
  page->attach_view(view);
  view->root_element = page.ptr();
  {
    html::current_view_scope scope(view);
    html::svg_image_host host(page);
    tool::handle<gool::image> img =
        gool::image::create_from_bytes(tool::bytes(data, size), tool::chars("file:///f/picture.svg"), &host);
    if (auto* svg = dynamic_cast<html::svg_image*>(img.ptr())) {
      svg->size();
      svg->bitmap_for(nullptr, {64, 64});
      svg->bitmap_for(nullptr, {64, 64});
      if (tool::handle<gool::image> part = svg->fragment(u"a")) part->to_bitmap(nullptr, {16, 16});
      if (svg->doc && svg->view)
        for (int y = 0; y < 64; y += 16)
          for (int x = 0; x < 64; x += 16)
            html::block_svg_element_class::content_at(svg->view, svg->doc, {x, y}, 0x80000000u);
    }
  }
  page->attach_view(nullptr);
  view->root_element = nullptr;
  return 0;
}
