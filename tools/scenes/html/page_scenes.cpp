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
    {"cards.html",
     "six cards: a rounded card clipping its green band, a dashed square card with a radial gradient "
     "and a drop shadow, a card with two large and two small corners clipping an image, an ellipse "
     "with an inset shadow, a rounded gradient card with a spread ring, and a square card whose "
     "borders have a colour per side around a rounded image"},
    {"layers.html",
     "over colour stripes: a half-transparent blue square turned 45 degrees, a grey (grayscale) "
     "box turned and scaled, a blurred moved box, a half-transparent green box holding a "
     "half-transparent turned white box, and a turned rounded glass box whose backdrop shows the "
     "stripes behind it blurred under its pale tint"},
    {"markers.html",
     "list markers: disc, circle, square and a big red square; I. to IV.; a., ab. (value 28), ac.; "
     "1. 2.; i. ii.; index numbers without a point; a tree of items joined by solid lines whose "
     "first item holds a nested tree (its line meets its own first line), a flat tree of dotted "
     "lines and one of dashed red lines"},
    {"outlines.html",
     "outlines of boxes inside a clipping frame (cut at its edges) and a visible frame (whole): "
     "solid red with an offset, dashed blue with a larger offset and dotted green; a blue glow, "
     "north-west and north-east hatches (the second with a negative offset) and an orange outline "
     "around rounded corners"},
    {"selection.html",
     "two paragraphs of black text on white; the second paragraph's text is selected (white on blue)"},
    {"text.html",
     "decorations (solid, double, dotted, dashed and one continuous wavy underline, overline, "
     "line-through, currentcolor), inline backgrounds, a selected part of a line, right-to-left "
     "text, and the end, start, path and last-line ellipses"},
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
