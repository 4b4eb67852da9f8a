// layoutdump PAGE.htm WIDTH [--height H] [--ppi N] [--png OUT.png] [--update]: parses a page with
// its sheets (file: and velkin: URLs through the tool's own loader), lays the document out at
// WIDTH × H (600 by default) and prints one line per element in layout order: the depth as
// indent, the element's debug name, its layout class, its border box {x, y, w, h} in view
// coordinates (the sum of the layout positions up the chain, a positioned child's from its
// container's placement; scroll positions are not applied), then its margins, borders and paddings
// (left top right bottom) when not zero and the scroll bars it has.
// Anonymous wrappers of inline runs print as their class's name. --png draws every border box
// as a one-pixel outline. --update writes the output to PAGE's golden file (".out") instead.
// A page may carry default arguments in a leading comment "<!-- layoutdump: ARGS -->".
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "gool/engine_archive.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/layout/positioned_list.h"
#include "html/layout/scrollbar.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/utf8.h"
#include "tools/png_io.h"

namespace {

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  out = bytes.str();
  return true;
}

// Serves file: URLs from disk and velkin: URLs from the built-in archive; anything else fails.
class dump_view : public html::view {
 public:
  bool load_request(html::request* rq) override {
    std::string url(rq->url.c_str(), rq->url.length());
    std::string data;
    bool found = false;
    if (url.rfind("file://", 0) == 0) {
      found = read_file(url.substr(7), data);
    } else if (url.rfind("velkin:", 0) == 0) {
      tool::wstring name(tool::chars(url.data() + 7, url.size() - 7));
      tool::bytes item = html::engine_archive_item(name.view());
      found = item.length != 0;
      data.assign(reinterpret_cast<const char*>(item.start), item.length);
    }
    if (found) rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(data.data()), data.size()));
    rq->done(found ? 200 : 404);
    return true;
  }
  gool::geom::point_t<int> viewport_size() override { return size; }
  gool::geom::point_t<int> size{0, 0};
};

std::vector<std::string> page_arguments(const std::string& page) {
  size_t at = page.find("<!--");
  size_t text = page.find_first_not_of(" \t\r\n");
  if (at == std::string::npos || at != text) return {};
  size_t end = page.find("-->", at);
  std::string body = page.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
  size_t key = body.find("layoutdump:");
  if (key == std::string::npos) return {};
  size_t eol = body.find('\n', key);
  std::istringstream in(body.substr(key + 11, eol == std::string::npos ? std::string::npos : eol - key - 11));
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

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
  int x, y, w, h;
};

// Prints the element and its layout descendants (explicit stack: deep pages cost no stack).
void dump(html::element* root, std::string& out, std::vector<box>& boxes) {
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
      auto clamp = [](long long n) { return int(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n); };
      boxes.push_back({clamp(bx), clamp(by), clamp(bw), clamp(bh)});
    }
    out += line + "\n";
    const tool::array<tool::handle<html::element>>* list = d ? d->layout_children() : nullptr;
    if (!list) continue;
    for (size_t i = list->size(); i-- > 0;)
      if (html::element* c = (*list)[i].ptr()) work.push_back({c, it.depth + 1, cx, cy});
  }
}

// One-pixel outlines of the boxes on a white picture.
bool write_outlines(const std::string& file, int width, int height, const std::vector<box>& boxes) {
  png_io::picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
  auto plot = [&](long long x, long long y) {
    if (x >= 0 && y >= 0 && x < width && y < height) p.pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u;
  };
  for (const box& b : boxes) {
    if (b.w <= 0 || b.h <= 0) continue;
    long long r = (long long)b.x + b.w - 1, bottom = (long long)b.y + b.h - 1;
    for (long long x = std::max<long long>(b.x, -1); x <= std::min<long long>(r, width); ++x) plot(x, b.y), plot(x, bottom);
    for (long long y = std::max<long long>(b.y, -1); y <= std::min<long long>(bottom, height); ++y) plot(b.x, y), plot(r, y);
  }
  std::string error;
  if (!png_io::write(file, p, &error)) {
    std::fprintf(stderr, "layoutdump: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* usage = "usage: layoutdump PAGE.htm WIDTH [--height H] [--ppi N] [--png OUT.png] [--update]\n";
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
  if (!read_file(page_path, page)) {
    std::fprintf(stderr, "layoutdump: cannot read %s\n", page_path.c_str());
    return 1;
  }
  std::vector<std::string> all = page_arguments(page);
  all.insert(all.end(), args.begin(), args.end());
  int width = -1, height = 600, ppi = 96;
  std::string png;
  bool update = false;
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
    } else if (a == "--update") {
      update = true;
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

  tool::handle<dump_view> view(new dump_view());
  view->set_pixels_per_inch({ppi, ppi});
  view->size = {width, height};
  std::string out;
  std::vector<box> boxes;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();
    char resolved[4096];
    std::string absolute = realpath(page_path.c_str(), resolved) ? resolved : page_path;
    std::string url = "file://" + absolute;
    tool::handle<html::document> doc(new html::document(tool::chars(url.data(), url.size()), html::tag::t_html));
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                     tool::chars(url.data(), url.size()));
    html::parse_html(view, in, doc, nullptr, nullptr);
    doc->style_descendants(view);
    doc->layout_at_size(view, {width, height});
    std::string tree;
    dump(doc, tree, boxes);
    std::string folder = url.substr(0, url.rfind('/') + 1);
    for (const html::view::message& m : view->messages) {
      tool::string t = tool::to_utf8(m.text.view());
      std::string text(t.c_str(), t.length());
      for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
      while (!text.empty() && text.back() == '\n') text.pop_back();
      out += "! " + text + "\n";
    }
    out += tree;
    doc->unbind(view);
  }
  if (!png.empty() && !write_outlines(png, width, height, boxes)) return 1;
  if (!update) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  std::string golden = page_path.substr(0, page_path.rfind('.')) + ".out";
  std::ofstream file(golden, std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "layoutdump: cannot write %s\n", golden.c_str());
    return 1;
  }
  return 0;
}
