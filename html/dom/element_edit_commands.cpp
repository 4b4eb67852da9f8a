// The element's own answer to keys: after its behaviours, an unhandled KEY_DOWN aimed at it turns
// into an editing command (undo, clipboard, deletion, select all) sent to the key's target.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/behavior_delivery.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint32_t key_control = 0x01, key_shift = 0x02, key_alt = 0x04, key_extended = 0x20, key_command = 0x10;
constexpr uint32_t vk_back = 8, vk_insert = 45, vk_delete = 46;

// The editing command of a key and keyboard state: rows tried top-down within a key; null for
// keys and combinations that name none.
const tool::wstring* edit_command_for(uint32_t key, uint32_t state) {
  bool control = state & key_control, shift = state & key_shift;
  switch (key) {
    case vk_back:
      if (state == key_alt) return &commands::edit_undo();
      if (state == key_control) return &commands::edit_delete_word_prev();
      return &commands::edit_delete_prev();
    case vk_insert:
      if (shift) return &commands::edit_paste();
      if (control) return &commands::edit_copy();
      return nullptr;
    case vk_delete:
      if (shift) return &commands::edit_cut();
      if (control) return &commands::edit_delete_word_next();
      if (state == key_alt || state == (key_alt | key_extended)) return &commands::edit_delete_word_prev();
      if (state & key_command) return &commands::edit_delete_line_start();
      return &commands::edit_delete_next();
    case 'A': return state == key_control ? &commands::edit_selectall() : nullptr;
    case 'C': return control ? &commands::edit_copy() : nullptr;
    case 'V':
      if (control && shift) return &commands::edit_paste_text();
      return control ? &commands::edit_paste() : nullptr;
    case 'X': return control ? &commands::edit_cut() : nullptr;
    case 'Y': return control ? &commands::edit_redo() : nullptr;
    case 'Z':
      if (control && shift) return &commands::edit_redo();
      return control ? &commands::edit_undo() : nullptr;
    default: return nullptr;
  }
}

}  // namespace

bool element_class::on_key(html::element* self, html::view* v, html::event_key& evt) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  bool result = deliver_key(v, self, evt);
  if (result || evt.type() != KEY_DOWN || evt.target.ptr() != self) return result;
  const tool::wstring* name = edit_command_for(evt.key, evt.keyboard_state());
  if (!name) return result;
  html::event_command command(evt.target, self->owner_document());
  command.command_name = *name;
  command.set_source(self);
  html::event_dispatcher dispatcher(v);
  return dispatcher.send_command_event(evt.target, command);
}

}  // namespace html
