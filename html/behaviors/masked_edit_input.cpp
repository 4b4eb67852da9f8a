// The masked edit's input: typed characters into the current group, the editing and moving keys,
// step keys through the step request, the mouse and the wheel, focus, the "edit:" commands, the
// clipboard and the change notifications.
#include "html/behaviors/masked_edit_ctl.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/desktop_services.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t key_ctrl = 1, key_shift = 2, key_alt = 4, key_right_shift = 8, key_extended = 32;
constexpr uint32_t main_button = 1;
constexpr uint32_t focus_by_mouse = 1;
constexpr uint32_t char_delete = 127, first_printable = 32;
constexpr int32_t command_available = 0, command_unavailable = 2;
// The request sent before a step key steps a group: the handler may answer with a whole value.
constexpr uint32_t step_request_code = 20;

enum change_reason : uint32_t { reason_typing = 0, reason_paste = 1, reason_backspace = 2, reason_cleared = 3 };

enum vk : uint32_t {
  vk_back = 8, vk_shift = 16, vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38, vk_right = 39,
  vk_down = 40, vk_insert = 45, vk_delete = 46, vk_a = 65, vk_c = 67, vk_v = 86, vk_x = 88,
};

int step_kind_of(uint32_t key) {
  switch (key) {
    case vk_end: return step_last;
    case vk_home: return step_first;
    case vk_up: return step_next;
    case vk_down: return step_previous;
    default: return 0;
  }
}

bool is_caption(html::element* e) { return e && e->tag_id() == tag::t_caption; }

}  // namespace

// ---- Notifications

void masked_edit_ctl::notify_change(html::view* v, uint32_t reason) {
  html::element* e = self_.ptr();
  if (!v || !e) return;
  html::event_behavior evt(e, e, html::EDIT_VALUE_CHANGED, reason);
  v->queue_event(evt, false);
}

bool masked_edit_ctl::notify_changing(html::view* v, uint32_t reason, std::u16string& text) {
  html::element* e = self_.ptr();
  if (!v || !e) return false;
  tool::handle<html::element> hold(e);
  html::event_behavior evt(e, e, html::EDIT_VALUE_CHANGING, reason);
  evt.set_data(tool::value(tool::wstring(tool::wchars(text.data(), text.size()))));
  bool handled = v->send_event(evt) || evt.is_handled();
  if (handled) {
    tool::wstring s = evt.data().to_string();
    text.assign(s.begin(), s.end());
  }
  return handled;
}

// ---- Clipboard

bool masked_edit_ctl::copy() {
  tool::value t = get_text();
  if (!t.is_string()) return false;
  return html::replace_clipboard_text(t.get_chars());
}

bool masked_edit_ctl::cut(html::view* v) {
  if (!copy()) return false;
  // A field that cannot be edited gives its text away but keeps it.
  if (!is_editable(self_.ptr())) return true;
  set_text(v, tool::wchars());
  notify_change(v, reason_cleared);
  return true;
}

bool masked_edit_ctl::paste(html::view* v) {
  html::element* e = self_.ptr();
  if (!e || is_readonly(e) || !html::clipboard_has_text()) return false;
  tool::wstring got;
  if (!html::read_clipboard_text(got)) return false;
  std::u16string text(got.begin(), got.end());
  notify_changing(v, reason_paste, text);
  if (!set_text(v, tool::wchars(text.data(), text.size()))) return false;
  restyle(v);
  notify_change(v, reason_paste);
  return true;
}

// ---- Keys

bool masked_edit_ctl::on_step_key(html::view* v, uint32_t key, bool ctrl, bool shift) {
  html::element* e = self_.ptr();
  if (ctrl || shift || current_ < 0 || !e) return false;
  int kind = step_kind_of(key);
  if (!kind) return false;
  int32_t index = current_;
  if (v) {
    tool::handle<html::element> hold(e);
    uint32_t reason = (uint32_t(kind) & 0xFFFF) << 16 | (uint32_t(index) & 0xFFFF);
    html::event_behavior evt(e, e, step_request_code, reason);
    evt.set_data(get_mask_value());
    if (v->send_event(evt) || evt.is_handled()) {
      set_mask_value(v, evt.data());
      return true;
    }
  }
  tool::handle<masked_group_list> held = groups_;
  return held->at(index).step(v, kind);
}

bool masked_edit_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || e != self_.ptr()) return false;
  tool::handle<html::element> hold(e);
  if (evt.code_word == html::KEY_CHAR) return key_char(v, e, evt);
  if (evt.code_word == html::KEY_DOWN) return key_down(v, e, evt);
  return false;
}

bool masked_edit_ctl::key_char(html::view* v, html::element* e, html::event_key& evt) {
  html::element* target = evt.target.ptr();
  if (!(target && target->is_inside(e, true)) && !(e->state & state_current)) return false;
  uint32_t c = evt.key_code();
  uint32_t state = evt.keyboard_state();
  if (c == char_delete || !is_editable(e)) return false;
  if (state == key_alt || state == (key_alt | key_extended)) return false;
  if (c < first_printable || c > 0xFFFF) return false;
  tool::handle<masked_group_list> held = groups_;
  if (current_ < 0 && held->count() > 0) current_ = 0;  // typing starts in the first group
  if (current_ < 0 || current_ >= held->count()) return false;
  int32_t index = current_;
  masked_group& g = held->at(index);
  if (!g.accepts(char16_t(c))) {
    html::warning_beep();
    return false;
  }
  std::u16string text(1, char16_t(c));
  notify_changing(v, reason_typing, text);
  bool inserted = false, move_focus = false;
  for (char16_t ch : text) {
    // A handler's replacement is held to the group's characters like typing.
    if (!g.accepts(ch) || !g.insert_char(v, ch)) continue;
    inserted = true;
    if (g.type >= group_text && g.type <= group_zero_padded && g.trimmed().size() >= g.width) {
      if (current_ + 1 < groups_->count())
        select_group(v, current_ + 1);
      else
        move_focus = true;
    }
  }
  if (inserted) notify_change(v, reason_typing);
  if (move_focus) v->focus_next(0);
  return true;
}

