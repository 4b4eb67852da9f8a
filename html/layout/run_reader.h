// html::tflow::run_reader: what a paragraph's analysis and shaping read of a text run through its
// element, its style and the view — the language, white-space, the style's font, an inline
// element's advance, the style words in device terms (gool::element_style, which drawing reads
// too) — and the view's resolution. The document, style and layout serve it;
// html::tflow::run_records answers from plain records.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "gool/element_style.h"
#include "gool/font.h"
#include "html/layout/text_span.h"
#include "tool/handle.h"

namespace html::tflow {

struct run_properties {
  std::string language;        // of the run's element, BCP 47; may be empty
  int32_t white_space = 0;     // 0 normal (or not set), 1 nowrap, 2 pre, 3 pre-wrap
  int32_t text_transform = 0;  // 0 none (or not set), 1 capitalize, 2 uppercase, 3 lowercase
  float inline_advance = 0;    // width in pixels of the inline element a NUL run stands for
  tool::handle<gool::font> font;  // the style's font through the view (inline-element runs)
};

class run_reader {
 public:
  virtual ~run_reader() = default;
  // The run's properties; the reference stays valid while the reader and the run's element live.
  virtual const run_properties& properties(const text_span& run) const = 0;
  // The run's style words; valid as long.
  virtual const gool::element_style& style(const text_span& run) const = 0;
  // The view's vertical pixels per inch (96 without a view).
  virtual float pixels_per_inch() const { return 96; }
};

// Records keyed by a run's node (else its style); runs with neither key answer `defaults`.
class run_records : public run_reader {
 public:
  struct record : run_properties {
    gool::plain_element_style style;
  };

  const record& of(const text_span& run) const {
    if (!by_key.empty()) {
      auto n = by_key.find(run.node.ptr());
      if (n != by_key.end()) return n->second;
      auto s = by_key.find(run.style.ptr());
      if (s != by_key.end()) return s->second;
    }
    return defaults;
  }
  const run_properties& properties(const text_span& run) const override { return of(run); }
  const gool::element_style& style(const text_span& run) const override { return of(run).style; }
  float pixels_per_inch() const override { return ppi; }

  record defaults;
  std::map<const void*, record> by_key;
  float ppi = 96;
};

}  // namespace html::tflow
