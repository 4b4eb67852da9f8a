// Fuzz target: the bytes are a style sheet (UTF-8), typically of @image-map rules, parsed into a
// document whose view serves one small picture for every image URL. Every map the sheet defined
// must have a grid of at least 1 x 1, cells wholly inside it, the whole grid under the empty name
// and sources in ascending order of their limits; each of its cells is then asked for, fetched,
// measured and drawn, and its pixel rectangle must lie inside the source. A violation aborts;
// nothing may crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "html/css/css_parser.h"
#include "html/dom/document.h"
#include "html/dom/image_map.h"
#include "html/view/view.h"
#include "tests/gool/recording_graphics.h"
#include "tool/async/request.h"

namespace {

constexpr size_t max_cells = 2000;
constexpr int picture_width = 8, picture_height = 4;

// Answers every request at once with an 8 x 4 raw picture.
class picture_view : public html::view {
 public:
  std::string picture;
  picture_view() {
    picture = "BGRA";
    for (int v : {picture_width, picture_height})
      for (int shift = 24; shift >= 0; shift -= 8) picture += char((v >> shift) & 0xFF);
    picture.append(size_t(picture_width * picture_height * 4), char(0xFF));
  }
  bool load_data(html::request* rq) override {
    rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(picture.data()), picture.size()));
    rq->done(200);
    return true;
  }
  void debug_output(int, int, tool::wchars) override {}
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "image_map_sheet: %s\n", what);
  std::abort();
}

void check_map(const html::image_map& m) {
  if (m.columns < 1 || m.rows < 1) fail("a grid below 1 x 1");
  for (size_t i = 0; i < m.cells.size(); ++i) {
    gool::geom::rect_t<int> c = m.cells.value_at(int(i));
    if (c.left < 0 || c.top < 0 || c.left > c.right || c.top > c.bottom || c.right >= m.columns || c.bottom >= m.rows)
      fail("a cell outside the grid");
  }
  int whole = m.cells.index_of(tool::wstring());
  if (whole < 0 || m.cells.value_at(whole) != gool::geom::rect_t<int>{0, 0, m.columns - 1, m.rows - 1})
    fail("the empty name is not the whole grid");
  for (size_t i = 1; i < m.sources.size(); ++i)
    if (m.sources[i - 1].limit > m.sources[i].limit) fail("sources out of order");
}

// Asks the document for the cell, fetches it and draws it; its pixels lie inside the source.
void use_cell(picture_view* v, html::document* d, tool::wchars map_name, tool::wchars cell) {
  html::image_ref ref = d->image_map_cell(map_name, cell);
  auto* fragment = ref.rec ? static_cast<html::image_map_fragment*>(ref.rec->img.ptr()) : nullptr;
  // (Keys "map(cell)" of different pairs can meet, so the fragment may be another pair's.)
  if (!fragment || !fragment->map) fail("a defined cell gave no fragment");
  ref.fetch(v, d);
  for (int32_t orientation : {html::cell_as_drawn, html::cell_mirrored, html::cell_transposed}) {
    gool::geom::rect_t<int> r = fragment->map->cell_rect(fragment->name.view(), orientation);
    if (r.empty()) continue;
    gool::geom::point_t<int> s = fragment->map->source_picture()->size();
    if (orientation == html::cell_transposed) std::swap(s.x, s.y);
    if (r.left < 0 || r.top < 0 || r.right >= s.x || r.bottom >= s.y) fail("a cell's pixels outside the source");
  }
  gool::geom::point_t<int> size = fragment->size();
  if (size.x <= 0 || size.y <= 0) return;
  gool_test::recording_graphics g(picture_width, picture_height);
  fragment->draw_pixels(g, {0, 0, size.x - 1, size.y - 1}, {0, 0, size.x - 1, size.y - 1}, 255);
  fragment->mirrored()->draw(g, {0.f, 0.f, float(size.x), float(size.y)}, {0, 0, size.x - 1, size.y - 1}, 128);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<picture_view> v(new picture_view());
  tool::handle<html::document> d(new html::document("http://fuzz/page.html", 0));
  d->attach_view(v);
  v->root_element = d.ptr();
  tool::wstring text(tool::chars(reinterpret_cast<const char*>(data), size));
  {
    html::current_view_scope scope(v);
    html::css_parser p(tool::string("A"), text.view(), d, tool::string("http://fuzz/s.css"), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
  }
  size_t used = 0;
  tool::array<tool::wstring> names = d->image_maps.keys();
  for (size_t i = 0; i < names.size(); ++i) {
    tool::handle<gool::image> held = d->image_maps.value_at(int(i));
    auto* m = static_cast<html::image_map*>(held->interface_of(html::image_map::tag()));
    if (!m) fail("an image-map entry that is no map");
    check_map(*m);
    tool::array<tool::wstring> cells = m->cells.keys();
    for (size_t c = 0; c < cells.size() && used < max_cells; ++c, ++used) use_cell(v, d, names[i].view(), cells[c].view());
  }
  d->unbind(v);
  d->attach_view(nullptr);
  v->root_element = nullptr;
  return 0;
}