bool masked_edit_ctl::backspace(html::view* v) {
  tool::handle<masked_group_list> held = groups_;
  int32_t index = current_;
  if (index < 0 || index >= held->count()) {
    set_text(v, tool::wchars());
    notify_change(v, reason_cleared);
  } else {
    masked_group& g = held->at(index);
    g.erase_last(v);
    notify_change(v, reason_backspace);
    if (g.trimmed().empty() && index > 0) select_group(v, index - 1);
  }
  repaint(v);
  return true;
}

bool masked_edit_ctl::key_down(html::view* v, html::element* e, html::event_key& evt) {
  uint32_t state = evt.keyboard_state();
  if (state & key_alt) return false;
  bool ctrl = state & key_ctrl, shift = state & key_shift;
  uint32_t key = evt.key_code();
  bool editable = is_editable(e);
  int32_t count = groups_->count();
  switch (key) {
    case vk_delete:
      if (!editable) return false;
      set_text(v, tool::wchars());
      notify_change(v, reason_cleared);
      return true;
    case vk_back:
      return editable && backspace(v);
    case vk_shift: {
      html::style* s = e->current_style();
      if (!s) s = e->used_style(v, nullptr, 0);
      if (!ctrl || !s || !html::is_set(s->direction)) break;
      e->set_attribute(attribute_names::a_dir, tool::wstring(state & key_right_shift ? u"rtl" : u"ltr"), v);
      e->reset_layout(v);
      e->ensure_measured(v);
      return true;
    }
    case vk_left:
      if (count == 0 || current_ == 0) return false;
      select_group(v, current_ < 0 ? count - 1 : current_ - 1);
      return true;
    case vk_right:
      if (count == 0 || current_ == count - 1) return false;
      select_group(v, current_ < 0 ? 0 : current_ + 1);
      return true;
    case vk_insert:
      if (shift) return editable && paste(v);
      if (ctrl) return editable && cut(v);
      break;
    case vk_a:
      if (!ctrl) break;
      select_group(v, -1);
      return true;
    case vk_c:
      if (ctrl && copy()) return true;
      break;
    case vk_v:
      if (ctrl && editable && paste(v)) return true;
      break;
    case vk_x:
      if (ctrl && editable && cut(v)) return true;
      break;
    default:
      break;
  }
  return default_key(v, e, key, state);
}

bool masked_edit_ctl::default_key(html::view* v, html::element* e, uint32_t key, uint32_t state) {
  int32_t count = groups_->count();
  if (current_ < 0 && count > 0) current_ = 0;
  if (current_ < 0 || current_ >= count || !is_editable(e)) return false;
  if (!on_step_key(v, key, state & key_ctrl, state & key_shift)) return false;
  repaint(v);
  notify_change(v, reason_typing);
  return true;
}

// ---- Mouse and focus

bool masked_edit_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != self_.ptr()) return false;
  tool::handle<html::element> hold(e);
  html::element* target = evt.target.ptr();
  if (evt.code_word == html::MOUSE_WHEEL) {
    float delta = evt.wheel_delta();
    if (delta == 0) return false;
    select_group(v, std::max(current_, 0));
    html::event_key step(e, html::KEY_DOWN, delta < 0 ? 40u : 38u, 0);
    return on_key(v, e, step);
  }
  if (evt.button_word != main_button) return false;
  switch (evt.code_word) {
    case html::MOUSE_DOWN: {
      v->set_focus_element(e, focus_by_mouse);
      int32_t index = target && target != e && target->parent() == e ? target->element_index() : -1;
      select_group(v, index);
      v->set_capture(e);
      return true;
    }
    case html::MOUSE_UP:
      if (target != e) return false;
      v->release_capture_of(e);
      return true;
    case html::MOUSE_DCLICK:
      select_group(v, -1);
      return true;
    case html::MOUSE_MOVE:
      if (target != e) return false;
      select_group(v, -1);
      return true;
    default:
      return false;
  }
}

bool masked_edit_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (!v || !e || e != self_.ptr()) return false;
  tool::handle<html::element> hold(e);
  uint32_t code = evt.code_word & ~html::HANDLED;
  repaint(v);
  if (code == html::FOCUS_IN) {
    if (evt.cause != focus_by_mouse) select_group(v, 0);
    if (is_caption(e) && e->parent()) v->schedule_element_update(e->parent());
    v->schedule_element_update(e);
    return true;
  }
  if (code == html::FOCUS_OUT) {
    v->schedule_element_update(e);
    if (is_caption(e) && e->parent()) v->schedule_element_update(e->parent());
    select_group(v, -1);
    return true;
  }
  return false;
}

// ---- Commands

bool masked_edit_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  if (!e || e != self_.ptr() || (!evt.is_query() && !evt.is_exec())) return false;
  tool::handle<html::element> hold(e);
  bool query = evt.is_query();
  auto answer = [&evt](bool available) {
    evt.set_result(tool::value(available ? command_available : command_unavailable));
    return true;
  };
  tool::wstring name = evt.command();
  if (name == html::commands::edit_cut()) return query ? answer(is_editable(e)) : cut(v);
  if (name == html::commands::edit_copy()) return query ? answer(true) : copy();
  if (name == html::commands::edit_paste())
    return query ? answer(is_editable(e) && html::clipboard_has_text()) : paste(v);
  return query && answer(false);
}

}  // namespace html::behavior
