// Grid track sizing through our constraint solver against GLPK's simplex on the same
// weighted-violation LP (built anew each time), for 10, 100 and 1,000 tracks with flexible
// tracks, flexible gaps and spans. BM_ratio prints ours ÷ GLPK (goal: at most 1.0).
// BM_hostile_grid lays out a grid page whose children all span columns 1#..9999#, for three
// numbers of children, with the complexity fit over that number.
#include <glpk.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/alternating_ratio.h"
#include "html/dom/document.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/layout/grid/grid_track_list.h"
#include "html/view/view.h"

namespace {

// A track list of n columns: minimums 10..100, every third column flexible, every seventh gap
// flexible, and a span over 2–4 columns every fifth column needing 40 more than its minimums.
html::grid_track_list make_grid(int n) {
  std::mt19937 rng(1000 + n);
  html::grid_track_list list;
  std::vector<int> mins(n);
  for (int i = 0; i < n; ++i) {
    mins[i] = 10 + int(rng() % 91);
    int flex = i % 3 == 2 ? 1000 * (1 + int(rng() % 3)) : 0;
    html::grid_gap before{4, i % 7 == 6 ? 500 : 0};
    list.add_cell(i, html::grid_measure{mins[i], 0, flex, mins[i] + 10}, before, {});
  }
  for (int first = 0; first + 1 < n; first += 5) {
    int last = std::min(n - 1, first + 1 + int(rng() % 3));
    int need = 40;
    for (int t = first; t <= last; ++t) need += mins[t] + (t > first ? 4 : 0);
    html::grid_measure m{need, (first / 5) % 2 ? need + 200 : 0, 0, need};
    list.add_spanning_cell(first, last, m, {}, {});
  }
  return list;
}

int length_for(const html::grid_track_list& list) { return list.min_total + 30 * list.entry_count(); }

// The LP of the constraint system, for GLPK: columns U, then gap and size per entry; each soft
// constraint adds violation columns weighted by its strength.
struct glpk_model {
  glp_prob* lp = glp_create_prob();
  std::vector<int> index{0};
  std::vector<double> value{0};

  ~glpk_model() { glp_delete_prob(lp); }

