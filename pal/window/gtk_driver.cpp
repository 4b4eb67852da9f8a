// The GTK driver: each top-level is a GtkWindow holding a GtkFixed with its own GDK window for the
// client area; a child is such a GtkFixed placed in its parent's. Sizes go to GTK in logical pixels
// (device pixels / scale); the draw handler copies the window's presented frame.
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pal/display.h"
#include "pal/theme_parts.h"
#include "pal/window/focus.h"
#include "pal/window/gtk_input_method.h"
#include "pal/window/gtk_pixbuf.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/input.h"
#include "pal/window/messages.h"
#include "pal/window/raw_input.h"
#include "pal/window/scroll_bars.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_geometry.h"
#include "pal/window/window_state.h"

namespace pal {

namespace {

using window_detail::native_window;
using window_detail::shown_state;

std::string to_utf8(const std::u16string& text) {
  gchar* s = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), glong(text.size()), nullptr,
                             nullptr, nullptr);
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

class gtk_driver final : public window_detail::window_driver {
 public:
  gtk_driver() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* m = gdk_display_get_monitor(display, 0);
    scale = m ? std::max(1, gdk_monitor_get_scale_factor(m)) : 1;
    GtkSettings* settings = gtk_settings_get_default();
    for (const char* name : {"notify::gtk-xft-dpi", "notify::gtk-font-name", "notify::gtk-double-click-time",
                             "notify::gtk-double-click-distance"})
      g_signal_connect(settings, name, G_CALLBACK(on_setting_changed), nullptr);
    for (const char* name : {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"})
      g_signal_connect(settings, name, G_CALLBACK(on_theme_changed), nullptr);
    g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitors_changed), nullptr);
    g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitors_changed), nullptr);
    cached_monitors = read_monitors();
  }

  const char* name() const override { return "gtk"; }

  void created(const native_window& w) override {
    widgets_of entry;
    entry.area = gtk_fixed_new();
    gtk_widget_set_has_window(entry.area, TRUE);
    gtk_widget_set_can_focus(entry.area, TRUE);
    gtk_widget_add_events(entry.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                          GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                          GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                          GDK_LEAVE_NOTIFY_MASK | GDK_TOUCH_MASK |
                                          GDK_TOUCHPAD_GESTURE_MASK);
    g_object_set_data(G_OBJECT(entry.area), "lx-window", reinterpret_cast<gpointer>(w.handle));
    g_signal_connect(entry.area, "draw", G_CALLBACK(on_draw), this);
    g_signal_connect(entry.area, "destroy", G_CALLBACK(on_area_destroyed), this);
    g_signal_connect(entry.area, "button-press-event", G_CALLBACK(on_button), this);
    g_signal_connect(entry.area, "button-release-event", G_CALLBACK(on_button), this);
    g_signal_connect(entry.area, "motion-notify-event", G_CALLBACK(on_motion), this);
    g_signal_connect(entry.area, "scroll-event", G_CALLBACK(on_scroll), this);
    g_signal_connect(entry.area, "touch-event", G_CALLBACK(on_touch), this);
    g_signal_connect(entry.area, "event", G_CALLBACK(on_touchpad_gesture), this);
    g_signal_connect(entry.area, "grab-broken-event", G_CALLBACK(on_grab_broken), this);
    entry.child = w.parent != 0;
    entry.layered = w.ex_style & WS_EX_LAYERED;
    auto parent = widgets.find(w.parent);
    if (entry.child && parent != widgets.end()) {
      gtk_fixed_put(GTK_FIXED(parent->second.area), entry.area, logical(w.bounds.left), logical(w.bounds.top));
      gtk_widget_set_size_request(entry.area, logical(w.bounds.width()), logical(w.bounds.height()));
    } else {
      bool popup = w.class_name.rfind(u"B-GLADE-POPUP", 0) == 0;
      entry.top = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
      g_object_set_data(G_OBJECT(entry.top), "lx-window", reinterpret_cast<gpointer>(w.handle));
      gtk_widget_add_events(entry.top, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                           GDK_STRUCTURE_MASK);
      gtk_widget_set_size_request(entry.area, 1, 1);
      gtk_container_add(GTK_CONTAINER(entry.top), entry.area);
      gtk_widget_show(entry.area);
      g_signal_connect(entry.top, "delete-event", G_CALLBACK(on_delete), this);
      g_signal_connect(entry.top, "configure-event", G_CALLBACK(on_configure), this);
      g_signal_connect(entry.top, "window-state-event", G_CALLBACK(on_window_state), this);
      g_signal_connect(entry.top, "focus-in-event", G_CALLBACK(on_focus_in), this);
      g_signal_connect(entry.top, "focus-out-event", G_CALLBACK(on_focus_out), this);
      g_signal_connect(entry.top, "key-press-event", G_CALLBACK(on_key), this);
      g_signal_connect(entry.top, "key-release-event", G_CALLBACK(on_key), this);
      g_signal_connect(entry.top, "notify::scale-factor", G_CALLBACK(on_scale_changed), this);
      gtk_window_set_title(GTK_WINDOW(entry.top), to_utf8(w.caption).c_str());
      // Positions are the client area's, as the layer's rectangles are, not the decoration's.
      gtk_window_set_gravity(GTK_WINDOW(entry.top), GDK_GRAVITY_STATIC);
      gtk_window_move(GTK_WINDOW(entry.top), logical(w.bounds.left), logical(w.bounds.top));
      gtk_window_set_default_size(GTK_WINDOW(entry.top), logical(w.bounds.width()), logical(w.bounds.height()));
      gtk_window_resize(GTK_WINDOW(entry.top), logical(w.bounds.width()), logical(w.bounds.height()));
      if (entry.layered) {
        GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(entry.top));
        if (rgba) gtk_widget_set_visual(entry.top, rgba);
        gtk_widget_set_app_paintable(entry.top, TRUE);
      }
      auto owner = widgets.find(w.owner);
      if (owner != widgets.end() && owner->second.top)
        gtk_window_set_transient_for(GTK_WINDOW(entry.top), GTK_WINDOW(owner->second.top));
      apply_styles(entry.top, w);
      entry.im = gtk_im_multicontext_new();
      window_detail::watch_input_method(entry.im, w.handle);
      g_signal_connect(entry.top, "realize", G_CALLBACK(on_realize), this);
    }
    widgets[w.handle] = entry;
  }

  void message_box(window_handle owner, const std::u16string& text, const std::u16string& caption) override {
    auto it = widgets.find(owner);
    GtkWindow* parent = it != widgets.end() && it->second.top ? GTK_WINDOW(it->second.top) : nullptr;
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                            to_utf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), to_utf8(caption).c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
  }

  void destroyed(window_handle w) override {
    auto it = widgets.find(w);
    if (it == widgets.end()) return;
    GtkWidget* widget = it->second.top ? it->second.top : it->second.area;
    if (GtkIMContext* im = it->second.im) {
      gtk_im_context_set_client_window(im, nullptr);
      g_object_unref(im);
    }
    gtk_widget_destroy(widget);  // the children's areas go with it, each erasing its entry
    widgets.erase(w);
  }

  void placed(window_handle w, const window_rect& b) override {
    auto it = widgets.find(w);
    if (it == widgets.end()) return;
    if (it->second.top) {
      gtk_window_move(GTK_WINDOW(it->second.top), logical(b.left), logical(b.top));
      gtk_window_resize(GTK_WINDOW(it->second.top), logical(b.width()), logical(b.height()));
    } else if (GtkWidget* parent = gtk_widget_get_parent(it->second.area)) {
      gtk_fixed_move(GTK_FIXED(parent), it->second.area, logical(b.left), logical(b.top));
      gtk_widget_set_size_request(it->second.area, logical(b.width()), logical(b.height()));
    }
    scroll_bars_changed(w);
  }

  // The window's bars are GtkScrollbars in its client widget along the client area's right and
  // bottom edges, their adjustments the layer's ranges. What the user does with one is asked of
  // the window as WM_HSCROLL/WM_VSCROLL; the bar moves only when the window sets a new position.
  void scroll_bars_changed(window_handle w) override {
    auto it = widgets.find(w);
    if (it == widgets.end()) return;
    window_detail::scroll_bar_record bars[2];
    int width = 0, height = 0;
    {
      auto& s = window_detail::state();
      std::lock_guard guard(s.lock);
      auto* rec = window_detail::find_locked(s, w);
      if (!rec) return;
      bars[0] = rec->bars[0], bars[1] = rec->bars[1];
      width = rec->client_width(), height = rec->client_height();
    }
    for (int bar = 0; bar < 2; ++bar) {
      GtkWidget*& widget = it->second.bars[bar];
      if (!bars[bar].shown) {
        if (widget) gtk_widget_destroy(widget);
        widget = nullptr;
        continue;
      }
      if (!widget) {
        widget = gtk_scrollbar_new(bar == 0 ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, nullptr);
        g_object_set_data(G_OBJECT(widget), "lx-window", reinterpret_cast<gpointer>(w));
        g_object_set_data(G_OBJECT(widget), "lx-bar", GINT_TO_POINTER(bar));
        g_signal_connect(widget, "change-value", G_CALLBACK(on_scroll_request), this);
        g_signal_connect_after(widget, "button-release-event", G_CALLBACK(on_scroll_release), this);
        gtk_fixed_put(GTK_FIXED(it->second.area), widget, 0, 0);
        gtk_widget_show(widget);
      }
      const scroll_info& info = bars[bar].info;
      double page = std::max<double>(info.page, 1);
      gtk_adjustment_configure(gtk_range_get_adjustment(GTK_RANGE(widget)), info.pos, info.min, double(info.max) + 1, 1,
                               page, info.page);
      gtk_widget_set_sensitive(widget, bars[bar].enabled);
      int thickness = logical(bars[bar].thickness);
      if (bar == 1) {
        gtk_fixed_move(GTK_FIXED(it->second.area), widget, logical(width), 0);
        gtk_widget_set_size_request(widget, thickness, logical(height));
      } else {
        gtk_fixed_move(GTK_FIXED(it->second.area), widget, 0, logical(height));
        gtk_widget_set_size_request(widget, logical(width), thickness);
      }
    }
  }

  static void post_scroll(GtkWidget* widget, int request, int position) {
    window_handle w = handle_of(widget);
    int bar = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "lx-bar"));
    if (request == SB_THUMBTRACK) set_scroll_track_pos(w, bar, position);
    uintptr_t wparam = uintptr_t(make_long(request, position & 0xFFFF));
    post_message(w, bar == 0 ? WM_HSCROLL : WM_VSCROLL, wparam, 0);
  }

  // GTK's scroll types as the platform's requests; a drag carries the position it reached.
  static gboolean on_scroll_request(GtkRange* range, GtkScrollType type, gdouble value, gpointer) {
    int request = -1, position = 0;
    switch (type) {
      case GTK_SCROLL_STEP_BACKWARD:
      case GTK_SCROLL_STEP_UP:
      case GTK_SCROLL_STEP_LEFT: request = SB_LINEUP; break;
      case GTK_SCROLL_STEP_FORWARD:
      case GTK_SCROLL_STEP_DOWN:
      case GTK_SCROLL_STEP_RIGHT: request = SB_LINEDOWN; break;
      case GTK_SCROLL_PAGE_BACKWARD:
      case GTK_SCROLL_PAGE_UP:
      case GTK_SCROLL_PAGE_LEFT: request = SB_PAGEUP; break;
      case GTK_SCROLL_PAGE_FORWARD:
      case GTK_SCROLL_PAGE_DOWN:
      case GTK_SCROLL_PAGE_RIGHT: request = SB_PAGEDOWN; break;
      case GTK_SCROLL_START: request = SB_TOP; break;
      case GTK_SCROLL_END: request = SB_BOTTOM; break;
      case GTK_SCROLL_JUMP: {
        GtkAdjustment* a = gtk_range_get_adjustment(range);
        double last = gtk_adjustment_get_upper(a) - gtk_adjustment_get_page_size(a);
        request = SB_THUMBTRACK;
        position = int(std::lround(std::clamp(value, gtk_adjustment_get_lower(a), std::max(last, 0.0))));
        break;
      }
      default: break;
    }
    if (request >= 0) post_scroll(GTK_WIDGET(range), request, position);
    return TRUE;  // the bar stays until the window moves it
  }

  // After the bar's own handling: the end of the request, and the release goes no further (the
  // window never saw the press).
  static gboolean on_scroll_release(GtkWidget* widget, GdkEventButton*, gpointer) {
    post_scroll(widget, SB_ENDSCROLL, 0);
    return TRUE;
  }

  void shown(window_handle w, shown_state state, bool activate) override {
    auto it = widgets.find(w);
    if (it == widgets.end()) return;
    if (!it->second.top) {
      gtk_widget_set_visible(it->second.area, state != shown_state::hidden);
      return;
    }
    GtkWindow* top = GTK_WINDOW(it->second.top);
    if (state != shown_state::hidden) {
      // Until the window manager carries out a change of icon state asked here, the state events
      // it sends are its answers, not changes of its own to tell the layer of.
      GdkWindow* gw = gtk_widget_get_window(it->second.top);
      const bool want = state == shown_state::minimized;
      const bool now = gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_ICONIFIED);
      it->second.asked_iconified = gw && want != now ? int8_t(want) : int8_t(-1);
    }
    switch (state) {
      case shown_state::hidden: gtk_widget_hide(it->second.top); return;
      case shown_state::normal: gtk_window_unmaximize(top); gtk_window_deiconify(top); break;
      case shown_state::minimized: gtk_window_iconify(top); break;
      case shown_state::maximized: gtk_window_deiconify(top); gtk_window_maximize(top); break;
    }
    gtk_window_set_focus_on_map(top, activate);
    gtk_widget_show(it->second.top);
    // Presenting deiconifies: a minimized window that is to be active stays an icon.
    if (activate && state != shown_state::minimized) gtk_window_present(top);
  }

  void restyled(const native_window& w) override {
    auto it = widgets.find(w.handle);
    if (it == widgets.end() || !it->second.top) return;
    // A window made layered before it is first shown (a popup with per-pixel alpha) can still get
    // the screen's alpha visual; once realized its visual is fixed.
    if ((w.ex_style & WS_EX_LAYERED) && !it->second.layered && !gtk_widget_get_realized(it->second.top)) {
      it->second.layered = true;
      if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(it->second.top)))
        gtk_widget_set_visual(it->second.top, rgba);
      gtk_widget_set_app_paintable(it->second.top, TRUE);
    }
    apply_styles(it->second.top, w);
  }

  void caption_changed(window_handle w, const std::u16string& caption) override {
    auto it = widgets.find(w);
    if (it != widgets.end() && it->second.top)
      gtk_window_set_title(GTK_WINDOW(it->second.top), to_utf8(caption).c_str());
  }

  void icons_changed(window_handle w, const pixel_image& small, const pixel_image& big) override {
    auto it = widgets.find(w);
    if (it == widgets.end() || !it->second.top) return;
    GList* list = nullptr;
    for (const pixel_image* picture : {&small, &big})
      if (GdkPixbuf* pixbuf = pixbuf_of(*picture)) list = g_list_append(list, pixbuf);
    gtk_window_set_icon_list(GTK_WINDOW(it->second.top), list);
    g_list_free_full(list, g_object_unref);
  }

  // A picture of premultiplied words as a pixbuf; null for an empty picture.
  static GdkPixbuf* pixbuf_of(const pixel_image& picture) {
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) return nullptr;
    return window_detail::pixbuf_of_words(picture.width, picture.height, picture.pixels.data(), true);
  }

  void presented(window_handle w, const window_rect& area) override {
    auto it = widgets.find(w);
    if (it == widgets.end()) return;
    gtk_widget_queue_draw_area(it->second.area, area.left / scale, area.top / scale,
                               (area.width() + scale - 1) / scale + 1, (area.height() + scale - 1) / scale + 1);
  }

  void cursor_changed(const cursor_value& cursor) override {
    GdkWindow* target = pointer_area ? gtk_widget_get_window(pointer_area) : nullptr;
    if (!target) return;
    GdkDisplay* display = gdk_window_get_display(target);
    GdkCursor* c = nullptr;
    if (!cursor.theme_name.empty()) {
      c = gdk_cursor_new_from_name(display, cursor.theme_name.c_str());
    } else if (!cursor.pixels.empty() && cursor.pixels.size() == size_t(cursor.width) * size_t(cursor.height)) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cursor.width, cursor.height);
      unsigned char* data = cairo_image_surface_get_data(s);
      int stride = cairo_image_surface_get_stride(s);
      for (int y = 0; y < cursor.height; ++y)
        std::memcpy(data + size_t(y) * size_t(stride), &cursor.pixels[size_t(y) * size_t(cursor.width)],
                    size_t(cursor.width) * 4);
      cairo_surface_mark_dirty(s);
      c = gdk_cursor_new_from_surface(display, s, cursor.hot_x, cursor.hot_y);
      cairo_surface_destroy(s);
    }
    gdk_window_set_cursor(target, c);
    if (c) g_object_unref(c);
  }

  bool capture(window_handle w) override {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (w == 0) {
      gdk_seat_ungrab(seat);
      return true;
    }
    auto it = widgets.find(w);
    GdkWindow* gw = it == widgets.end() ? nullptr : gtk_widget_get_window(it->second.area);
    if (!gw || !gdk_window_is_viewable(gw)) return false;
    return gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr) ==
           GDK_GRAB_SUCCESS;
  }

  void activate(window_handle w) override {
    // The window manager has just given it the focus: a request of ours now would reach the window
    // manager late and bring the window back after the user has moved on.
    if (w == focused_by_manager) return;
    auto it = widgets.find(w);
    if (it != widgets.end() && it->second.top && gtk_widget_get_visible(it->second.top))
      gtk_window_present(GTK_WINDOW(it->second.top));
  }

  frame_extents extents(window_handle w) override {
    auto it = widgets.find(w);
    if (it == widgets.end() || !it->second.top) return {};
    GtkWindow* top = GTK_WINDOW(it->second.top);
    if (!gtk_window_get_decorated(top) || gtk_window_get_window_type(top) == GTK_WINDOW_POPUP) return {};
    GdkWindow* gw = gtk_widget_get_window(it->second.top);
    if (!gw || !gdk_window_is_visible(gw)) {
      // Not mapped yet: what the window manager says it will draw, else the last decoration seen.
      widgets_of& entry = it->second;
      if (!entry.extents_asked) {
        entry.extents_asked = true;
        if (!request_extents(entry.top, entry.asked)) entry.asked = {};
      }
      bool known = entry.asked.left || entry.asked.top || entry.asked.right || entry.asked.bottom;
      return known ? entry.asked : last_decorated;
    }
    GdkRectangle frame;
    gdk_window_get_frame_extents(gw, &frame);
    int x, y;
    gdk_window_get_origin(gw, &x, &y);
    int width = gdk_window_get_width(gw), height = gdk_window_get_height(gw);
    frame_extents e{(x - frame.x) * scale, (y - frame.y) * scale, (frame.x + frame.width - x - width) * scale,
                    (frame.y + frame.height - y - height) * scale};
    if (e.left || e.top || e.right || e.bottom) last_decorated = e;
    return e;
  }

  // GDK belongs to the main thread: other threads get the list as the main thread last read it.
  std::vector<monitor_info> monitors() override {
    if (!on_main_thread()) {
      std::lock_guard guard(cache_lock);
      return cached_monitors;
    }
    std::vector<monitor_info> out = read_monitors();
    std::lock_guard guard(cache_lock);
    cached_monitors = out;
    return out;
  }

  std::vector<monitor_info> read_monitors() {
    std::vector<monitor_info> out;
    GdkDisplay* display = gdk_display_get_default();
    int xft_dpi = 0;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xft_dpi, nullptr);
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(display, i);
      monitor_info info;
      info.scale = std::max(1, gdk_monitor_get_scale_factor(m));
      GdkRectangle g, work;
      gdk_monitor_get_geometry(m, &g);
      gdk_monitor_get_workarea(m, &work);
      int s = info.scale;
      info.bounds = {g.x * s, g.y * s, (g.x + g.width) * s, (g.y + g.height) * s};
      info.work_area = {work.x * s, work.y * s, (work.x + work.width) * s, (work.y + work.height) * s};
      info.primary = gdk_monitor_is_primary(m);
      if (const char* model = gdk_monitor_get_model(m)) {
        gunichar2* u = g_utf8_to_utf16(model, -1, nullptr, nullptr, nullptr);
        if (u) info.model = reinterpret_cast<const char16_t*>(u);
        g_free(u);
      }
      // gtk-xft-dpi is in 1/1024 of a logical pixel per inch: device pixels are `s` times as many.
      info.dpi = (xft_dpi > 0 ? xft_dpi / 1024 : 96) * s;
      info.width_mm = std::max(0, gdk_monitor_get_width_mm(m));
      info.height_mm = std::max(0, gdk_monitor_get_height_mm(m));
      out.push_back(std::move(info));
    }
    return out;
  }

  bool screen_pixels(const window_rect& area, pixel_image& out) override {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(root, area.left / scale, area.top / scale,
                                               std::max(1, area.width() / scale), std::max(1, area.height() / scale));
    if (!pb) return false;
    out.width = area.width(), out.height = area.height();
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0xFF000000u);
    int channels = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    int pw = gdk_pixbuf_get_width(pb), ph = gdk_pixbuf_get_height(pb);
    const guchar* data = gdk_pixbuf_read_pixels(pb);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        int sx = std::min(pw - 1, x / scale), sy = std::min(ph - 1, y / scale);
        const guchar* p = data + size_t(sy) * size_t(stride) + size_t(sx) * size_t(channels);
        out.pixels[size_t(y) * size_t(out.width) + size_t(x)] =
            0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      }
    g_object_unref(pb);
    return true;
  }

  uint32_t double_click_time() override {
    int t = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &t, nullptr);
    return uint32_t(std::max(1, t));
  }

  int double_click_distance() override {
    int d = 5;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &d, nullptr);
    return d;
  }

  void flush() override { gdk_display_flush(gdk_display_get_default()); }
  void beep() override { gdk_display_beep(gdk_display_get_default()); }

  // A window's input method is its top-level's context.
  GtkIMContext* input_method_of(window_handle w, window_handle& top) {
    top = top_level_window(w);
    auto it = widgets.find(top);
    return it != widgets.end() ? it->second.im : nullptr;
  }
  void input_method_located(window_handle w, const window_rect& area) override {
    window_handle top = 0;
    if (GtkIMContext* im = input_method_of(w, top)) window_detail::locate_input_method(im, top, w, area, scale);
  }
  void input_method_reset(window_handle w) override {
    window_handle top = 0;
    if (GtkIMContext* im = input_method_of(w, top)) gtk_im_context_reset(im);
  }
  void input_method_associated(window_handle w, bool associated) override {
    auto it = widgets.find(top_level_window(w));
    if (it == widgets.end() || !it->second.im || !it->second.top) return;
    bool focused = gtk_window_has_toplevel_focus(GTK_WINDOW(it->second.top));
    window_detail::associate_input_method(it->second.im, associated, focused);
  }

  // Limits in logical pixels: a minimum rounds up, a maximum down; a missing component is none.
  void size_limits_changed(window_handle w, const size_limits& l) override {
    auto it = widgets.find(w);
    if (it == widgets.end() || !it->second.top) return;
    GdkGeometry g{};
    int mask = 0;
    if (l.min_width > 0 || l.min_height > 0) {
      g.min_width = (l.min_width + scale - 1) / scale;
      g.min_height = (l.min_height + scale - 1) / scale;
      mask |= GDK_HINT_MIN_SIZE;
    }
    if (l.max_width > 0 || l.max_height > 0) {
      g.max_width = l.max_width > 0 ? std::max(1, l.max_width / scale) : G_MAXSHORT;
      g.max_height = l.max_height > 0 ? std::max(1, l.max_height / scale) : G_MAXSHORT;
      mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(it->second.top), nullptr, mask ? &g : nullptr, GdkWindowHints(mask));
  }

  // The window manager moves or sizes the window from here (GDK moves it itself when the window
  // manager cannot); the drag ends when the button is up, which a poll of the pointer tells, since
  // the window manager's grab keeps the release from the window.
  bool begin_drag(window_handle w, int hit, int button, int x, int y, uint32_t time) override {
    auto it = widgets.find(w);
    if (it == widgets.end() || !it->second.top || !gtk_widget_get_visible(it->second.top)) return false;
    GtkWindow* top = GTK_WINDOW(it->second.top);
    guint32 when = time ? time : GDK_CURRENT_TIME;
    if (hit == HTCAPTION) {
      gtk_window_begin_move_drag(top, button, x / scale, y / scale, when);
    } else {
      static const GdkWindowEdge edges[] = {GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,
                                            GDK_WINDOW_EDGE_NORTH,      GDK_WINDOW_EDGE_NORTH_WEST,
                                            GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_SOUTH,
                                            GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH_EAST};
      if (hit < HTLEFT || hit > HTBOTTOMRIGHT) return false;
      gtk_window_begin_resize_drag(top, edges[hit - HTLEFT], button, x / scale, y / scale, when);
    }
    drag_button = button;
    if (!drag_poll) drag_poll = g_timeout_add(15, poll_drag, this);
    return true;
  }

 private:
  struct widgets_of {
    GtkWidget* top = nullptr;   // the GtkWindow of a top-level
    GtkWidget* area = nullptr;  // the client area
    GtkIMContext* im = nullptr;  // a top-level's input method
    GtkWidget* bars[2] = {nullptr, nullptr};  // the GtkScrollbars of SB_HORZ and SB_VERT
    bool child = false, layered = false;
    bool extents_asked = false;  // the window manager was asked for the unmapped frame's extents
    int8_t asked_iconified = -1;  // the icon state asked of the window manager and not yet seen, else -1
    frame_extents asked;         // what it answered
    std::shared_ptr<cairo_region_t> shape;  // a layered top-level's shape on a screen without a compositor
  };

  // A screen without a compositor shows a window's alpha unblended: the clear pixels of a layered
  // popup (its shadow margin, its rounded corners) would show black. There the popup is shaped to
  // its pixels that are at least half opaque, as near as the screen can show it. Popups only: they
  // are small, and a main window's frame is read through at every paint.
  void shape_by_alpha(window_handle w, GtkWidget* area, cairo_surface_t* frame) {
    GtkWidget* top = gtk_widget_get_toplevel(area);
    if (!top || !GTK_IS_WINDOW(top) || gtk_window_get_window_type(GTK_WINDOW(top)) != GTK_WINDOW_POPUP ||
        gdk_screen_is_composited(gtk_widget_get_screen(top)))
      return;
    if (cairo_surface_get_type(frame) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32)
      return;
    auto it = widgets.find(w);
    if (it == widgets.end()) return;
    cairo_surface_flush(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    const int width = cairo_image_surface_get_width(frame), height = cairo_image_surface_get_height(frame),
              stride = cairo_image_surface_get_stride(frame), step = scale > 0 ? scale : 1;
    if (!data) return;
    cairo_region_t* region = cairo_region_create();
    for (int y = 0; y < height; y += step) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      for (int x = 0; x < width;) {
        while (x < width && (row[x] >> 24) < 128) ++x;
        const int start = x;
        while (x < width && (row[x] >> 24) >= 128) ++x;
        if (x > start) {
          cairo_rectangle_int_t r{start / step, y / step, (x - start + step - 1) / step, 1};
          cairo_region_union_rectangle(region, &r);
        }
      }
    }
    if (it->second.shape && cairo_region_equal(it->second.shape.get(), region)) {
      cairo_region_destroy(region);
      return;
    }
    it->second.shape.reset(region, cairo_region_destroy);
    // Set on the X window itself: the shape GDK is given for such a top-level does not reach it.
    GdkWindow* gw = gtk_widget_get_window(top);
    if (!gw || !GDK_IS_X11_WINDOW(gw)) return;
    std::vector<XRectangle> rects(size_t(cairo_region_num_rectangles(region)));
    for (size_t i = 0; i < rects.size(); ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(region, int(i), &r);
      rects[i] = XRectangle{short(r.x), short(r.y), static_cast<unsigned short>(r.width),
                            static_cast<unsigned short>(r.height)};
    }
    XShapeCombineRectangles(GDK_WINDOW_XDISPLAY(gw), GDK_WINDOW_XID(gw), ShapeBounding, 0, 0, rects.data(),
                            int(rects.size()), ShapeSet, YXBanded);
  }

  int logical(int device) const { return device / scale; }

  // The decoration the window manager will give the unmapped top-level (_NET_REQUEST_FRAME_EXTENTS,
  // answered in _NET_FRAME_EXTENTS within 200 ms); false without an answer.
  bool request_extents(GtkWidget* top, frame_extents& out) {
    gtk_widget_realize(top);
    GdkWindow* gw = gtk_widget_get_window(top);
    if (!gw || !GDK_IS_X11_WINDOW(gw)) return false;
    Display* x = GDK_WINDOW_XDISPLAY(gw);
    Window xw = GDK_WINDOW_XID(gw);
    Atom request = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom answer = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xw;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(x, False);
    for (int attempt = 0; attempt < 40; ++attempt) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, xw, answer, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
              Success &&
          data && type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        out = {int(v[0]) * scale, int(v[2]) * scale, int(v[1]) * scale, int(v[3]) * scale};
        XFree(data);
        return true;
      }
      if (data) XFree(data);
      g_usleep(5000);
    }
    return false;
  }

  static window_handle handle_of(GtkWidget* widget) {
    return reinterpret_cast<window_handle>(g_object_get_data(G_OBJECT(widget), "lx-window"));
  }

  static void apply_styles(GtkWidget* top, const native_window& w) {
    GtkWindow* win = GTK_WINDOW(top);
    bool decorated = (w.style & WS_CAPTION) == WS_CAPTION && !w.own_frame;
    gtk_window_set_decorated(win, decorated);
    // A top-level without the platform's frame sizes by its own borders (its non-client answers),
    // so the window manager must let it be sized.
    bool self_sized = !decorated && gtk_window_get_window_type(win) == GTK_WINDOW_TOPLEVEL;
    gtk_window_set_resizable(win, (w.style & WS_THICKFRAME) != 0 || self_sized);
    gtk_window_set_keep_above(win, (w.ex_style & WS_EX_TOPMOST) != 0);
    bool tool = w.ex_style & WS_EX_TOOLWINDOW;
    gtk_window_set_skip_taskbar_hint(win, tool);
    if (!gtk_widget_get_realized(top)) {
      gtk_window_set_type_hint(win, tool                                  ? GDK_WINDOW_TYPE_HINT_UTILITY
                                    : (w.ex_style & WS_EX_DLGMODALFRAME) ? GDK_WINDOW_TYPE_HINT_DIALOG
                                                                         : GDK_WINDOW_TYPE_HINT_NORMAL);
    }
    gtk_window_set_accept_focus(win, !(w.ex_style & WS_EX_NOACTIVATE));
    if (GdkWindow* gw = gtk_widget_get_window(top)) {
      int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
      if ((w.style & WS_THICKFRAME) || self_sized) functions |= GDK_FUNC_RESIZE;
      if (w.style & WS_MINIMIZEBOX) functions |= GDK_FUNC_MINIMIZE;
      if (w.style & WS_MAXIMIZEBOX) functions |= GDK_FUNC_MAXIMIZE;
      gdk_window_set_functions(gw, GdkWMFunction(functions));
    }
  }

  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    window_handle w = handle_of(widget);
    cairo_surface_t* frame = nullptr;
    bool child = false, layered = false;
    {
      auto& s = window_detail::state();
      std::lock_guard guard(s.lock);
      if (auto* rec = window_detail::find_locked(s, w); rec && rec->frame) {
        frame = cairo_surface_reference(rec->frame);
        child = rec->parent != 0;
        layered = rec->ex_style & WS_EX_LAYERED;
      }
    }
    if (!frame) return FALSE;
    cairo_save(cr);
    cairo_scale(cr, 1.0 / self->scale, 1.0 / self->scale);
    // A child's transparent pixels show its parent; a top-level's frame replaces what was there.
    cairo_set_operator(cr, child && !layered ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (layered && !child) self->shape_by_alpha(w, widget, frame);
    cairo_surface_destroy(frame);
    return FALSE;  // the children draw over it
  }

  // Ends the drag the window manager runs once its button is up (or the window is gone).
  static gboolean poll_drag(gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    if (dragged_window()) {
      GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
      GdkModifierType mask = GdkModifierType(0);
      gdk_device_get_state(gdk_seat_get_pointer(seat), gdk_get_default_root_window(), nullptr, &mask);
      guint held = guint(GDK_BUTTON1_MASK) << std::clamp(self->drag_button - 1, 0, 4);
      if (mask & held) return G_SOURCE_CONTINUE;
      window_detail::end_drag();
    }
    self->drag_poll = 0;
    return G_SOURCE_REMOVE;
  }

  static void on_area_destroyed(GtkWidget* widget, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    if (self->pointer_area == widget) self->pointer_area = nullptr;
    auto it = self->widgets.find(handle_of(widget));
    if (it != self->widgets.end() && it->second.area == widget) self->widgets.erase(it);
  }

  static gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer) {
    send_message(handle_of(widget), WM_CLOSE, 0, 0);
    return TRUE;  // the window procedure decides
  }

  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    GdkWindow* gw = gtk_widget_get_window(widget);
    // Until it is mapped a window's origin is not yet where the window manager puts it.
    if (!gw || !gdk_window_is_viewable(gw)) return FALSE;
    int x, y;
    gdk_window_get_origin(gw, &x, &y);
    int s = self->scale;
    window_rect b{x * s, y * s, (x + gdk_window_get_width(gw)) * s, (y + gdk_window_get_height(gw)) * s};
    native_window_moved(handle_of(widget), b);
    self->scroll_bars_changed(handle_of(widget));  // they follow the client area's new edges
    return FALSE;
  }

  // The window manager minimised or restored a top-level (its task bar, its menu, an activation):
  // the layer hears it, so a restored window shows and paints again.
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* e, gpointer self_ptr) {
    if (!(e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
    auto* self = static_cast<gtk_driver*>(self_ptr);
    window_handle w = handle_of(widget);
    auto it = self->widgets.find(w);
    if (it == self->widgets.end()) return FALSE;
    const bool iconified = e->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    int8_t& asked = it->second.asked_iconified;
    if (asked >= 0) {
      if (bool(asked) == iconified) asked = -1;  // carried out; the layer already holds that state
      return FALSE;
    }
    native_window_minimized(w, iconified);
    return FALSE;
  }

  static gboolean on_focus_in(GtkWidget* widget, GdkEventFocus*, gpointer self_ptr) {
    window_handle w = handle_of(widget);
    auto* self = static_cast<gtk_driver*>(self_ptr);
    ++focus_ins;
    if (auto it = self->widgets.find(w); it != self->widgets.end() && it->second.im)
      window_detail::input_method_focus(it->second.im, w, true);
    if (active_window() != w) {
      self->focused_by_manager = w;
      set_active_window(w);
      self->focused_by_manager = 0;
    }
    return FALSE;
  }

  static gboolean on_focus_out(GtkWidget* widget, GdkEventFocus*, gpointer self_ptr) {
    // Another of our windows taking the focus activates itself; otherwise the application is left.
    window_handle w = handle_of(widget);
    auto* self = static_cast<gtk_driver*>(self_ptr);
    if (auto it = self->widgets.find(w); it != self->widgets.end() && it->second.im)
      window_detail::input_method_focus(it->second.im, w, false);
    // Decided once the events already queued are handled: the focus may have come back to the
    // window meanwhile (the window manager bounced it through another of ours), and then it stays.
    struct focus_left {
      window_handle was;
      uint64_t focus_ins;
    };
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* left = static_cast<focus_left*>(data);
          if (active_window() == left->was && focus_ins == left->focus_ins) set_active_window(0);
          delete left;
          return G_SOURCE_REMOVE;
        },
        new focus_left{w, focus_ins});
    return FALSE;
  }

  static uint32_t modifiers_of(guint state) {
    uint32_t m = 0;
    if (state & GDK_SHIFT_MASK) m |= input_shift;
    if (state & GDK_CONTROL_MASK) m |= input_control;
    if (state & GDK_MOD1_MASK) m |= input_alt;
    if (state & GDK_MOD2_MASK) m |= input_num_lock;
    if (state & GDK_LOCK_MASK) m |= input_caps_lock;
    return m;
  }

  static uint32_t device_of(GdkEvent* event) {
    GdkDevice* d = gdk_event_get_source_device(event);
    if (!d) return input_device_mouse;
    switch (gdk_device_get_source(d)) {
      case GDK_SOURCE_KEYBOARD: return input_device_keyboard;
      case GDK_SOURCE_TOUCHSCREEN: return input_device_touch;
      case GDK_SOURCE_PEN:
      case GDK_SOURCE_ERASER: return input_device_pen;
      case GDK_SOURCE_TOUCHPAD: return input_device_touchpad;
      case GDK_SOURCE_MOUSE: return input_device_mouse;
      default: return 0;
    }
  }

  static gboolean on_button(GtkWidget* widget, GdkEventButton* e, gpointer self_ptr) {
    // Double and triple presses are the layer's own to find.
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
    auto* self = static_cast<gtk_driver*>(self_ptr);
    pointer_event p;
    p.kind = e->type == GDK_BUTTON_PRESS ? pointer_event::press : pointer_event::release;
    p.window = handle_of(widget);
    p.x = int(e->x * self->scale), p.y = int(e->y * self->scale);
    p.button = int(e->button);
    p.modifiers = modifiers_of(e->state);
    p.time = e->time;
    p.device = device_of(reinterpret_cast<GdkEvent*>(e));
    translate_pointer(p);
    return TRUE;
  }

  static gboolean on_motion(GtkWidget* widget, GdkEventMotion* e, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    self->pointer_area = widget;
    pointer_event p;
    p.kind = pointer_event::motion;
    p.window = handle_of(widget);
    p.x = int(e->x * self->scale), p.y = int(e->y * self->scale);
    p.modifiers = modifiers_of(e->state);
    p.time = e->time;
    p.device = device_of(reinterpret_cast<GdkEvent*>(e));
    translate_pointer(p);
    gdk_event_request_motions(e);
    return TRUE;
  }

  static gboolean on_scroll(GtkWidget* widget, GdkEventScroll* e, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    pointer_event p;
    p.window = handle_of(widget);
    p.x = int(e->x * self->scale), p.y = int(e->y * self->scale);
    p.modifiers = modifiers_of(e->state);
    p.time = e->time;
    p.device = device_of(reinterpret_cast<GdkEvent*>(e));
    switch (e->direction) {
      case GDK_SCROLL_UP: p.kind = pointer_event::wheel, p.wheel_y = -1; break;
      case GDK_SCROLL_DOWN: p.kind = pointer_event::wheel, p.wheel_y = 1; break;
      case GDK_SCROLL_LEFT: p.kind = pointer_event::wheel, p.wheel_x = -1; break;
      case GDK_SCROLL_RIGHT: p.kind = pointer_event::wheel, p.wheel_x = 1; break;
      case GDK_SCROLL_SMOOTH: p.kind = pointer_event::wheel, p.wheel_x = e->delta_x, p.wheel_y = e->delta_y; break;
    }
    translate_pointer(p);
    return TRUE;
  }

  // Touch fingers: each sequence is one contact of its device from its begin to its end, reported
  // as the device's raw input; the fingers still down also go to the gestures in client pixels.
  static gboolean on_touch(GtkWidget* widget, GdkEventTouch* e, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    const int x = int(e->x * self->scale), y = int(e->y * self->scale);
    touch_sequence_event::kind_t kind = touch_sequence_event::begin;
    switch (e->type) {
      case GDK_TOUCH_BEGIN: self->touches.push_back({e->sequence, {self->next_touch_id++, x, y}}); break;
      case GDK_TOUCH_UPDATE:
        kind = touch_sequence_event::update;
        for (auto& t : self->touches)
          if (t.first == e->sequence) t.second.x = x, t.second.y = y;
        break;
      case GDK_TOUCH_END:
      case GDK_TOUCH_CANCEL:
        kind = touch_sequence_event::end;
        std::erase_if(self->touches, [&](const auto& t) { return t.first == e->sequence; });
        break;
      default: return FALSE;
    }
    self->raw_touch(reinterpret_cast<GdkEvent*>(e), widget, kind, uintptr_t(e->sequence), e->x_root, e->y_root,
                    e->time);
    touch_event t;
    t.window = handle_of(widget);
    for (const auto& f : self->touches) t.contacts.push_back(f.second);
    t.modifiers = modifiers_of(e->state);
    t.time = e->time;
    t.device = input_device_touch;
    translate_touch(t);
    return TRUE;
  }

  // Touchpad gestures: the fingers of a swipe or pinch are contacts of the touchpad from the
  // gesture's begin to its end, each at the gesture's point.
  static gboolean on_touchpad_gesture(GtkWidget* widget, GdkEvent* e, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    int phase, fingers;
    double root_x, root_y;
    uint32_t time;
    if (e->type == GDK_TOUCHPAD_SWIPE) {
      phase = e->touchpad_swipe.phase, fingers = int(e->touchpad_swipe.n_fingers);
      root_x = e->touchpad_swipe.x_root, root_y = e->touchpad_swipe.y_root, time = e->touchpad_swipe.time;
    } else if (e->type == GDK_TOUCHPAD_PINCH) {
      phase = e->touchpad_pinch.phase, fingers = int(e->touchpad_pinch.n_fingers);
      root_x = e->touchpad_pinch.x_root, root_y = e->touchpad_pinch.y_root, time = e->touchpad_pinch.time;
    } else {
      return FALSE;
    }
    touch_sequence_event::kind_t kind = phase == GDK_TOUCHPAD_GESTURE_PHASE_BEGIN    ? touch_sequence_event::begin
                                        : phase == GDK_TOUCHPAD_GESTURE_PHASE_UPDATE ? touch_sequence_event::update
                                                                                     : touch_sequence_event::end;
    // Sequences of their own, counted down from the top, so that no touch sequence meets them.
    for (int i = 0; i < std::min(fingers, int(raw_contacts_per_device)); ++i)
      self->raw_touch(e, widget, kind, ~uintptr_t(i), root_x, root_y, time);
    return TRUE;
  }

  // The extent of the X screen in device pixels.
  static void screen_extent(int& width, int& height) {
    width = height = 0;
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen)) return;
    Screen* x = gdk_x11_screen_get_xscreen(screen);
    width = WidthOfScreen(x), height = HeightOfScreen(x);
  }

  // The ranges of the device's absolute X and Y valuators and its touch count, from the X server;
  // the description is left as it is for what the server does not say.
  static void read_valuators(GdkDevice* device, raw_device_info& info) {
    if (!GDK_IS_X11_DEVICE_XI2(device)) return;
    GdkDisplay* display = gdk_device_get_display(device);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    gdk_x11_display_error_trap_push(display);
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(x, gdk_x11_device_get_id(device), &count);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!devices) return;
    // Axes by their labels, the multi-touch positions first; unlabelled valuators 0 and 1 last.
    const Atom labels[2][2] = {{XInternAtom(x, "Abs MT Position X", True), XInternAtom(x, "Abs X", True)},
                               {XInternAtom(x, "Abs MT Position Y", True), XInternAtom(x, "Abs Y", True)}};
    int rank[2] = {0, 0};
    for (int c = 0; count > 0 && c < devices[0].num_classes; ++c) {
      XIAnyClassInfo* any = devices[0].classes[c];
      if (any->type == XITouchClass) {
        info.contact_slots = uint32_t(std::max(0, reinterpret_cast<XITouchClassInfo*>(any)->num_touches));
        continue;
      }
      if (any->type != XIValuatorClass) continue;
      auto* v = reinterpret_cast<XIValuatorClassInfo*>(any);
      if (v->mode != XIModeAbsolute || !(v->max > v->min) || v->min < INT32_MIN || v->max > INT32_MAX) continue;
      for (int axis = 0; axis < 2; ++axis) {
        int r = v->label != None && v->label == labels[axis][0]   ? 3
                : v->label != None && v->label == labels[axis][1] ? 2
                : v->label == None && v->number == axis          ? 1
                                                                  : 0;
        if (r <= rank[axis]) continue;
        rank[axis] = r;
        (axis == 0 ? info.x_min : info.y_min) = int32_t(std::lround(v->min));
        (axis == 0 ? info.x_max : info.y_max) = int32_t(std::lround(v->max));
      }
    }
    XIFreeDeviceInfo(devices);
  }

  // The raw input device of a GDK device, described on first sight and held for the process, so
  // that its handle is never another device's.
  intptr_t raw_device(GdkDevice* device) {
    intptr_t handle = reinterpret_cast<intptr_t>(device);
    if (raw_device_known(handle)) return handle;
    raw_device_info info;
    const char* name = gdk_device_get_name(device);
    info.name = name ? name : "";
    switch (gdk_device_get_source(device)) {
      case GDK_SOURCE_TOUCHSCREEN: info.source = input_device_touch; break;
      case GDK_SOURCE_TOUCHPAD: info.source = input_device_touchpad; break;
      case GDK_SOURCE_PEN:
      case GDK_SOURCE_ERASER:
      case GDK_SOURCE_TABLET_PAD: info.source = input_device_pen; break;
      case GDK_SOURCE_KEYBOARD: info.type = RIM_TYPEKEYBOARD, info.source = input_device_keyboard; break;
      default: info.type = RIM_TYPEMOUSE, info.source = input_device_mouse; break;
    }
    // Without valuators from the server the axes are the screen's pixels.
    int width = 0, height = 0;
    screen_extent(width, height);
    info.x_max = std::max(0, width - 1), info.y_max = std::max(0, height - 1);
    if (info.type == RIM_TYPEHID) read_valuators(device, info);
    g_object_ref(device);
    held_devices.push_back(device);
    set_raw_device(handle, info);
    return handle;
  }

  // One change of a sequence of the event's source device, at a root point in logical pixels.
  void raw_touch(GdkEvent* e, GtkWidget* widget, touch_sequence_event::kind_t kind, uintptr_t sequence, double root_x,
                 double root_y, uint32_t time) {
    GdkDevice* source = gdk_event_get_source_device(e);
    if (!source) return;
    touch_sequence_event t;
    t.kind = kind;
    t.window = handle_of(widget);
    t.device = raw_device(source);
    t.sequence = sequence;
    t.time = time;
    raw_device_info info;
    if (!raw_device_description(t.device, info)) return;
    int width = 0, height = 0;
    screen_extent(width, height);
    t.x = axis_units(root_x * scale, width, info.x_min, info.x_max);
    t.y = axis_units(root_y * scale, height, info.y_min, info.y_max);
    translate_touch_sequence(t);
  }

  // Sends a message to every top-level (the list is copied: procedures may destroy windows).
  static void tell_top_levels(uint32_t code, uintptr_t wparam, intptr_t lparam) {
    for (window_handle w : top_level_windows()) send_message(w, code, wparam, lparam);
  }

  static void on_setting_changed(GObject*, GParamSpec*, gpointer) { tell_top_levels(WM_SETTINGCHANGE, 0, 0); }
  static void on_theme_changed(GObject*, GParamSpec*, gpointer) { tell_top_levels(WM_THEMECHANGED, 0, 0); }

  static void on_monitors_changed(GdkDisplay*, GdkMonitor*, gpointer) {
    GdkMonitor* m = gdk_display_get_primary_monitor(gdk_display_get_default());
    GdkRectangle g{0, 0, 0, 0};
    if (m) gdk_monitor_get_geometry(m, &g);
    int s = m ? gdk_monitor_get_scale_factor(m) : 1;
    tell_top_levels(WM_DISPLAYCHANGE, 24, intptr_t(make_long(g.width * s, g.height * s)));
  }

  // A top-level moved to a monitor of another scale: WM_DPICHANGED with the new resolution in both
  // halves of wParam and the window's size at the new scale suggested in lParam (a rectangle at the same place).
  static void on_scale_changed(GtkWidget* widget, GParamSpec*, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    int now = std::max(1, gtk_widget_get_scale_factor(widget));
    if (now == self->scale) return;
    int before = self->scale;
    self->scale = now;
    window_handle w = handle_of(widget);
    window_rect b;
    if (!window_bounds(w, b)) return;
    window_rect suggested{b.left, b.top, b.left + b.width() * now / before, b.top + b.height() * now / before};
    int dpi = 96 * now;
    send_message(w, WM_DPICHANGED, make_long(dpi, dpi), reinterpret_cast<intptr_t>(&suggested));
  }

  static gboolean on_grab_broken(GtkWidget*, GdkEvent*, gpointer) {
    native_capture_lost();
    return FALSE;
  }

  static gboolean on_key(GtkWidget* widget, GdkEventKey* e, gpointer self_ptr) {
    key_event k;
    k.press = e->type == GDK_KEY_PRESS;
    window_handle top = handle_of(widget);
    window_handle f = focus_window();
    k.window = f && top_level_window(f) == top ? f : top;
    k.keyval = e->keyval;
    k.keycode = e->hardware_keycode;
    k.modifiers = modifiers_of(e->state);
    k.time = e->time;
    // Letters and digits are named by the key's unshifted level.
    guint base = 0;
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()), e->hardware_keycode,
                                        GdkModifierType(0), e->group, &base, nullptr, nullptr, nullptr);
    k.base_keyval = base;
    // The key goes to the window's input method first; what it commits becomes the characters.
    auto* self = static_cast<gtk_driver*>(self_ptr);
    auto it = self->widgets.find(top);
    if (it != self->widgets.end() && it->second.im)
      k.composing = window_detail::filter_input_method_key(it->second.im, top, e, k.text);
    translate_key(k);
    return TRUE;
  }

  static void on_realize(GtkWidget* widget, gpointer self_ptr) {
    auto* self = static_cast<gtk_driver*>(self_ptr);
    auto it = self->widgets.find(handle_of(widget));
    if (it != self->widgets.end() && it->second.im)
      gtk_im_context_set_client_window(it->second.im, gtk_widget_get_window(widget));
  }

  std::unordered_map<window_handle, widgets_of> widgets;
  GtkWidget* pointer_area = nullptr;
  std::mutex cache_lock;
  std::vector<monitor_info> cached_monitors;
  std::vector<std::pair<GdkEventSequence*, touch_point>> touches;  // touch-screen fingers down
  std::vector<GdkDevice*> held_devices;  // the raw input devices described, each with a reference
  int next_touch_id = 1;
  int scale = 1;
  window_handle focused_by_manager = 0;  // the top-level whose focus-in is being handled
  static inline uint64_t focus_ins = 0;  // focus-in events of our top-levels so far
  guint drag_poll = 0;  // the timeout watching the button of a drag the window manager runs
  int drag_button = 1;

  friend GtkWidget* pal::gtk_widget_of(window_handle);
  frame_extents last_decorated;
};

