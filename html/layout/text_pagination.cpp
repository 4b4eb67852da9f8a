// Print pagination: an element's margin box against the page band (pushed to the next page by
// page-break-before, kept whole by page-break-inside 100, ending the page by page-break-after,
// split over its children otherwise), a text block split between its lines, the page marks reset,
// and the page ranges of an element's content.
#include "html/layout/text_pagination.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/text_block.h"

namespace html {

namespace {

html::layout_data* own(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  return d && !d->is_shared_default() ? d : nullptr;
}

// A page-break value as an integer percentage: false when unset; inherit reads 0.
bool percent(int32_t value, int64_t& out) {
  if (value == int_unset) return false;
  out = value == int_inherit ? 0 : value;
  return true;
}

struct extent {
  int64_t top = 0, bottom = -1;
};

// The element's margin box in document coordinates.
extent margin_extent(html::view* v, html::element* e) {
  gool::geom::point_t<int> at = e->document_position(v);
  gool::geom::rect_t<int> m = e->margin_box(v, 0);
  return {int64_t(at.y) + m.top, int64_t(at.y) + m.bottom};
}

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The cut grows to hold [top, bottom]; an empty cut becomes it.
void grow_cut(page_band& cut, int64_t top, int64_t bottom) {
  if (cut.bottom < cut.top) {
    cut = {clamp32(top), clamp32(bottom)};
    return;
  }
  cut.top = clamp32(std::min<int64_t>(cut.top, top));
  cut.bottom = clamp32(std::max<int64_t>(cut.bottom, bottom));
}

void set_marks(html::element* e, uint16_t first, uint16_t last) {
  if (html::layout_data* d = own(e)) d->first_page = first, d->last_page = last;
}

int32_t paginate_children(html::view* v, html::element* e, page_band band, page_band& cut, int32_t& count,
                          int32_t page) {
  std::vector<tool::handle<html::element>> children;
  e->visit_layout_children([&](html::element* c) {
    children.push_back(c);
    return false;
  });
  int32_t sum = 0;
  for (const tool::handle<html::element>& c : children) sum += page_break(v, c, band, cut, count, page);
  return sum;
}

// The element's own pagination (any layout class).
int32_t element_page_break(html::view* v, html::element* e, page_band band, page_band& cut, int32_t& count,
                           int32_t page) {
  const int64_t h = band.bottom < band.top ? 0 : int64_t(band.bottom) - band.top + 1;
  const extent x = margin_extent(v, e);
  if (x.bottom < band.top) return 0;
  if (x.top > band.bottom) {
    set_marks(e, 0, 0);
    return 0;
  }
  const html::style& s = *e->style(v, nullptr, 1);
  int64_t p = 0;
  if (percent(s.page_break_before, p) && x.top > band.top && p >= 0 && h * p / 100 < x.top - band.top && count > 0) {
    grow_cut(cut, x.top, x.bottom);
    return 0;
  }
  if (percent(s.page_break_inside, p) && h >= x.bottom - x.top + 1 && x.bottom >= band.bottom && p == 100 &&
      count > 0) {
    cut.top = clamp32(std::min<int64_t>(cut.top, x.top));
    return 0;
  }
  const uint16_t mark = uint16_t(std::clamp(page, 0, 0xFFFF));
  if (x.top >= band.top && x.bottom <= band.bottom) {
    if (percent(s.page_break_after, p) && p >= 0 && h * p / 100 < x.bottom - band.top)
      cut.top = clamp32(std::min<int64_t>(cut.top, x.bottom));
    // The element counts itself as placed; its children count themselves as they are placed.
    ++count;
    paginate_children(v, e, band, cut, count, page);
    set_marks(e, mark, mark);
    return 1;
  }
  html::layout_data* d = own(e);
  if (d && d->first_page == 0) d->first_page = mark;
  int32_t sum = paginate_children(v, e, band, cut, count, page);
  if (d && sum != 0) d->last_page = mark;
  return sum;
}

// A text block with lines: split between them.
int32_t text_block_page_break(html::view* v, html::element* e, text_block::layout_data& d, page_band band,
                              page_band& cut, int32_t& count, int32_t page) {
  const extent x = margin_extent(v, e);
  if (x.bottom < band.top) return 0;
  if (x.top > band.bottom) {
    d.first_page = d.last_page = 0;
    return 0;
  }
  const int64_t g = band.bottom < band.top ? 0 : int64_t(band.bottom) - band.top + 1;
  const html::style& s = *e->style(v, nullptr, 1);
  const uint16_t mark = uint16_t(std::clamp(page, 0, 0xFFFF));
  int64_t f = 0;
  if (percent(s.page_break_before, f) && f >= 0 && x.top > band.top && g * f / 100 < x.top - band.top && count > 0) {
    const uint16_t next = uint16_t(std::clamp(page + 1, 0, 0xFFFF));
    d.first_page = d.last_page = next;
    grow_cut(cut, x.top, x.bottom);
    return 0;
  }
  if (percent(s.page_break_inside, f) && f == 100 && g >= x.bottom - x.top + 1 && x.bottom >= band.bottom &&
      count > 0) {
    cut.top = clamp32(std::min<int64_t>(cut.top, x.top));
    return 0;
  }
  if (x.top >= band.top && x.bottom <= band.bottom) {
    if (percent(s.page_break_after, f) && f >= 0 && g * f / 100 < x.bottom - band.top)
      cut.top = clamp32(std::min<int64_t>(cut.top, x.bottom));
    d.first_page = d.last_page = mark;
    count += 1;
    return 1;
  }
  // Across the band: the lines that end inside it belong to this page; the first one that ends
  // below it goes into the cut and ends the walk.
  if (d.first_page == 0) d.first_page = mark;
  const int64_t origin = int64_t(e->document_position(v).y) - d.line_origin.y;
  int32_t before = 0;
  bool crossed = false;
  for (tflow::line& l : d.lines) {
    int64_t top = origin + l.y, bottom = origin + l.y + l.height - 1;
    if (bottom > band.bottom) {
      grow_cut(cut, top, bottom);
      crossed = true;
      break;
    }
    if (bottom >= band.top) l.page = mark;
    ++before;
  }
  if (!crossed) d.last_page = mark;
  count += before;
  return before;
}

}  // namespace

int32_t page_break(html::view* v, html::element* e, page_band band, page_band& cut, int32_t& count, int32_t page) {
  if (!e) return 0;
  tool::handle<html::element> hold(e);
  if (e->is_text_block())
    if (text_block::layout_data* d = text_block::data_of(e); d && !d->lines.is_empty()) {
      tool::handle<text_block::layout_data> keep(d);
      return text_block_page_break(v, e, *d, band, cut, count, page);
    }
  return element_page_break(v, e, band, cut, count, page);
}

void reset_marks(html::view*, html::element* e) {
  // An explicit stack: deep trees cost no native stack.
  std::vector<tool::handle<html::element>> work;
  if (e) work.push_back(e);
  while (!work.empty()) {
    tool::handle<html::element> at = work.back();
    work.pop_back();
    set_marks(at, 0, 0);
    if (text_block::layout_data* d = text_block::data_of(at))
      for (tflow::line& l : d->lines) l.page = 0;
    at->visit_layout_children([&](html::element* c) {
      work.push_back(c);
      return false;
    });
  }
}

int32_t page_breaks(html::view* v, html::element* e, int32_t page_height,
                    std::vector<std::pair<int32_t, int32_t>>& out) {
  out.clear();
  if (!e) return 0;
  tool::handle<html::element> hold(e);
  const int64_t content = e->size().y;
  constexpr size_t max_pages = 1000;
  int64_t a = 0;
  while (page_height > 0 && a < content && out.size() < max_pages) {
    const int64_t candidate = a + page_height;
    page_band band{clamp32(a), clamp32(candidate - 1)};
    page_band cut{clamp32(candidate), clamp32(candidate - 1)};
    int32_t count = 0;
    const int32_t page = int32_t(out.size()) + 1;
    e->visit_layout_children([&](html::element* c) {
      page_break(v, c, band, cut, count, page);
      return false;
    });
    // A break moved earlier ends the page before it; one that would not advance is ignored.
    int64_t next = candidate;
    if (cut.top < candidate && cut.top > a) next = cut.top;
    out.push_back({clamp32(a), clamp32(next - 1)});
    a = next;
  }
  if (out.empty()) out.push_back({0, clamp32(int64_t(page_height) - 1)});
  return int32_t(out.size());
}

}  // namespace html
