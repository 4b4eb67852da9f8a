// Page scenes: fixture pages under tests/pages/ rendered as tools/render_page renders them (one
// loader, the offscreen view's paint entry). Each page's leading comment gives its arguments:
// "<!-- render_page: WIDTH HEIGHT [--ppi N] [--scroll X,Y] [--select SELECTOR] -->". A scene is
// named "page_" and the page's file name without its extension.
#include <cstdio>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "tools/page_loader.h"
#include "tools/page_render.h"
#include "tools/scenes/scene.h"

namespace {

// The page rendered with the arguments of its leading comment; an empty picture (with the reason
// on stderr) when that fails.
png_io::picture render_fixture(const std::string& file) {
  static tool::handle<d2d::application> app = d2d::create_application();
  const std::string path = std::string(LX_SOURCE_DIR) + "/tests/pages/" + file;
  std::string text, error;
  page_render::options opts;
  std::vector<std::string> positional;
  bool ready = page_loader::read_file(path, text) &&
               page_render::parse_arguments(page_loader::page_arguments(text, "render_page"), opts, positional,
                                            error) &&
               positional.size() == 2 && page_render::parse_size(positional[0], positional[1], opts, error);
  page_render::result r;
  if (ready && page_render::render(app.ptr(), path, opts, r)) return r.picture;
  std::fprintf(stderr, "page scene %s: %s\n", file.c_str(),
               !r.error.empty() ? r.error.c_str() : !error.empty() ? error.c_str() : "no WIDTH HEIGHT in its comment");
  return {};
}

struct page_scene {
  const char* file;
  const char* shows;
};

// The fixture pages and what each picture shows.
const page_scene pages[] = {
    {"selection.html",
     "two paragraphs of black text on white; the second paragraph's text is selected (white on blue)"},
};

struct page_registrar {
  page_registrar() {
    for (const page_scene& p : pages) {
      std::string file = p.file;
      scenes::registrar({"page_" + file.substr(0, file.rfind('.')), p.shows, [file] { return render_fixture(file); }});
    }
  }
} registered;

}  // namespace
