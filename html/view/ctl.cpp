// html::ctl: the base operations of behaviours (asset query, text, method and attribute defaults,
// state helpers) and the shared names of the editing commands.
#include "html/view/ctl.h"

#include <cstring>

#include "html/css/element_state.h"
#include "html/dom/element_states.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html {

ctl::~ctl() = default;

int32_t ctl::asset_get_interface(const char* name, void** out) {
  if (!name || !out || std::strcmp(name, behavior_asset_interface) != 0) return 0;
  add_ref();
  *out = static_cast<ctl*>(this);
  return 1;
}

bool ctl::get_text(html::view* v, html::element* e, tool::wstring& out) { return ctl::get_accessible_value(v, e, out); }

bool ctl::get_accessible_value(html::view* v, html::element* e, tool::wstring& out) {
  tool::value val;
  if (!get_value(v, e, val) || val.is_undefined()) return false;
  out = val.to_string();
  return true;
}

bool ctl::set_state(html::view* v, html::element* e, uint64_t bits) { return e && html::set_state(e, v, bits); }

bool ctl::clear_state(html::view* v, html::element* e, uint64_t bits) { return e && html::clear_state(e, v, bits); }

bool ctl::on_method_call(html::view* v, html::element* e, html::method_params& p) {
  if (p.method_id == METHOD_SCRIPT_CALL) {
    auto& call = static_cast<html::script_call_params&>(p);
    if (on_script_call(v, e, call.name.view(), call.argc, call.argv, call.result)) return true;
  }
  return on_method(v, e, p);
}

void ctl::on_attribute_change(html::view* v, html::element* e, int attribute_id) {
  if (attribute_id != attribute_names::a_value || !e) return;
  set_value(v, e, tool::value(e->attributes.get(attribute_names::a_value)));
}

bool ctl::set_element_state(html::view* v, html::element*, html::element* target, uint64_t* bits) {
  return target && bits && html::set_state(target, v, *bits);
}

bool ctl::clear_element_state(html::view* v, html::element*, html::element* target, uint64_t* bits) {
  return target && bits && html::clear_state(target, v, *bits);
}

namespace {
// Whether the element or one of its ancestors has any of the bits.
bool in_state_chain(html::element* e, uint64_t bits) {
  for (; e; e = e->parent())
    if (e->state & bits) return true;
  return false;
}
}  // namespace

bool ctl::element_readonly(html::element* e) { return in_state_chain(e, state_readonly); }
bool ctl::element_disabled(html::element* e) { return in_state_chain(e, state_disabled); }

namespace commands {
#define LX_EDIT_COMMAND(fn, text)             \
  const tool::wstring& fn() {                 \
    static const tool::wstring name(u##text); \
    return name;                              \
  }
LX_EDIT_COMMAND(edit_undo, "edit:undo")
LX_EDIT_COMMAND(edit_redo, "edit:redo")
LX_EDIT_COMMAND(edit_cut, "edit:cut")
LX_EDIT_COMMAND(edit_copy, "edit:copy")
LX_EDIT_COMMAND(edit_paste, "edit:paste")
LX_EDIT_COMMAND(edit_paste_text, "edit:paste-text")
LX_EDIT_COMMAND(edit_selectall, "edit:selectall")
LX_EDIT_COMMAND(edit_delete_next, "edit:delete-next")
LX_EDIT_COMMAND(edit_delete_prev, "edit:delete-prev")
LX_EDIT_COMMAND(edit_delete_word_next, "edit:delete-word-next")
LX_EDIT_COMMAND(edit_delete_word_prev, "edit:delete-word-prev")
LX_EDIT_COMMAND(edit_delete_line_start, "edit:delete-line-start")
#undef LX_EDIT_COMMAND
}  // namespace commands

}  // namespace html
