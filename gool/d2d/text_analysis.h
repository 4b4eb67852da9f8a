// d2d::text_analysis: one paragraph's analysis for the default backend. Given the characters and
// style runs gathered into a text flow, it serves the analyzer as source and sink (splitting runs
// where scripts and bidi levels change), keeps nowrap and pre runs of other styles from wrapping,
// gives every stretch of characters the run's font cannot show a fallback font, and leaves the
// breakpoints and runs in the flow.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gool/application.h"
#include "gool/d2d/text_analyzer.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_analysis.h"
#include "html/layout/text_flow.h"
#include "tool/string.h"

namespace html {
class node;
class style;
}  // namespace html

namespace d2d {

class text_analysis : public html::tflow::text_analysis,
                      public text_analysis_source,
                      public text_analysis_sink {
 public:
  // Fallback fonts come from the application; runs' languages, white-space and style fonts
  // from the reader.
  text_analysis(gool::application& app, const html::tflow::run_reader& reader);

  // Empties the flow and gathers the paragraph's text from its nodes into flow.text and the
  // runs: pieces of text through the emitter of the paragraph's white-space mode (pre and
  // pre-wrap preserve, the others collapse), an inline element as one NUL character with a run
  // of its own. Runs of right-to-left elements start at bidi level 1.
  void gather(html::tflow::text_flow& flow, html::element* paragraph,
              tool::slice<html::node*> nodes);

  // Analyses flow.text with the runs gathered into `runs` (in text order, covering the text).
  // The paragraph's style gives the direction and tells which runs are styled apart; `nodes` are
  // the paragraph's nodes (a lone white-space text node still yields one thin space). On success
  // the flow holds the breakpoints and the runs; false when an analysis step failed.
  bool analyze(text_analyzer& analyzer, html::tflow::text_flow& flow,
               const html::style* paragraph_style, tool::slice<html::node*> nodes);

  // Source.
  tool::wchars text_at(uint32_t position) override;
  tool::wchars text_before(uint32_t position) override;
  int reading_direction() override { return direction; }
  tool::wchars locale_name(uint32_t position, uint32_t& length) override;
  const number_substitution* number_substitution_at(uint32_t position, uint32_t& length) override;

  // Sink.
  bool set_line_breakpoints(uint32_t position, uint32_t length, const uint8_t* bytes) override;
  bool set_script_analysis(uint32_t position, uint32_t length, uint16_t script,
                           bool no_visual) override;
  bool set_bidi_level(uint32_t position, uint32_t length, uint8_t explicit_level,
                      uint8_t resolved_level) override;
  bool set_number_substitution(uint32_t position, uint32_t length,
                               const number_substitution* substitution) override;

 private:
  // Splits the runs at both ends of [position, position + length) (clipped to the text) and
  // calls f on every run inside; false when splitting failed.
  bool each_run_in(uint32_t position, uint32_t length,
                   const std::function<void(html::tflow::text_span&)>& f);
  // Break conditions inside characters [start, start + length) that must not wrap.
  void keep_together(int32_t start, int32_t length);
  // One NUL character standing for an inline element.
  bool is_inline_element(const html::tflow::text_span& run) const;
  // Fallback fonts for the characters of the run its font has no glyph for.
  void fall_back(int32_t run);
  // The run's font: the one it holds, else its style's.
  tool::handle<gool::font> font_of(html::tflow::text_span& run);
  // The end of the grapheme cluster starting at i, at most end.
  int32_t cluster_end(int32_t i, int32_t end) const;
  // Whether characters [i, end), one cluster, are shown as an emoji.
  bool emoji_at(int32_t i, int32_t end) const;

  gool::application& app;
  const html::tflow::run_reader& reader;
  tool::wstring locale;  // the last locale answered, kept alive for the analyzer
  std::vector<uint8_t> clusters;  // 1 where a grapheme cluster starts, per unit and at the end
};

}  // namespace d2d
