// The masked edit's script face: the passport "masked" (`el.masked.selectAll()`,
// `selectGroup(n)`, the property `mask`) and the by-name calls ("mask", "copy", "paste",
// "selectAll", "selectGroup").
#include "html/behaviors/masked_edit_ctl.h"
#include "html/behaviors/script_face.h"
#include "html/dom/element.h"
#include "html/view/desktop_services.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::in_of;
using script_face::out_of;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;



html::view* view_of(masked_edit_ctl* m) { return m && m->element() ? m->element()->view() : nullptr; }

// An index argument: a number truncated, anything else `other`.
int32_t index_arg(const value& v, int32_t other) { return v.is_int() || v.is_float() ? v.get_int(other) : other; }

int32_t m_select_all(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  masked_edit_ctl* m = control_of<masked_edit_ctl>(a);
  html::view* v = view_of(m);
  if (v) {
    m->select_group(v, -1);
    m->repaint(v);
  }
  out_of(result) = value(v != nullptr);
  return 1;
}

int32_t m_select_group(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  masked_edit_ctl* m = control_of<masked_edit_ctl>(a);
  html::view* v = view_of(m);
  if (v) {
    m->select_group(v, argc ? index_arg(in_of(argv), 0) : 0);
    m->repaint(v);
  }
  out_of(result) = value(v != nullptr);
  return 1;
}

int32_t get_mask(vom_asset_t* a, VALUE* out) {
  masked_edit_ctl* m = control_of<masked_edit_ctl>(a);
  if (!m) return 0;
  out_of(out) = m->mask_value();
  return 1;
}

int32_t set_mask(vom_asset_t* a, const VALUE* v) {
  masked_edit_ctl* m = control_of<masked_edit_ctl>(a);
  if (!m) return 0;
  return m->write_mask(view_of(m), in_of(v)) ? 1 : 0;
}

passport_def masked_passport("masked", {member_def("selectAll", 0, &m_select_all),
                                        member_def("selectGroup", 1, &m_select_group),
                                        member_def("mask", &get_mask, &set_mask)});

}  // namespace

vom_passport_t* masked_edit_ctl::asset_get_passport() { return masked_passport.get(); }

bool masked_edit_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc,
                                     const tool::value* argv, tool::value& result) {
  if (!e || e != element()) return false;
  auto is = [&name](const char* n) { return name == tool::chars(n); };
  if (is("mask")) {
    if (argc == 0) return result = mask_value(), true;
    if (argc != 1) return false;
    write_mask(v, argv[0]);
    return true;
  }
  if (argc != 1) return false;
  bool really = argv[0].get_bool(false);
  if (is("copy")) {
    if (!really) return result = value(true), true;
    result = value(copy());
    if (v) v->set_focus_element(e, 0);
    return true;
  }
  if (is("paste")) {
    if (!really) return result = value(is_editable(e) && html::clipboard_has_text()), true;
    result = value(paste(v));
    if (v) v->set_focus_element(e, 0);
    return true;
  }
  if (is("selectAll")) {
    if (!really) return result = value(true), true;
    select_group(v, -1);
    repaint(v);
    return true;
  }
  if (is("selectGroup")) {
    select_group(v, index_arg(argv[0], -1));
    repaint(v);
    return true;
  }
  return false;
}

}  // namespace html::behavior
