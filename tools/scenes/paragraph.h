// A paragraph through the whole text path of the default backend, as layout drives it: the
// analysis (breaks, bidi levels, scripts, fallback fonts), shaping, and drawing of its runs on one
// line in visual order. One base font, language and direction for the whole text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/shape_text.h"
#include "gool/d2d/text_analysis.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"

namespace scenes {

class paragraph {
 public:
  paragraph(d2d::application& a, const std::u16string& text, const char16_t* family, float size,
            const std::string& language = "", bool rtl = false)
      : app(a), flow(new html::tflow::text_flow()), own(new html::style()) {
    if (rtl) own->direction = 1;
    html::tflow::run_properties& p = records.by_key[own.ptr()];
    p.font = app.create_font(tool::wchars(family), size, 400, false, false);
    p.language = language;
    flow->text.append(text.data(), text.size());
    d2d::text_analysis analysis(app, records);
    html::tflow::text_span whole;
    whole.length = int32_t(text.size());
    whole.style = own;
    if (!text.empty()) analysis.runs.append(whole);
    d2d::text_analyzer analyzer;
    analyzed = analysis.analyze(analyzer, *flow, own.ptr(), {});
    if (analyzed) d2d::shape_text(records, *flow);
  }

  // The family of the face a run is shown in.
  static std::string family_of(const html::tflow::text_span& run) {
    auto* f = dynamic_cast<d2d::font*>(run.font.ptr());
    return f && f->face() ? f->face()->family() : std::string();
  }

  // The runs' indices in visual order (levels reversed from the highest down to the lowest odd).
  std::vector<size_t> visual_order() const {
    std::vector<size_t> order(flow->spans.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    int top = 0, low_odd = 255;
    for (const auto& r : flow->spans) {
      top = std::max(top, r.level());
      if (r.level() & 1) low_odd = std::min(low_odd, r.level());
    }
    for (int level = top; level >= low_odd && level > 0; --level)
      for (size_t i = 0; i < order.size();) {
        if (flow->spans[order[i]].level() < level) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < order.size() && flow->spans[order[j]].level() >= level) ++j;
        std::reverse(order.begin() + ptrdiff_t(i), order.begin() + ptrdiff_t(j));
        i = j;
      }
    return order;
  }

  // Draws the line with its left end at x and its baseline at y; answers the line's width.
  float draw(d2d::graphics& g, float x, float y, gool::argb color) const {
    float at = x;
    for (size_t i : visual_order()) {
      const html::tflow::text_span& s = flow->spans[i];
      html::tflow::glyph_run run;
      run.font = s.font;
      run.first_glyph = s.first_glyph;
      run.glyph_count = s.glyph_count;
      run.level = uint8_t(s.level() & 1);
      float w = 0;
      for (int32_t k = 0; k < s.glyph_count; ++k)
        w += flow->advances[size_t(s.first_glyph + k)];
      app.draw_glyph_run(nullptr, &g, flow, run, {run.is_rtl() ? at + w : at, y}, color, nullptr);
      at += w;
    }
    return at - x;
  }

  d2d::application& app;
  tool::handle<html::tflow::text_flow> flow;
  tool::handle<html::style> own;
  html::tflow::run_records records;
  bool analyzed = false;
};

}  // namespace scenes
