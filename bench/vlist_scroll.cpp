// Scrolling a virtual list: 600 wheel notches down a "virtual-list" over 1,000,000 items of 20 px
// (a native source gives each batch as the page's handler would), each notch followed by one
// animation step and the layout and paint of its 800 x 600 view; against a GtkTreeView over a
// 1,000,000-row GtkListStore in a scrolled window of that size in an offscreen window, scrolled to
// the same data pixel at each step and drawn. Both sides are checked to have moved. Prints the
// ratio engine / GtkTreeView (goal: at most 2). Needs a display (scripts/with-display);
// LX_BENCH_SMALL=1 makes 10,000 items and 60 notches.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/alternating_ratio.h"
#include "gool/d2d/application.h"
#include "html/behaviors/vlist_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "tests/html/behaviors/vlist_item_source.h"

namespace {

constexpr int view_width = 800, view_height = 600, item_height = 20;
constexpr int32_t notch = 120;

bool small() { return std::getenv("LX_BENCH_SMALL") != nullptr; }
int item_count() { return small() ? 10000 : 1000000; }
int notches() { return small() ? 60 : 600; }

[[noreturn]] void fail(const char* side, const char* what) {
  std::fprintf(stderr, "vlist_scroll: %s: %s\n", side, what);
  std::exit(1);
}

std::string item_text(int32_t i) { return "item " + std::to_string(i); }

// ---- The engine: the list filling an offscreen view

class bench_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
};

struct engine_side {
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<bench_view> view{new bench_view(app.ptr(), {view_width, view_height}, {96, 96})};
  html::element* list = nullptr;
  html::behavior::vlist_ctl* ctl = nullptr;
  uint32_t now = 1000;
  std::vector<int> data_pixels;  // the data pixel at the top after each step

  engine_side() {
    html::current_view_scope scope(view);
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_vlist_maker();
    view->set_clock(now);
    std::string m = "<html><body style='margin:0'><style>#l > div { height: " + std::to_string(item_height) +
                    "px; font: 13px sans-serif }</style><div id=l style='behavior:virtual-list; overflow-y:auto;"
                    " width:" + std::to_string(view_width) + "px; height:" + std::to_string(view_height) +
                    "px'></div></body></html>";
    view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars("file:///bench/l.htm"));
    html::document* d = view->current_document();
    list = d ? d->element_by_id(tool::wchars(u"l")) : nullptr;
    if (!list) fail("engine", "no list");
    list->attach_behavior(view, new vlist_fixture::item_source(item_count(), item_text));
    ctl = dynamic_cast<html::behavior::vlist_ctl*>(list->find_behavior(tool::chars("virtual-list")));
    if (!ctl) fail("engine", "the list has no behaviour");
    view->do_idle_now();
    if (!view->paint()) fail("engine", "nothing was painted");
  }
  ~engine_side() {
    html::current_view_scope scope(view);
    view->close();
  }
  void start() {
    html::current_view_scope scope(view);
    ctl->navigate_to(view, 0);
    view->stop_animations(list);
    data_pixels.clear();
    view->paint();
  }
  void scroll() {
    html::current_view_scope scope(view);
    gool::geom::point_t<int> at{view_width / 2, view_height / 2};
    for (int i = 0; i < notches(); ++i) {
      view->on_mouse(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(-notch))), 0, at);
      now += 16;
      view->set_clock(now);
      view->animation_tick(now);
      view->paint();
      data_pixels.push_back(ctl->items_before * item_height + list->scroll_position().y);
    }
    if (data_pixels.empty() || data_pixels.back() <= 0) fail("engine", "the list did not move");
    // No step jumps: each moves down by less than the view's height.
    for (size_t i = 1; i < data_pixels.size(); ++i)
      if (data_pixels[i] < data_pixels[i - 1] || data_pixels[i] - data_pixels[i - 1] >= view_height)
        fail("engine", "the list jumped");
  }
};

// ---- GtkTreeView over a list store, offscreen

struct gtk_side {
  GtkWidget* window = nullptr;
  GtkWidget* tree = nullptr;
  GtkAdjustment* adjustment = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  const std::vector<int>* pixels = nullptr;

  gtk_side() {
    if (!gtk_init_check(nullptr, nullptr)) fail("gtk", "no display (run under scripts/with-display)");
    window = gtk_offscreen_window_new();
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, view_width, view_height);
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    GtkTreeIter it;
    for (int i = 0; i < item_count(); ++i)
      gtk_list_store_insert_with_values(store, &it, -1, 0, item_text(i).c_str(), -1);
    tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("item", cell, "text", 0, nullptr);
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_append_column(GTK_TREE_VIEW(tree), column);
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree), TRUE);
    gtk_container_add(GTK_CONTAINER(scrolled), tree);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_widget_show_all(window);
    adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_width, view_height);
    cr = cairo_create(surface);
    settle();
    draw();
  }
  ~gtk_side() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    gtk_widget_destroy(window);
  }
  static void settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
  void draw() {
    gtk_container_check_resize(GTK_CONTAINER(window));
    gtk_widget_draw(window, cr);
  }
  void start() {
    gtk_adjustment_set_value(adjustment, 0);
    settle();
    draw();
  }
  // The same data pixels the engine showed, step by step.
  void scroll() {
    for (int p : *pixels) {
      gtk_adjustment_set_value(adjustment, double(p));
      settle();
      draw();
    }
    if (gtk_adjustment_get_value(adjustment) <= 0) fail("gtk", "the tree view did not move");
  }
};

template <typename S>
double time_scroll(S& side) {
  side.start();
  double t0 = bench_ratio::cpu_seconds();
  side.scroll();
  return bench_ratio::cpu_seconds() - t0;
}

void BM_engine(benchmark::State& state) {
  engine_side engine;
  double t = 0;
  for (auto _ : state) t = time_scroll(engine);
  state.counters["scroll_ms"] = t * 1e3;
}

void BM_ratio(benchmark::State& state) {
  engine_side engine;
  gtk_side gtk;
  double et = 1e9, gt = 1e9;
  for (auto _ : state) {
    // Alternating rounds: a busy machine only adds time, never decides the ratio.
    for (int k = 0; k < 3; ++k) {
      et = std::min(et, time_scroll(engine));
      gtk.pixels = &engine.data_pixels;
      gt = std::min(gt, time_scroll(gtk));
    }
  }
  state.counters["ratio"] = et / gt;
  std::printf("vlist_scroll: %d notches over %d items, to data pixel %d\n", notches(), item_count(),
              engine.data_pixels.empty() ? 0 : engine.data_pixels.back());
  std::printf("  engine %.2f ms, GtkTreeView %.2f ms; engine / GtkTreeView %.2f (goal <= 2)\n", et * 1e3, gt * 1e3,
              et / gt);
}

BENCHMARK(BM_engine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ratio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