gtk_driver* the_driver = nullptr;

// The display service over GTK: the window layer's resolution, the theme's colours where the theme
// names them (the rest of the scheme stays the headless one's), and its scroll-bar and check sizes.
class gtk_display final : public display_driver {
 public:
  explicit gtk_display(display_driver& fallback) : fallback(fallback) {
    probe = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // never shown: its style context reads the theme
    refresh();
    read_font();
    for (const char* name : {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"})
      g_signal_connect_swapped(gtk_settings_get_default(), name, G_CALLBACK(on_theme), this);
    g_signal_connect_swapped(gtk_settings_get_default(), "notify::gtk-font-name", G_CALLBACK(on_font), this);
  }
  display_resolution resolution() override {
    int dpi = screen_dpi();
    return {dpi, dpi};
  }
  // Answered from the colours the main thread read last: the service is asked from any thread.
  uint32_t sys_color(int index) override {
    if (index < 0 || index >= sys_color_count) return 0;
    return colors[size_t(index)].load(std::memory_order_relaxed);
  }
  // GTK's one interface font for every kind: the font the main thread read last.
  ui_font_info ui_font(ui_font_kind kind) override {
    ui_font_info f;
    double size = 0;
    bool absolute = false;
    {
      std::lock_guard guard(font_lock);
      f = font, size = font_size, absolute = font_size_absolute;
    }
    if (f.family.empty()) return display_driver::ui_font(kind);
    f.pixel_height = int(std::lround(absolute ? size : size * resolution().y / 72.0));
    return f;
  }
  // The theme's scroll-bar thickness (SM_CXVSCROLL 2, SM_CYHSCROLL 3) and menu check mark size
  // (SM_CXMENUCHECK 71, SM_CYMENUCHECK 72), read from its style nodes.
  int theme_metric(int index) override {
    if (index == 2 || index == 3) return scrollbar_size.load(std::memory_order_relaxed);
    if (index == 71 || index == 72) return menu_check_size.load(std::memory_order_relaxed);
    return 0;
  }
  // The system visual's depth, the screen's compositor, the dark-theme setting and the seat's
  // devices by their source: any pointer but a pen or a touch screen counts as a mouse with a wheel
  // (X reports no wheel as such); X input touch screens are direct multi-touch devices.
  display_capabilities capabilities() override {
    display_capabilities c;
    GdkScreen* screen = gdk_screen_get_default();
    if (GdkVisual* visual = screen ? gdk_screen_get_system_visual(screen) : nullptr)
      c.bits_per_pixel = gdk_visual_get_depth(visual);
    c.composited = screen && gdk_screen_is_composited(screen);
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    c.prefers_dark = dark;
    c.mouse = c.mouse_wheel = false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GList* devices = seat ? gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_ALL_POINTING) : nullptr;
    for (GList* at = devices; at; at = at->next) {
      switch (gdk_device_get_source(GDK_DEVICE(at->data))) {
        case GDK_SOURCE_PEN:
        case GDK_SOURCE_ERASER: c.pen = true; break;
        case GDK_SOURCE_TOUCHSCREEN: c.touch_screen = c.multi_touch = true; break;
        case GDK_SOURCE_KEYBOARD: break;
        default: c.mouse = c.mouse_wheel = true; break;
      }
    }
    g_list_free(devices);
    return c;
  }
  bool has_cursor_theme() override { return true; }
  // The theme's picture of the named cursor at the surface's pixel size; the hot spot GDK gives in
  // logical pixels is scaled to those.
  bool theme_cursor(const char* name, cursor_value& out) override {
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* cursor = display ? gdk_cursor_new_from_name(display, name) : nullptr;
    if (!cursor) return false;
    double hot_x = 0, hot_y = 0;
    cairo_surface_t* s = gdk_cursor_get_surface(cursor, &hot_x, &hot_y);
    g_object_unref(cursor);
    if (!s) return false;
    bool ok = cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
              cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    if (ok) {
      cairo_surface_flush(s);
      double scale_x = 1, scale_y = 1;
      cairo_surface_get_device_scale(s, &scale_x, &scale_y);
      const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
      const int stride = cairo_image_surface_get_stride(s);
      const unsigned char* data = cairo_image_surface_get_data(s);
      ok = w > 0 && h > 0 && data;
      if (ok) {
        out = {};
        out.width = w, out.height = h;
        out.hot_x = std::clamp(int(std::lround(hot_x * scale_x)), 0, w - 1);
        out.hot_y = std::clamp(int(std::lround(hot_y * scale_y)), 0, h - 1);
        out.pixels.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
          const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
          for (int x = 0; x < w; ++x) out.pixels[size_t(y) * size_t(w) + size_t(x)] = window_detail::straight_word(row[x]);
        }
      }
    }
    cairo_surface_destroy(s);
    return ok;
  }

