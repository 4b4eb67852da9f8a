// A script painter drawing a fixed scene of 2,000 shapes (filled and stroked rectangles and rounded
// rectangles, ellipses, dashed lines, polygons, linear and radial gradients) into a new 1024 × 768
// Image, against the same scene drawn into a new cairo image surface as a careful cairo user
// writes it (the gradient patterns made once). BM_ratio prints script ÷ cairo; the goal is at most
// 1.5. Further rows, each beside cairo the same way: paths with curves and arcs, an image drawn
// scaled and in parts, clip layers, and text (cairo drawing the same family at the same size; the
// goal there is 2). LX_BENCH_SMALL=1 draws a tenth, for the test run.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alternating_ratio.h"
#include "bench/surface_scene.h"
#include "gool/d2d/application.h"
#include "html/dom/document.h"
#include "tool/async/request.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xview.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace {

using surface_scene::width;
using surface_scene::height;
// Eight kinds of shape, each drawn this many times.
int per_kind() { return std::getenv("LX_BENCH_SMALL") ? 25 : 250; }

int x_of(int i) { return (i * 37) % 960; }
int y_of(int i) { return (i * 53) % 720; }
uint32_t colour(int i) { return uint32_t(i * 2654435761u >> 8) & 0xFFFFFF; }  // red in the low byte

// The scene in script: positions and colours made once, each kind drawn in a run.
constexpr const char* scene_page = R"page(<html><body><script type="text/vkscript">
var X = [], Y = [], C = [];
function setup(n) {
  for (var i = 0; i < n; ++i) { X.push((i * 37) % 960); Y.push((i * 53) % 720); C.push(((i * 2654435761) >> 8) & 0xFFFFFF); }
}
function scene(g) {
  var n = X.length, i, x, y;
  g.lineWidth(2); g.lineColor(0x141414);
  for (i = 0; i < n; ++i) { g.fillColor(C[i]); g.rectangle(X[i], Y[i], 60, 40); }
  for (i = 0; i < n; ++i) { g.fillColor(C[i]); g.rectangle(X[i], Y[i], 80, 40, 8); }
  for (i = 0; i < n; ++i) { g.fillColor(C[i]); g.ellipse(X[i] + 30, Y[i] + 20, 30, 20); }
  for (i = 0; i < n; ++i) { x = X[i]; y = Y[i]; g.fillColor(C[i]); g.polygon(x, y, x + 40, y + 5, x + 50, y + 35, x + 20, y + 50, x - 5, y + 30); }
  g.fillLinearGradient(0, 0, 1024, 0, [0x0000FF, 0xFF0000]);
  for (i = 0; i < n; ++i) g.rectangle(X[i], Y[i], 60, 40);
  g.fillRadialGradient(512, 384, 500, 0xFFFFFF, 0x008000);
  for (i = 0; i < n; ++i) g.rectangle(X[i], Y[i], 60, 40);
  g.noFill();
  for (i = 0; i < n; ++i) g.rectangle(X[i], Y[i], 70, 30);
  g.strokeDash(#dashed);
  for (i = 0; i < n; ++i) { x = X[i]; y = Y[i]; g.line(x, y, x + 120, y + 30); }
}
function once() { return new Image(1024, 768, scene); }

var P = [], picture = null, label = null;
function setup_rows(n) {
  for (var i = 0; i < n; ++i) {
    var x = X[i], y = Y[i];
    P.push(new Graphics.Path("M" + x + " " + y + " C" + (x + 20) + " " + (y - 20) + " " + (x + 40) + " " + (y + 20) + " " + (x + 60) + " " + y +
                             " A30 30 0 0 1 " + x + " " + y + " Z"));
  }
  picture = new Image(64, 48, function(g) { g.fillLinearGradient(0, 0, 64, 0, [0x0000FF, 0xFF0000]); g.rectangle(0, 0, 64, 48); });
  label = new Graphics.Text("Chart label 1234");
  label.style = "font: 13px DejaVu Sans; color: black";
}
function paths(g) { g.lineWidth(2); g.lineColor(0x141414); for (var i = 0; i < P.length; ++i) { g.fillColor(C[i]); g.drawPath(P[i]); } }
function images(g) {
  for (var i = 0; i < X.length; ++i) { g.drawImage(picture, X[i], Y[i], 96, 72); g.drawImage(picture, X[i], Y[i], 32, 24, 16, 12, 32, 24); }
}
function layers(g) {
  for (var i = 0; i < X.length; ++i) { g.pushLayer(X[i], Y[i], 60, 40); g.fillColor(C[i]); g.ellipse(X[i] + 30, Y[i] + 20, 50, 30); g.popLayer(); }
}
function texts(g) { for (var i = 0; i < X.length; ++i) g.drawText(label, X[i], Y[i], 7); }
function paths_once() { return new Image(1024, 768, paths); }
function images_once() { return new Image(1024, 768, images); }
function layers_once() { return new Image(1024, 768, layers); }
function texts_once() { return new Image(1024, 768, texts); }
</script></body></html>)page";

