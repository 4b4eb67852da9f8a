// The element's own queries: type and kind tests by tag, display, position and visibility queries
// over the used style, the visibility chains, language and theme caches, the state word for
// selector matching, focus and tab order, and the flex sums.
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/disabled_chain_memo.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/unicode.h"

namespace html {

namespace {
using namespace attribute_names;

html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }
int32_t display_of(html::element* e, html::view* v) { return enum_value(used(e, v).display); }

bool displayed(const html::style& s) {
  return is_set(s.display) && s.display != display_none && enum_value(s.visibility) != visibility_none;
}
bool floated(const html::style& s) { return s.float_value() != float_none; }
bool tag_is(html::element* e, int t) { return e->tag_id() == t; }
}  // namespace

// ---- Node slots answered by elements

bool element_class::contains(node* self, const node* n) const {
  for (const node* p = n ? n->parent() : nullptr; p; p = p->parent())
    if (p == self) return true;
  return false;
}

bool element_class::has_children(node* self) const { return static_cast<html::element*>(self)->child_count() > 0; }
bool element_class::is_element(node*) const { return true; }

bool element_class::is_visible(node* self, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  const html::style& s = used(e, v);
  if (displayed(s) && enum_value(s.visibility) == visibility_visible) return true;
  return (e->state & state_popup) != 0;
}

bool element_class::is_inline(node* self, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  const html::style& s = used(e, v);
  return enum_value(s.display) == display_inline && !floated(s) && !e->is_out_of_flow(v);
}

bool element_class::is_inline_box(node* self, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  const html::style& s = used(e, v);
  int32_t d = enum_value(s.display);
  if (d == display_inline_block || d == display_inline_table) return true;
  return floated(s) || e->is_out_of_flow(v);
}

gool::geom::rect_t<int> element_class::box(node* self, html::view* v) const {
  // Extension point: a block's box is its painted extent in view coordinates (layout).
  return node_class::box(self, v);
}

bool element_class::is_not_rendered(node* self, html::view* v) const {
  const html::style& s = used(static_cast<html::element*>(self), v);
  return !is_set(s.display) || s.display == display_none || enum_value(s.visibility) == visibility_none;
}

bool element_class::is_collapsed(node* self, html::view* v) const {
  return enum_value(used(static_cast<html::element*>(self), v).visibility) == visibility_collapse;
}

html::view* element_class::view(node* self) const {
  html::document* d = self->document();
  return d ? d->view() : nullptr;
}

html::document* element_class::document(node* self) const {
  for (html::element* e = static_cast<html::element*>(self); e; e = e->parent())
    if (e->is_document()) return static_cast<html::document*>(e);
  return nullptr;
}

node* element_class::first_child(node* self) const { return static_cast<html::element*>(self)->child(0); }

node* element_class::last_child(node* self) const {
  auto* e = static_cast<html::element*>(self);
  return e->child(e->child_count() - 1);
}

namespace {
// Language and theme: the element's own lower-cased attribute, else (for a popup shown by the
// view) its popup root's value, else the value of owner_or_parent; every element on the way keeps
// the answer once it is not empty. A document above the element answers by its own rules. Walks
// up in a loop, so that deep trees cost no stack.
tool::wstring cached_inherited(html::element* self, tool::wstring html::element::*cache, int attribute,
                               tool::wstring (html::node::*ask)()) {
  tool::array<html::element*> path;
  tool::wstring found;
  html::element* e = self;
  while (e) {
    if (e != self && e->is_document()) {
      found = (e->*ask)();
      break;
    }
    if (!(e->*cache).is_empty()) {
      found = e->*cache;
      break;
    }
    path.push(e);
    tool::wstring value = e->attributes.get(attribute);
    if (!value.is_empty()) {
      tool::array<char16_t> low(value.view());
      for (char16_t& c : low) c = tool::to_lower(c);
      found = tool::wstring(low.as_slice());
      break;
    }
    html::view* shown_in = (e->state & state_popup) ? e->view() : nullptr;
    html::element* root = shown_in ? shown_in->popup_root_for(e) : nullptr;
    e = root ? root : e->owner_or_parent();
  }
  if (!found.is_empty())
    for (html::element* p : path) p->*cache = found;
  return found;
}
}  // namespace

