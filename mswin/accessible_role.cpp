// What an element reports to accessibility clients besides its texts: its role (nine rules, the
// first that applies wins), its state bits (the element's state word mapped, plus the bits the
// tree and the control type add), which control types are leaves, and its own child window.
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "html/view/ctl.h"
#include "html/view/popup.h"
#include "html/view/view.h"
#include "mswin/accessible.h"
#include "mswin/popup.h"

namespace html {

using namespace pal::acc;

namespace {

struct code_role {
  int code;
  int32_t role;
};

// Rule 3: by control type.
constexpr code_role control_roles[] = {
    {2, ROLE_SYSTEM_TEXT},        {3, ROLE_SYSTEM_TEXT},         {11, ROLE_SYSTEM_TEXT},
    {12, ROLE_SYSTEM_TEXT},       {13, ROLE_SYSTEM_TEXT},        {16, ROLE_SYSTEM_TEXT},
    {17, ROLE_SYSTEM_TEXT},       {5, ROLE_SYSTEM_PUSHBUTTON},   {6, ROLE_SYSTEM_CHECKBUTTON},
    {7, ROLE_SYSTEM_RADIOBUTTON}, {8, ROLE_SYSTEM_LIST},         {9, ROLE_SYSTEM_LIST},
    {10, ROLE_SYSTEM_COMBOBOX},   {14, ROLE_SYSTEM_PROGRESSBAR}, {15, ROLE_SYSTEM_SLIDER},
    {18, ROLE_SYSTEM_SCROLLBAR},  {26, ROLE_SYSTEM_LINK},        {28, ROLE_SYSTEM_MENUBAR},
    {29, ROLE_SYSTEM_MENUPOPUP},  {30, ROLE_SYSTEM_BUTTONDROPDOWN}, {31, ROLE_SYSTEM_PANE},
    {32, ROLE_SYSTEM_PANE},       {33, ROLE_SYSTEM_TOOLTIP},
};

struct name_role {
  const char16_t* name;
  int32_t role;
};

// Rule 6: the "role" attribute, compared exactly.
constexpr name_role attribute_roles[] = {
    {u"option", ROLE_SYSTEM_LISTITEM},       {u"statusbar", ROLE_SYSTEM_STATUSBAR},
    {u"toolbar", ROLE_SYSTEM_TOOLBAR},       {u"panel", ROLE_SYSTEM_PANE},
    {u"group", ROLE_SYSTEM_GROUPING},        {u"menu-item", ROLE_SYSTEM_MENUITEM},
    {u"dialog", ROLE_SYSTEM_DIALOG},         {u"page-tab", ROLE_SYSTEM_PAGETAB},
    {u"page-tab-list", ROLE_SYSTEM_PAGETABLIST}, {u"window-caption", ROLE_SYSTEM_TITLEBAR},
    {u"window", ROLE_SYSTEM_WINDOW},
};

// Rule 8: by tag (LI and HTML depend on the parent and are decided apart).
constexpr code_role tag_roles[] = {
    {tag::t_ul, ROLE_SYSTEM_LIST},        {tag::t_ol, ROLE_SYSTEM_LIST},       {tag::t_dl, ROLE_SYSTEM_LIST},
    {tag::t_menu, ROLE_SYSTEM_MENUPOPUP}, {tag::t_dd, ROLE_SYSTEM_LISTITEM},   {tag::t_dt, ROLE_SYSTEM_LISTITEM},
    {tag::t_option, ROLE_SYSTEM_LISTITEM}, {tag::t_img, ROLE_SYSTEM_GRAPHIC},  {tag::t_body, ROLE_SYSTEM_PANE},
    {tag::t_fieldset, ROLE_SYSTEM_PANE},  {tag::t_iframe, ROLE_SYSTEM_PANE},   {tag::t_table, ROLE_SYSTEM_PANE},
    {tag::t_td, ROLE_SYSTEM_CELL},        {tag::t_th, ROLE_SYSTEM_CELL},       {tag::t_tbody, ROLE_SYSTEM_TABLE},
    {tag::t_thead, ROLE_SYSTEM_TABLE},    {tag::t_tfoot, ROLE_SYSTEM_TABLE},   {tag::t_tr, ROLE_SYSTEM_ROW},
    {tag::t_popup, ROLE_SYSTEM_DIALOG},
};

struct bit_map {
  uint64_t state;
  uint32_t bits;
};

constexpr bit_map state_map[] = {
    {state_link, STATE_SYSTEM_LINKED},
    {state_active, STATE_SYSTEM_PRESSED},
    {state_focus, STATE_SYSTEM_FOCUSED},
    {state_visited, STATE_SYSTEM_TRAVERSED},
    {state_current, STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
    {state_checked, STATE_SYSTEM_CHECKED},
    {state_readonly, STATE_SYSTEM_READONLY},
    {state_expanded, STATE_SYSTEM_EXPANDED},
    {state_collapsed, STATE_SYSTEM_COLLAPSED},
};

// Rule 9's text block: laid out as one and holding a single text node.
bool is_static_text(html::element* e) {
  return e->is_text_block() && e->child_count() == 1 && e->child(0) && e->child(0)->is_text();
}

int32_t role_by_tag(html::element* e) {
  const int t = e->tag_id();
  html::element* parent = e->parent();
  if (t == tag::t_li) return parent && parent->tag_id() == tag::t_menu ? ROLE_SYSTEM_MENUITEM : ROLE_SYSTEM_LISTITEM;
  if (t == tag::t_html) return parent ? ROLE_SYSTEM_PANE : ROLE_SYSTEM_CLIENT;
  for (const code_role& r : tag_roles)
    if (r.code == t) return r.role;
  return 0;
}

}  // namespace

bool is_leaf_control(int type) {
  switch (type) {
    case 2: case 3: case 5: case 6: case 7: case 11: case 13: case 39:
      return true;
    default:
      return false;
  }
}

uintptr_t own_child_window(html::element* e, html::view* v) {
  if (!e || !v) return 0;
  auto* p = dynamic_cast<mswin::popup*>(v->popup_window_of(e));
  return p && p->window_type == WINDOW_TYPE_CHILD ? uintptr_t(p->hwnd) : 0;
}

int32_t accessible_role(html::element* e, html::view* v) {
  if (!v) return 0;
  std::lock_guard<std::recursive_mutex> lock(v->view_lock);
  if (own_child_window(e, v)) return ROLE_SYSTEM_WINDOW;
  const int type = e->control_kind_in(v);
  for (const code_role& r : control_roles)
    if (r.code == type) return r.role;
  if (e->attributes.has(attribute_names::a_href)) return ROLE_SYSTEM_LINK;
  html::element* parent = e->parent();
  if (e->tag_id() == tag::t_li && parent && parent->control_kind_in(v) == 29) return ROLE_SYSTEM_MENUITEM;
  tool::wstring role;
  if (e->attributes.get_to(attribute_names::a_role, role))
    for (const name_role& r : attribute_roles)
      if (role.view() == tool::wchars(r.name)) return r.role;
  if (e->state & state_popup) return ROLE_SYSTEM_MENUPOPUP;
  if (int32_t by_tag = role_by_tag(e)) return by_tag;
  return is_static_text(e) ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_GROUPING;
}

uint32_t accessible_state_bits(html::element* e, html::view* v) {
  if (!v) return 0;
  const uint64_t word = e->accessible_state(v);
  uint32_t bits = 0;
  for (const bit_map& m : state_map)
    if (word & m.state) bits |= m.bits;
  if (ctl::element_disabled(e)) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (e->is_focusable(v)) bits |= STATE_SYSTEM_FOCUSABLE;
  if (e->control_kind_in(v) == 10) bits |= STATE_SYSTEM_HASPOPUP;
  if (!e->is_visible(v)) bits |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  const int live = aria_live(e);
  if (live == 1) bits |= STATE_SYSTEM_ALERT_MEDIUM;
  if (live == 2) bits |= STATE_SYSTEM_ALERT_HIGH;
  return bits;
}

}  // namespace html