 private:
  static void on_theme(gtk_display* self) { self->refresh(); }
  static void on_font(gtk_display* self) { self->read_font(); }

  // Reads gtk-font-name ("Family Style Size", the size in points unless it says "px"); the
  // pixels are worked out when asked, at the resolution then.
  void read_font() {
    gchar* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
    ui_font_info f;
    double size = 0;  // points, or pixels when absolute
    bool absolute = false;
    if (name) {
      PangoFontDescription* d = pango_font_description_from_string(name);
      if (const char* family = pango_font_description_get_family(d)) {
        f.family = family;
        f.family = f.family.substr(0, f.family.find(','));
      }
      size = double(pango_font_description_get_size(d)) / PANGO_SCALE;
      absolute = pango_font_description_get_size_is_absolute(d);
      f.weight = int(pango_font_description_get_weight(d));
      f.italic = pango_font_description_get_style(d) != PANGO_STYLE_NORMAL;
      pango_font_description_free(d);
      g_free(name);
    }
    if (size <= 0) f.family.clear();
    std::lock_guard guard(font_lock);
    font = f, font_size = size, font_size_absolute = absolute;
  }

  // The width a chain of style nodes takes: the borders, paddings and margins of every node on
  // the path from `first` down, and the last node's minimum width.
  static int node_width(std::initializer_list<const char*> names, size_t first, const char* root_class) {
    GtkWidgetPath* path = gtk_widget_path_new();
    int total = 0;
    size_t at = 0;
    for (const char* name : names) {
      gtk_widget_path_append_type(path, G_TYPE_NONE);
      gtk_widget_path_iter_set_object_name(path, -1, name);
      if (at == 0 && root_class) gtk_widget_path_iter_add_class(path, -1, root_class);
      if (at >= first) {
        GtkStyleContext* style = gtk_style_context_new();
        gtk_style_context_set_path(style, path);
        GtkBorder border, padding, margin;
        gtk_style_context_get_border(style, GTK_STATE_FLAG_NORMAL, &border);
        gtk_style_context_get_padding(style, GTK_STATE_FLAG_NORMAL, &padding);
        gtk_style_context_get_margin(style, GTK_STATE_FLAG_NORMAL, &margin);
        total += border.left + border.right + padding.left + padding.right + margin.left + margin.right;
        if (at + 1 == names.size()) {
          int minimum = 0;
          gtk_style_context_get(style, GTK_STATE_FLAG_NORMAL, "min-width", &minimum, nullptr);
          total += minimum;
        }
        g_object_unref(style);
      }
      ++at;
    }
    gtk_widget_path_free(path);
    return std::max(total, 0);
  }

  // Reads the theme's colours where it names them; the rest stay the fallback scheme's.
  void refresh() {
    for (int index = 0; index < sys_color_count; ++index) {
      const char* name = nullptr;
      switch (index) {
        case color_window: name = "theme_base_color"; break;
        case color_windowtext: name = "theme_text_color"; break;
        case color_btnface:
        case color_menu:
        case color_menubar: name = "theme_bg_color"; break;
        case color_btntext:
        case color_menutext: name = "theme_fg_color"; break;
        case color_highlight: name = "theme_selected_bg_color"; break;
        case color_highlighttext: name = "theme_selected_fg_color"; break;
        case color_graytext: name = "insensitive_fg_color"; break;
        default: break;
      }
      GdkRGBA c;
      uint32_t value = fallback.sys_color(index);
      if (name && gtk_style_context_lookup_color(gtk_widget_get_style_context(probe), name, &c)) {
        auto channel = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
        value = channel(c.red) | channel(c.green) << 8 | channel(c.blue) << 16;
      }
      colors[size_t(index)].store(value, std::memory_order_relaxed);
    }
    scrollbar_size.store(node_width({"scrollbar", "contents", "trough", "slider"}, 0, "vertical"),
                         std::memory_order_relaxed);
    menu_check_size.store(node_width({"menu", "menuitem", "check"}, 2, nullptr), std::memory_order_relaxed);
  }

  display_driver& fallback;
  GtkWidget* probe;
  std::array<std::atomic<uint32_t>, sys_color_count> colors{};
  std::mutex font_lock;
  ui_font_info font;
  double font_size = 0;
  bool font_size_absolute = false;
  std::atomic<int> scrollbar_size{0}, menu_check_size{0};
};

}  // namespace

GtkWidget* gtk_widget_of(window_handle window) {
  if (!the_driver) return nullptr;
  auto it = the_driver->widgets.find(window);
  if (it == the_driver->widgets.end()) return nullptr;
  return it->second.top ? it->second.top : it->second.area;
}

namespace window_detail {

window_driver* make_gtk_driver() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  gdk_set_allowed_backends("x11");
  // Nothing here draws through OpenGL (windows show cairo image surfaces), so GDK sets up no GL
  // visuals when it opens the display: that would load the GL driver, and without a GPU its LLVM
  // compiler, into every program, tens of megabytes and milliseconds for nothing. A GDK_GL the
  // user set is kept.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  the_driver = new gtk_driver;
  set_display(new gtk_display(pal::display()));
  install_native_theme_parts(make_gtk_theme_parts());
  return the_driver;
}

}  // namespace window_detail

}  // namespace pal
