// render_page PAGE.html WIDTH HEIGHT OUT.png [--ppi N] [--scroll X,Y] [--select SELECTOR]: a page
// loaded as the dump tools load it, laid out at WIDTH x HEIGHT in an offscreen view, scrolled,
// its selected elements' content made the view's selection, painted through the view's paint
// entry on white and written as a PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "tools/page_render.h"
#include "tools/png_io.h"

int main(int argc, char** argv) {
  const char* usage =
      "usage: render_page PAGE.html WIDTH HEIGHT OUT.png [--ppi N] [--scroll X,Y] [--select SELECTOR]\n";
  std::vector<std::string> words(argv + 1, argv + argc), positional;
  page_render::options opts;
  std::string error;
  if (!page_render::parse_arguments(words, opts, positional, error)) {
    std::fprintf(stderr, "render_page: %s\n%s", error.c_str(), usage);
    return 2;
  }
  if (positional.size() != 4) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (!page_render::parse_size(positional[1], positional[2], opts, error)) {
    std::fprintf(stderr, "render_page: %s\n", error.c_str());
    return 2;
  }
  tool::handle<d2d::application> app = d2d::create_application();
  page_render::result r;
  bool rendered = page_render::render(app.ptr(), positional[0], opts, r);
  if (!r.messages.empty()) std::fputs(r.messages.c_str(), stderr);
  if (!rendered) {
    std::fprintf(stderr, "render_page: %s\n", r.error.c_str());
    return 1;
  }
  if (!png_io::write(positional[3], r.picture, &error)) {
    std::fprintf(stderr, "render_page: cannot write %s: %s\n", positional[3].c_str(), error.c_str());
    return 1;
  }
  return 0;
}
