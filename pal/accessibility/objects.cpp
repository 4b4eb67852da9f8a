// pal accessibility services: answer tokens, the layer's window and desktop objects and the event
// stream. All calls come on the main thread; the tables are locked all the same.
#include "pal/accessibility/objects.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_geometry.h"

namespace pal::acc {

namespace {

std::mutex lock;
std::map<intptr_t, accessible*>& tokens() {
  static std::map<intptr_t, accessible*> t;
  return t;
}
intptr_t next_token = 0x1000;
bool refuse_uninitialized = false;

std::vector<std::pair<int, event_listener>>& listeners() {
  static std::vector<std::pair<int, event_listener>> l;
  return l;
}
int next_listener = 1;

// An object of the layer: counted, with the dispatch stubs and nothing to select or change.
class layer_object : public accessible {
 public:
  hresult query_interface(iid which, accessible** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (which == iid::other) return E_NOINTERFACE;
    add_ref();
    *out = this;
    return S_OK;
  }
  uint32_t add_ref() override { return ++count; }
  uint32_t release() override {
    const uint32_t left = --count;
    if (left == 0) delete this;
    return left;
  }
  hresult get_type_info_count(uint32_t& out) override { return out = 0, S_OK; }
  hresult get_type_info(uint32_t, void** out) override {
    if (out) *out = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  hresult get_ids_of_names(const std::u16string&, int32_t& id) override {
    return id = DISPID_UNKNOWN, DISP_E_UNKNOWNNAME;
  }
  hresult invoke(int32_t) override { return DISP_E_MEMBERNOTFOUND; }
  hresult get_accValue(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accDescription(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accState(const variant& child, variant& out) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    out = variant::of_int(0);
    return S_OK;
  }
  hresult get_accHelp(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accHelpTopic(std::u16string&, const variant&, int32_t&) override { return S_FALSE; }
  hresult get_accKeyboardShortcut(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accFocus(variant& out) override { return out = variant(), S_FALSE; }
  hresult get_accSelection(variant& out) override { return out = variant(), DISP_E_MEMBERNOTFOUND; }
  hresult get_accDefaultAction(const variant&, std::u16string&) override { return DISP_E_MEMBERNOTFOUND; }
  hresult accSelect(int32_t, const variant&) override { return DISP_E_MEMBERNOTFOUND; }
  hresult accNavigate(int32_t, const variant& start, variant& out) override {
    out = variant();
    return start.vt == VT_I4 ? S_FALSE : E_INVALIDARG;
  }
  hresult accHitTest(int32_t, int32_t, variant& out) override { return out = variant::of_int(CHILDID_SELF), S_OK; }
  hresult accDoDefaultAction(const variant&) override { return DISP_E_MEMBERNOTFOUND; }
  hresult put_accName(const variant&, const std::u16string&) override { return DISP_E_MEMBERNOTFOUND; }
  hresult put_accValue(const variant&, const std::u16string&) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  std::atomic<uint32_t> count{1};
};

// A window's frame object: ROLE_SYSTEM_WINDOW, its client object the only child.
class window_object : public layer_object {
 public:
  explicit window_object(window_handle w) : window(w) {}
  hresult get_accParent(accessible** out) override { return desktop_object(out); }
  hresult get_accChildCount(int32_t& out) override { return out = is_window(window) ? 1 : 0, S_OK; }
  hresult get_accChild(const variant& child, accessible** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.int_value != 1) return child.int_value == CHILDID_SELF ? (add_ref(), *out = this, S_OK) : E_INVALIDARG;
    return accessible_object_from_window(window, OBJID_CLIENT, out) == S_OK ? S_OK : S_FALSE;
  }
  hresult get_accName(const variant& child, std::u16string& out) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    out = window_text(window);
    return S_OK;
  }
  hresult get_accRole(const variant& child, variant& out) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    out = variant::of_int(ROLE_SYSTEM_WINDOW);
    return S_OK;
  }
  hresult accLocation(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const variant& child) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    window_rect r;
    if (!window_bounds(window, r)) return S_FALSE;
    left = r.left, top = r.top, width = r.width(), height = r.height();
    return S_OK;
  }

