// Tray icons: one record per (window, identifier) that every driver keeps, and with the GTK driver
// a GtkStatusIcon while the icon is present. GtkStatusIcon is deprecated in GTK 3 but is the one
// client of the system-tray protocol GTK has, so this file alone allows its deprecation warnings.
#include "pal/window/tray_icon.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "pal/window/gtk_pixbuf.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace pal {

namespace {

// ---- The GTK form

// Device pixels per logical pixel: the first monitor's factor, as the GTK driver takes it.
int display_scale() {
  GdkMonitor* m = gdk_display_get_monitor(gdk_display_get_default(), 0);
  return m ? std::max(1, gdk_monitor_get_scale_factor(m)) : 1;
}

std::string utf8_of(const std::u16string& text) {
  gchar* s = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), glong(text.size()), nullptr,
                             nullptr, nullptr);
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// A picture of straight words as a pixbuf; null for an empty one.
GdkPixbuf* pixbuf_of(const cursor_value& icon) {
  if (icon.pixels.size() != size_t(icon.width) * size_t(icon.height)) return nullptr;
  return window_detail::pixbuf_of_words(icon.width, icon.height, icon.pixels.data(), false);
}

// The status icon of a present icon, and what its clicks are posted as.
struct status_icon {
  GtkStatusIcon* widget = nullptr;
  window_handle window = 0;
  uint32_t id = 0;
  uint32_t callback_message = 0;
};

// A left or right button released over the icon: the pointer's place is what the cursor query
// answers (the window procedure reads it), and the callback message is posted, as the shell does.
gboolean on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* icon = static_cast<status_icon*>(data);
  if (event->type != GDK_BUTTON_RELEASE || (event->button != 1 && event->button != 3)) return FALSE;
  const int scale = display_scale();
  note_pointer_outside(int(event->x_root * scale), int(event->y_root * scale));
  if (icon->callback_message)
    post_message(icon->window, icon->callback_message, icon->id,
                 intptr_t(event->button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP));
  return FALSE;
}

void apply(status_icon& icon, const tray_icon_data& data) {
  if (data.flags & NIF_MESSAGE) icon.callback_message = data.callback_message;
  if (data.flags & NIF_ICON) {
    GdkPixbuf* pixbuf = pixbuf_of(data.icon);  // null: no picture
    gtk_status_icon_set_from_pixbuf(icon.widget, pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
  }
  if (data.flags & NIF_TIP) gtk_status_icon_set_tooltip_text(icon.widget, utf8_of(data.tip).c_str());
}

std::unique_ptr<status_icon> make_status_icon(const tray_icon_data& data) {
  auto icon = std::make_unique<status_icon>();
  icon->widget = gtk_status_icon_new();
  icon->window = data.window;
  icon->id = data.id;
  g_signal_connect(icon->widget, "button-release-event", G_CALLBACK(on_button_release), icon.get());
  apply(*icon, data);
  gtk_status_icon_set_visible(icon->widget, TRUE);
  return icon;
}

void drop_status_icon(std::unique_ptr<status_icon>& icon) {
  if (!icon) return;
  g_signal_handlers_disconnect_by_data(icon->widget, icon.get());
  gtk_status_icon_set_visible(icon->widget, FALSE);
  g_object_unref(icon->widget);
  icon.reset();
}

// ---- The records

struct tray_entry {
  tray_icon_record record;
  std::unique_ptr<status_icon> shown;  // the GTK driver's, while present
};

using icon_key = std::pair<window_handle, uint32_t>;

std::map<icon_key, tray_entry>& entries() {
  static auto* map = new std::map<icon_key, tray_entry>;
  return *map;
}

// The parts of the data the flags name, written into the record (the tip already cut).
void record(tray_icon_record& r, const tray_icon_data& data) {
  if (data.flags & NIF_MESSAGE) r.callback_message = data.callback_message;
  if (data.flags & NIF_ICON) r.icon = data.icon;
  if (data.flags & NIF_TIP) r.tip = data.tip;
}

}  // namespace

bool notify_tray_icon(uint32_t operation, const tray_icon_data& data) {
  if (!on_main_thread()) return false;
  auto& map = entries();
  const icon_key key{data.window, data.id};
  auto it = map.find(key);
  const bool present = it != map.end() && it->second.record.present;
  tray_icon_data kept = data;
  kept.tip = data.tip.substr(0, tray_tip_capacity);
  switch (operation) {
    case NIM_ADD: {
      if (present || !is_window(data.window)) return false;
      tray_entry& e = map[key];
      e.record.present = true;
      ++e.record.adds;
      record(e.record, kept);
      if (gtk_driver_runs()) e.shown = make_status_icon(kept);
      return true;
    }
    case NIM_MODIFY:
      if (!present) return false;
      ++it->second.record.modifies;
      record(it->second.record, kept);
      if (it->second.shown) apply(*it->second.shown, kept);
      return true;
    case NIM_DELETE:
      if (!present) return false;
      it->second.record.present = false;
      ++it->second.record.deletes;
      drop_status_icon(it->second.shown);
      return true;
    default:
      return false;
  }
}

bool tray_icon_rect(window_handle window, uint32_t id, window_rect& out) {
  if (!on_main_thread()) return false;
  auto it = entries().find({window, id});
  if (it == entries().end() || !it->second.shown) return false;
  GtkStatusIcon* widget = it->second.shown->widget;
  GdkRectangle area{};
  if (!gtk_status_icon_is_embedded(widget) ||
      !gtk_status_icon_get_geometry(widget, nullptr, &area, nullptr) || area.width < 1 || area.height < 1)
    return false;
  const int scale = display_scale();
  out = {area.x * scale, area.y * scale, (area.x + area.width) * scale, (area.y + area.height) * scale};
  return true;
}

bool tray_icon_record_of(window_handle window, uint32_t id, tray_icon_record& out) {
  if (!on_main_thread()) return false;
  auto it = entries().find({window, id});
  if (it == entries().end()) return false;
  out = it->second.record;
  return true;
}

}  // namespace pal

#pragma GCC diagnostic pop
