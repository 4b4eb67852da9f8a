// layoutdump PAGE.htm WIDTH [--height H] [--ppi N] [--print] [--png OUT.png] [--expect-png REF.png]
// [--update]: parses a page with its sheets (file: and velkin: URLs through the shared page loader)
// under the media variables of a window of WIDTH × H ("screen", or "print" with --print), lays the
// document out at WIDTH × H (600 by default) and prints one line per element in layout order: the
// depth as indent, the element's debug name, its layout class, its border box {x, y, w, h} in view
// coordinates (the sum of the layout positions up the chain, a positioned child's from its
// container's placement; scroll positions are not applied), then its margins, borders and paddings
// (left top right bottom) when not zero and the scroll bars it has. Under a text block come its
// lines, one per line record: its top y in view coordinates (the lines' vertical alignment
// applied), height, baseline from its top, its text range [start, end) and its text (U+FFFC for an
// inline element, \n, \t and other controls escaped), each followed by its glyph runs in display
// order (their extent from the content's left edge, bidi level and glyph count); then the block's
// inline elements come as its children. A table row's cells come under it, placed in the row
// group's content box.
// Anonymous wrappers of inline runs print as their class's name. --png draws every border box
// as a one-pixel black outline on white, then each text block's lines through its own painting
// at its content origin and each SVG root's drawing (its elements are not listed), into OUT.png;
// --expect-png draws them and fails unless every pixel is within 2 per channel of REF.png's. --update writes the output to PAGE's golden file (".out") instead.
// A page may carry default arguments in a leading comment "<!-- layoutdump: ARGS -->".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/graphics.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/positioned_list.h"
#include "html/layout/scrollbar.h"
#include "html/layout/text_block.h"
#include "html/svg/svg_root.h"
#include "html/view/view.h"
#include "tools/page_loader.h"
#include "tools/page_media.h"
#include "tools/png_io.h"
#include "tool/utf8.h"

namespace {

// The view reports the laid-out size as its viewport.
class dump_view : public page_loader::page_view {
 public:
  gool::geom::point_t<int> viewport_size() override { return size; }
  gool::geom::point_t<int> size{0, 0};
};

bool parse_int(const std::string& text, int lo, int& out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || n < lo || n > 100000) return false;
  out = int(n);
  return true;
}

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  return d && !d->is_shared_default() ? d : nullptr;
}

std::string sides(const char* name, const int* v) {
  if (!v[0] && !v[1] && !v[2] && !v[3]) return "";
  char buf[96];
  std::snprintf(buf, sizeof buf, " %s %d %d %d %d", name, v[0], v[1], v[2], v[3]);
  return buf;
}

struct box {
  long long x, y, w, h;
};

// A text block and its content origin in view coordinates, for the picture.
struct text_box {
  html::element* e;
  long long x, y;
};

// A line's characters as UTF-8 in quotes: an inline element's NUL as U+FFFC, controls escaped.
std::string line_text(const html::tflow::text_flow& f, const html::tflow::line& l) {
  std::u16string t;
  int32_t end = std::min<int32_t>(l.text_end, int32_t(f.text.size()));
  for (int32_t i = std::max(l.text_start, 0); i < end; ++i) {
    char16_t c = f.text[size_t(i)];
    if (c == 0)
      t += u'\uFFFC';
    else if (c == u'\n')
      t += u"\\n";
    else if (c == u'\t')
      t += u"\\t";
    else if (c < 0x20 || c == u'"' || c == u'\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
      for (const char* p = buf; *p; ++p) t += char16_t(*p);
    } else {
      t += c;
    }
  }
  tool::string u = tool::to_utf8(tool::wchars(t.data(), t.size()));
  return "\"" + std::string(u.c_str(), u.length()) + "\"";
}