class bench_view : public vks::offscreen_xview {
 public:
  bench_view(gool::application* app, const html::window_params& p) : vks::offscreen_xview(app, {64, 64}, {96, 96}, p) {}
  bool load_data(html::request* rq) override {
    rq->done(404);
    return true;
  }
  void debug_output(int, int, tool::wchars text) override { std::fprintf(stderr, "%s", tool::string(text).c_str()); }
};

d2d::application* shared_app() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return app.ptr();
}

struct script_scene {
  tool::handle<bench_view> view;
  vks::pinned_value once;

  explicit script_scene(const char* function = "once") {
    html::window_params p(html::window_frame);
    p.own_vm = 1;
    view = new bench_view(shared_app(), p);
    std::string page(scene_page);
    view->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size()), tool::chars("file:///bench.htm"));
    html::document* d = view->current_document();
    std::string setup = "setup(" + std::to_string(per_kind()) + "); setup_rows(" + std::to_string(per_kind()) + ");";
    tool::wstring source(tool::chars(setup.data(), setup.size()));
    view->eval_in_document(d, tool::chars("bench"), source.view());
    vks::value ns = vks::xview::namespace_of(d), fn = vks::UNDEFINED_VALUE;
    vks::get_property(view->vm, &ns, vks::symbol_of(function), &fn);
    once.pin(view->vm, fn);
  }
  ~script_scene() {
    once.unpin();
    view->close();
  }
  void draw() {
    html::document* d = view->current_document();
    bool raised = false;
    view->call_script(once.get(), vks::UNDEFINED_VALUE, nullptr, 0, vks::xview::namespace_of(d), &raised);
    if (raised) std::abort();
  }
};

struct cairo_scene {
  cairo_pattern_t* linear = cairo_pattern_create_linear(0, 0, 1024, 0);
  cairo_pattern_t* radial = cairo_pattern_create_radial(512, 384, 0, 512, 384, 500);
  const double dashes[2] = {6, 6};

  cairo_scene() {
    cairo_pattern_add_color_stop_rgb(linear, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(linear, 1, 0, 0, 1);
    cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.5, 0);
  }
  ~cairo_scene() {
    cairo_pattern_destroy(linear);
    cairo_pattern_destroy(radial);
  }