 private:
  window_handle window;
};

// The desktop's client object: the top-level windows in the layer's order.
class desktop : public layer_object {
 public:
  hresult get_accParent(accessible** out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  hresult get_accChildCount(int32_t& out) override { return out = int32_t(top_level_windows().size()), S_OK; }
  hresult get_accChild(const variant& child, accessible** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (child.vt != VT_I4) return E_INVALIDARG;
    const std::vector<window_handle> all = top_level_windows();
    if (child.int_value < 1 || size_t(child.int_value) > all.size()) return E_INVALIDARG;
    *out = new window_object(all[size_t(child.int_value) - 1]);
    return S_OK;
  }
  hresult get_accName(const variant& child, std::u16string& out) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    out = u"Desktop";
    return S_OK;
  }
  hresult get_accRole(const variant& child, variant& out) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    out = variant::of_int(ROLE_SYSTEM_CLIENT);
    return S_OK;
  }
  hresult accLocation(int32_t&, int32_t&, int32_t&, int32_t&, const variant& child) override {
    return child.vt == VT_I4 ? S_FALSE : E_INVALIDARG;
  }
};

}  // namespace

variant variant::of_int(int32_t v) {
  variant r;
  r.vt = VT_I4, r.int_value = v;
  return r;
}

variant variant::of_text(std::u16string s) {
  variant r;
  r.vt = VT_BSTR, r.text = std::move(s);
  return r;
}

variant variant::of_object(accessible* a) {
  variant r;
  r.vt = a ? VT_DISPATCH : VT_EMPTY, r.object = a;
  return r;
}

variant::variant(const variant& o) : vt(o.vt), int_value(o.int_value), text(o.text), object(o.object) {
  if (object) object->add_ref();
}

variant& variant::operator=(const variant& o) {
  if (this == &o) return *this;
  if (o.object) o.object->add_ref();
  clear();
  vt = o.vt, int_value = o.int_value, text = o.text, object = o.object;
  return *this;
}

variant::~variant() { clear(); }

void variant::clear() {
  accessible* held = object;
  object = nullptr;
  vt = VT_EMPTY;
  if (held) held->release();
}

intptr_t lresult_from_object(iid which, uintptr_t, accessible* object) {
  if (!object) return E_POINTER;
  if (which == iid::other) return E_NOINTERFACE;
  std::lock_guard guard(lock);
  if (refuse_uninitialized) return CO_E_NOTINITIALIZED;
  object->add_ref();
  const intptr_t token = next_token++;
  tokens()[token] = object;
  return token;
}

accessible* object_from_lresult(intptr_t token) {
  std::lock_guard guard(lock);
  auto it = tokens().find(token);
  if (it == tokens().end()) return nullptr;
  accessible* a = it->second;
  tokens().erase(it);
  return a;
}

void require_initialization(bool on) {
  std::lock_guard guard(lock);
  refuse_uninitialized = on;
}

bool ole_initialize() {
  std::lock_guard guard(lock);
  const bool was = refuse_uninitialized;
  refuse_uninitialized = false;
  return was;
}

hresult accessible_object_from_window(window_handle window, int32_t object_id, accessible** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!is_window(window)) return E_FAIL;
  const intptr_t answer = send_message(window, WM_GETOBJECT, 0, intptr_t(object_id));
  if (answer > 0) *out = object_from_lresult(answer);
  if (!*out && object_id == OBJID_WINDOW) *out = new window_object(window);
  return *out ? S_OK : E_FAIL;
}

hresult desktop_object(accessible** out) {
  if (!out) return E_POINTER;
  *out = new desktop();
  return S_OK;
}

void notify_win_event(uint32_t event, window_handle window, int32_t object_id, int32_t child_id) {
  std::vector<event_listener> now;
  {
    std::lock_guard guard(lock);
    for (auto& [id, l] : listeners()) now.push_back(l);
  }
  const win_event e{event, window, object_id, child_id};
  for (const event_listener& l : now) l(e);
}

int subscribe_events(event_listener listener) {
  std::lock_guard guard(lock);
  const int id = next_listener++;
  listeners().emplace_back(id, std::move(listener));
  return id;
}

void unsubscribe_events(int id) {
  std::lock_guard guard(lock);
  auto& l = listeners();
  for (auto it = l.begin(); it != l.end(); ++it)
    if (it->first == id) {
      l.erase(it);
      return;
    }
}

}  // namespace pal::acc
