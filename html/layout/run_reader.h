// html::tflow::run_reader: what a paragraph's shaping reads of a text run through its element,
// its style and the view — the language, the style words in device terms (gool::element_style)
// and an inline element's advance — and the view's resolution. The document, style and layout
// serve it; html::tflow::run_records answers from plain records.
#pragma once

#include <map>
#include <string>

#include "gool/element_style.h"
#include "html/layout/text_span.h"

namespace html::tflow {

class run_reader {
 public:
  virtual ~run_reader() = default;
  // The language of the run's element, BCP 47; may be empty.
  virtual const std::string& language(const text_span& run) const = 0;
  // The run's style words; the reference stays valid while the reader and the run's style live.
  virtual const gool::element_style& style(const text_span& run) const = 0;
  // The width in pixels of the inline element a NUL run stands for.
  virtual float inline_advance(const text_span& run) const = 0;
  // The view's vertical pixels per inch (96 without a view).
  virtual float pixels_per_inch() const { return 96; }
};

// Records keyed by a run's node (else its style); runs with neither key answer `defaults`.
class run_records : public run_reader {
 public:
  struct record {
    std::string language;
    gool::plain_element_style style;
    float inline_advance = 0;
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
  const std::string& language(const text_span& run) const override { return of(run).language; }
  const gool::element_style& style(const text_span& run) const override { return of(run).style; }
  float inline_advance(const text_span& run) const override { return of(run).inline_advance; }
  float pixels_per_inch() const override { return ppi; }

  record defaults;
  std::map<const void*, record> by_key;
  float ppi = 96;
};

}  // namespace html::tflow
