// A page file rendered to a picture: loaded by the dump tools' loader into an offscreen view,
// laid out at the picture size, scrolled, given a selection over the elements a selector matches,
// and painted through the view's paint entry on white. Shared by tools/render_page and the page
// scenes of the picture tests.
#pragma once

#include <string>
#include <vector>

#include "tools/png_io.h"

namespace gool {
class application;
}
namespace html {
class document;
class view;
}  // namespace html

namespace page_render {

struct options {
  int width = 0, height = 0;
  int ppi = 96;
  bool scroll = false;
  int scroll_x = 0, scroll_y = 0;
  std::string select;  // a selector; empty for no selection
};

// The largest picture: 64 megapixels.
constexpr long long max_picture_pixels = 64LL << 20;

// Reads "--ppi N", "--scroll X,Y" and "--select SELECTOR" among the words; the other words go to
// `positional` in order. False with a message in `error` for an unknown option, a missing or
// malformed value.
bool parse_arguments(const std::vector<std::string>& words, options& out, std::vector<std::string>& positional,
                     std::string& error);
// A picture size from two words: whole numbers from 1 to 100,000 whose product is at most
// max_picture_pixels. False with a message in `error` otherwise.
bool parse_size(const std::string& width, const std::string& height, options& out, std::string& error);

// Makes the view's selection one range from the start of the first element the selector matches
// to the end of the last (document order). False with a message in `error`, and the view's
// selection left alone, when the selector does not parse or matches nothing.
bool select_matching(html::view* v, html::document* doc, const std::string& selector, std::string& error);

struct result {
  png_io::picture picture;
  std::string messages;  // the view's messages, one "! text" line each
  std::string error;     // why nothing was rendered
};

// Renders the page file; false with `error` set when the file cannot be read, the selector does
// not parse or matches nothing, or nothing was painted. The application draws the picture.
bool render(gool::application* app, const std::string& path, const options& opts, result& out);

}  // namespace page_render
