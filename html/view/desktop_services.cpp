// The installed desktop services, else the in-process stand-ins. Installing happens at start,
// before controls run, so the table is read without a lock; the stand-in store has its own.
#include "html/view/desktop_services.h"

#include <atomic>
#include <mutex>

#include "html/view/clipboard_data.h"
#include "tool/array.h"

namespace html {

namespace {

desktop_services& installed() {
  static desktop_services services;
  return services;
}

std::atomic<uint64_t> beeps{0};

struct local_store {
  std::mutex lock;
  bool has_text = false;
  tool::wstring text;
  bool open = true;
};
local_store& store() {
  static local_store s;
  return s;
}

// Units below 32 other than tab, LF and CR read as '?'.
tool::wstring readable(tool::wchars t) {
  tool::array<char16_t> out(t);
  for (char16_t& c : out)
    if (c < 32 && c != 9 && c != 10 && c != 13) c = u'?';
  return tool::wstring(tool::wchars(out.begin(), out.size()));
}

}  // namespace

desktop_services install_desktop_services(const desktop_services& services) {
  desktop_services before = installed();
  installed() = services;
  return before;
}

uint32_t clipboard_kinds() {
  if (auto f = installed().clipboard_kinds) return f();
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.open && s.has_text ? uint32_t(clipboard::cf_text) : 0;
}

bool clipboard_has_text() { return (clipboard_kinds() & clipboard::cf_text) != 0; }

bool read_clipboard_text(tool::wstring& out) {
  if (auto f = installed().read_clipboard_text) return f(out);
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open || !s.has_text) return false;
  out = readable(s.text.view());
  return true;
}

tool::handle<clipboard::data> read_clipboard(uint32_t wanted) {
  if (auto f = installed().read_clipboard) return f(wanted);
  tool::wstring text;
  if (!(wanted & clipboard::cf_text) || !read_clipboard_text(text)) return nullptr;
  tool::handle<clipboard::data> d(new clipboard::data());
  d->set_item(new clipboard::text_item(text.view()));
  return d;
}

bool replace_clipboard_text(tool::wchars text) {
  if (auto f = installed().replace_clipboard_text) return f(text);
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open) return false;
  s.text = tool::wstring(text);
  s.has_text = true;
  return true;
}

bool replace_clipboard_selection(html::view* v, const html::view_selection& s) {
  auto f = installed().replace_clipboard_selection;
  return f && f(v, s);
}

tool::handle<clipboard::data> selection_drag_data(html::view* v, const html::view_selection& s) {
  auto f = installed().selection_drag_data;
  return f ? f(v, s) : tool::handle<clipboard::data>();
}

void warning_beep() {
  beeps.fetch_add(1, std::memory_order_relaxed);
  if (auto f = installed().warning_beep) f();
}

uint64_t warning_beep_count() { return beeps.load(std::memory_order_relaxed); }

void reset_local_clipboard() {
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  s.has_text = false;
  s.text = tool::wstring();
  s.open = true;
}

void set_local_clipboard_open(bool open) {
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  s.open = open;
}

}  // namespace html
