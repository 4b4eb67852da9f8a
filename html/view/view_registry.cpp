// The process-wide registry of views by window handle, the owner relation between views and the
// view's input language.
//
// The registry is an array of counted views, oldest first, with a hash from window handle to
// array index; one process-wide lock guards both, and every index stays right after a removal.
#include <mutex>
#include <unordered_map>

#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/view.h"
#include "tool/async/os_identity.h"
#include "tool/async/wake_ui.h"

namespace html {

namespace {

struct registry {
  std::recursive_mutex lock;
  tool::array<tool::handle<html::view>> views;
  std::unordered_map<uint64_t, size_t> index_of;
};

registry& views_registry() {
  static registry* r = new registry();  // outlives every view, never destroyed
  return *r;
}

// html::wake_ui: the newest registered view's top view runs an idle pass. The view is held from
// the moment it is read until the pass is asked for.
void wake_newest_view() {
  tool::handle<html::view> v = view::newest_registered();
  if (!v) return;
  for (int depth = 0; depth < 64; ++depth) {  // owner chains are short; a cycle must not hang
    tool::handle<html::view> owner = v->parent_view();
    if (!owner) break;
    v = owner;
  }
  v->request_idle();
}

}  // namespace

void view::register_window(uint64_t handle) {
  static std::once_flag wake_installed;
  std::call_once(wake_installed, [] { set_wake_ui_handler(&wake_newest_view); });
  registry& r = views_registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  auto found = r.index_of.find(handle);
  if (found != r.index_of.end()) {
    r.views[found->second] = this;  // replaces an older view of the handle
  } else {
    r.index_of[handle] = r.views.size();
    r.views.push(tool::handle<html::view>(this));
  }
  registered_handle = handle;
}

void view::unregister_window() {
  registry& r = views_registry();
  tool::handle<html::view> dropped;  // released after the lock
  {
    std::lock_guard<std::recursive_mutex> g(r.lock);
    auto found = r.index_of.find(registered_handle);
    if (found == r.index_of.end() || r.views[found->second].ptr() != this) return;
    size_t removed = found->second;
    r.index_of.erase(found);
    dropped = r.views[removed];
    r.views.remove(removed);
    for (auto& entry : r.index_of)
      if (entry.second > removed) --entry.second;
  }
}

tool::handle<html::view> view::find_registered(uint64_t handle) {
  registry& r = views_registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  auto found = r.index_of.find(handle);
  return found == r.index_of.end() ? tool::handle<html::view>() : r.views[found->second];
}

html::view* view::from_hwnd(uint64_t handle) {
  registry& r = views_registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  auto found = r.index_of.find(handle);
  return found == r.index_of.end() ? nullptr : r.views[found->second].ptr();
}

tool::array<tool::handle<html::view>> view::snapshot_all() {
  registry& r = views_registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  tool::array<tool::handle<html::view>> copy;
  for (const auto& v : r.views) copy.push(v);
  return copy;
}

tool::handle<html::view> view::newest_registered() {
  registry& r = views_registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  return r.views.is_empty() ? tool::handle<html::view>() : r.views.last();
}

tool::array<tool::handle<html::view>> view::owned_views() {
  registry& r = views_registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  tool::array<tool::handle<html::view>> owned;
  for (size_t i = r.views.size(); i-- > 0;) {
    html::view* v = r.views[i].ptr();
    if (v != this && v->parent_view_.ptr() == this) owned.push(r.views[i]);
  }
  return owned;
}

// ---- Owner view

void view::set_parent_view(html::view* owner) { parent_view_ = owner; }
html::view* view::parent_view() { return parent_view_.ptr(); }

// ---- Language

tool::wstring view::input_language() { return language.is_empty() ? default_language() : language; }

tool::wstring view::default_language() {
  static std::mutex once_lock;
  static bool known = false;
  static tool::wstring cached;
  std::lock_guard<std::mutex> g(once_lock);
  if (!known) {
    tool::wstring lang, country;
    if (tool::user_locale_names(lang, country)) {
      tool::wstring text = lang;
      text += u"-";
      text += country;
      tool::wstring lowered;
      for (char16_t c : text) lowered += (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
      cached = lowered;
    }
    known = true;
  }
  return cached;
}

tool::wstring view::inherited_language() {
  html::view* owner = parent_view();
  return owner ? owner->inherited_language() : tool::wstring();
}

void view::set_language(tool::wchars lang) {
  language = tool::wstring(lang);
  html::element* target = focus_element ? focus_element.ptr() : root_element.ptr();
  if (target) queue_behavior_event(target, INPUT_LANGUAGE_CHANGED, 0);
}

}  // namespace html