tool::wstring element_class::lang(node* self) const {
  return cached_inherited(static_cast<html::element*>(self), &html::element::lang_cache, a_lang, &html::node::lang);
}

tool::wstring element_class::theme(node* self) const {
  return cached_inherited(static_cast<html::element*>(self), &html::element::theme_cache, a_theme, &html::node::theme);
}

bool element_class::is_visible_or_popup(node* self, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  return self->is_visible(v) || tag_is(e, tag::t_menu) || tag_is(e, tag::t_popup);
}

// ---- Type and kind tests

html::document* element_class::owner_document(html::element* self) const { return self->document(); }

html::element* element_class::popup_owner(html::element* self, html::view* v) const {
  if (self->state & state_popup) {
    // A popup answers its window's root while that window is shown, else its parent.
    if (!v) v = self->view();
    if (v)
      if (html::element* root = v->popup_root_for(self)) return root;
    return self->parent();
  }
  html::element* o = self->rare().popup_owner_.ptr();
  if (o && o->is_connected()) return o;
  return self->parent();
}

bool element_class::set_popup_owner(html::element* self, html::element* owner) const {
  if (!owner || !owner->is_connected()) return false;
  self->rare_for_write().popup_owner_ = owner;
  return true;
}

bool element_class::is_svg_root(html::element*) const { return false; }

bool element_class::is_in_svg(html::element* self) const {
  for (html::element* e = self; e; e = e->parent())
    if (tag_is(e, tag::t_svg)) return true;
  return false;
}

bool element_class::is_table_box(html::element*) const { return false; }
bool element_class::is_table_row(html::element*) const { return false; }

bool element_class::is_table_cell(html::element* self) const {
  if (tag_is(self, tag::t_td) || tag_is(self, tag::t_th)) return true;
  html::element* p = self->owner_or_parent();
  return p && p->is_table_row();
}

bool element_class::is_br(html::element* self) const { return tag_is(self, tag::t_br); }

bool element_class::is_body(html::element* self) const {
  html::element* p = self->parent();
  return tag_is(self, tag::t_body) && p && p->is_document();
}

int element_class::pseudo_kind(html::element* self) const {
  int t = self->tag_id();
  return t == tag::t_before || t == tag::t_after || t == tag::t_marker || t == tag::t_shade ? t : 0;
}

bool element_class::is_atomic(html::element* self, html::view* v) const {
  switch (self->tag_id()) {
    case tag::t_br: case tag::t_input: case tag::t_button: case tag::t_select: case tag::t_hr:
    case tag::t_img: case tag::t_widget: case tag::t_iframe: case tag::t_frame: case tag::t_picture:
      return true;
    default:
      break;
  }
  const html::style& s = used(self, v);
  int32_t d = enum_value(s.display);
  if (displayed(s) && (d == display_inline || d == display_contents)) return false;
  // Extension point: the first behaviour of the chain answers the atomic query (behaviours).
  return false;
}

bool element_class::is_block(html::element*) const { return false; }
bool element_class::is_text_block(html::element*) const { return false; }
bool element_class::is_block_container(html::element*) const { return false; }

bool element_class::is_inline_level(html::element* self, html::view* v) const {
  int32_t d = display_of(self, v);
  return d == display_inline || d == display_inline_block || d == display_inline_table;
}

bool element_class::is_inline_box_in_view(html::element* self) const {
  html::view* v = self->view();
  return v && self->is_inline_box(v);
}

bool element_class::is_in_text_block(html::element* self) const {
  html::element* p = self->owner_or_parent();
  return p && p->is_text_block();
}

bool element_class::is_block_level(html::element* self, html::view* v) const {
  int32_t d = display_of(self, v);
  return d == display_block || d == display_list_item || d == display_table || d == display_table_cell;
}

bool element_class::is_block_box(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  if (displayed(s) && s.display != display_inline) return true;
  return floated(s) || self->is_out_of_flow(v);
}

bool element_class::is_row_like(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  return enum_value(s.display) == display_table_row || enum_value(s.flow) == flow_table_row;
}

bool element_class::is_table(html::element* self, html::view* v) const {
  int32_t d = display_of(self, v);
  return d == display_table || d == display_inline_table;
}

