// Typing into a large textarea: 200 characters typed at the middle of a text of 1,048,576
// characters in lines of 64 (no length limit), then 200 Backspaces. The engine takes each
// keystroke through the view's key entry, then updates and paints its 800 x 600 view; GtkTextView gets the same key
// events in a scrolled window of that size in an offscreen window, each followed by a draw of the
// window; a std::u16string takes the same edits as the floor. Each side's text is checked after
// typing and after deleting, so the rows time work that happened. Prints the ratios engine ÷
// GtkTextView for typing and for deleting (goal: at most 3). Needs a display (scripts/with-display);
// LX_BENCH_SMALL=1 makes 16,384 characters and 20 keystrokes; LX_BENCH_KEYS=N sets the keystrokes.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alternating_ratio.h"
#include "gool/d2d/application.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "pal/window/window_constants.h"

namespace {

constexpr int view_width = 800, view_height = 600, line_length = 64;

bool small() { return std::getenv("LX_BENCH_SMALL") != nullptr; }
int text_length() { return small() ? 16384 : 1048576; }
int keystrokes() {
  const char* keys = std::getenv("LX_BENCH_KEYS");
  if (keys && std::atoi(keys) > 0) return std::atoi(keys);
  return small() ? 20 : 200;
}

// Lines of 63 letters and a line feed.
std::string bench_text() {
  std::string t;
  t.reserve(size_t(text_length()));
  for (int i = 0; i < text_length(); ++i) t += (i % line_length == line_length - 1) ? '\n' : char('a' + i % 26);
  return t;
}

char typed_letter(int i) { return char('a' + i % 26); }

[[noreturn]] void fail(const char* side, const char* what) {
  std::fprintf(stderr, "textarea_typing: %s: %s\n", side, what);
  std::exit(1);
}

// ---- The engine: a textarea filling an offscreen view

class bench_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
};

struct engine_side {
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<bench_view> view{new bench_view(app.ptr(), {view_width, view_height}, {96, 96})};
  html::behavior::textarea_ctl* editor = nullptr;
  int32_t middle = text_length() / 2;

  engine_side() {
    html::current_view_scope scope(view);
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_textarea_maker();
    std::string m = "<html><body style='margin:0'><textarea id=t maxlength=0 style='behavior:textarea;white-space:pre-wrap;font:13px monospace;margin:0;width:" + std::to_string(view_width) +
                    "px;height:" + std::to_string(view_height) + "px;box-sizing:border-box'>" + bench_text() +
                    "</textarea></body></html>";
    view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars("file:///bench/t.htm"));
    html::document* d = view->current_document();
    if (!view->paint()) fail("engine", "nothing was painted");
    html::element* e = d ? d->element_by_id(tool::wchars(u"t")) : nullptr;
    if (e) editor = dynamic_cast<html::behavior::textarea_ctl*>(e->find_behavior(tool::chars("textarea")));
    if (!editor) fail("engine", "the textarea has no editor");
    view->set_focus_element(e, 0);
    view->paint();
    if (int32_t(editor->text().length) != text_length()) fail("engine", "the text did not load whole");
  }
  ~engine_side() {
    html::current_view_scope scope(view);
    view->close();
  }
  void start() {
    html::current_view_scope scope(view);
    editor->select_range(view, middle, middle);
    view->paint();
  }
  void type() {
    html::current_view_scope scope(view);
    for (int i = 0; i < keystrokes(); ++i) {
      char c = typed_letter(i);
      view->on_key(html::KEY_DOWN, uint32_t(c - 'a' + 'A'), 0);
      view->on_key(html::KEY_CHAR, uint32_t(c), 0);
      view->on_key(html::KEY_UP, uint32_t(c - 'a' + 'A'), 0);
      view->paint();
    }
    if (int32_t(editor->text().length) != text_length() + keystrokes()) fail("engine", "typing changed nothing");
  }
  void erase() {
    html::current_view_scope scope(view);
    for (int i = 0; i < keystrokes(); ++i) {
      view->on_key(html::KEY_DOWN, pal::VK_BACK, 0);
      view->on_key(html::KEY_UP, pal::VK_BACK, 0);
      view->paint();
    }
    if (int32_t(editor->text().length) != text_length()) fail("engine", "Backspace deleted nothing");
  }
};

// ---- GtkTextView in a scrolled window of the view's size, offscreen

struct gtk_side {
  GtkWidget* window = nullptr;
  GtkWidget* text_view = nullptr;
  GtkTextBuffer* buffer = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;

