// The GTK driver's input method: preedit-start, preedit-changed and preedit-end become the start,
// the compositions and the end of the target window's composition; a commit while the context
// composes (or in the key that ends its composition) is the composition's result, any other commit
// inside a key is that key's characters. GtkIMContextSimple ends its preedit before committing the
// result, so an end inside a key waits until the key was filtered.
#include "pal/window/gtk_input_method.h"

#include <vector>

#include "pal/window/focus.h"
#include "pal/window/input_method.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_geometry.h"

namespace pal::window_detail {

namespace {

// The key being filtered (main thread only): its top-level, the plain text committed and whether
// a preedit ended inside it.
struct key_filter {
  window_handle top = 0;
  std::string plain;
  bool end_waiting = false;
};
key_filter filtering;

window_handle top_of(GtkIMContext* im) {
  return window_handle(reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(im), "lx-window")));
}

// Keys and compositions go to the focus window when it lies in the top-level.
window_handle target_of(window_handle top) {
  window_handle f = focus_window();
  return f && top_level_window(f) == top ? f : top;
}

bool preediting(GtkIMContext* im) { return g_object_get_data(G_OBJECT(im), "lx-preedit") != nullptr; }
void set_preediting(GtkIMContext* im, bool on) {
  g_object_set_data(G_OBJECT(im), "lx-preedit", on ? GINT_TO_POINTER(1) : nullptr);
}

std::u16string utf16_of(const char* text, glong bytes = -1) {
  glong units = 0;
  gunichar2* u = g_utf8_to_utf16(text, bytes, nullptr, &units, nullptr);
  std::u16string out = u ? std::u16string(reinterpret_cast<const char16_t*>(u), size_t(units)) : std::u16string();
  g_free(u);
  return out;
}

// One attribute per UTF-16 unit: 1 (the target clause) where the preedit's styling has a
// background, else 0; the cursor from characters to units.
void read_preedit(GtkIMContext* im, std::u16string& text, std::vector<uint8_t>& attributes, int32_t& cursor) {
  gchar* str = nullptr;
  PangoAttrList* attrs = nullptr;
  gint cursor_chars = 0;
  gtk_im_context_get_preedit_string(im, &str, &attrs, &cursor_chars);
  std::vector<std::pair<gint, gint>> highlighted;  // byte ranges with a background
  if (attrs) {
    PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
    do {
      gint start = 0, end = 0;
      pango_attr_iterator_range(it, &start, &end);
      if (pango_attr_iterator_get(it, PANGO_ATTR_BACKGROUND)) highlighted.push_back({start, end});
    } while (pango_attr_iterator_next(it));
    pango_attr_iterator_destroy(it);
    pango_attr_list_unref(attrs);
  }
  text.clear(), attributes.clear();
  cursor = 0;
  gint chars = 0;
  for (const gchar* at = str; at && *at; at = g_utf8_next_char(at), ++chars) {
    gint offset = gint(at - str);
    uint8_t attribute = ATTR_INPUT;
    for (const auto& [start, end] : highlighted)
      if (offset >= start && offset < end) attribute = ATTR_TARGET_CONVERTED;
    if (chars == cursor_chars) cursor = int32_t(text.size());
    std::u16string unit = utf16_of(at, glong(g_utf8_next_char(at) - at));
    text += unit;
    attributes.insert(attributes.end(), unit.size(), attribute);
  }
  if (chars <= cursor_chars) cursor = int32_t(text.size());
  g_free(str);
}

void on_preedit_start(GtkIMContext* im, gpointer) {
  set_preediting(im, true);
  composition_started(target_of(top_of(im)));
}

void on_preedit_changed(GtkIMContext* im, gpointer) {
  std::u16string text;
  std::vector<uint8_t> attributes;
  int32_t cursor = 0;
  read_preedit(im, text, attributes, cursor);
  composition_changed(target_of(top_of(im)), std::move(text), std::move(attributes), cursor);
}

void on_preedit_end(GtkIMContext* im, gpointer) {
  set_preediting(im, false);
  window_handle top = top_of(im);
  if (filtering.top == top)
    filtering.end_waiting = true;
  else
    composition_ended(target_of(top));
}

void on_commit(GtkIMContext* im, const gchar* text, gpointer) {
  window_handle top = top_of(im);
  bool in_key = filtering.top == top;
  bool composed = !in_key || preediting(im) || filtering.end_waiting;
  if (composed && composition_committed(target_of(top), utf16_of(text))) return;
  // Plain characters: of the key being filtered, else typed into a window without a context.
  if (in_key) {
    filtering.plain += text;
    return;
  }
  for (char16_t unit : utf16_of(text)) post_message(target_of(top), WM_CHAR, unit, 1);
}

}  // namespace

void watch_input_method(GtkIMContext* im, window_handle top) {
  g_object_set_data(G_OBJECT(im), "lx-window", reinterpret_cast<gpointer>(uintptr_t(top)));
  g_signal_connect(im, "preedit-start", G_CALLBACK(on_preedit_start), nullptr);
  g_signal_connect(im, "preedit-changed", G_CALLBACK(on_preedit_changed), nullptr);
  g_signal_connect(im, "preedit-end", G_CALLBACK(on_preedit_end), nullptr);
  g_signal_connect(im, "commit", G_CALLBACK(on_commit), nullptr);
}

bool filter_input_method_key(GtkIMContext* im, window_handle top, GdkEventKey* event, std::string& text) {
  window_handle target = target_of(top);
  bool was_preediting = preediting(im);
  key_filter outer = filtering;  // a procedure may run a nested loop that filters keys of its own
  filtering = {top, {}, false};
  bool took = gtk_im_context_filter_keypress(im, event);
  key_filter done = filtering;
  filtering = outer;
  text = done.plain;
  if (done.end_waiting) composition_ended(target);
  return event->type == GDK_KEY_PRESS && took && text.empty() &&
         (was_preediting || preediting(im) || done.end_waiting);
}

void input_method_focus(GtkIMContext* im, window_handle top, bool focused) {
  window_handle target = target_of(top);
  if (focused) {
    if (window_input_context(target)) gtk_im_context_focus_in(im);
    input_context_focused(target, true);
  } else {
    input_context_focused(target, false);
    gtk_im_context_focus_out(im);
  }
}

void locate_input_method(GtkIMContext* im, window_handle top, window_handle w, const window_rect& area, int scale) {
  int x = area.left, y = area.top, top_x = 0, top_y = 0;
  if (!client_to_screen(w, x, y) || !client_to_screen(top, top_x, top_y)) return;
  scale = scale > 0 ? scale : 1;
  GdkRectangle where{(x - top_x) / scale, (y - top_y) / scale, area.width() / scale, area.height() / scale};
  gtk_im_context_set_cursor_location(im, &where);
}

void associate_input_method(GtkIMContext* im, bool associated, bool top_focused) {
  if (!associated)
    gtk_im_context_focus_out(im);
  else if (top_focused)
    gtk_im_context_focus_in(im);
}

}  // namespace pal::window_detail
