// Fonts of the default backend at 16 px and paragraphs of plain runs for the shaping tests.
#pragma once

#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "html/layout/text_flow.h"

namespace shape_test {

inline d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

// A realised font of the family, kept for the process.
inline d2d::font& font_of(const char16_t* family, float size = 16) {
  static std::vector<tool::handle<gool::font>> keep;
  keep.push_back(app().create_font(family, size, 400, false, true));
  return *static_cast<d2d::font*>(keep.back().ptr());
}

struct run_spec {
  int32_t start, length;
  uint16_t script;  // ICU code, bit 15 no visual
  uint16_t bidi;    // level
  gool::font* font;
};

// A flow over the text with runs in text order.
inline tool::handle<html::tflow::text_flow> flow_of(const std::u16string& text,
                                                    const std::vector<run_spec>& runs) {
  tool::handle<html::tflow::text_flow> f(new html::tflow::text_flow);
  f->text.append(text.data(), text.size());
  for (const run_spec& r : runs) {
    html::tflow::text_span s;
    s.start = r.start;
    s.length = r.length;
    s.script = r.script;
    s.bidi = r.bidi;
    s.font = r.font;
    f->spans.push(s);
  }
  return f;
}

}  // namespace shape_test
