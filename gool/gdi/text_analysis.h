// gdi::text_analysis: one paragraph's analysis and shaping on the GDI+ backend, through the
// Uniscribe stand-in. Given the gathered text and runs, it itemises (splitting runs at items),
// sets the breakpoints (0x0A first, then the four rules per item, a must-break kept), keeps
// nowrap and pre runs of other styles together, gives characters the run's font lacks a fallback
// font, and shapes every span into the flow's glyph arrays with the font selected only when it
// changes; a span that fails keeps zero glyphs while the others are shaped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "gool/application.h"
#include "gool/gdi/font.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_analysis.h"
#include "html/layout/text_flow.h"
#include "pal/uniscribe/script.h"
#include "tool/slice.h"

namespace html {
class element;
class node;
class style;
}  // namespace html

namespace gdi {

class text_analysis : public html::tflow::text_analysis {
 public:
  text_analysis(gool::application& app, const html::tflow::run_reader& reader);

  // Empties the flow and gathers the paragraph's text and runs from its nodes; a paragraph of
  // one empty text node gets one thin space.
  void gather(html::tflow::text_flow& flow, html::element* paragraph,
              tool::slice<html::node*> nodes);
  // Itemises, breaks and runs the per-run pass over the gathered text; on success the flow holds
  // the breakpoints and the runs in text order. False when a step failed.
  bool analyze(html::tflow::text_flow& flow, const html::style* paragraph_style,
               tool::wchars language);
  // Fills the flow's glyph arrays span by span.
  void shape(html::tflow::text_flow& flow);

  // Throws tool::error for a failure: "invalid arg", "out of memory", "script not in the font",
  // else "text_analysis failure " and the code in upper-case hexadecimal.
  static void check(pal::uniscribe::hresult result);

  // The break pass alone, over the text with the items found (tests call it directly).
  void break_items();

  std::vector<pal::uniscribe::script_item> items;
  pal::uniscribe::script_control control;
  pal::uniscribe::script_state state;

 private:
  bool each_run_in(int32_t position, int32_t length,
                   const std::function<void(html::tflow::text_span&)>& f);
  void keep_together(int32_t first, int32_t last);
  void fall_back(int32_t run);
  // The fallback font for a character the base font lacks, asked of the application once per
  // base font, language and character in a paragraph. False when there is none.
  bool fallback_for(const tool::handle<gool::font>& base, tool::wchars language, uint32_t c,
                    tool::handle<gool::font>& out);
  bool is_inline_element(const html::tflow::text_span& run) const;
  // Shapes one span at glyph g; answers the glyphs it made (0 on failure).
  int shape_span(html::tflow::text_flow& flow, html::tflow::text_span& span, int g);

  gool::application& app;
  const html::tflow::run_reader& reader;
  tool::handle<gool::font> current_font;
  pal::uniscribe::script_cache cache;
  struct fallback {
    tool::handle<gool::font> base, font;  // base keeps its address from being reused
    tool::wstring language;
    bool found = false;
  };
  std::map<std::pair<const gool::font*, uint32_t>, fallback> fallbacks;
  // Shaping's buffers, kept from span to span.
  std::vector<pal::uniscribe::visual_attributes> visual;
  std::vector<uint16_t> shaped_clusters;
  std::vector<int> advances;
  std::vector<pal::uniscribe::glyph_offset> offsets;
};

// Gathers, analyses and shapes the paragraph; true when it was analysed (an empty paragraph
// succeeds with no text).
bool analyze_text(gool::application& app, const html::tflow::run_reader& reader,
                  html::element* paragraph, html::tflow::text_flow& flow,
                  tool::slice<html::node*> nodes);

}  // namespace gdi
