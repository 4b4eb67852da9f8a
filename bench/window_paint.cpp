// Presenting a prepared 1920 x 1080 frame in an engine window (invalidation, WM_PAINT drawing the
// frame between begin_paint and end_paint, the toolkit's draw of the presented frame) against a
// GtkDrawingArea that paints the same cairo surface in its draw handler. Both wait for the
// toolkit's pending draws to run, and the ratio is taken by processor time. Run under a display
// (scripts/with-display); without one the reference cannot run.
#include <gtk/gtk.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "bench/alternating_ratio.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

constexpr int frame_width = 1920, frame_height = 1080;

// The prepared frame: a gradient with stripes, made once.
cairo_surface_t* prepared_frame() {
  static cairo_surface_t* frame = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame_width, frame_height);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, frame_width, frame_height);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.6, 0.2);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    for (int x = 0; x < frame_width; x += 64) cairo_rectangle(cr, x, 0, 16, frame_height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }();
  return frame;
}

// Runs the toolkit's pending draws now.
void run_pending_draws() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_all_updates();
  G_GNUC_END_IGNORE_DEPRECATIONS
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

intptr_t engine_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code != pal::WM_PAINT) return pal::default_window_procedure(h, code, wp, lp);
  pal::paint_info paint;
  if (!pal::begin_paint(h, paint)) return 0;
  cairo_set_operator(paint.context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(paint.context, prepared_frame(), 0, 0);
  cairo_paint(paint.context);
  pal::end_paint(h, paint);
  return 0;
}

struct engine_present {
  pal::window_handle window = 0;
  engine_present() {
    pal::window_class cls;
    cls.name = u"bench-window-paint";
    cls.procedure = engine_procedure;
    pal::register_class(cls);
    pal::create_window_params p;
    p.class_name = cls.name;
    p.style = pal::WS_POPUP;
    p.width = frame_width, p.height = frame_height;
    window = pal::create_window(p);
    pal::show_window(window, pal::SW_SHOW);
    run_pending_draws();
  }
  ~engine_present() { pal::destroy_window(window); }
  void draw() {
    pal::invalidate_rect(window, nullptr);
    pal::update_window(window);
    run_pending_draws();
  }
};

struct gtk_present {
  GtkWidget* top = nullptr;
  gtk_present() {
    if (!gtk_init_check(nullptr, nullptr)) return;
    top = gtk_window_new(GTK_WINDOW_POPUP);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, frame_width, frame_height);
    g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                       cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                       cairo_set_source_surface(cr, prepared_frame(), 0, 0);
                       cairo_paint(cr);
                       return TRUE;
                     }),
                     nullptr);
    gtk_container_add(GTK_CONTAINER(top), area);
    gtk_widget_show_all(top);
    run_pending_draws();
  }
  ~gtk_present() {
    if (top) gtk_widget_destroy(top);
  }
  void draw() {
    if (!top) return;
    gtk_widget_queue_draw(top);
    run_pending_draws();
  }
};

const bool registered = [] {
  if (!gtk_init_check(nullptr, nullptr)) std::fprintf(stderr, "window_paint: no display; the reference draws nothing\n");
  return bench_ratio::register_pair<engine_present, gtk_present>("BM_engine_window_present",
                                                                  "BM_gtk_drawing_area_present", 20,
                                                                  benchmark::kMillisecond);
}();

}  // namespace
