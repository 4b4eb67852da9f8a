// Fuzz target: the bytes are read as a program that writes table markup (tables nested or not,
// fixed layout, collapsing borders, rtl, spacing; row groups in any order, stray rows, captions,
// cells with spans up to and beyond the limits, percent and "*" sizes, text). The page is laid
// out at several widths, a grid of points is hit-tested (exact and tolerant), and every row
// group's slots are asked for their cell position and covering span (the span search's error is
// caught). Nothing may crash, hang or trip a sanitizer, and the peak resident memory stays within
// a bound that no input this size may pass (tables must not turn a few bytes into gigabytes).
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "html/layout/layout_factory.h"
#include "html/layout/table_classes.h"
#include "tests/gool/recording_graphics.h"
#include "tool/error.h"

namespace {

// The resident-memory bound of one run, sanitizer overhead included.
constexpr long max_resident_kib = 1536L * 1024;

// Span values: ordinary ones, the limits and beyond, and the invalid ones.
const char* const spans[] = {"1", "2", "3", "0", "-1", "x", "1000", "1001", "20000", "65534", "65535", "99999999999"};
const char* const sizes[] = {"10px", "25%", "1*", "2.5*", "auto", "-5%", "0", "300px"};

struct reader {
  const uint8_t* at;
  const uint8_t* end;
  bool done() const { return at >= end; }
  uint8_t next() { return at < end ? *at++ : 0; }
};

std::string table_open(uint8_t flags) {
  std::string t = "<table";
  if (flags & 1) t += " fixedlayout";
  std::string style;
  if (flags & 2) style += "border-collapse: collapse; border: 3px solid;";
  if (flags & 4) style += "direction: rtl;";
  if (flags & 8) style += "border-spacing: 3px 5px;";
  if (flags & 16) style += "width: 70%;";
  if (flags & 32) style += "flow: table-fixed;";
  if (!style.empty()) t += " style='" + style + "'";
  return t + ">";
}

std::string cell_open(reader& in) {
  uint8_t a = in.next(), b = in.next(), c = in.next();
  std::string t = "<td";
  if (a & 0x80) t += std::string(" colspan=") + spans[a % 12];
  if (b & 0x80) t += std::string(" rowspan=") + spans[b % 12];
  if (c & 1) t += std::string(" style='width: ") + sizes[(c >> 1) % 8] + "; height: " + sizes[(c >> 4) % 8] + "'";
  return t + ">";
}

std::string markup(const uint8_t* data, size_t size) {
  reader in{data, data + size};
  std::string page = "<html><body>";
  while (!in.done()) {
    uint8_t op = in.next();
    switch (op % 16) {
      case 0: page += table_open(in.next()); break;
      case 1: page += "</table>"; break;
      case 2: page += "<tr>"; break;
      case 3: page += "</tr>"; break;
      case 4: case 5: page += cell_open(in); break;
      case 6: page += "</td>"; break;
      case 7: page += "<tbody>"; break;
      case 8: page += "<thead>"; break;
      case 9: page += "<tfoot>"; break;
      case 10: page += "<caption>c</caption>"; break;
      case 11: page += "<div style='display: table-row'><div>s</div></div>"; break;
      case 12: page += "x y "; break;
      case 13: page += "<div>d</div>"; break;
      case 14: page += "<tr style='visibility: collapse'>"; break;
      default: page += "<th style='position: relative'>h</th>"; break;
    }
  }
  return page + "</body></html>";
}

// Every slot of a small grid, the diagonal and the edges of a large one.
void ask_slots(html::element* body) {
  int rows = 0, columns = 0;
  html::block_table_class::dimensions(body, rows, columns);
  auto ask = [&](int r, int c) {
    int r0, r1, c0, c1;
    if (html::element* cell = body->cell_at(r, c)) html::block_table_class::cell_position(body, cell, r0, r1, c0, c1);
    try {
      html::block_table_class::cell_span_at(body, r, c, r0, r1, c0, c1);
    } catch (const tool::error&) {
    }
  };
  if (int64_t(rows) * columns <= 1024) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) ask(r, c);
  } else {
    for (int k = 0; k < 64; ++k) ask(int(int64_t(rows - 1) * k / 63), int(int64_t(columns - 1) * k / 63));
  }
  ask(-1, 0);
  ask(0, -1);
  ask(rows, columns);
}

