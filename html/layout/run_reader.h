// html::tflow::run_reader: what a paragraph's analysis, shaping and drawing read of a text run
// through its element, its style and the view — the language, the typographic style words, the
// colour and text shadows in pixels, an inline element's advance — and the view's resolution.
// The document, style and layout serve it; html::tflow::run_records answers from plain records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gool/argb.h"
#include "gool/font.h"
#include "html/layout/text_span.h"
#include "tool/handle.h"

namespace html::tflow {

// One text-shadow with its lengths converted to pixels.
struct text_shadow {
  float x = 0;     // horizontal offset
  float y = 0;     // vertical offset
  float blur = 0;  // blur radius
  bool has_color = false;
  gool::argb color = 0;  // straight alpha; used when has_color
};

// What one run reads; the values are those the keywords map to.
struct run_properties {
  std::string language;        // of the run's element, BCP 47; may be empty
  int32_t white_space = 0;     // 0 normal (or not set), 1 nowrap, 2 pre, 3 pre-wrap
  int32_t rendering_mode = 0;  // font-rendering-mode: 0 natural, 1 or 2 whole-pixel placements
  uint32_t ligatures = 0;      // font-variant-ligatures bits
  int32_t caps = 0;            // font-variant-caps code
  gool::argb color = 0xFF000000u;
  std::vector<text_shadow> shadows;  // in list order
  float inline_advance = 0;          // width of the inline element a NUL run stands for
  tool::handle<gool::font> font;     // the style's font through the view (inline-element runs)
};

class run_reader {
 public:
  virtual ~run_reader() = default;
  // The run's properties; the reference stays valid while the reader and the run's element live.
  virtual const run_properties& properties(const text_span& run) const = 0;
  // The view's vertical pixels per inch (96 without a view).
  virtual float pixels_per_inch() const { return 96; }
};

// Records keyed by a run's node (else its style); runs with neither key answer `defaults`.
class run_records : public run_reader {
 public:
  const run_properties& properties(const text_span& run) const override {
    if (!by_key.empty()) {
      auto n = by_key.find(run.node.ptr());
      if (n != by_key.end()) return n->second;
      auto s = by_key.find(run.style.ptr());
      if (s != by_key.end()) return s->second;
    }
    return defaults;
  }
  float pixels_per_inch() const override { return ppi; }

  run_properties defaults;
  std::map<const void*, run_properties> by_key;
  float ppi = 96;
};

}  // namespace html::tflow