bool element_class::is_inline_table(html::element* self, html::view* v) const { return display_of(self, v) == display_inline_table; }
bool element_class::is_table_cell_display(html::element* self, html::view* v) const { return display_of(self, v) == display_table_cell; }

bool element_class::is_painted(html::element* self, html::view* v) const {
  return self->is_visible(v) && used(self, v).opacity_value() != 0;
}

bool element_class::is_displayed(html::element* self, html::view* v) const { return displayed(used(self, v)); }

namespace {
// The element being painted on this thread (set by painting), where is_painted_chain stops.
thread_local html::element* painting_now = nullptr;

template <typename Test>
bool chain(html::element* self, html::element* stop, bool stop_at_painted, Test test) {
  for (html::element* e = self; e; e = e->owner_or_parent()) {
    if (e == stop || (e->state & state_popup)) return true;
    if (stop_at_painted && e == painting_now) return true;
    if (!test(e)) return false;
  }
  return true;
}
}  // namespace

html::element* element_painted_now() { return painting_now; }
void set_element_painted_now(html::element* e) { painting_now = e; }

bool element_class::is_visible_chain(html::element* self, html::view* v, html::element* stop) const {
  return chain(self, stop, false, [v](html::element* e) { return e->is_visible(v); });
}
bool element_class::is_painted_chain(html::element* self, html::view* v, html::element* stop) const {
  return chain(self, stop, true, [v](html::element* e) { return e->is_painted(v); });
}
bool element_class::is_displayed_chain(html::element* self, html::view* v, html::element* stop) const {
  return chain(self, stop, false, [v](html::element* e) { return e->is_displayed(v); });
}

bool element_class::is_absolute(html::element* self, html::view* v) const { return enum_value(used(self, v).position) == position_absolute; }
bool element_class::is_relative(html::element* self, html::view* v) const { return enum_value(used(self, v).position) == position_relative; }
bool element_class::is_fixed(html::element* self, html::view* v) const { return enum_value(used(self, v).position) == position_fixed; }
bool element_class::is_popup(html::element* self) const { return self->parent() && (self->state & state_popup); }

bool element_class::is_out_of_flow(html::element* self, html::view* v) const {
  return self->rare().positioned_ctx || enum_value(used(self, v).position) >= position_absolute;
}

bool element_class::is_positioned(html::element* self, html::view* v) const {
  return enum_value(used(self, v).position) != position_static;
}

bool element_class::is_anchored_by_insets(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  if (enum_value(s.position) < position_absolute) return false;
  return (s.left.is_definite() && s.top.is_definite()) || (s.right.is_definite() && s.bottom.is_definite());
}

int element_class::float_side(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  int side = s.float_value();
  if (s.mapping_mode(mapping_layout) == mapping_left_to_right && (side == float_left || side == float_right))
    side = side == float_left ? float_right : float_left;
  return side;
}

namespace {
int flex_share(const length_value& l) {
  if (l.unit() != length_value::flex) return 0;
  int n = l.number();
  return n < 0 ? 0 : n;
}
}  // namespace

int element_class::horizontal_flex_units(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  return flex_share(s.width) + flex_share(s.padding_width(0)) + flex_share(s.padding_width(2)) +
         flex_share(s.margin[0]) + flex_share(s.margin[2]) + flex_share(s.border_widths[0]) +
         flex_share(s.border_width(2));
}

int element_class::vertical_flex_units(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  return flex_share(s.height) + flex_share(s.padding_width(1)) + flex_share(s.padding_width(3)) +
         flex_share(s.margin[1]) + flex_share(s.margin[3]) + flex_share(s.border_widths[1]) +
         flex_share(s.border_widths[3]);
}

bool element_class::is_bfc_root(html::element* self, html::view* v) const {
  int t = self->tag_id();
  if (t == tag::t_html || t == tag::t_body || t == tag::t_fieldset) return true;
  const html::style& s = used(self, v);
  if (enum_value(s.overflow_x) > 0 || enum_value(s.overflow_y) > 0) return true;
  if (floated(s) || enum_value(s.display) == display_inline_block) return true;
  if ((self->state & state_popup) || self->is_positioned(v) || self->is_table_cell()) return true;
  html::element* p = self->owner_or_parent();
  const html::style& ps = p ? used(p, v) : *html::style::shared_empty();
  return is_set(ps.flow) && ps.flow != flow_text;
}

