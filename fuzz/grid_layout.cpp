// Fuzz target: the bytes describe a grid page. The first byte picks the placement mode (row
// template, area template, two quoted rows, explicit "#" counts), the next ones the container's
// border spacing, then every four bytes make one child: "#" counts for left, right, top and bottom
// (among them 0, -2, 10000 and, for the first of at most four children, 9999), a width, a height and margins in pixels or "*". The page is laid
// out at several widths and heights and painted. Nothing may crash, hang or trip a sanitizer;
// after each pass every track list that went through the constraint system adds up to its length
// within the truncation of its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_page.h"
#include "gool/graphics.h"
#include "html/layout/grid/block_grid.h"
#include "html/layout/layout_factory.h"
#include "tests/gool/recording_graphics.h"

namespace {

struct reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
};

// A "#" count; only the first child of a page of at most four may reach 9999 (each span over
// thousands of tracks costs the constraint system seconds, which the benchmark's hostile grid
// measures).
std::string count(uint8_t b, bool large) {
  switch (b % 16) {
    case 0: return "0#";
    case 1: return large ? "9999#" : "7#";
    case 2: return large ? "10000#" : "12#";
    case 3: return "-2#";
    case 4: return "3px";
    default: return std::to_string(b % 12) + "#";
  }
}

std::string length(uint8_t b) {
  switch (b % 8) {
    case 0: return std::to_string(b) + "px";
    case 1: return std::to_string(1 + b % 5) + "*";
    case 2: return "0";
    case 3: return std::to_string(b % 50) + "%";
    default: return std::to_string(b / 2) + "px";
  }
}

std::string page(reader& r) {
  uint8_t mode = r.next();
  std::string flow;
  switch (mode % 4) {
    case 0: flow = "row(label, input p, div)"; break;
    case 1: flow = "grid(1 1 2, 3 4 2, 5 5 5)"; break;
    case 2: flow = "\"a a b\" \"c c b\""; break;
    default: flow = "grid"; break;
  }
  uint8_t spacing = r.next();
  std::string out = "<html><head><style>html, body { margin: 0 } #g { flow: " + flow +
                    "; border-spacing: " + length(spacing) + " " + length(uint8_t(spacing * 7)) +
                    (mode & 4 ? "; direction: rtl" : "") + (mode & 8 ? "; overflow: hidden; height: 90px" : "") +
                    "; padding: " + std::to_string(mode >> 4) + "px }";
  std::string body;
  static const char* tags[] = {"div", "label", "input", "p", "span"};
  for (int i = 0; r.more() && i < 48; ++i) {
    uint8_t a = r.next(), b = r.next(), c = r.next(), d = r.next();
    std::string id = "c" + std::to_string(i);
    const bool large = i == 0 && r.size <= 2 + 4 * 4;
    out += " #" + id + " { left: " + count(a, large) + "; right: " + count(uint8_t(a >> 4 | b << 4), large) +
           "; top: " + count(b, large) + "; bottom: " + count(uint8_t(b >> 4 | c << 4), large) + "; width: " + length(c) + "; height: " + length(d) +
           "; margin: " + length(uint8_t(c ^ d)) + " " + length(uint8_t(d >> 3)) +
           (d & 0x40 ? "; display: inline-block; vertical-align: baseline" : "") +
           (c & 0x80 ? "; float: \"b\"" : "") + " }";
    const char* tag = tags[(a ^ d) % 5];
    body += "<" + std::string(tag) + " id=" + id + ">" + (c & 1 ? "x y" : "") + "</" + tag + ">";
  }
  out += "</style></head><body><div id=g>" + body + "</div></body></html>";
  return out;
}

// A list sized through the constraint system adds up to its length, each value truncated.
void check_sum(const html::grid_track_list& list) {
  if (list.flex_total == 0 && list.spans.is_empty()) return;
  if (!list.cache_valid()) return;
  const int n = list.entry_count();
  if (n == 0) return;
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += int64_t(list.at(i).gap_size) + list.at(i).size;
  if (std::llabs(sum - list.cached_length) > 2 * int64_t(n) + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reader r{data, size};
  std::string markup = page(r);
  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, markup.data(), markup.size());
  d->style_descendants(v);
  html::ensure_styled(d, v);
  for (int width : {0, 1, 150, 640}) {
    for (int height : {0, 70, 400}) {
      v->client_size = {width, height};
      d->set_width(v, width);
      d->set_height(v, height);
      html::element* g = d->find_by_id(u"g", false, false);
      if (html::grid_layout_data* gd = g ? html::block_grid_class::data_of(g) : nullptr) {
        check_sum(gd->columns);
        check_sum(gd->rows);
        int index = 0;
        html::block_grid_class::column_at(g, width / 2, index);
        html::block_grid_class::row_at(g, height / 2, index);
        g->cell_at(1, 1);
      }
      d->element_at(v, {width / 2, height / 2}, true);
      gool_test::recording_graphics surface(32, 32);
      d->paint_content(v, &surface, {0, 0}, true);
    }
  }
  d->unbind(v);
  return 0;
}
