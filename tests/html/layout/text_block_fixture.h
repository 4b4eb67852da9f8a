// Text blocks laid out over the arithmetic analysis: a graphics application whose paragraph
// analysis gathers the text as the backends do (collapsed or preserved by the paragraph's
// white-space), then gives every character one glyph of 10 px (an atomic element's NUL the
// element's width), the break bytes of the fake rule and each span the font of its style
// (metric_app: a 10 px font has ascent 8 and descent 2). A page of it with a paragraph's passes.
#pragma once

#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/layout/layout_factory.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_block.h"
#include "html/layout/text_gathering.h"
#include "html/view/view.h"
#include "tests/html/layout/fake_text_analysis.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/metric_app.h"

namespace layout_test {

struct fake_analysis_app : metric_app {
  int analyses = 0;

  bool analyze_paragraph(const html::tflow::run_reader& reader, html::element* paragraph,
                         html::tflow::text_flow& flow, tool::slice<html::node*> nodes) override {
    ++analyses;
    flow.text.clear();
    html::tflow::text_span key;
    key.node = paragraph;
    if (paragraph) key.style = paragraph->current_style();
    const html::tflow::run_properties& p = reader.properties(key);
    bool preserve = p.white_space == 2 || p.white_space == 3;
    std::vector<html::tflow::text_span> spans;
    auto add = [&](html::node* n, int32_t start, int32_t count, int32_t source, uint16_t marks, bool merge) {
      if (merge && !spans.empty() && spans.back().node.ptr() == n && spans.back().end() == start &&
          spans.back().marks == marks) {
        spans.back().length += count;
        return;
      }
      spans.push_back(html::tflow::text_span::for_run(n, start, count, source, marks));
    };
    html::run_sink sink = [&](html::node* n, int32_t start, int32_t count, int32_t source, uint16_t marks) {
      add(n, start, count, source, marks, true);
    };
    tool::wstring language(tool::chars(p.language.c_str()));
    html::collect_element_runs(reader, paragraph, nodes,
                               [&](tool::wchars t, tool::slice<uint16_t> marks, html::node* n) {
                                 if (t.length == 1 && t.start[0] == 0) {
                                   add(n, int32_t(flow.text.size()), 1, 0, 0, false);
                                   flow.text.push(char16_t(0));
                                 } else if (preserve) {
                                   html::emit_preserved_text(n, t, marks, flow.text, sink, language.view());
                                 } else {
                                   html::emit_collapsed_text(n, t, marks, flow.text, sink, language.view());
                                 }
                               });
    std::u16string text(flow.text.head(), flow.text.size());
    std::vector<uint8_t> breaks = fake_breaks(text);
    flow.breaks = tool::array<uint8_t>(breaks.data(), breaks.size());
    flow.spans.clear();
    flow.cluster_map.clear();
    flow.glyph_indices.clear();
    flow.advances.clear();
    flow.glyph_offsets.clear();
    for (html::tflow::text_span& s : spans) {
      const html::tflow::run_properties& rp = reader.properties(s);
      s.font = rp.font;
      s.first_glyph = s.start;
      s.glyph_count = s.length;
      bool placeholder = s.length == 1 && text[size_t(s.start)] == 0;
      for (int32_t i = 0; i < s.length; ++i) {
        flow.cluster_map.push(uint32_t(i));
        flow.glyph_indices.push(uint16_t(text[size_t(s.start + i)]));
        flow.advances.push(placeholder ? rp.inline_advance : 10.f);
        flow.glyph_offsets.push({});
      }
      flow.spans.push(s);
    }
    flow.line_advances = tool::array<float>(flow.advances.head(), flow.advances.size());
    return true;
  }
};

// The application outlives the page's view, which points to it.
struct fake_app_holder {
  fake_analysis_app app;
};

// A page shown through the fake analysis; `lay_out` runs the factory from the document down.
struct text_page : fake_app_holder, page {
  explicit text_page(const std::string& markup) : page(markup) {
    view()->graphics_app = &app;
    lay_out();
  }
  html::text_block::layout_data* flow(const char* id) { return html::text_block::data_of(find(id)); }
  // The width pass of the element at a width; answers the content height.
  int width_pass(const char* id, int width) {
    html::current_view_scope scope(view());
    html::ensure_styled(find(id), view());  // an inline-level element gets its class when measured
    return find(id)->layout_width(view(), width);
  }
  // [text_start, text_end) of every line of the element.
  std::vector<std::pair<int, int>> lines(const char* id) {
    std::vector<std::pair<int, int>> out;
    for (const html::tflow::line& l : flow(id)->lines) out.push_back({l.text_start, l.text_end});
    return out;
  }
};

}  // namespace layout_test
