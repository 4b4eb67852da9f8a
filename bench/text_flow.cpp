// Line layout of a text flow filled directly (one glyph of 10 px per character): a "pre" line of
// N TABs, whose TAB widths are found by carrying the column along the line (O(N) expected), and
// a wrapped paragraph of N characters in words of mixed lengths.
#include <benchmark/benchmark.h>

#include <random>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/text_flow.h"

namespace {

namespace brk = html::tflow::breaks;

struct paragraph {
  tool::handle<html::style> style{new html::style()};
  tool::handle<html::element> block{new html::element(uint32_t(html::tag::t_p))};
  tool::handle<html::tflow::text_flow> flow{new html::tflow::text_flow()};

  paragraph(const std::u16string& text, int32_t white_space, int32_t width) {
    style->display = html::display_block;
    style->white_space = white_space;
    block->set_used_style(style.ptr());
    block->ldata = flow.ptr();
    html::tflow::text_flow& f = *flow;
    f.text = tool::array<char16_t>(text.data(), text.size());
    html::tflow::text_span s;
    s.length = int32_t(text.size());
    s.glyph_count = s.length;
    f.spans.push(s);
    for (size_t i = 0; i < text.size(); ++i) {
      bool white = text[i] == u' ' || text[i] == u'\t';
      bool next_white = i + 1 < text.size() && (text[i + 1] == u' ' || text[i + 1] == u'\t');
      int after = white && !next_white ? brk::can_break : brk::may_not_break;
      f.breaks.push(uint8_t((after << 2) | (white ? brk::white_space : 0)));
      f.cluster_map.push(uint32_t(i));
      f.glyph_indices.push(uint16_t(text[i]));
      f.advances.push(10.f);
      f.glyph_offsets.push({});
    }
    f.width = f.client_width = width;
  }
};

void BM_PreTabs(benchmark::State& state) {
  paragraph p(std::u16string(size_t(state.range(0)), u'\t'), 2, 800);
  for (auto _ : state) benchmark::DoNotOptimize(p.flow->layout_lines(nullptr, p.block.ptr()));
  state.SetComplexityN(state.range(0));
}

void BM_WrappedWords(benchmark::State& state) {
  std::u16string text;
  std::mt19937 rng(5);
  while (text.size() < size_t(state.range(0))) {
    text.append(rng() % 10 + 1, u'w');
    text += u' ';
  }
  paragraph p(text, 0, 600);
  for (auto _ : state) benchmark::DoNotOptimize(p.flow->layout_lines(nullptr, p.block.ptr()));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_PreTabs)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WrappedWords)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
