// A page file rendered to a picture: loaded by the dump tools' loader into an offscreen view,
// laid out at the picture size, scrolled, given a selection over the elements a selector matches,
// and painted through the view's paint entry on white. Shared by tools/render_page and the page
// scenes of the picture tests. Frames: the view's clock set by hand from a start time to an end
// time in steps, classes toggled on elements at given times, a picture per step and the values
// of the animated properties of every animating element.
#pragma once

#include <cstdint>
#include <functional>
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

// A class switched on or off on the elements a selector matches, at a time of the clock.
struct class_toggle {
  std::string selector;
  std::string class_name;
  uint32_t at_ms = 0;
};

struct options {
  int width = 0, height = 0;
  int ppi = 96;
  bool print = false;  // the print media type instead of screen
  bool scroll = false;
  int scroll_x = 0, scroll_y = 0;
  std::string select;  // a selector; empty for no selection
  // Frames from frame_start to frame_end (inclusive) every frame_step ms, when `frames` is set.
  bool frames = false;
  uint32_t frame_start = 0, frame_end = 0, frame_step = 1;
  std::vector<class_toggle> toggles;
};

// The most frames one run paints.
constexpr uint32_t max_frames = 2000;

// The largest picture: 64 megapixels.
constexpr long long max_picture_pixels = 64LL << 20;

// Reads "--ppi N", "--print", "--scroll X,Y", "--select SELECTOR", "--frames START:END:STEP" (times in ms,
// END not before START, STEP at least 1, at most max_frames frames) and "--toggle SELECTOR
// CLASS@MS" (repeatable) among the words; the other words go to `positional` in order. False with
// a message in `error` for an unknown option, a missing or malformed value.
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

// Renders the frames of opts: the clock starts at 0 when the page is loaded; before the frame at
// time t the toggles due by t run in time order (the clock set to each toggle's time, the running
// animations stepped, the class switched, the styles resolved and the updates flushed), then the
// clock is set to t and the page
// painted, which steps the running animations. Each picture goes to `on_frame` (false stops the
// run with an error). `values` gets, per frame, a line "@<ms>" and under it one line per animating
// element in document order: its debug name, the names of its animations, then "name: value" for
// each property whose used value differed from its computed value in some frame of the run
// (property order), and for effects their progress. False with `error` as for render, or when a
// toggle's selector does not parse or matches nothing.
struct frames_result {
  std::string values;
  std::string messages;
  std::string error;
};
bool render_frames(gool::application* app, const std::string& path, const options& opts,
                   const std::function<bool(uint32_t ms, const png_io::picture&)>& on_frame, frames_result& out);

}  // namespace page_render