// The lines of a text block whose content origin is at cy in view coordinates.
std::string text_lines(const html::text_block::layout_data& f, int depth, long long cy) {
  std::string out;
  for (const html::tflow::line& l : f.lines) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "line y %lld height %d baseline %d [%d, %d) ", cy + l.y - f.line_origin.y, l.height,
                  l.baseline, l.text_start, l.text_end);
    out += std::string(size_t(depth) * 2, ' ') + buf + line_text(f, l) + "\n";
    // The line's glyph runs in display order: their extent from the content's left edge,
    // their bidi level and glyph count.
    int32_t line_index = int32_t(&l - f.lines.head());
    for (int32_t r = l.first_run; r <= l.last_run && r >= 0 && size_t(r) < f.runs.size(); ++r) {
      const html::tflow::glyph_run& run = f.runs[size_t(r)];
      if (run.line != line_index) continue;
      float left = 0, right = 0;
      run.width(f, left, right);
      std::snprintf(buf, sizeof buf, "run [%.2f, %.2f) level %d glyphs %d\n", double(left), double(right),
                    int(run.level), int(run.glyph_count));
      out += std::string(size_t(depth + 1) * 2, ' ') + buf;
    }
  }
  return out;
}

// The inline elements of a text block's flow (each element's NUL), in text order.
std::vector<html::element*> inline_elements(const html::text_block::layout_data& f) {
  std::vector<html::element*> out;
  for (const html::tflow::text_span& s : f.spans) {
    html::node* n = s.node.ptr();
    if (n && n->is_element() && s.length == 1 && f.text.at(s.start) == 0) out.push_back(static_cast<html::element*>(n));
  }
  return out;
}

// Prints the element and its layout descendants (explicit stack: deep pages cost no stack).
void dump(html::element* root, std::string& out, std::vector<box>& boxes, std::vector<text_box>& texts) {
  struct item {
    html::element* e;
    int depth;
    long long ox, oy;  // the layout parent's content origin in view coordinates
  };
  std::vector<item> work{{root, 0, 0, 0}};
  std::unordered_map<html::element*, std::pair<long long, long long>> origins;  // content origins
  while (!work.empty()) {
    item it = work.back();
    work.pop_back();
    html::element* e = it.e;
    html::layout_data* d = own_data(e);
    std::string line(size_t(it.depth) * 2, ' ');
    line += e->debug_name().c_str();
    tool::chars cls = e->ops()->type_name(e);
    line += " " + std::string(cls.start, cls.length);
    long long cx = it.ox, cy = it.oy;
    if (d) {
      // A positioned child sits where its container's list placed it; the rest where the flow did.
      html::element* container = e->rare().positioned_in.ptr();
      html::positioned_list* placed = container ? html::positioned_list::of(container) : nullptr;
      int entry = placed ? placed->index_of(e) : -1;
      auto origin = container ? origins.find(container) : origins.end();
      if (entry >= 0 && origin != origins.end()) {
        cx = origin->second.first + placed->entries[entry].x;
        cy = origin->second.second + placed->entries[entry].y;
      } else {
        cx += d->x;
        cy += d->y;
      }
      origins[e] = {cx, cy};
      long long bx = cx - d->outer_padding[0] - d->outer_border[0];
      long long by = cy - d->outer_padding[1] - d->outer_border[1];
      long long bw = (long long)d->width + d->outer_padding[0] + d->outer_padding[2] + d->outer_border[0] + d->outer_border[2];
      long long bh = (long long)d->height + d->outer_padding[1] + d->outer_padding[3] + d->outer_border[1] + d->outer_border[3];
      char buf[128];
      std::snprintf(buf, sizeof buf, " {%lld, %lld, %lld, %lld}", bx, by, bw, bh);
      line += buf;
      int borders[4], paddings[4];
      for (int k = 0; k < 4; ++k) {
        borders[k] = d->outer_border[k] + d->inner_border[k];
        paddings[k] = d->outer_padding[k] + d->inner_padding[k];
      }
      line += sides("margin", d->margin) + sides("border", borders) + sides("padding", paddings);
      if (d->vbar || d->hbar) line += std::string(" scrollbars") + (d->vbar ? " vertical" : "") + (d->hbar ? " horizontal" : "");
      boxes.push_back({bx, by, bw, bh});
    }
    out += line + "\n";
    if (d && html::svg_root_data_of(e)) {
      // An SVG root paints its drawing as its content; its elements are no boxes.
      texts.push_back({e, cx, cy});
      continue;
    }
    if (const html::text_block::layout_data* f = html::text_block::data_of(e)) {
      texts.push_back({e, cx, cy});
      out += text_lines(*f, it.depth + 1, cy);
      std::vector<html::element*> inner = inline_elements(*f);
      for (size_t i = inner.size(); i-- > 0;) work.push_back({inner[i], it.depth + 1, cx, cy});
      continue;
    }
    if (e->is_table_row()) {
      // A row's cells are placed by its row group, in the group's content box.
      for (int i = e->child_count(); i-- > 0;)
        if (html::node* c = e->child(i); c && c->is_element() && own_data(static_cast<html::element*>(c)))
          work.push_back({static_cast<html::element*>(c), it.depth + 1, it.ox, it.oy});
      continue;
    }
    const tool::array<tool::handle<html::element>>* list = d ? d->layout_children() : nullptr;
    if (!list) continue;
    for (size_t i = list->size(); i-- > 0;)
      if (html::element* c = (*list)[i].ptr()) work.push_back({c, it.depth + 1, cx, cy});
  }
}

