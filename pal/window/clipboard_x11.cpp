// The desktop clipboard under the GTK driver. The process owns the CLIPBOARD selection through
// GtkClipboard, which answers each target from the store. Another program's offer is read on an
// X connection of this file's own: a request (ICCCM ConvertSelection into a property of a fresh
// window, INCR transfers included) waits at most 2,000 ms for its answer, and as long again for
// each further piece, watching only that connection, so the GTK main loop and with it every
// window procedure stays still. A selection held by a GTK widget of this process other than the
// layer's (a dialog's text field) is asked through GtkClipboard, which answers such a request at
// once, without the main loop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>

#include <chrono>
#include <cstring>

#include "pal/window/clipboard_blocks.h"
#include "pal/window/clipboard_desktop.h"
#include "tool/debug_output.h"

namespace pal::clipboard_detail {

namespace {

using clock = std::chrono::steady_clock;
constexpr auto answer_wait = std::chrono::milliseconds(2000);

// X errors on the private connection (a requestor window the owner raced with) are ignored;
// every other connection's go to the handler in place before.
Display* private_display = nullptr;
XErrorHandler outer_handler = nullptr;
int trap_errors(Display* d, XErrorEvent* e) {
  if (d == private_display) return 0;
  return outer_handler ? outer_handler(d, e) : 0;
}
struct error_trap {
  error_trap() { outer_handler = XSetErrorHandler(trap_errors); }
  ~error_trap() { XSetErrorHandler(outer_handler); }
};

void too_large(const std::string& target, unsigned long long size) {
  tool::debug_print(0, 2, "clipboard: \"%s\" offered with %llu bytes, over the limit; not read\n", target.c_str(), size);
}

// A request to this process's own GTK owner; the owner answers inside the request call. A late
// answer finds the request abandoned and frees it.
struct local_request {
  bool done = false, abandoned = false, ok = false;
  bool want_targets = false;
  std::vector<uint8_t> bytes;
  std::vector<std::string> targets;
};

void on_local_contents(GtkClipboard*, GtkSelectionData* data, gpointer p) {
  auto* r = static_cast<local_request*>(p);
  if (r->abandoned) {
    delete r;
    return;
  }
  r->done = true;
  gint length = gtk_selection_data_get_length(data);
  if (length < 0) return;
  if (r->want_targets) {
    GdkAtom* atoms = nullptr;
    gint n = 0;
    if (gtk_selection_data_get_targets(data, &atoms, &n)) {
      for (gint i = 0; i < n; ++i) {
        gchar* name = gdk_atom_name(atoms[i]);
        r->targets.emplace_back(name);
        g_free(name);
      }
      g_free(atoms);
      r->ok = true;
    }
    return;
  }
  if (size_t(length) > max_offered_block) return;
  const guchar* bytes = gtk_selection_data_get_data(data);
  r->bytes.assign(bytes, bytes + length);
  r->ok = true;
}

class x11_clipboard final : public desktop_clipboard {
 public:
  x11_clipboard() {
    GtkClipboard* cb = gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
    g_signal_connect(cb, "owner-change", G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer) { owner_changed(); }),
                     nullptr);
  }

  selection_owner owner() override {
    if (!connect()) return selection_owner::none;
    Window w = XGetSelectionOwner(display, clipboard_atom);
    if (w == None) return selection_owner::none;
    // GDK also keeps wrappers of other programs' windows (requestors it answered), whose ids
    // the server hands out again: only a window with a widget of this process is its own.
    GdkWindow* known = gdk_x11_window_lookup_for_display(gdk_display_get_default(), w);
    gpointer widget = nullptr;
    if (known) gdk_window_get_user_data(known, &widget);
    return widget ? selection_owner::this_process : selection_owner::other;
  }

