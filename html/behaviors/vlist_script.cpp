// The virtual list's script face, the passport "vlist": navigate(to) by data index or by name
// ("start", "end", "pagenext", "pageprior", "itemnext", "itemprior"), the first and last visible
// children, the buffer's first and last data indexes, and the counts before and after it.
#include "html/behaviors/vlist_ctl.h"
#include "html/behaviors/script_face.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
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


html::view* view_of(vlist_ctl* l) { return l && l->element ? l->element->view() : nullptr; }

constexpr struct {
  const char16_t* name;
  uint32_t code;
} named_moves[] = {
    {u"start", html::SCROLL_HOME},          {u"end", html::SCROLL_END},
    {u"pagenext", html::SCROLL_PAGE_PLUS},  {u"pageprior", html::SCROLL_PAGE_MINUS},
    {u"itemnext", html::SCROLL_STEP_PLUS},  {u"itemprior", html::SCROLL_STEP_MINUS},
};

int32_t m_navigate(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  html::view* v = view_of(l);
  bool done = false;
  if (v && argc >= 1) {
    const value& to = in_of(argv);
    uint32_t code = 0xFFFFFFFFu;
    int32_t pos = 0;
    if (to.is_int()) {
      code = html::SCROLL_POS;
      pos = to.get_int(0);
    } else if (to.is_string()) {
      for (const auto& m : named_moves)
        if (to.get_chars() == tool::wchars(m.name)) code = m.code;
    }
    if (code != 0xFFFFFFFFu) {
      tool::handle<html::element> hold(l->element);
      html::event_scroll evt(l->element, code, pos, true, 0, 0);
      done = l->on_scroll(v, l->element, evt);
    }
  }
  out_of(result) = value(done);
  return 1;
}

// The engine's resource form of an element (units 5), which scripts see as the Element.
constexpr uint32_t element_resource_units = 5;

int32_t element_or_undefined(html::element* e, VALUE* out) {
  out_of(out) = e ? value::make_resource(e, element_resource_units) : value();
  return 1;
}

int32_t get_first_visible(vom_asset_t* a, VALUE* out) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  html::view* v = view_of(l);
  return element_or_undefined(v ? l->first_visible(v) : nullptr, out);
}
int32_t get_last_visible(vom_asset_t* a, VALUE* out) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  html::view* v = view_of(l);
  return element_or_undefined(v ? l->last_visible(v) : nullptr, out);
}
int32_t get_first_index(vom_asset_t* a, VALUE* out) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  out_of(out) = l && l->child_count() > 0 ? value(l->items_before) : value();
  return 1;
}
int32_t get_last_index(vom_asset_t* a, VALUE* out) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  out_of(out) = l && l->child_count() > 0 ? value(l->items_before + l->child_count() - 1) : value();
  return 1;
}
int32_t get_before(vom_asset_t* a, VALUE* out) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  out_of(out) = l ? value(l->items_before) : value();
  return 1;
}
int32_t get_after(vom_asset_t* a, VALUE* out) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  out_of(out) = l ? value(l->items_after) : value();
  return 1;
}
// A count written from script: a whole number, never negative.
bool count_arg(const value& v, int32_t& out) {
  if (!v.is_int()) return false;
  out = v.get_int(0);
  return out >= 0;
}
int32_t set_before(vom_asset_t* a, const VALUE* in) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  int32_t n = 0;
  if (!l) return 0;
  // The property takes any write; one that changes nothing (or is no count) leaves the list alone.
  if (count_arg(in_of(in), n)) l->set_items_before(view_of(l), n);
  return 1;
}
int32_t set_after(vom_asset_t* a, const VALUE* in) {
  vlist_ctl* l = control_of<vlist_ctl>(a);
  int32_t n = 0;
  if (!l) return 0;
  if (count_arg(in_of(in), n)) l->set_items_after(view_of(l), n);
  return 1;
}

passport_def vlist_passport("vlist", {member_def("navigate", 1, &m_navigate),
                                      member_def("firstVisibleItem", &get_first_visible),
                                      member_def("lastVisibleItem", &get_last_visible),
                                      member_def("firstBufferIndex", &get_first_index),
                                      member_def("lastBufferIndex", &get_last_index),
                                      member_def("itemsBefore", &get_before, &set_before),
                                      member_def("itemsAfter", &get_after, &set_after)});

}  // namespace

vom_passport_t* vlist_ctl::asset_get_passport() { return vlist_passport.get(); }

}  // namespace html::behavior