  static void source(cairo_t* cr, uint32_t c) {
    cairo_set_source_rgb(cr, (c & 255) / 255.0, ((c >> 8) & 255) / 255.0, ((c >> 16) & 255) / 255.0);
  }
  static void outline(cairo_t* cr) {
    cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 20 / 255.0);
    cairo_stroke(cr);
  }

  void draw() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const int n = per_kind();
    cairo_set_line_width(cr, 2);
    auto filled = [&](int i, auto path) {
      path(x_of(i), y_of(i));
      source(cr, colour(i));
      cairo_fill_preserve(cr);
      outline(cr);
    };
    for (int i = 0; i < n; ++i) filled(i, [&](double x, double y) { cairo_rectangle(cr, x, y, 60, 40); });
    for (int i = 0; i < n; ++i) filled(i, [&](double x, double y) { surface_scene::rounded_rectangle_path(cr, x, y, 80, 40, 8); });
    for (int i = 0; i < n; ++i)
      filled(i, [&](double x, double y) {
        cairo_save(cr);
        cairo_translate(cr, x + 30, y + 20);
        cairo_scale(cr, 30, 20);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
      });
    for (int i = 0; i < n; ++i)
      filled(i, [&](double x, double y) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 40, y + 5);
        cairo_line_to(cr, x + 50, y + 35);
        cairo_line_to(cr, x + 20, y + 50);
        cairo_line_to(cr, x - 5, y + 30);
        cairo_close_path(cr);
      });
    for (cairo_pattern_t* p : {linear, radial})
      for (int i = 0; i < n; ++i) {
        cairo_rectangle(cr, x_of(i), y_of(i), 60, 40);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        outline(cr);
      }
    for (int i = 0; i < n; ++i) {
      cairo_rectangle(cr, x_of(i), y_of(i), 70, 30);
      outline(cr);
    }
    cairo_set_dash(cr, dashes, 2, 0);
    for (int i = 0; i < n; ++i) {
      cairo_move_to(cr, x_of(i), y_of(i));
      cairo_line_to(cr, x_of(i) + 120, y_of(i) + 30);
      outline(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
};

// The rows: the same script page, one painter each, beside cairo drawing what it draws.
struct script_paths : script_scene { script_paths() : script_scene("paths_once") {} };
struct script_images : script_scene { script_images() : script_scene("images_once") {} };
struct script_layers : script_scene { script_layers() : script_scene("layers_once") {} };
struct script_texts : script_scene { script_texts() : script_scene("texts_once") {} };

// A new surface per draw, as the script's new Image is.
template <typename Body>
void on_new_surface(Body&& body) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  body(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

struct cairo_paths {
  void draw() {
    on_new_surface([](cairo_t* cr) {
      cairo_set_line_width(cr, 2);
      for (int i = 0, n = per_kind(); i < n; ++i) {
        const double x = x_of(i), y = y_of(i);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 20, y - 20, x + 40, y + 20, x + 60, y);
        cairo_arc(cr, x + 30, y, 30, 0, M_PI);  // the half circle back to the start
        cairo_close_path(cr);
        cairo_scene::source(cr, colour(i));
        cairo_fill_preserve(cr);
        cairo_scene::outline(cr);
      }
    });
  }
};

struct cairo_images {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_images() {
    cairo_t* cr = cairo_create(picture);
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 64, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 1, 0, 0, 1);
    cairo_set_source(cr, ramp);
    cairo_paint(cr);
    cairo_pattern_destroy(ramp);
    cairo_destroy(cr);
  }
  ~cairo_images() { cairo_surface_destroy(picture); }
  void draw() {
    on_new_surface([this](cairo_t* cr) {
      for (int i = 0, n = per_kind(); i < n; ++i) {
        const double x = x_of(i), y = y_of(i);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 96.0 / 64, 72.0 / 48);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, 32, 24);
        cairo_clip(cr);
        cairo_set_source_surface(cr, picture, x - 16, y - 12);
        cairo_paint(cr);
        cairo_restore(cr);
      }
    });
  }
};

struct cairo_layers {
  void draw() {
    on_new_surface([](cairo_t* cr) {
      for (int i = 0, n = per_kind(); i < n; ++i) {
        const double x = x_of(i), y = y_of(i);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, 60, 40);
        cairo_clip(cr);
        cairo_save(cr);
        cairo_translate(cr, x + 30, y + 20);
        cairo_scale(cr, 50, 30);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_scene::source(cr, colour(i));
        cairo_fill(cr);
        cairo_restore(cr);
      }
    });
  }
};

struct cairo_texts {
  void draw() {
    on_new_surface([](cairo_t* cr) {
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 13);
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int i = 0, n = per_kind(); i < n; ++i) {
        cairo_move_to(cr, x_of(i), y_of(i) + 13);
        cairo_show_text(cr, "Chart label 1234");
      }
    });
  }
};

const int rounds = std::getenv("LX_BENCH_SMALL") ? 1 : 4;
const bool registered = bench_ratio::register_pair<script_scene, cairo_scene>("BM_script_painter", "BM_cairo_direct", rounds,
                                                                             benchmark::kMillisecond);
const bool paths_row = bench_ratio::register_pair<script_paths, cairo_paths>("BM_script_paths", "BM_cairo_paths", rounds,
                                                                            benchmark::kMillisecond, "BM_ratio_paths");
const bool images_row = bench_ratio::register_pair<script_images, cairo_images>(
    "BM_script_images", "BM_cairo_images", rounds, benchmark::kMillisecond, "BM_ratio_images");
const bool layers_row = bench_ratio::register_pair<script_layers, cairo_layers>(
    "BM_script_clip_layers", "BM_cairo_clip_layers", rounds, benchmark::kMillisecond, "BM_ratio_clip_layers");
const bool texts_row = bench_ratio::register_pair<script_texts, cairo_texts>("BM_script_text", "BM_cairo_text", rounds,
                                                                            benchmark::kMillisecond, "BM_ratio_text");

}  // namespace