// The largest outline picture: 64 megapixels (256 MB of pixels).
constexpr long long max_picture_pixels = 64LL << 20;

// One-pixel black outlines of the boxes on a white picture, drawn as four one-pixel bars each
// through the drawing surface over a bitmap.
png_io::picture draw_picture(d2d::application* app, html::view* view, int width, int height,
                             const std::vector<box>& boxes, const std::vector<text_box>& texts) {
  tool::handle<gool::bitmap> bits(new gool::bitmap({width, height}, true));
  {
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(bits, 0xFFFFFFFFu, true);
    // Edges off the picture are cut to one pixel outside it, so that coordinates stay small.
    auto cut = [](long long v, int size) { return int(std::clamp<long long>(v, -1, size)); };
    for (const box& b : boxes) {
      if (b.w <= 0 || b.h <= 0 || !g) continue;
      int left = cut(b.x, width), top = cut(b.y, height);
      int right = cut(b.x + b.w - 1, width), bottom = cut(b.y + b.h - 1, height);
      const gool::argb black = 0xFF000000u;
      g->fill_rect(black, {left, top, right, top});
      g->fill_rect(black, {left, bottom, right, bottom});
      g->fill_rect(black, {left, top, left, bottom});
      g->fill_rect(black, {right, top, right, bottom});
    }
    // The text over the outlines, each block at its content origin.
    auto near = [](long long v) { return int(std::clamp<long long>(v, -(1LL << 24), 1LL << 24)); };
    for (const text_box& t : texts)
      if (g) t.e->paint_content(view, g, {near(t.x), near(t.y)}, true);
  }
  return {width, height, std::vector<uint32_t>(bits->pixels(), bits->pixels() + bits->pixel_count())};
}

