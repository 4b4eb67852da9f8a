// Fuzz target: the bytes are an HTML page with STYLE sheets, shown by an offscreen view of the
// default backend, laid out at 320 and painted through the view's paint entry into a 320 × 240
// bitmap with a selection over the whole document, so that the text painter paints selected runs
// and elements with outlines start the outline pass. Painted twice (the second paint reuses what
// the first measured and cached) and once more scrolled down. Nothing may crash, hang or trip a
// sanitizer.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_page.h"
#include "gool/d2d/application.h"
#include "html/layout/element_scrollbars.h"
#include "html/layout/view_selection.h"
#include "html/view/offscreen_view.h"

namespace {

class quiet_offscreen_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }  // no network: external sheets and images fail
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<quiet_offscreen_view> v(new quiet_offscreen_view(app.ptr(), {320, 240}, {96, 96}));
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, data, size);
  d->style_descendants(v);
  d->layout_at_size(v, {320, 240});
  tool::handle<html::view_selection> selection(new html::view_selection());
  selection->range = html::selection_range(d->end_position(), d->start_position());
  v->current_selection = selection;
  v->paint();
  v->paint();
  html::element_scroll::set_scroll_pos(v, d, {0, 500}, false);
  v->paint();
  v->current_selection = nullptr;
  d->unbind(v);
  return 0;
}
