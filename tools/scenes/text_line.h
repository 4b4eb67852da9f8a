// A line of shaped text for the text scenes and tests: pieces of text, each in a named font with
// its direction, script, language and features, shaped one after the other into one text flow's
// glyph arrays, each with the laid-out glyph run that draws it.
#pragma once

#include <unicode/uscript.h>

#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "gool/d2d/shape_run.h"
#include "html/layout/text_flow.h"

namespace scenes {

class text_line {
 public:
  explicit text_line(d2d::application& a) : app(a), flow(new html::tflow::text_flow()) {}

  // Shapes the piece after the others and answers its run (no glyphs when the font is missing).
  html::tflow::glyph_run add(const std::u16string& text, const char16_t* family, float size,
                             bool rtl = false, int script = USCRIPT_LATIN,
                             const std::string& language = "",
                             std::vector<pal::text::shape_feature> features = {}) {
    return add(text, app.create_font(tool::wchars(family), size, 400, false, true), rtl, script,
               language, std::move(features));
  }
  html::tflow::glyph_run add(const std::u16string& text, tool::handle<gool::font> font,
                             bool rtl = false, int script = USCRIPT_LATIN,
                             const std::string& language = "",
                             std::vector<pal::text::shape_feature> features = {}) {
    html::tflow::glyph_run run;
    run.font = font;
    run.level = rtl ? 1 : 0;
    run.first_glyph = int32_t(count);
    d2d::run_shape r;
    r.start = flow->text.size();
    r.length = text.size();
    r.rtl = rtl;
    r.script = script;
    r.language = language;
    r.features = std::move(features);
    flow->text.append(text.data(), text.size());
    if (auto* f = dynamic_cast<d2d::font*>(run.font.ptr()))
      count += d2d::shape_glyphs(*f, r, count, *flow);
    run.glyph_count = int32_t(count) - run.first_glyph;
    return run;
  }

  // The run's advances added up.
  float width(const html::tflow::glyph_run& run) const {
    float w = 0;
    for (int32_t i = 0; i < run.glyph_count; ++i) w += flow->advances[size_t(run.first_glyph + i)];
    return w;
  }

  d2d::application& app;
  tool::handle<html::tflow::text_flow> flow;
  size_t count = 0;
};

}  // namespace scenes