  bool read_targets(std::vector<std::string>& targets) override {
    targets.clear();
    if (owner() == selection_owner::this_process) {
      local_request* r = ask_local("TARGETS", true);
      bool ok = r && r->ok;
      if (ok) targets = std::move(r->targets);
      delete r;
      return ok;
    }
    std::vector<uint8_t> bytes;
    Atom type = None;
    int format = 0;
    if (!convert(XInternAtom(display, "TARGETS", False), "TARGETS", bytes, type, format) || format != 32) return false;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      uint32_t atom;
      std::memcpy(&atom, bytes.data() + i, 4);
      if (char* name = atom ? XGetAtomName(display, atom) : nullptr) {
        targets.emplace_back(name);
        XFree(name);
      }
    }
    return true;
  }

  bool read(const std::string& target, std::vector<uint8_t>& bytes) override {
    bytes.clear();
    if (owner() == selection_owner::this_process) {
      local_request* r = ask_local(target.c_str(), false);
      bool ok = r && r->ok;
      if (ok) bytes = std::move(r->bytes);
      delete r;
      return ok;
    }
    Atom type = None;
    int format = 0;
    return convert(XInternAtom(display, target.c_str(), False), target, bytes, type, format) && format == 8;
  }

  void offer(const std::vector<std::string>& targets) override {
    GtkClipboard* cb = gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
    std::vector<GtkTargetEntry> entries;
    for (size_t i = 0; i < targets.size(); ++i)
      entries.push_back({const_cast<gchar*>(targets[i].c_str()), 0, guint(i)});
    // The token tells this offer's end from the end of one it replaces.
    ++generation;
    // GTK wants a list even for none: the selection is then held with TARGETS alone.
    static GtkTargetEntry no_target{const_cast<gchar*>("TARGETS"), 0, 0};
    gtk_clipboard_set_with_data(cb, entries.empty() ? &no_target : entries.data(), guint(entries.size()), on_get,
                                on_clear, GUINT_TO_POINTER(generation));
  }

 private:
  Display* display = nullptr;
  Atom clipboard_atom = None, incr_atom = None, property_atom = None;
  static inline guint generation = 0;

  bool connect() {
    if (display) return true;
    GdkDisplay* gd = gdk_display_get_default();
    if (!gd || !GDK_IS_X11_DISPLAY(gd)) return false;
    display = XOpenDisplay(DisplayString(gdk_x11_display_get_xdisplay(gd)));
    if (!display) return false;
    private_display = display;
    clipboard_atom = XInternAtom(display, "CLIPBOARD", False);
    incr_atom = XInternAtom(display, "INCR", False);
    property_atom = XInternAtom(display, "LX_CLIPBOARD", False);
    return true;
  }

  static void on_get(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
    GdkAtom target = gtk_selection_data_get_target(data);
    gchar* name = gdk_atom_name(target);
    std::vector<uint8_t> bytes;
    static const guchar none = 0;
    if (serve_target(name, bytes))
      gtk_selection_data_set(data, target, 8, bytes.empty() ? &none : bytes.data(), gint(bytes.size()));
    g_free(name);
  }

  static void on_clear(GtkClipboard*, gpointer token) {
    if (GPOINTER_TO_UINT(token) == generation) selection_lost();
  }

  local_request* ask_local(const char* target, bool want_targets) {
    GtkClipboard* cb = gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
    auto* r = new local_request;
    r->want_targets = want_targets;
    gtk_clipboard_request_contents(cb, gdk_atom_intern(target, FALSE), on_local_contents, r);
    if (r->done) return r;
    r->abandoned = true;
    return nullptr;
  }

  // Waits for an event of `type` on window w; for PropertyNotify, a new value of `property`.
  bool wait_for(Window w, int type, Atom property, clock::time_point deadline, XEvent& ev) {
    for (;;) {
      while (XPending(display)) {
        XNextEvent(display, &ev);
        if (ev.xany.window != w || ev.type != type) continue;
        if (type != PropertyNotify) return true;
        if (ev.xproperty.atom == property && ev.xproperty.state == PropertyNewValue) return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
      if (left <= 0) return false;
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, int(left));
    }
  }

  // A server time for the request: the time of a property change on the window.
  Time server_time(Window w) {
    Atom stamp = XInternAtom(display, "LX_TIMESTAMP", False);
    XChangeProperty(display, w, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    return wait_for(w, PropertyNotify, stamp, clock::now() + answer_wait, ev) ? ev.xproperty.time : CurrentTime;
  }

  // Reads the property whole; items of format 16 and 32 become 2- and 4-byte values. False when
  // it is missing or over the limit.
  bool take_property(Window w, const std::string& target, std::vector<uint8_t>& out, Atom& type, int& format) {
    unsigned char* data = nullptr;
    unsigned long items = 0, after = 0;
    if (XGetWindowProperty(display, w, property_atom, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success)
      return false;
    if (data) XFree(data);
    if (type == None) return false;
    if (after > max_offered_block) {
      too_large(target, after);
      return false;
    }
    data = nullptr;
    if (XGetWindowProperty(display, w, property_atom, 0, long((after + 3) / 4), True, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success)
      return false;
    out.clear();
    if (data) {
      for (unsigned long i = 0; i < items; ++i) {
        if (format == 8) {
          out.push_back(data[i]);
        } else if (format == 16) {
          uint16_t v = uint16_t(reinterpret_cast<short*>(data)[i]);
          out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2);
        } else if (format == 32) {
          uint32_t v = uint32_t(reinterpret_cast<long*>(data)[i]);
          out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
        }
      }
      XFree(data);
    }
    return true;
  }

  // Converts the selection to `target` and reads the answer, whole or in INCR pieces.
  bool convert(Atom target_atom, const std::string& target, std::vector<uint8_t>& out, Atom& type, int& format) {
    out.clear();
    if (!connect()) return false;
    error_trap trap;
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display, w, PropertyChangeMask);
    bool ok = request(w, target_atom, target, out, type, format);
    XDestroyWindow(display, w);
    XSync(display, False);
    // Events of the destroyed window that arrive later are skipped by the next wait.
    return ok;
  }

  bool request(Window w, Atom target_atom, const std::string& target, std::vector<uint8_t>& out, Atom& type,
               int& format) {
    Time when = server_time(w);
    XConvertSelection(display, clipboard_atom, target_atom, property_atom, w, when);
    XFlush(display);
    XEvent ev;
    if (!wait_for(w, SelectionNotify, None, clock::now() + answer_wait, ev) || ev.xselection.property == None) return false;
    std::vector<uint8_t> first;
    if (!take_property(w, target, first, type, format)) return false;
    if (type != incr_atom) {
      out = std::move(first);
      return true;
    }
    // INCR: the value is a lower bound of the size; each deletion asks for the next piece, and
    // an empty piece ends the transfer.
    uint32_t promised = 0;
    if (first.size() >= 4) std::memcpy(&promised, first.data(), 4);
    if (promised > max_offered_block) {
      too_large(target, promised);
      return false;
    }
    for (;;) {
      if (!wait_for(w, PropertyNotify, property_atom, clock::now() + answer_wait, ev)) return false;
      std::vector<uint8_t> piece;
      if (!take_property(w, target, piece, type, format)) return false;
      if (piece.empty()) return true;
      if (out.size() + piece.size() > max_offered_block) {
        too_large(target, out.size() + piece.size());
        out.clear();
        return false;
      }
      out.insert(out.end(), piece.begin(), piece.end());
    }
  }
};

}  // namespace

desktop_clipboard* make_x11_clipboard() { return new x11_clipboard; }

}  // namespace pal::clipboard_detail
