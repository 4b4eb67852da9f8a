// The image maps a document's style sheets define: a grid of at least 1 x 1 cells named by a
// list read in order, plus the whole grid under the empty name, and sources sorted by the
// resolution they serve up to. A definition that fails stores nothing, so an earlier map of that
// name stays. Cell arithmetic runs in 64 bits: style-sheet numbers reach 2^31 - 1.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "html/css/image_map_def.h"
#include "html/dom/document.h"
#include "html/dom/image_map.h"
#include "tool/array_value.h"

namespace html {

namespace {

struct grid {
  int64_t columns, rows;
  bool holds(int64_t column, int64_t row) const { return column >= 0 && row >= 0 && column < columns && row < rows; }
};

// One item of the cell list: an array of a name, then no number (the next cell in reading
// order), an index, a column and row, or a column, row, width and height (all counted from 1).
// `next` is the reading position (0-based) the next name-only item takes. False for any other
// shape and for a cell not wholly inside the grid.
bool read_cell(const tool::value& item, const grid& g, int64_t& next, tool::wstring& name,
               gool::geom::rect_t<int>& out) {
  tool::array_value* list = item.get_array();
  if (!list) return false;
  size_t n = list->items.size();
  if (n != 1 && n != 2 && n != 3 && n != 5) return false;
  if (!list->items[0].is_string()) return false;
  int64_t k[4] = {0, 0, 0, 0};
  for (size_t i = 1; i < n; ++i) {
    if (!list->items[i].is_int()) return false;
    k[i - 1] = list->items[i].get_int();
  }
  int64_t left, top, right, bottom, after = next;
  switch (n) {
    case 1:
    case 2: {
      int64_t index = n == 1 ? next : k[0] - 1;
      if (index < 0) return false;
      left = right = index % g.columns;
      top = bottom = index / g.columns;
      after = index + 1;
      break;
    }
    case 3:
      left = right = k[0] - 1;
      top = bottom = k[1] - 1;
      after = k[0] + (k[1] - 1) * g.columns;
      break;
    default:
      if (k[2] < 1 || k[3] < 1) return false;
      left = k[0] - 1;
      top = k[1] - 1;
      right = k[0] + k[2] - 2;
      bottom = k[1] + k[3] - 2;
      break;
  }
  if (!g.holds(left, top) || !g.holds(right, bottom)) return false;
  name = list->items[0].get_string();
  out = {int(left), int(top), int(right), int(bottom)};
  next = after;
  return true;
}

}  // namespace

bool document_class::define_image_map(html::document* self, tool::wchars name, tool::resource* definition) const {
  auto* def = dynamic_cast<image_map_def*>(definition);
  if (!def) return false;
  def->columns = std::max<int32_t>(def->columns, 1);
  def->rows = std::max<int32_t>(def->rows, 1);
  tool::handle<image_map> map(new image_map());
  map->columns = def->columns;
  map->rows = def->rows;

  const grid g{def->columns, def->rows};
  int64_t next = 0;
  for (const tool::value& item : def->items) {
    tool::wstring cell;
    gool::geom::rect_t<int> r;
    if (!read_cell(item, g, next, cell, r)) return false;
    map->cells.value_at(map->find(cell.view(), true)) = r;  // a later cell of the name replaces it
  }
  map->cells.value_at(map->find(tool::wchars(), true)) = {0, 0, def->columns - 1, def->rows - 1};

  std::vector<image_map::source_rec> sources;
  for (const image_map_def::source& s : def->sources) {
    image_map::source_rec rec;
    tool::string url = s.url;
    rec.ref = self->image(url);
    rec.limit = s.resolution == 0 ? 0x7FFFFFFF : s.resolution;  // 0: every resolution
    sources.push_back(rec);
  }
  std::stable_sort(sources.begin(), sources.end(),
                   [](const image_map::source_rec& a, const image_map::source_rec& b) { return a.limit < b.limit; });
  for (const image_map::source_rec& s : sources) map->sources.push(s);

  self->image_maps[tool::wstring(name)] = map.ptr();
  return true;
}

}  // namespace html