// The navigation queries at the edges and the middle of the grid, and far outside it.
void ask_navigation(html::view* v, html::element* body) {
  using group = html::block_table_body_class;
  int rows = 0, columns = 0;
  html::block_table_class::dimensions(body, rows, columns);
  html::element_list out;
  int32_t first = 0, last = 0;
  int index = 0;
  for (int r : {-1, 0, rows / 2, rows - 1, rows}) {
    out.clear();
    group::row_cells(body, r, out);
    group::row_extent(body, r, first, last);
  }
  for (int c : {-1, 0, columns / 2, columns - 1, columns}) {
    out.clear();
    group::column_cells(body, c, out);
    group::column_extent(body, c, first, last);
  }
  for (int32_t at : {INT32_MIN, -5, 0, 17, 300, INT32_MAX}) {
    group::row_at_y(v, body, at, index);
    group::column_at_x(body, at, index);
  }
}

void check_memory() {
  rusage use{};
  if (getrusage(RUSAGE_SELF, &use) == 0 && use.ru_maxrss > max_resident_kib) {
    std::fprintf(stderr, "table_layout: peak resident memory %ld KiB over the bound\n", use.ru_maxrss);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // the memory bound is for inputs up to this size
  std::string page = markup(data, size);
  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, page.data(), page.size());
  d->style_descendants(v);
  html::ensure_styled(d, v);
  std::vector<html::element*> found;
  fuzz_page::collect_elements(d, found);
  std::vector<tool::handle<html::element>> elements(found.begin(), found.end());
  // A row-level caret on the first row, at its end when the input's first byte is odd.
  html::element* caret_row = nullptr;
  for (html::element* e : found)
    if (!caret_row && e->is_table_row()) caret_row = e;
  const bool caret_at_end = size > 0 && (data[0] & 1);
  html::block_table_body_class::current_selection_source() = [&](html::view*, auto& out) {
    if (!caret_row) return false;
    out.container = caret_row;
    out.kind = 1;
    out.caret = caret_at_end ? caret_row->end_position() : caret_row->start_position();
    out.draw_caret = [](gool::graphics*, gool::geom::rect_t<int>) {};
    return true;
  };
  for (int width : {0, 37, 320, 1600}) {
    v->client_size = {width, 300};
    d->set_width(v, width);
    d->set_height(v, 300);
    for (int y = -8; y < 320; y += 29)
      for (int x = -8; x < width + 16; x += width > 100 ? width / 7 : 9) {
        d->element_at(v, {x, y}, true);
        d->element_at(v, {x, y}, false);
      }
    gool_test::recording_graphics g(64, 64);
    d->paint_content(v, &g, {0, 0}, true);
  }
  // Row groups, including the synthetic ones of stray rows, and their hit tests in both modes.
  for (const tool::handle<html::element>& e : elements)
    if (auto* td = html::block_table_class::data_of(e)) {
      tool::array<tool::handle<html::element>> groups = td->list;
      for (tool::handle<html::element>& g : groups)
        if (html::block_table_body_class::data_of(g)) {
          ask_slots(g);
          ask_navigation(v, g);
          for (int y = -4; y < 200; y += 17) {
            html::block_table_body_class::cell_at_point(v, g, {y, y}, true);
            html::block_table_body_class::cell_at_point(v, g, {y / 2, y}, false);
          }
        }
    }
  html::block_table_body_class::current_selection_source() = nullptr;
  d->unbind(v);
  check_memory();
  return 0;
}
