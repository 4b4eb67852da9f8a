// The system clipboard seam: the installed platform functions, else the in-process store.
#include "html/view/system_clipboard.h"

#include <atomic>
#include <mutex>

#include "html/view/clipboard_data.h"
#include "tool/array.h"

namespace html::clipboard {

namespace {

std::atomic<const system_functions*> installed{nullptr};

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

// Control characters other than tab, LF and CR read as '?'.
tool::wstring readable(tool::wchars t) {
  tool::array<char16_t> out(t);
  for (char16_t& c : out)
    if (c < 32 && c != 9 && c != 10 && c != 13) c = u'?';
  return tool::wstring(tool::wchars(out.begin(), out.size()));
}

}  // namespace

void install_system_functions(const system_functions* fns) { installed.store(fns); }

bool enum_formats(const std::function<void(uint32_t kind)>& report) {
  if (const system_functions* f = installed.load(); f && f->enum_formats) return f->enum_formats(report);
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open) return false;
  if (s.has_text) report(cf_text);
  return true;
}

uint32_t available_formats() {
  uint32_t kinds = 0;
  enum_formats([&kinds](uint32_t k) { kinds |= k; });
  return kinds;
}

bool get_text(tool::wstring& out) {
  if (const system_functions* f = installed.load(); f && f->get_text) {
    tool::wstring raw;
    if (!f->get_text(raw)) return false;
    out = readable(raw.view());
    return true;
  }
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open || !s.has_text) return false;
  out = readable(s.text.view());
  return true;
}

bool set_text(tool::wchars text) {
  if (const system_functions* f = installed.load(); f && f->set_text) return f->set_text(text);
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open) return false;
  s.text = tool::wstring(text);
  s.has_text = true;
  return true;
}

void reset_local_store() {
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  s.has_text = false;
  s.text = tool::wstring();
  s.open = true;
}

void set_local_store_open(bool open) {
  local_store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  s.open = open;
}

}  // namespace html::clipboard