html::element* element_class::bfc_ancestor_or_self(html::element* self, html::view* v) const {
  for (html::element* e = self; e; e = e->parent()) {
    const html::style& s = used(e, v);
    if (e->is_atomic(v)) continue;
    if (e->is_table_cell() || (e->state & state_popup) || floated(s) || e->is_document() || e->is_body() ||
        enum_value(s.overflow_x) > 0 || enum_value(s.overflow_y) > 0)
      return e;
  }
  return nullptr;
}

html::element* element_class::owning_table(html::element* self) const {
  for (html::element* p = self->parent(); p; p = p->parent())
    if (p->is_table_row()) return p->owning_table();
  return nullptr;
}

html::element* element_class::table_cell_ancestor(html::element* self) const {
  for (html::element* e = self; e; e = e->parent())
    if (e->is_table_cell()) return e;
  return nullptr;
}

bool element_class::takes_no_space(html::element* self, html::view* v) const {
  const html::style& s = used(self, v);
  int32_t vis = enum_value(s.visibility);
  return !is_set(s.display) || s.display == display_none || vis == visibility_collapse || vis == visibility_none;
}

// ---- State, focus and classes

bool element_class::is_disabled_chain(html::element* self) const {
  if (disabled_chain_memo* memo = disabled_chain_memo::active()) {
    if (memo->in_disabled_chain(self)) return true;
  } else {
    for (html::element* e = self; e; e = e->parent())
      if (e->state & state_disabled) return true;
  }
  html::element* p = self->parent();
  if (p && (p->state & state_content_editable)) {
    int k = self->control_kind();
    return k >= 2 && k <= 25 && k != 4;
  }
  return false;
}

bool element_class::is_readonly_chain(html::element* self) const {
  for (html::element* e = self; e; e = e->parent())
    if (e->state & state_readonly) return true;
  return false;
}

bool element_class::has_classes(html::element* self, tool::wchars a, tool::wchars b) const {
  return self->has_class(a) && self->has_class(b);
}

bool element_class::has_class(html::element* self, tool::wchars name) const { return self->attributes.has_class(name); }

bool element_class::is_empty(html::element* self) const {
  for (html::ctl* b = self->first_behavior(); b; b = b->next) {
    bool out = false;
    if (b->is_empty(self, out)) return out;
  }
  int n = self->child_count();
  for (int i = 0; i < n; ++i)
    if (!self->child(i)->is_space()) return false;
  return true;
}

void element_class::init_state_from_attributes(html::element* self) const {
  if (self->flags & flag_state_initialized) return;
  const attribute_list& a = self->attributes;
  uint64_t& st = self->state;
  if (self->tag_id() == tag::t_option) {
    bool has_option_child = false;
    for (int i = 0, n = self->child_count(); i < n && !has_option_child; ++i)
      if (html::element* c = as_element(self->child(i))) has_option_child = c->tag_id() == tag::t_option;
    bool tree_node = has_option_child || a.has(a_expanded) || a.has(a_collapsed);
    if (!tree_node)
      st &= ~(state_expanded | state_collapsed);
    else if (!(st & state_node))
      st = (st & ~state_expanded) | state_collapsed;
  }
  auto set_bit = [&st](uint64_t bit, bool on) { st = on ? st | bit : st & ~bit; };
  if (a.get_bool(a_disabled, false)) st |= state_disabled;
  if (a.get_bool(a_readonly, false)) st |= state_readonly;
  if (a.has(a_checked)) {
    bool on = a.get_bool(a_checked, false);
    set_bit(state_checked, on);
    set_bit(state_unchecked, !on);
  }
  if (a.has(a_expanded)) {
    bool on = a.get_bool(a_expanded, false);
    set_bit(state_expanded, on);
    set_bit(state_collapsed, !on);
  }
  if (tag::type_of(self->tag_id()) != tag::type_hidden) set_bit(state_link, a.has(a_href));
  self->flags |= flag_state_initialized;
}

