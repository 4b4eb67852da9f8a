// The view's key entry: which element receives a key, and what the view does with keys nobody
// handled (TAB navigation, the default and cancel buttons, access keys).
#include <cstdio>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/css/selector_queries.h"
#include "html/view/method_params.h"
#include "html/view/update_scope.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint32_t key_control = 1;
constexpr uint32_t key_shift = 2;
constexpr uint32_t key_alt = 4;

// The name of a virtual-key code in "accesskey" words; empty when it has none.
tool::wstring key_name(uint32_t key) {
  static const char* const named[] = {
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "BACK", nullptr, nullptr,
      nullptr, nullptr, "RETURN"};
  char buf[16] = {0};
  if (key < sizeof(named) / sizeof(named[0]) && named[key]) return tool::wstring(named[key]);
  switch (key) {
    case 27: return tool::wstring("ESCAPE");
    case 32: return tool::wstring("SPACE");
    case 33: return tool::wstring("PRIOR");
    case 34: return tool::wstring("NEXT");
    case 35: return tool::wstring("END");
    case 36: return tool::wstring("HOME");
    case 37: return tool::wstring("LEFT");
    case 38: return tool::wstring("UP");
    case 39: return tool::wstring("RIGHT");
    case 40: return tool::wstring("DOWN");
    case 45: return tool::wstring("INSERT");
    case 46: return tool::wstring("DELETE");
    case 106: return tool::wstring("MULTIPLY");
    case 107: return tool::wstring("ADD");
    case 109: return tool::wstring("SUBTRACT");
    case 110: return tool::wstring("DECIMAL");
    case 111: return tool::wstring("DIVIDE");
    default: break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return tool::wstring(char16_t(key));
  if (key >= 96 && key <= 105) {
    std::snprintf(buf, sizeof buf, "NUMPAD%u", key - 96);
    return tool::wstring(buf);
  }
  if (key >= 112 && key <= 123) {
    std::snprintf(buf, sizeof buf, "F%u", key - 111);
    return tool::wstring(buf);
  }
  return tool::wstring();
}

// The element that takes keys for the key target: the nearest focusable element at or above it,
// then, pass by pass, the first "current" descendant of the one found (an element is accepted
// before its focusability keeps the walk out of its children; an element not shown, such as a
// closed popup, is passed over with its subtree); null after 32 passes.
html::element* key_receiver(html::view* v, html::element* target) {
  html::element* e = target;
  while (e && !e->is_document() && !e->is_focusable(v)) e = e->owner_or_parent();
  if (!e) return nullptr;
  for (int pass = 0; pass < 32; ++pass) {
    html::element* found = nullptr;
    for (html::element* c = element_walker::next_in_order(e, e); c;) {
      if (!c->is_visible(v)) {
        c = element_walker::next_skipping_children(c, e);
        continue;
      }
      if (c->state & state_current) {
        found = c;
        break;
      }
      c = c->is_focusable(v) ? element_walker::next_skipping_children(c, e) : element_walker::next_in_order(c, e);
    }
    if (!found) return v->enabled_target(e);
    e = found;
  }
  return nullptr;
}

}  // namespace

tool::wstring view::access_key_name(uint32_t key_code, uint32_t key_state) {
  if (key_state == key_shift || key_code == 0x12) return tool::wstring();
  tool::wstring name = key_name(key_code);
  if (name.is_empty()) return name;
  tool::wstring out;
  if (key_state & key_control)
    out += u"^";
  else if (!(key_state & key_alt))
    out += u"!";
  if (key_state & key_shift) out += u"_";
  out += name;
  return out;
}

bool view::on_key(uint32_t code, uint32_t key_code, uint32_t key_state) {
  set_last_keyboard_state(key_state);
  bool alt = (key_state & key_alt) != 0;
  if (alt && code == KEY_DOWN) alt_key_handled = false;
  if (!root_element || closed) return false;
  if (code == KEY_CHAR && key_code < 32) return false;
  tool::handle<html::view> hold(this);
  bool result = false;
  {
    update_scope scope(this, nullptr, false, true);
    tool::handle<html::element> target = focus_element ? focus_element : root_element;
    if (target && !owns(target)) {
      focus_element = nullptr;
      target = nullptr;
    }
    if (target) {
      tool::handle<html::element> receiver(key_receiver(this, target));
      if (!receiver) receiver = target;
      html::event_key evt(receiver, code, key_code, last_keyboard_state());
      html::event_dispatcher d(this);
      result = d.send_key_event(receiver, evt);
    }
    if (!result) result = on_unhandled_key(code, key_code, key_state);
    if (alt) {
      if (code == KEY_DOWN)
        alt_key_handled = result;
      else if (code == KEY_CHAR)
        result = result || alt_key_handled;
    }
  }
  return result;
}

bool view::on_unhandled_key(uint32_t code, uint32_t key_code, uint32_t key_state) {
  html::element* doc = root_element;
  if (!doc || code != KEY_DOWN) return false;
  tool::handle<html::view> hold(this);
  if (key_code == 9) {
    if (key_state & (key_control | key_alt)) return false;
    return focus_next((key_state & key_shift) ? 1 : 0);
  }
  if (key_code == 13 || key_code == 27) {
    tool::handle<html::element> button(
        select_first(this, doc, key_code == 13 ? u"[role='default-button']" : u"[role='cancel-button']", false, false));
    if (button) {
      html::method_params click(METHOD_CLICK);
      return call_behavior_method(button, click);
    }
  }
  tool::wstring name = access_key_name(key_code, key_state);
  if (name.is_empty()) return false;
  tool::wstring selector(u"[accesskey~='");
  for (char16_t c : name.view()) {
    if (c == u'\'' || c == u'\\') selector += u"\\";
    selector += tool::wstring(c);
  }
  selector += u"']:not(:disabled)";
  tool::handle<html::element> e(select_first(this, doc, selector.view(), false, false));
  if (!e) return false;
  if (e->owner_or_parent()) {
    html::event_behavior activate(e, e, ACTIVATE_CHILD, 0);
    if (send_event(activate)) return true;
  }
  if (!e->is_visible_chain(this, nullptr)) return false;
  html::method_params click(METHOD_CLICK);
  if (!call_behavior_method(e, click)) {
    set_focus_element(e, 4, false);
    if (focus_element.ptr() != e.ptr()) scroll_to_view(e, true, 0);
  }
  return true;
}

}  // namespace html
