// The rich-text editor's shortcut keys while it has the focus: Tab types a TAB, Enter and its
// Shift and Ctrl forms break, Alt+Delete takes the inline spans off, and the Ctrl letters and
// Ctrl keypad keys toggle spans, morph blocks, toggle lists and PRE and indent. Each (but Tab) is
// sent as a command: queried first, executed when the query was handled. Other keys go on to the
// undo, clipboard and deletion keys, then to the HTML area's caret keys.
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t key_control = 0x1, key_shift = 0x2, key_alt = 0x4, key_extended = 0x20;
enum : uint32_t { vk_tab = 9, vk_enter = 13, vk_delete = 46 };

// The command a Ctrl key names, or null.
const char16_t* control_command(uint32_t key) {
  switch (key) {
    case 'B': return u"format:toggle-span:b|strong";
    case 'D': return u"format:toggle-span:code";
    case 'E': return u"format:toggle-span:del|s|strike";
    case 'I': return u"format:toggle-span:i|em";
    case 'U': return u"format:toggle-span:u";
    case 96: return u"format:morph-block:p";
    case 97: return u"format:morph-block:h1";
    case 98: return u"format:morph-block:h2";
    case 99: return u"format:morph-block:h3";
    case 100: return u"format:morph-block:h4";
    case 101: return u"format:morph-block:h5";
    case 102: return u"format:morph-block:h6";
    case 103: return u"format:morph-block:div";
    case 105: return u"format:toggle-pre";
    case 106: return u"format:toggle-list:ul";
    case 107: return u"format:indent";
    case 109: return u"format:unindent";
    case 110: return u"format:toggle-list:ol";
    case 111: return u"format:toggle-list:dl";
    default: return nullptr;  // keypad 8 (104) and the separator (108) among them
  }
}

}  // namespace

bool richtext_ctl::on_shortcut_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || evt.code_word != html::KEY_DOWN) return false;
  // The focus is the element, or the document loaded into it.
  html::element* f = v->focus_element.ptr();
  const bool focused = (e->state & html::state_focus) || (f && f != e && f->is_document() && f->parent() == e);
  if (!focused) return htmlarea_ctl::on_shortcut_key(v, e, evt);
  tool::handle<html::element> hold(e);
  const uint32_t state = evt.keyboard_state();
  auto send = [&](const char16_t* name) { return v->exec_command(e, e, tool::wchars(name), tool::value()); };
  switch (evt.key) {
    case vk_tab:
      if (!is_editable(e)) return false;
      clear_composition(v);
      return insert_chars(v, tool::wchars(u"\t"), html::bookmark());
    case vk_enter:
      if (!is_editable(e)) return false;
      if (state & key_shift) return send(u"edit:insert-soft-break");
      if (state & key_control) return send(u"edit:insert-block-break");
      return send(u"edit:insert-break");
    case vk_delete:
      if (state == key_alt || state == (key_alt | key_extended)) return send(u"format:remove-span:*");
      break;
    default:
      if (state & key_control)
        if (const char16_t* name = control_command(evt.key)) return send(name);
      break;
  }
  if (on_edit_key(v, e, evt)) return true;
  return htmlarea_ctl::on_shortcut_key(v, e, evt);
}

}  // namespace html::behavior
