// Fuzz target: the bytes are an HTML page with STYLE sheets. Every element is styled and given its
// layout class; the document is laid out at widths 0, 1, 320 and 1600; a grid of points is hit
// tested (exact and nearest), every element's view position, matrix and positioned list are asked
// for, and the document's children are drawn on a surface that records nothing. Nothing may
// crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gool/graphics.h"
#include "fuzz/fuzz_page.h"
#include "html/layout/layout_factory.h"
#include "html/layout/positioned_list.h"
#include "tests/gool/recording_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, data, size);
  d->style_descendants(v);
  html::ensure_styled(d, v);
  std::vector<html::element*> found;
  fuzz_page::collect_elements(d, found);
  const std::vector<tool::handle<html::element>> elements(found.begin(), found.end());
  for (int width : {0, 1, 320, 1600}) {
    v->client_size = {width, 240};
    d->set_width(v, width);
    d->set_height(v, 240);
    for (int y = -8; y < 260; y += 24)
      for (int x = -8; x < width + 16; x += width > 100 ? width / 8 : 8) {
        d->element_at(v, {x, y}, true);
        d->element_at(v, {x, y}, false);
      }
    for (const tool::handle<html::element>& e : elements) {
      e->view_position(v);
      e->local_to_view(v, {3, 4});
      e->view_to_local(v, {3, 4});
      e->relative_offset(v, nullptr);
      html::positioned_list::layout(v, e);
    }
    gool_test::recording_graphics g(64, 64);
    d->paint_content(v, &g, {0, 0}, true);
  }
  d->unbind(v);
  return 0;
}
