// A graphics application whose fonts have metrics that follow the size (ascent 0.8, descent
// 0.2, third metric 0.5 of it) and which records the arguments of the last font it made.
#pragma once

#include "gool/application.h"
#include "gool/font.h"
#include "tool/string.h"

namespace layout_test {

struct metric_app : gool::application {
  int made = 0;
  tool::wstring last_family;
  float last_size = 0;
  int last_weight = 0;
  bool last_italic = false, last_design = false;
  tool::handle<gool::font> create_font(tool::wchars family, float size, int weight, bool italic,
                                       bool design) override {
    ++made;
    last_family = tool::wstring(family);
    last_size = size;
    last_weight = weight;
    last_italic = italic;
    last_design = design;
    tool::handle<gool::font> f(new gool::font(family, weight, italic, size, design));
    f->ascent = int(size * 0.8f + 0.5f);
    f->descent = int(size * 0.2f + 0.5f);
    f->x_height = int(size * 0.5f + 0.5f);
    return f;
  }
};

}  // namespace layout_test