// The number of pixels that differ from the reference picture; -1 (with a message) when the
// reference cannot be read or has another size.
long long differing_pixels(const png_io::picture& p, const std::string& reference) {
  png_io::picture expected;
  std::string error;
  if (!png_io::read(reference, expected, &error)) {
    std::fprintf(stderr, "layoutdump: cannot read %s: %s\n", reference.c_str(), error.c_str());
    return -1;
  }
  if (expected.width != p.width || expected.height != p.height) {
    std::fprintf(stderr, "layoutdump: %s is %dx%d, the outlines %dx%d\n", reference.c_str(), expected.width,
                 expected.height, p.width, p.height);
    return -1;
  }
  long long count = 0;
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    uint32_t a = p.pixels[i], b = expected.pixels[i];
    bool same = true;
    for (int shift = 0; shift < 32; shift += 8)
      same = same && std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 2;
    count += !same;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* usage =
      "usage: layoutdump PAGE.htm WIDTH [--height H] [--ppi N] [--print] [--png OUT.png] [--expect-png REF.png] "
      "[--update]\n";
  std::string page_path;
  for (const std::string& a : args)
    if (a.rfind("--", 0) != 0) {
      page_path = a;
      break;
    }
  std::string page;
  if (page_path.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (!page_loader::read_file(page_path, page)) {
    std::fprintf(stderr, "layoutdump: cannot read %s\n", page_path.c_str());
    return 1;
  }
  std::vector<std::string> all = page_loader::page_arguments(page, "layoutdump");
  all.insert(all.end(), args.begin(), args.end());
  int width = -1, height = 600, ppi = 96;
  std::string png, expect_png;
  bool update = false, print = false;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string& a = all[i];
    bool has_value = i + 1 < all.size();
    if (a == "--height" && has_value) {
      if (!parse_int(all[++i], 0, height)) {
        std::fprintf(stderr, "layoutdump: --height needs a number from 0 to 100000\n");
        return 2;
      }
    } else if (a == "--ppi" && has_value) {
      if (!parse_int(all[++i], 1, ppi)) {
        std::fprintf(stderr, "layoutdump: --ppi needs a number from 1 to 100000\n");
        return 2;
      }
    } else if (a == "--png" && has_value) {
      png = all[++i];
    } else if (a == "--expect-png" && has_value) {
      expect_png = all[++i];
    } else if (a == "--update") {
      update = true;
    } else if (a == "--print") {
      print = true;
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "layoutdump: unknown option %s\n%s", a.c_str(), usage);
      return 2;
    } else if (a != page_path) {  // the last width given wins: the command line over the page
      if (!parse_int(a, 0, width)) {
        std::fprintf(stderr, "layoutdump: WIDTH must be a number from 0 to 100000, not %s\n", a.c_str());
        return 2;
      }
    }
  }
  if (width < 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  bool outlines = !png.empty() || !expect_png.empty();
  if (outlines && (width < 1 || height < 1 || (long long)width * height > max_picture_pixels)) {
    std::fprintf(stderr, "layoutdump: an outline picture needs a size from 1x1 to %lld pixels, not %dx%d\n",
                 max_picture_pixels, width, height);
    return 2;
  }

  // The default backend analyses and shapes the paragraphs (the page's fonts through fontconfig).
  tool::handle<d2d::application> app = d2d::create_application();
  if (!app) {
    std::fprintf(stderr, "layoutdump: the drawing layer cannot be made\n");
    return 1;
  }
  tool::handle<dump_view> view(new dump_view());
  view->graphics_app = app.ptr();
  view->set_pixels_per_inch({ppi, ppi});
  view->size = {width, height};
  page_media::set_window_media(view, width, height, ppi,
                               print ? page_media::media_type::print : page_media::media_type::screen);
  std::string out;
  std::vector<box> boxes;
  std::vector<text_box> texts;
  png_io::picture picture;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();
    page_loader::loaded_page loaded = page_loader::parse_page(view, page_path, page);
    html::document* doc = loaded.doc;
    doc->style_descendants(view);
    doc->layout_at_size(view, {width, height});
    std::string tree;
    dump(doc, tree, boxes, texts);
    if (outlines) picture = draw_picture(app.ptr(), view, width, height, boxes, texts);
    out += page_loader::messages_text(view, loaded.url);
    out += tree;
    doc->unbind(view);
  }
  if (outlines) {
    std::string error;
    if (!png.empty() && !png_io::write(png, picture, &error)) {
      std::fprintf(stderr, "layoutdump: cannot write %s: %s\n", png.c_str(), error.c_str());
      return 1;
    }
    if (!expect_png.empty()) {
      long long differ = differing_pixels(picture, expect_png);
      if (differ != 0) {
        if (differ > 0) std::fprintf(stderr, "layoutdump: %lld pixels differ from %s\n", differ, expect_png.c_str());
        return 1;
      }
    }
  }
  return page_loader::emit_dump(out, page_path, update, "layoutdump");
}