int element_class::tab_index(html::element* self) const {
  if (self->state & (state_not_focusable | state_no_tab_index)) return int_unset;
  tool::wstring text;
  if (self->attributes.get_to(a_tabindex, text)) {
    tool::wchars s = text.view();
    int32_t n = 0;
    bool negative = !s.empty() && s[0] == u'-';
    if (negative) s.advance(1);
    bool digits = !s.empty() && s[0] >= u'0' && s[0] <= u'9';
    if (!digits || !s.parse_int(n) || !s.empty()) return int_unset;
    return negative ? -n : n;
  }
  if (self->state & state_focusable_tab) return 0;
  for (html::ctl* b = self->first_behavior(); b; b = b->next)
    if (b->is_focusable(self)) return 0;
  return int_unset;
}

bool element::is_focusable_by_itself(html::view* v) {
  if (state & (state_not_focusable | state_disabled)) return false;
  int t = tab_index();
  if (t != int_unset && t >= 0) return true;
  for (html::ctl* b = first_behavior(); b; b = b->next)
    if (b->is_focusable(this)) return true;
  const html::style& s = used(this, v);
  return enum_value(s.overflow_x) > 1 || enum_value(s.overflow_y) > 1;
}

bool element_class::is_focusable(html::element* self, html::view* v) const {
  // The walk up the ancestors comes last: most elements are ruled out by themselves, so a walk
  // that asks every element of a deep tree stays linear.
  return self->is_focusable_by_itself(v) && self->is_visible_chain(v, nullptr);
}

void element::state_bits(uint64_t& out, bool full) {
  uint64_t st = state;
  auto set_bit = [&st](uint64_t bit, bool on) { st = on ? st | bit : st & ~bit; };
  set_bit(state_animating, rare().animations != nullptr);
  set_bit(state_empty, is_empty());
  if (full) {
    set_bit(state_disabled, is_disabled_chain());
    set_bit(state_readonly, is_readonly_chain());
  }
  set_bit(state_focusable, !(st & state_disabled) && tab_index() != int_unset);
  set_bit(state_root, is_document());
  int n = element_child_count();
  set_bit(state_has_child, n == 1);
  set_bit(state_has_children, n > 0);
  if (tag_id() == tag::t_option && n > 0) {
    bool node_bit = (state & (state_expanded | state_collapsed)) != 0;
    for (int i = 0; i < n && !node_bit; ++i)
      if (html::element* c = nth_element_child(i)) node_bit = c->tag_id() == tag::t_option;
    if (node_bit) st |= state_node;
  }
  out = st;
}

// ---- Layout order and plain layout answers

int element_class::layout_kind(html::element*) const { return 14; }

void element_class::reset_layout(html::element* self, html::view* v) const {
  if (!(self->flags & flag_layout_in_place)) return;
  self->layout_data_reset(v);
  self->flags &= ~flag_layout_in_place;
  self->layout_flags &= ~(layout_flag_marker_laid_out | layout_flag_shade_laid_out);
}

html::element* element_class::next_visited(html::element* self) const {
  html::element* p = self->owner_or_parent();
  return p ? p->ldata->next_layout_sibling(self) : nullptr;
}

html::element* element_class::previous_visited(html::element* self) const {
  html::element* p = self->owner_or_parent();
  return p ? p->ldata->previous_layout_sibling(self) : nullptr;
}

int element_class::layout_width(html::element*, html::view*, int) const { return 0; }
int element_class::layout_height(html::element*, html::view*, int) const { return 0; }
html::element* element_class::child_at_point(html::element*, html::view*, gool::geom::point_t<int>, bool) const { return nullptr; }

bool element_class::relayout_with_scrollbars_true(html::element* self, html::view* v) const {
  self->relayout_with_scrollbars(v);
  return true;
}

gool::geom::point_t<int> element_class::position_copy(html::element* self) const { return self->position(); }

bool element_class::cell_position(html::element* self, const html::element* cell, int& row, int& column) const {
  int rows = self->row_count(), columns = self->column_count();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (self->cell_at(r, c) == cell) {
        row = r;
        column = c;
        return true;
      }
  return false;
}

void element_class::on_window_detached(html::element* self, html::view*) const {
  self->flags &= ~flag_painted;
  // Extension point: the first behaviour of the chain is told as well (behaviours).
}

}  // namespace html
