// gool::svg_host: what the SVG reader needs from the document layer above: bytes of an SVG document
// and their URL in, a picture out (null when they do not parse). The graphics layer cannot parse
// documents itself, so the caller of the decoding entry passes one in.
#pragma once

#include "tool/handle.h"
#include "tool/slice.h"

namespace gool {

class image;

class svg_host {
 public:
  virtual ~svg_host() = default;
  virtual tool::handle<image> load_svg(tool::bytes data, tool::chars url) = 0;
};

}  // namespace gool
