// A paragraph for the line tests: P styled by the test, its text flow filled by the arithmetic
// analysis (10 px per character) installed as its layout data, its own float root, and the fake
// font (ascent 8, descent 2, "0" 10 wide) as its font. Text spans without a node of their own
// belong to P's first text node, so that their element is P.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "html/layout/floats_ctx.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"
#include "tests/html/layout/fake_text_analysis.h"
#include "tests/html/layout/layout_fixture.h"

namespace layout_test {

using ranges = std::vector<std::pair<int, int>>;

struct paragraph {
  layout_test::page page;
  html::element* block = nullptr;
  tool::handle<html::tflow::text_flow> flow{new html::tflow::text_flow};
  tool::handle<gool::font> font;

  explicit paragraph(const std::string& style, const std::string& inner = "x",
                     tool::handle<gool::font> block_font = fake_font())
      : page("<p id=p style=\"" + style + "\">" + inner + "</p>"), font(block_font) {
    page.lay_out();
    html::current_view_scope scope(view());
    block = page.find("p");
    block->style(view(), nullptr, 1)->font = font.ptr();
    block->ldata = flow;
    view()->float_root = block;
  }
  html::view* view() { return page.view(); }
  html::element* find(const char* id) { return page.find(id); }
  // The first text node among P's children, or null.
  html::node* own_text() {
    for (int i = 0; i < block->child_count(); ++i)
      if (block->child(i)->is_text()) return block->child(i);
    return nullptr;
  }
  // Gives the paragraph a float context of its own (reset at each layout, as its width pass does).
  html::floats_ctx* floats() { return html::floats_ctx::of(block, true); }
  void text(const std::u16string& t, std::vector<fake_span> spans = {}) {
    if (spans.empty()) spans.push_back({int32_t(t.size())});
    int32_t at = 0;
    for (fake_span& s : spans) {
      if (!s.font) s.font = font.ptr();
      bool placeholder = s.length == 1 && size_t(at) < t.size() && t[size_t(at)] == 0;
      if (!s.node && !placeholder) s.node = own_text();
      at += s.length;
    }
    fill_flow(*flow, t, spans);
  }
  int32_t lay_out(int width) {
    html::current_view_scope scope(view());
    flow->width = flow->client_width = width;
    if (html::floats_ctx* ctx = html::floats_ctx::of(block, false)) ctx->reset(view());
    return flow->layout_lines(view(), block);
  }
  // [text_start, text_end) of every line.
  ranges lines(int width) {
    lay_out(width);
    ranges out;
    for (const html::tflow::line& l : flow->lines) out.push_back({l.text_start, l.text_end});
    return out;
  }
  html::tflow::line_end first_line(int width, int32_t y = 0, int32_t from = 0) {
    html::current_view_scope scope(view());
    flow->width = flow->client_width = width;
    flow->line_advances = tool::array<float>(flow->advances.head(), flow->advances.size());
    html::tflow::cursor c;
    flow->seek(c, from);
    html::tflow::line_end out;
    flow->find_line_end(view(), block, true, y, c, false, out);
    return out;
  }
  std::pair<int, int> intrinsic() {
    html::current_view_scope scope(view());
    int32_t lo = 0, hi = 0;
    flow->intrinsic_widths(view(), block, lo, hi);
    return {lo, hi};
  }
};

}  // namespace layout_test