  int variable() {
    int c = glp_add_cols(lp, 1);
    glp_set_col_bnds(lp, c, GLP_FR, 0, 0);
    return c;
  }
  void violation(double weight, double sign) {
    int c = glp_add_cols(lp, 1);
    glp_set_col_bnds(lp, c, GLP_LO, 0, 0);
    glp_set_obj_coef(lp, c, weight);
    index.push_back(c);
    value.push_back(sign);
  }
  // Σ terms (kind) rhs, with weight 0 meaning required.
  void row(std::initializer_list<std::pair<int, double>> terms, int kind, double rhs,
           double weight = 0) {
    index.assign(1, 0);
    value.assign(1, 0);
    for (auto [c, v] : terms) {
      index.push_back(c);
      value.push_back(v);
    }
    add_row(kind, rhs, weight);
  }
  void add_row(int kind, double rhs, double weight) {
    if (weight > 0) {
      if (kind == GLP_FX) {
        violation(weight, 1.0);
        violation(weight, -1.0);
      } else {
        violation(weight, kind == GLP_LO ? 1.0 : -1.0);
      }
    }
    int r = glp_add_rows(lp, 1);
    glp_set_row_bnds(lp, r, kind, rhs, rhs);
    glp_set_mat_row(lp, r, int(index.size()) - 1, index.data(), value.data());
  }
};

double solve_with_glpk(const html::grid_track_list& list, int length) {
  glpk_model m;
  glp_set_obj_dir(m.lp, GLP_MIN);
  int entries = list.entry_count();
  int unit = m.variable();
  std::vector<int> gap(entries), size(entries);
  m.row({{unit, 1}}, GLP_FX, 0, 1.0);
  for (int i = 0; i < entries; ++i) {
    const html::grid_track& e = list.at(i);
    gap[i] = m.variable();
    m.row({{gap[i], 1}}, GLP_FX, 0, 1.0);
    if (e.gap_flex <= 0) {
      m.row({{gap[i], 1}}, GLP_FX, e.gap);
    } else {
      m.row({{gap[i], 1}}, GLP_LO, e.gap, 0.9);
      m.row({{gap[i], 1}, {unit, -double(e.gap_flex)}}, GLP_FX, 0, 0.6);
    }
    if (i == entries - 1) break;
    size[i] = m.variable();
    m.row({{size[i], 1}}, GLP_FX, 0, 1.0);
    if (e.flex <= 0) {
      m.row({{size[i], 1}}, GLP_FX, e.min, 0.9);
    } else {
      m.row({{size[i], 1}}, GLP_LO, e.min, 0.9);
      m.row({{size[i], 1}, {unit, -double(e.flex)}}, GLP_FX, 0, 0.6);
    }
    if (e.max != html::grid_no_max) m.row({{size[i], 1}}, GLP_UP, e.max, 0.5);
  }
  m.index.assign(1, 0);
  m.value.assign(1, 0);
  for (int i = 0; i < entries; ++i) {
    m.index.push_back(gap[i]);
    m.value.push_back(1);
    if (i < entries - 1) {
      m.index.push_back(size[i]);
      m.value.push_back(1);
    }
  }
  m.add_row(GLP_FX, length, 0);
  for (const html::grid_span& s : list.spans) {
    m.index.assign(1, 0);
    m.value.assign(1, 0);
    m.index.push_back(size[s.first]);
    m.value.push_back(1);
    for (int t = s.first + 1; t <= s.last; ++t) {
      m.index.push_back(gap[t]);
      m.value.push_back(1);
      m.index.push_back(size[t]);
      m.value.push_back(1);
    }
    std::vector<int> span_index = m.index;
    std::vector<double> span_value = m.value;
    m.add_row(GLP_LO, s.min, 0);
    if (s.max != html::grid_no_max) {
      m.index = span_index;
      m.value = span_value;
      m.add_row(GLP_UP, s.max, 0.5);
    }
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_simplex(m.lp, &parm);
  return glp_get_obj_val(m.lp);
}

// Our side: the list is sized at alternating lengths so the cache never answers.
struct ours {
  html::grid_track_list list;
  int length, flip = 0;
  explicit ours(int n) : list(make_grid(n)), length(length_for(list)) {}
  void draw() { benchmark::DoNotOptimize(html::solve_grid_tracks(list, length + (flip ^= 1), 1)); }
};
struct reference {
  html::grid_track_list list;
  int length, flip = 0;
  explicit reference(int n) : list(make_grid(n)), length(length_for(list)) {}
  void draw() { benchmark::DoNotOptimize(solve_with_glpk(list, length + (flip ^= 1))); }
};

void BM_ours(benchmark::State& state) {
  ours o(int(state.range(0)));
  for (auto _ : state) o.draw();
}
void BM_glpk(benchmark::State& state) {
  glp_term_out(GLP_OFF);
  reference r(int(state.range(0)));
  for (auto _ : state) r.draw();
}
void BM_ratio(benchmark::State& state) {
  glp_term_out(GLP_OFF);
  int n = int(state.range(0));
  ours o(n);
  reference r(n);
  int rounds = std::max(1, 2000 / n);
  double ratio = 0;
  for (auto _ : state) ratio = bench_ratio::fastest_ratio(o, r, rounds, 5);
  state.counters["ratio"] = ratio;
  std::printf("grid_solver %d tracks: ours / GLPK = %.2fx (goal <= 1.0x)\n", n, ratio);
}

// A grid page of n children, each spanning columns 1#..9999# in a row of its own.
class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
};

struct hostile_page {
  tool::handle<quiet_view> view{new quiet_view};
  tool::handle<html::document> doc{new html::document("http://bench/grid.html", html::tag::t_html)};

  explicit hostile_page(int n) {
    std::string markup =
        "<html><head><style>html, body { margin: 0 } #g { flow: grid } #g > div { left: 1#; right: 9999#;"
        " height: 10px; width: 1* }</style></head><body><div id=g>";
    for (int i = 0; i < n; ++i) markup += "<div></div>";
    markup += "</div></body></html>";
    view->set_pixels_per_inch({96, 96});
    html::current_view_scope scope(view);
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("http://bench/grid.html"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    doc->style_descendants(view);
  }
  ~hostile_page() {
    html::current_view_scope scope(view);
    doc->unbind(view);
  }
  // A layout from scratch: the grid's cells and tracks are rebuilt each time.
  void lay_out(int width) {
    html::current_view_scope scope(view);
    doc->reset_layout(view);
    doc->layout_at_size(view, {width, 600});
  }
};

void BM_hostile_grid(benchmark::State& state) {
  hostile_page page(int(state.range(0)));
  int flip = 0;
  for (auto _ : state) page.lay_out(800 + (flip ^= 1));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ours)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_glpk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ratio)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each child spans 9999 columns: past a few of them the span terms exceed the sizing budget and
// the columns are sized directly, so the cost stays linear in the children.
BENCHMARK(BM_hostile_grid)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace
