// Drag and drop over XDND through GTK. A window's drop target is its widget as a destination
// without default behaviour for the clipboard's targets and "application/json": on a drag's first
// motion every offered target is requested and no action answered until all arrived (at most
// 2,000 ms; a target still out then is reported and left out); then DragEnter runs over a data
// object of the received blocks; later motions are DragOver, a leave DragLeave, a drop Drop then
// gtk_drag_finish (delete for a move), and a drop while no effect was answered a DragLeave. GTK reports a
// leave before each drop, so a leave is carried out once the main loop is idle, unless a drop came.
// A drag from a window offers the data object's formats as targets, answers them from GetData,
// and runs the layer's nested loop until "drag-end" or "drag-failed"; ESC or a failed drag is
// DRAGDROP_S_CANCEL. The drop source's cursors become the drag icon as the action changes.
#include <gtk/gtk.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pal/window/clipboard.h"
#include "pal/window/clipboard_targets.h"
#include "pal/window/drag_drop_desktop.h"
#include "pal/window/gtk_pixbuf.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/event_loop.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tool/debug_output.h"

namespace pal::drag_detail {

namespace {

constexpr guint arrival_wait_ms = 2000;

// The widget that takes a window's pointer input: a top-level's child area, a child's own.
GtkWidget* area_of(window_handle window) {
  GtkWidget* w = gtk_widget_of(window);
  if (w && GTK_IS_WINDOW(w)) w = gtk_bin_get_child(GTK_BIN(w));
  return w;
}

uint32_t effect_of(GdkDragAction a) {
  return (a & GDK_ACTION_COPY ? DROPEFFECT_COPY : 0) | (a & GDK_ACTION_MOVE ? DROPEFFECT_MOVE : 0) |
         (a & GDK_ACTION_LINK ? DROPEFFECT_LINK : 0);
}
GdkDragAction action_of(uint32_t effect) {
  int a = (effect & DROPEFFECT_COPY ? GDK_ACTION_COPY : 0) | (effect & DROPEFFECT_MOVE ? GDK_ACTION_MOVE : 0) |
          (effect & DROPEFFECT_LINK ? GDK_ACTION_LINK : 0);
  return GdkDragAction(a);
}
// One action for gdk_drag_status: copy before move before link.
GdkDragAction single_action(uint32_t effect) {
  if (effect & DROPEFFECT_COPY) return GDK_ACTION_COPY;
  if (effect & DROPEFFECT_MOVE) return GDK_ACTION_MOVE;
  if (effect & DROPEFFECT_LINK) return GDK_ACTION_LINK;
  return GdkDragAction(0);
}

// The pointer's buttons and Ctrl as MK_* bits.
uint32_t key_state_of(GtkWidget* widget, GdkDragContext* context) {
  GdkDevice* device = gdk_drag_context_get_device(context);
  GdkModifierType mask = GdkModifierType(0);
  if (device) gdk_window_get_device_position(gtk_widget_get_window(widget), device, nullptr, nullptr, &mask);
  return (mask & GDK_CONTROL_MASK ? MK_CONTROL : 0) | (mask & GDK_SHIFT_MASK ? MK_SHIFT : 0) |
         (mask & GDK_BUTTON1_MASK ? MK_LBUTTON : 0) | (mask & GDK_BUTTON3_MASK ? MK_RBUTTON : 0);
}

// A widget point (logical pixels) as a screen point of the layer (device pixels).
void screen_point(window_handle window, GtkWidget* widget, int x, int y, int& sx, int& sy) {
  int scale = gtk_widget_get_scale_factor(widget);
  sx = x * scale, sy = y * scale;
  client_to_screen(window, sx, sy);
}

// A drag over one of the windows, from its first motion to its drop or leave.
struct incoming {
  window_handle window = 0;
  GdkDragContext* context = nullptr;
  std::vector<std::string> targets;
  std::map<std::string, std::vector<uint8_t>> received;
  std::map<std::string, bool> refused;  // answered without data or over the limit
  size_t pending = 0;
  bool entered = false, dropped = false, leave_due = false;
  uint32_t answered = DROPEFFECT_NONE;  // the effect of the last status sent
  guint timeout = 0;
  int last_x = 0, last_y = 0;
  guint last_time = 0;
  std::unique_ptr<block_data_object> data;
};

class gtk_drag final : public desktop_drag {
 public:
  void target_registered(window_handle window, bool on) override {
    GtkWidget* area = area_of(window);
    if (!area) return;
    if (!on) {
      gtk_drag_dest_unset(area);
      g_signal_handlers_disconnect_by_data(area, this);
      return;
    }
    std::vector<uint32_t> formats = {registered_id(html_format_name), CF_UNICODETEXT,
                                     registered_id(url_format_name), CF_HDROP, registered_id(json_format_name)};
    std::vector<std::string> names = targets_of_formats(formats);
    std::vector<GtkTargetEntry> entries;
    for (const std::string& n : names) entries.push_back({const_cast<gchar*>(n.c_str()), 0, 0});
    gtk_drag_dest_set(area, GtkDestDefaults(0), entries.data(), gint(entries.size()),
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(area, "drag-motion", G_CALLBACK(on_motion), this);
    g_signal_connect(area, "drag-leave", G_CALLBACK(on_leave), this);
    g_signal_connect(area, "drag-drop", G_CALLBACK(on_drop), this);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(on_received), this);
  }

  hresult run(window_handle source_window, data_object* data, drop_source* source, uint32_t allowed,
              uint32_t& effect) override;
  void cursor_changed(const cursor_value& cursor) override {
    if (!outgoing_context) return;
    if (cursor.pixels.empty()) {
      gtk_drag_set_icon_default(outgoing_context);
      return;
    }
    GdkPixbuf* pixbuf = window_detail::pixbuf_of_words(cursor.width, cursor.height, cursor.pixels.data(), false);
    if (!pixbuf) return;
    gtk_drag_set_icon_pixbuf(outgoing_context, pixbuf, cursor.hot_x, cursor.hot_y);
    g_object_unref(pixbuf);
  }

 private:
  static uint32_t registered_id(const char16_t* name) { return register_clipboard_format(name); }
  static window_handle window_of(GtkWidget* widget) {
    return window_handle(reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(widget), "lx-window")));
  }

  // ---- Destination
  void forget() {
    if (in.timeout) g_source_remove(in.timeout);
    if (in.context) g_object_unref(in.context);
    in = incoming();
  }

  void begin(GtkWidget* widget, GdkDragContext* context, guint time) {
    forget();
    in.window = window_of(widget);
    in.context = GDK_DRAG_CONTEXT(g_object_ref(context));
    for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
      gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(t->data));
      in.targets.push_back(name);
      g_free(name);
    }
    in.pending = in.targets.size();
    for (const std::string& t : in.targets) gtk_drag_get_data(widget, context, gdk_atom_intern(t.c_str(), FALSE), time);
    in.timeout = g_timeout_add(arrival_wait_ms, on_arrival_timeout, this);
    if (in.pending == 0) all_arrived(widget);
  }

  // Every target answered or the wait ended: DragEnter over the received blocks.
  void all_arrived(GtkWidget* widget) {
    if (in.entered) return;
    if (in.timeout) g_source_remove(in.timeout), in.timeout = 0;
    in.entered = true;
    for (const std::string& t : in.targets)
      if (!in.received.count(t) && !in.refused.count(t))
        tool::debug_print(0, 2, "drop: \"%s\" did not arrive within %u ms; not read\n", t.c_str(), arrival_wait_ms);
    std::map<uint32_t, global_memory> blocks;
    auto fetch = [&](const char* target) -> const std::vector<uint8_t>* {
      auto it = in.received.find(target);
      return it == in.received.end() ? nullptr : &it->second;
    };
    for (uint32_t f : formats_of_targets(in.targets, true))
      if (global_memory b = block_from_targets(f, fetch)) blocks[f] = b;
    in.data = std::make_unique<block_data_object>(std::move(blocks));
    drop_target_sink* sink = drop_target_of(in.window);
    uint32_t effect = effect_of(gdk_drag_context_get_actions(in.context));
    int sx, sy;
    screen_point(in.window, widget, in.last_x, in.last_y, sx, sy);
    if (!sink || sink->drag_enter(in.data.get(), key_state_of(widget, in.context), sx, sy, effect) != S_OK)
      effect = DROPEFFECT_NONE;
    in.answered = effect;
    gdk_drag_status(in.context, single_action(effect), in.last_time);
  }

  static gboolean on_arrival_timeout(gpointer self_ptr) {
    auto* self = static_cast<gtk_drag*>(self_ptr);
    self->in.timeout = 0;
    if (GtkWidget* widget = area_of(self->in.window)) self->all_arrived(widget);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer p) {
    auto* self = static_cast<gtk_drag*>(p);
    incoming& in = self->in;
    if (in.leave_due && in.context == context && in.window == window_of(widget)) in.leave_due = false;
    if (in.context != context || in.window != window_of(widget)) {
      if (in.entered && !in.dropped) self->leave_now();
      in.last_x = x, in.last_y = y, in.last_time = time;
      self->begin(widget, context, time);
      if (!self->in.entered) gdk_drag_status(context, GdkDragAction(0), time);
      return TRUE;
    }
    in.last_x = x, in.last_y = y, in.last_time = time;
    if (!in.entered) {
      gdk_drag_status(context, GdkDragAction(0), time);
      return TRUE;
    }
    drop_target_sink* sink = drop_target_of(in.window);
    uint32_t effect = effect_of(gdk_drag_context_get_actions(context));
    int sx, sy;
    screen_point(in.window, widget, x, y, sx, sy);
    if (!sink || sink->drag_over(key_state_of(widget, context), sx, sy, effect) != S_OK) effect = DROPEFFECT_NONE;
    in.answered = effect;
    gdk_drag_status(context, single_action(effect), time);
    return TRUE;
  }

  void leave_now() {
    if (in.entered)
      if (drop_target_sink* sink = drop_target_of(in.window)) sink->drag_leave();
    forget();
  }

  static gboolean on_leave_idle(gpointer p) {
    auto* self = static_cast<gtk_drag*>(p);
    if (self->in.leave_due && !self->in.dropped) self->leave_now();
    return G_SOURCE_REMOVE;
  }

  static void on_leave(GtkWidget*, GdkDragContext* context, guint, gpointer p) {
    auto* self = static_cast<gtk_drag*>(p);
    if (self->in.context != context) return;
    self->in.leave_due = true;
    g_idle_add(on_leave_idle, self);
  }

  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer p) {
    auto* self = static_cast<gtk_drag*>(p);
    incoming& in = self->in;
    if (in.context != context || !in.entered) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      if (in.context == context) self->forget();
      return TRUE;
    }
    // A drop after the target answered no effect is a leave, as the view refused the drag.
    if (in.answered == DROPEFFECT_NONE) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      self->leave_now();
      return TRUE;
    }
    in.dropped = true;
    in.leave_due = false;
    drop_target_sink* sink = drop_target_of(in.window);
    uint32_t effect = DROPEFFECT_NONE;
    int sx, sy;
    screen_point(in.window, widget, x, y, sx, sy);
    if (!sink || sink->drop(in.data.get(), key_state_of(widget, context), sx, sy, effect) != S_OK)
      effect = DROPEFFECT_NONE;
    gtk_drag_finish(context, effect != DROPEFFECT_NONE, (effect & DROPEFFECT_MOVE) != 0 && !(effect & DROPEFFECT_COPY),
                    time);
    self->forget();
    return TRUE;
  }

  static void on_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                          guint, guint, gpointer p) {
    auto* self = static_cast<gtk_drag*>(p);
    incoming& in = self->in;
    if (in.context != context || in.entered) return;
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
    gint length = gtk_selection_data_get_length(selection);
    if (length > 0 && size_t(length) > max_offered_block) {
      tool::debug_print(0, 2, "drop: \"%s\" offered with %d bytes, over the limit; not read\n", name, length);
      in.refused[name] = true;
    } else if (length < 0) {
      in.refused[name] = true;
    } else {
      const guchar* bytes = gtk_selection_data_get_data(selection);
      in.received[name].assign(bytes, bytes + length);
    }
    g_free(name);
    if (in.pending) --in.pending;
    if (!in.pending) self->all_arrived(widget);
  }

  // ---- Source
  struct outgoing {
    data_object* data = nullptr;
    drop_source* source = nullptr;
    bool done = false, failed = false, cancelled = false;
  };

  static void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer p) {
    auto* out = static_cast<outgoing*>(p);
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
    std::vector<uint8_t> bytes;
    auto lookup = [&](uint32_t format) -> global_memory {
      global_memory block;
      return out->data->get_data(format_record{format}, block) == S_OK ? block : nullptr;
    };
    if (target_from_blocks(name, lookup, bytes))
      gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8, bytes.data(), gint(bytes.size()));
    g_free(name);
  }
  static void on_end(GtkWidget*, GdkDragContext*, gpointer p) { static_cast<outgoing*>(p)->done = true; }
  static gboolean on_failed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer p) {
    auto* out = static_cast<outgoing*>(p);
    out->failed = true;
    out->cancelled = result == GTK_DRAG_RESULT_USER_CANCELLED;
    out->done = true;
    return TRUE;
  }
  static void on_action_changed(GdkDragContext*, GdkDragAction action, gpointer p) {
    static_cast<outgoing*>(p)->source->give_feedback(effect_of(action));
  }

  incoming in;
  GdkDragContext* outgoing_context = nullptr;
};

hresult gtk_drag::run(window_handle source_window, data_object* data, drop_source* source, uint32_t allowed,
                      uint32_t& effect) {
  GtkWidget* area = area_of(source_window);
  if (!area) return E_INVALIDARG;
  std::vector<format_record> records;
  data->enum_formats(DATADIR_GET, records);
  std::vector<uint32_t> formats;
  for (const format_record& r : records) formats.push_back(r.format);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  for (const std::string& t : targets_of_formats(formats)) gtk_target_list_add(list, gdk_atom_intern(t.c_str(), FALSE), 0, 0);
  outgoing out;
  out.data = data, out.source = source;
  gulong get_id = g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), &out);
  gulong end_id = g_signal_connect(area, "drag-end", G_CALLBACK(on_end), &out);
  gulong failed_id = g_signal_connect(area, "drag-failed", G_CALLBACK(on_failed), &out);
  GdkDragContext* context = gtk_drag_begin_with_coordinates(area, list, action_of(allowed), 1, nullptr, -1, -1);
  gtk_target_list_unref(list);
  hresult result = DRAGDROP_S_CANCEL;
  if (context) {
    outgoing_context = context;
    g_object_ref(context);
    gulong action_id = g_signal_connect(context, "action-changed", G_CALLBACK(on_action_changed), &out);
    source->give_feedback(effect_of(gdk_drag_context_get_suggested_action(context)));
    while (!out.done) {
      message m;
      while (peek_message(m, 0, 0, 0, PM_REMOVE)) dispatch_message(m);
      if (!out.done) wait_for_events(10);
    }
    g_signal_handler_disconnect(context, action_id);
    uint32_t chosen = effect_of(gdk_drag_context_get_selected_action(context)) & allowed;
    outgoing_context = nullptr;
    g_object_unref(context);
    if (out.failed) {
      if (out.cancelled) source->query_continue_drag(true, 0);
      effect = DROPEFFECT_NONE;
    } else {
      source->query_continue_drag(false, 0);
      effect = chosen;
      result = DRAGDROP_S_DROP;
    }
  } else {
    effect = DROPEFFECT_NONE;
  }
  g_signal_handler_disconnect(area, get_id);
  g_signal_handler_disconnect(area, end_id);
  g_signal_handler_disconnect(area, failed_id);
  return result;
}

}  // namespace

desktop_drag* make_gtk_drag() { return new gtk_drag(); }

}  // namespace pal::drag_detail
