// render_page PAGE.html WIDTH HEIGHT OUT.png [--ppi N] [--scroll X,Y]: a page loaded as the dump
// tools load it, laid out at WIDTH x HEIGHT in an offscreen view, scrolled, painted through the
// view's paint entry on white and written as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/layout/element_scrollbars.h"
#include "html/view/offscreen_view.h"
#include "tools/page_loader.h"
#include "tools/png_io.h"

namespace {

// The offscreen view with the dump tools' loader.
class render_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  bool load_request(html::request* rq) override { return page_loader::serve_request(rq); }
};

bool parse_int(const std::string& text, int lo, int hi, int& out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || n < lo || n > hi) return false;
  out = int(n);
  return true;
}

bool parse_pair(const std::string& text, int& x, int& y) {
  size_t comma = text.find(',');
  return comma != std::string::npos && parse_int(text.substr(0, comma), -1000000, 1000000, x) &&
         parse_int(text.substr(comma + 1), -1000000, 1000000, y);
}

// The largest picture: 64 megapixels.
constexpr long long max_picture_pixels = 64LL << 20;

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "usage: render_page PAGE.html WIDTH HEIGHT OUT.png [--ppi N] [--scroll X,Y]\n";
  std::vector<std::string> positional;
  int ppi = 96, scroll_x = 0, scroll_y = 0;
  bool scroll = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--ppi" && has_value) {
      if (!parse_int(argv[++i], 1, 100000, ppi)) {
        std::fprintf(stderr, "render_page: --ppi needs a number from 1 to 100000\n");
        return 2;
      }
    } else if (a == "--scroll" && has_value) {
      if (!parse_pair(argv[++i], scroll_x, scroll_y)) {
        std::fprintf(stderr, "render_page: --scroll needs X,Y\n");
        return 2;
      }
      scroll = true;
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "render_page: unknown option %s\n%s", a.c_str(), usage);
      return 2;
    } else {
      positional.push_back(a);
    }
  }
  int width = 0, height = 0;
  if (positional.size() != 4) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (!parse_int(positional[1], 1, 100000, width) || !parse_int(positional[2], 1, 100000, height) ||
      (long long)width * height > max_picture_pixels) {
    std::fprintf(stderr, "render_page: the picture needs a size from 1x1 to %lld pixels\n", max_picture_pixels);
    return 2;
  }
  const std::string& page_path = positional[0];
  std::string page;
  if (!page_loader::read_file(page_path, page)) {
    std::fprintf(stderr, "render_page: cannot read %s\n", page_path.c_str());
    return 1;
  }
  tool::handle<d2d::application> app = d2d::create_application();
  if (!app) {
    std::fprintf(stderr, "render_page: the drawing layer cannot be made\n");
    return 1;
  }
  tool::handle<render_view> view(new render_view(app.ptr(), {width, height}, {ppi, ppi}));
  png_io::picture picture;
  bool painted = false;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();
    page_loader::loaded_page loaded = page_loader::parse_page(view, page_path, page);
    html::document* doc = loaded.doc;
    doc->style_descendants(view);
    doc->layout_at_size(view, {width, height});
    if (scroll) html::element_scroll::set_scroll_pos(view, doc, {scroll_x, scroll_y}, false);
    painted = view->paint();
    if (gool::bitmap* bits = view->picture(); painted && bits)
      picture = {width, height, std::vector<uint32_t>(bits->pixels(), bits->pixels() + bits->pixel_count())};
    std::string messages = page_loader::messages_text(view, loaded.url);
    if (!messages.empty()) std::fputs(messages.c_str(), stderr);
    doc->unbind(view);
  }
  if (!painted || picture.pixels.empty()) {
    std::fprintf(stderr, "render_page: nothing was painted\n");
    return 1;
  }
  std::string error;
  if (!png_io::write(positional[3], picture, &error)) {
    std::fprintf(stderr, "render_page: cannot write %s: %s\n", positional[3].c_str(), error.c_str());
    return 1;
  }
  return 0;
}