  gtk_side() {
    if (!gtk_init_check(nullptr, nullptr)) fail("gtk", "no display (run under scripts/with-display)");
    window = gtk_offscreen_window_new();
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, view_width, view_height);
    text_view = gtk_text_view_new();
    buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_view));
    std::string t = bench_text();
    gtk_text_buffer_set_text(buffer, t.c_str(), int(t.size()));
    gtk_container_add(GTK_CONTAINER(scrolled), text_view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(text_view);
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
  // The pending size allocation first (as the frame clock's layout phase would), then the draw.
  void draw() {
    gtk_container_check_resize(GTK_CONTAINER(window));
    gtk_widget_draw(window, cr);
  }
  void key(guint keyval) {
    GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
    press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(text_view)));
    press->key.send_event = TRUE;
    press->key.time = GDK_CURRENT_TIME;
    press->key.keyval = keyval;
    gdk_event_set_device(press, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) && count)
      press->key.hardware_keycode = guint16(keys[0].keycode);
    g_free(keys);
    GdkEvent* release = gdk_event_copy(press);
    release->type = GDK_KEY_RELEASE;
    gtk_widget_event(text_view, press);
    gtk_widget_event(text_view, release);
    gdk_event_free(press);
    gdk_event_free(release);
  }
  int length() { return gtk_text_buffer_get_char_count(buffer); }
  void start() {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, text_length() / 2);
    gtk_text_buffer_place_cursor(buffer, &at);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(text_view), gtk_text_buffer_get_insert(buffer));
    settle();
    draw();
  }
  void type() {
    for (int i = 0; i < keystrokes(); ++i) {
      key(guint(gdk_unicode_to_keyval(guint32(typed_letter(i)))));
      settle();
      draw();
    }
    if (length() != text_length() + keystrokes()) fail("gtk", "typing changed nothing");
  }
  void erase() {
    for (int i = 0; i < keystrokes(); ++i) {
      key(GDK_KEY_BackSpace);
      settle();
      draw();
    }
    if (length() != text_length()) fail("gtk", "Backspace deleted nothing");
  }
};

// ---- The floor: the edits on a string

struct floor_side {
  std::u16string text;
  size_t at = 0;
  floor_side() {
    std::string t = bench_text();
    text.assign(t.begin(), t.end());
  }
  void start() { at = text.size() / 2; }
  void type() {
    for (int i = 0; i < keystrokes(); ++i) text.insert(at++, 1, char16_t(typed_letter(i)));
    benchmark::DoNotOptimize(text.data());
  }
  void erase() {
    for (int i = 0; i < keystrokes(); ++i) text.erase(--at, 1);
    benchmark::DoNotOptimize(text.data());
  }
};

// Processor time of typing and of deleting, each the fastest of `tries` rounds.
template <typename S>
void time_side(S& side, int tries, double& typing, double& deleting) {
  typing = deleting = 1e9;
  for (int k = 0; k < tries; ++k) {
    side.start();
    double t0 = bench_ratio::cpu_seconds();
    side.type();
    double t1 = bench_ratio::cpu_seconds();
    side.erase();
    double t2 = bench_ratio::cpu_seconds();
    typing = std::min(typing, t1 - t0);
    deleting = std::min(deleting, t2 - t1);
  }
}

template <typename S>
void BM_side(benchmark::State& state) {
  S side;
  double typing = 0, deleting = 0;
  for (auto _ : state) time_side(side, 1, typing, deleting);
  state.counters["typing_ms"] = typing * 1e3;
  state.counters["deleting_ms"] = deleting * 1e3;
}

void BM_ratios(benchmark::State& state) {
  engine_side engine;
  gtk_side gtk;
  floor_side floor;
  double et = 0, ed = 0, gt = 0, gd = 0, ft = 0, fd = 0;
  for (auto _ : state) {
    // Alternating rounds: a busy machine only adds time, never decides the ratio.
    double a = 0, b = 0;
    et = ed = gt = gd = 1e9;
    for (int k = 0; k < 3; ++k) {
      time_side(engine, 1, a, b);
      et = std::min(et, a), ed = std::min(ed, b);
      time_side(gtk, 1, a, b);
      gt = std::min(gt, a), gd = std::min(gd, b);
    }
    time_side(floor, 3, ft, fd);
  }
  state.counters["typing_ratio"] = et / gt;
  state.counters["deleting_ratio"] = ed / gd;
  std::printf("textarea_typing: %d keystrokes into %d characters\n", keystrokes(), text_length());
  std::printf("  typing:   engine %.2f ms, GtkTextView %.2f ms, string %.4f ms; engine / GtkTextView %.2f (goal <= 3)\n",
              et * 1e3, gt * 1e3, ft * 1e3, et / gt);
  std::printf("  deleting: engine %.2f ms, GtkTextView %.2f ms, string %.4f ms; engine / GtkTextView %.2f (goal <= 3)\n",
              ed * 1e3, gd * 1e3, fd * 1e3, ed / gd);
}

BENCHMARK(BM_side<engine_side>)->Name("BM_engine")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_side<gtk_side>)->Name("BM_gtk_text_view")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_side<floor_side>)->Name("BM_string_floor")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ratios)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
