// The single-selection list: options found by a predicate in document order, their states, the
// selection events, mouse, keys, type-ahead, values typed by "as" and the intrinsic sizes.
#include "html/behaviors/select_ctl.h"
#include "html/behaviors/dropdown_select_ctl.h"
#include "html/behaviors/select_multiple.h"
#include "html/behaviors/tree_ctl.h"

#include <algorithm>

#include "gool/theme.h"
#include "html/css/style.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_states.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/layout_pixels.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/mul_div.h"
#include "tool/unicode.h"

namespace html::behavior {

namespace {

using rect = gool::geom::rect_t<int>;
namespace an = html::attribute_names;

constexpr uint32_t main_button = 1;
constexpr uint32_t focus_by_pointer = 1;
constexpr uint32_t key_extended = 0x20;
constexpr uint32_t event_became_current = 29;
constexpr int control_type_dropdown = 10;
constexpr int32_t list_rows = 4, dropdown_rows = 40;

enum vk : uint32_t { vk_prior = 33, vk_next = 34, vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38,
                     vk_right = 39, vk_down = 40 };

const tool::wchars all_options = u"option,[role='option']";
const tool::wchars leaf_options = u"option:not(:node),[role='option']:not(:node)";
const tool::wchars checked_leaves = u"option:not(:node):checked,[role='option']:not(:node):checked";

bool has_option_role(html::element* e) {
  tool::wstring role;
  return e->tag_id() == html::tag::t_option ||
         (e->attributes.get_to(an::a_role, role) && role == tool::wstring(u"option"));
}

bool is_enabled_option(html::element* e) {
  return e && has_option_role(e) && !(e->state & html::state_disabled);
}

tool::value parse_text(tool::wchars t) { return tool::value::parse_string(t); }

tool::value parse_automatic(tool::wchars t) {
  tool::value v = tool::value::parse_auto(t);
  // Automatic typing keeps integers, floats and booleans; anything else stays the text.
  if (v.is_int() || v.is_float() || v.is_bool()) return v;
  return tool::value(t);
}

// The row count of a "size" attribute: its leading number, else the default.
int32_t rows_of(html::element* e, int32_t def) { return e->attributes.get_int(an::a_size, def); }

// A list inside a drop-down: a popup under an element of control type 10.
bool is_dropdown_list(html::element* e) {
  html::element* parent = e->parent();
  return parent && e->tag_id() == html::tag::t_popup && parent->control_kind() == control_type_dropdown;
}

bool fully_inside(const rect& inner, const rect& outer) {
  if (inner.top >= outer.top && inner.bottom <= outer.bottom) return true;
  // Taller than the list: inside when it covers the list's box entirely.
  return inner.top <= outer.top && inner.bottom >= outer.bottom;
}

}  // namespace

bool has_node_state(html::element* e) {
  uint64_t word = 0;
  e->state_bits(word, false);
  return (word & html::state_node) != 0;
}

bool is_horizontal_layout(html::element* e) {
  if (!e || e->is_document()) return false;
  int kind = e->layout_kind();
  return kind == html::kind_horizontal || kind == html::kind_horizontal_wrap || kind == html::kind_text;
}

select_ctl::select_ctl() : parser_(parse_automatic) {
  predicate = [](html::view* v, html::element* e) {
    return has_option_role(e) && e->is_visible_or_popup(v) && !(e->state & html::state_disabled);
  };
}

// ---- Options

html::element* select_ctl::option_of(html::view* v, html::element* list, html::element* from) const {
  for (html::element* x = from; x && x != list; x = x->parent())
    if (predicate(v, x)) return x;
  return nullptr;
}

html::element* select_ctl::option_at(html::view* v, html::element* list, gool::geom::point_t<int> at) {
  html::element* items = get_items_element(v, list);
  for (html::element* x = first_option(v, items); x; x = next_option(v, items, x)) {
    rect box = x->border_box(v, 4);
    if (at.x >= box.left && at.x <= box.right && at.y >= box.top && at.y <= box.bottom) return x;
  }
  return nullptr;
}

html::element* select_ctl::next_option(html::view* v, html::element* list, html::element* from) const {
  for (html::element* x = html::element_walker::next_in_order(from, list); x;
       x = html::element_walker::next_in_order(x, list))
    if (predicate(v, x)) return x;
  return nullptr;
}

html::element* select_ctl::prev_option(html::view* v, html::element* list, html::element* from) const {
  for (html::element* x = html::element_walker::prev_in_order(from, list); x && x != list;
       x = html::element_walker::prev_in_order(x, list))
    if (predicate(v, x)) return x;
  return nullptr;
}

html::element* select_ctl::first_option(html::view* v, html::element* list) const {
  return next_option(v, list, list);
}

html::element* select_ctl::last_option(html::view* v, html::element* list) const {
  html::element* last = nullptr;
  for (html::element* x = first_option(v, list); x; x = next_option(v, list, x)) last = x;
  return last;
}

select_ctl::value_parser select_ctl::parser_for(tool::wchars as) {
  if (as == tool::wchars(u"string")) return parse_text;
  if (as == tool::wchars(u"integer")) return tool::value::parse_integer;
  if (as == tool::wchars(u"float")) return tool::value::parse_float;
  if (as == tool::wchars(u"numeric")) return tool::value::parse_numeric;
  return parse_automatic;
}

void select_ctl::choose_parser(html::element* source) {
  tool::wstring as;
  source->attributes.get_to(an::a_as, as);
  parser_ = parser_for(as.view());
}

tool::value select_ctl::option_value_as(html::element* option, value_parser parser) {
  tool::wstring text;
  if (option->attributes.get_to(an::a_value, text))
    return text.is_empty() ? tool::value(tool::wchars(u"")) : parser(text.view());
  if (option->attributes.get_to(an::a_key, text)) return tool::value(text);
  tool::wstring shown = option->text();
  return tool::value(shown.view().trim());
}

bool select_ctl::value_matches(html::element* option, const tool::value& wanted) const {
  tool::value own = option_value(option);
  // A string is compared with the option's value as text.
  if (wanted.is_string() && !own.is_string()) own = tool::value(own.to_string());
  return tool::value::equal(own, wanted);
}

// ---- Attach

bool select_ctl::attached(html::view* v, html::element* e) {
  current_ = nullptr;
  html::element* source = e;
  bool force_first = false;
  if (html::element* parent = e->parent()) {
    tool::wstring type;
    bool select_popup = e->tag_id() == html::tag::t_popup && e->attributes.get_to(an::a_type, type) &&
                        type == tool::wstring(u"select");
    if (select_popup || parent->control_kind() == control_type_dropdown) {
      source = parent;
      force_first = true;
    }
  }
  choose_parser(source);
  for (html::element* x = first_option(v, e); x; x = next_option(v, e, x)) {
    if (!x->attributes.has(an::a_selected)) continue;
    write_states(v, x, html::state_current | html::state_checked, html::state_unchecked);
    current_ = x;
    selected_ = x;
    break;
  }
  if (!current_.ptr() && force_first)
    if (html::element* first = first_option(v, e)) {
      write_states(v, first, html::state_current, 0);
      current_ = first;
    }
  if (v) html::ensure_styled(e, v);
  return true;
}

void select_ctl::check_selected_options(html::view* v, html::element* e) {
  current_ = nullptr;
  for (html::element* x = first_option(v, e); x; x = next_option(v, e, x)) {
    if (!x->attributes.has(an::a_selected)) continue;
    // Only the first gets :current: a list has one cursor.
    bool first = !current_.ptr();
    write_states(v, x, html::state_checked | (first ? html::state_current : 0), html::state_unchecked);
    if (first) current_ = x;
  }
  if (v) html::ensure_styled(e, v);
}

void select_ctl::detached(html::view*, html::element*) {
  current_ = nullptr;
  selected_ = nullptr;
}

// ---- Values

bool select_ctl::get_value(html::view*, html::element*, tool::value& out) {
  html::element* s = selected_.ptr();
  out = s ? option_value(s) : tool::value();
  return true;
}

bool select_ctl::get_text(html::view*, html::element*, tool::wstring& out) {
  html::element* s = selected_.ptr();
  if (!s) return false;
  out = s->text();
  return true;
}

bool select_ctl::get_current_item(html::view*, html::element*, tool::handle<html::element>& out) {
  out = current_.ptr();
  return out.ptr() != nullptr;
}

bool select_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  tool::handle<html::element> hold(e);
  updating_scope scope(*this);
  tool::handle<html::element> match;
  if (!val.is_undefined()) {
    html::each_matching(v, get_items_element(v, e), all_options, [&](html::element* x) {
      if (!value_matches(x, val)) return false;
      match = x;
      return true;
    });
  }
  if (!match || match.ptr() != selected_.ptr()) {
    clear_selection(v, e, true);
    if (match) set_current(v, e, match, 0, true);
  }
  return true;
}

// ---- Values of the lists that check several options

void select_ctl::get_checked_values(html::view* v, html::element* e, tool::value& out) {
  out = tool::value();
  html::each_matching(v, get_items_element(v, e), checked_leaves, [&](html::element* x) {
    if (out.is_undefined()) out = tool::value::make_array();
    out.push(option_value(x));
    return false;
  });
}

void select_ctl::set_checked_values(html::view* v, html::element* e, const tool::value& val) {
  tool::handle<html::element> hold(e);
  updating_scope scope(*this);
  if (html::element* cur = current_.ptr()) clear_option_states(v, e, cur, html::state_current);
  clear_selection(v, e, true);
  auto check_first = [&](const tool::value& item) {
    html::each_matching(v, get_items_element(v, e), leaf_options, [&](html::element* x) {
      if (!value_matches(x, item)) return false;
      update_option_states(v, e, x, html::state_checked, html::state_unchecked);
      return true;
    });
  };
  bool listed = val.is_array() || (val.type() == tool::value::t_object && val.units() == 0);
  if (!listed) {
    if (!val.is_undefined()) check_first(val);
    return;
  }
  for (size_t i = 0, n = val.size(); i < n; ++i) check_first(val.get_item(i));
}

void select_ctl::post_click(html::view* v, html::element* list, html::element* option, uint32_t reason) {
  if (updating_ || !v) return;
  html::event_behavior evt(option, list, html::CLICK, reason);
  v->queue_event(evt, false);
}

// ---- States

void select_ctl::write_states(html::view* v, html::element* option, uint64_t set_bits, uint64_t clear_bits) {
  option->state = (option->state & ~clear_bits) | set_bits;
  if (!v) {
    option->reset_style();
    return;
  }
  // Its subtree's styles (a caption line follows its branch's states), its generated parts and
  // the size of its line may all follow the states.
  option->restyle(v);
  v->request_update(option, 3);
}

void select_ctl::clear_current_below(html::view* v, html::element* list) {
  tool::array<tool::handle<html::element>> found;
  html::select_all(v, found, list, u":current");
  for (tool::handle<html::element>& x : found) html::clear_state(x, v, html::state_current);
}

void select_ctl::update_option_states(html::view* v, html::element* list, html::element* option,
                                      uint64_t set_bits, uint64_t clear_bits) {
  tool::handle<html::element> hold(option);
  if ((option->state & set_bits) != set_bits) {
    if (set_bits & html::state_current) {
      if (html::element* was = current_.ptr(); was && was != option) write_states(v, was, 0, html::state_current);
      current_ = option;
    }
    write_states(v, option, set_bits, (set_bits & html::state_checked) ? html::state_unchecked : 0);
    if (set_bits & html::state_checked) notify_option_state_changed(v, list, option, 1);
  }
  if (option->state & clear_bits) {
    // Losing :checked means :unchecked.
    uint64_t unchecked = (clear_bits & option->state & html::state_checked) ? html::state_unchecked : 0;
    write_states(v, option, unchecked, clear_bits);
    if (clear_bits & html::state_checked) notify_option_state_changed(v, list, option, 0);
    if (clear_bits & html::state_current) {
      if (html::element* was = current_.ptr()) write_states(v, was, 0, html::state_current);
      current_ = nullptr;
    }
  }
}

bool select_ctl::clear_selection(html::view* v, html::element* list, bool with_anchor) {
  uint64_t mask = selected_state_mask() | (with_anchor ? html::state_anchor : 0);
  uint64_t touched = html::state_anchor | html::state_current | html::state_checked;
  tool::array<tool::handle<html::element>> marked;
  html::element* items = get_items_element(v, list);
  for (html::element* x = html::element_walker::next_in_order(items, items); x;
       x = html::element_walker::next_in_order(x, items))
    if (predicate(v, x) && (x->state & touched)) marked.push(x);
  // An assigned value may have marked an option the predicate does not take (hidden or
  // disabled): the handles name it, and it is cleared too, so that no stale mark stays.
  for (html::element* held : {current_.ptr(), selected_.ptr()})
    if (held && (held->state & touched) && !predicate(v, held)) marked.push(held);
  for (tool::handle<html::element>& x : marked) clear_option_states(v, list, x, mask);
  current_ = nullptr;
  selected_ = nullptr;
  return !marked.is_empty();
}

bool select_ctl::set_current(html::view* v, html::element* list, html::element* option, uint32_t, bool select) {
  tool::handle<html::element> hold(option);
  uint64_t bits = select ? html::state_current | html::state_checked : html::state_current;
  if (html::element* cur = current_.ptr()) {
    if (cur == option && (cur->state & bits) == bits) return true;
    clear_option_states(v, list, cur, bits);
  }
  if (select)
    if (html::element* sel = selected_.ptr(); sel && sel != current_.ptr()) clear_option_states(v, list, sel, bits);
  current_ = option;
  if (select) selected_ = option;
  if (!current_.ptr()) return true;
  clear_current_below(v, get_items_element(v, list));
  update_option_states(v, list, current_.ptr(), bits, 0);
  scroll_option_into_view(v, current_.ptr());
  return true;
}

void select_ctl::scroll_option_into_view(html::view* v, html::element* option) {
  if (!v || !option) return;
  html::element* shown = option;
  if (has_node_state(option))
    if (html::element* caption = option->first_element_child()) shown = caption;
  v->scroll_to_view(shown, false, 0);
}

// ---- Notifications

void select_ctl::notify_selection_changed(html::view* v, html::element* list, html::element* option,
                                          uint32_t reason) {
  if (updating_ || !v) return;
  if (send_selection_changing(v, list, option, reason)) return;
  html::event_behavior evt(option, list, html::SELECT_SELECTION_CHANGED, reason);
  v->queue_event(evt, true);
}

bool select_ctl::send_selection_changing(html::view* v, html::element* list, html::element* option,
                                         uint32_t reason) {
  if (updating_ || !v) return false;
  html::event_behavior evt(option, list, html::SELECT_SELECTION_CHANGING, reason);
  return v->send_event(evt);
}

void select_ctl::notify_option_state_changed(html::view* v, html::element* list, html::element*, uint32_t reason) {
  if (updating_ || !v) return;
  html::event_behavior evt(list, list, html::SELECT_VALUE_CHANGED, reason);
  v->queue_event(evt, true);
}

// ---- Mouse

bool select_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e) return false;
  tool::handle<html::element> hold(e);
  bool pressed = (e->state & html::state_pressed) != 0;
  switch (evt.code()) {
    case html::MOUSE_DOWN:
      if (evt.is_sinking()) return false;
      if (evt.buttons() == main_button) {
        v->set_capture(e);
        v->set_focus_element(e, focus_by_pointer);
      }
      break;
    case html::MOUSE_UP:
      if (evt.is_sinking() || !pressed) return false;
      v->release_capture_of(e);
      break;
    case html::MOUSE_MOVE:
      if (evt.is_sinking() || evt.buttons() != main_button || !pressed) return false;
      break;
    case html::MOUSE_DCLICK:
      if (evt.is_sinking() || !pressed) return false;
      break;
    default:
      return false;
  }
  tool::handle<html::element> option = option_of(v, e, evt.target.ptr());
  // While the list holds the capture the events name the list: the option is the one under the
  // pointer.
  if (!option && evt.target.ptr() == e) option = option_at(v, e, evt.view_position());
  if (!option) return false;
  return on_option_mouse(v, e, evt, option);
}

bool select_ctl::on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option) {
  bool main = evt.buttons() == main_button;
  if (evt.code() == html::MOUSE_MOVE && main && option != current_.ptr()) {
    set_current(v, list, option, evt.keyboard_state(), true);
    notify_selection_changed(v, list, option, select_by_mouse);
    return true;
  }
  if (evt.code() == html::MOUSE_DOWN && main) {
    if (selection_mode() == 0) {
      if (option != selected_.ptr()) {
        set_current(v, list, option, evt.keyboard_state(), true);
        notify_selection_changed(v, list, option, evt.is_on_icon() ? select_by_icon : select_by_mouse);
      }
      return true;
    }
    // The check-mark list tells a press on the option's icon apart.
    uint32_t reason = selection_mode() == 2 && evt.is_on_icon() ? select_by_icon : select_by_mouse;
    if (set_current(v, list, option, evt.keyboard_state(), true)) notify_selection_changed(v, list, option, reason);
    return true;
  }
  return false;
}

// ---- Keys

bool select_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || evt.is_sinking()) return false;
  tool::handle<html::element> hold(e);
  if (evt.code() == html::KEY_CHAR) {
    if (evt.keyboard_state() & ~key_extended) return false;
    return type_ahead(v, e, char16_t(evt.key_code()), evt.keyboard_state());
  }
  if (evt.code() != html::KEY_DOWN) return false;
  bool across = is_horizontal_layout(e);
  int move = 0;
  switch (evt.key_code()) {
    case vk_prior: move = -move_page_down; break;
    case vk_next: move = move_page_down; break;
    case vk_end: move = move_last; break;
    case vk_home: move = -move_last; break;
    case vk_left: move = across ? -move_next : -move_cell_right; break;
    case vk_up: move = across ? -move_cell_down : -move_next; break;
    case vk_right: move = across ? move_next : move_cell_right; break;
    case vk_down: move = across ? move_cell_down : move_next; break;
    default: return false;
  }
  return navigate(v, e, move, evt.keyboard_state(), select_by_keyboard);
}

html::element* select_ctl::page_target(html::view* v, html::element* list, bool down) const {
  html::element* cur = current_.ptr();
  auto step = [&](html::element* x) { return down ? next_option(v, list, x) : prev_option(v, list, x); };
  if (!cur) return down ? first_option(v, list) : last_option(v, list);
  rect box = list->content_box(v, 4);
  html::element* last_inside = nullptr;
  html::element* x = cur;
  for (; x && fully_inside(x->content_box(v, 4), box); x = step(x)) last_inside = x;
  if (last_inside && last_inside != cur) return last_inside;
  rect here = cur->content_box(v, 4);
  html::element* seen = last_inside;
  for (; x; x = step(x)) {
    seen = x;
    rect r = x->content_box(v, 4);
    if (down ? int64_t(r.bottom) >= int64_t(here.top) + box.height()
             : int64_t(r.top) <= int64_t(here.bottom) - box.height())
      return x;
  }
  return seen;
}

html::element* select_ctl::cell_target(html::view* v, html::element* list, int move, bool& ends_unhandled) const {
  html::element* cur = current_.ptr();
  int row = 0, column = 0;
  html::element* cell = nullptr;
  if (cur && list->cell_position(cur, row, column)) {
    switch (move) {
      case move_cell_right: cell = list->cell_at(row, column + 1); break;
      case -move_cell_right: if (column > 0) cell = list->cell_at(row, column - 1); break;
      case move_cell_down: cell = list->cell_at(row + 1, column); break;
      case -move_cell_down: if (row > 0) cell = list->cell_at(row - 1, column); break;
      default: break;
    }
  }
  if (!cell) return move > 0 ? last_option(v, list) : first_option(v, list);
  if (!predicate(v, cell)) ends_unhandled = true;
  return cell;
}

bool select_ctl::navigate(html::view* v, html::element* list, int move, uint32_t key_states, uint32_t reason) {
  if (html::element* cur = current_.ptr(); cur && !cur->is_inside(get_items_element(v, list), false))
    current_ = nullptr;
  html::element* items = get_items_element(v, list);
  tool::handle<html::element> target;
  bool select = true;
  switch (move) {
    case move_first_selected:
      for (html::element* x = first_option(v, items); x && !target; x = next_option(v, items, x))
        if (x->attributes.has(an::a_selected)) target = x;
      if (!target) {
        target = first_option(v, items);
        select = false;
      }
      break;
    case move_next:
      target = current_.ptr() ? next_option(v, items, current_.ptr()) : first_option(v, items);
      break;
    case -move_next:
      target = current_.ptr() ? prev_option(v, items, current_.ptr()) : last_option(v, items);
      break;
    case move_last: target = last_option(v, items); break;
    case -move_last: target = first_option(v, items); break;
    case move_page_down:
    case -move_page_down: target = page_target(v, items, move > 0); break;
    case move_cell_right:
    case -move_cell_right:
    case move_cell_down:
    case -move_cell_down: {
      bool ends = false;
      target = cell_target(v, items, move, ends);
      if (ends) return false;
      break;
    }
    default: return false;
  }
  if (!target) return false;
  set_current(v, list, target, key_states, select);
  if (move != move_first_selected) notify_selection_changed(v, list, target, reason);
  return true;
}

bool select_ctl::type_ahead(html::view* v, html::element* list, char16_t c, uint32_t) {
  char16_t wanted = tool::to_upper(c);
  tool::handle<html::element> first, next;
  html::element* cur = current_.ptr();
  html::each_matching(v, get_items_element(v, list), leaf_options, [&](html::element* x) {
    tool::wstring t = x->text();
    tool::wchars shown = t.view().trim();
    if (!shown.empty() && tool::to_upper(shown[0]) == wanted) {
      if (!first) first = x;
      if (!next) next = x;
    }
    if (x == cur) next = nullptr;
    return false;
  });
  tool::handle<html::element> target = next ? next : first;
  if (!target) return false;
  set_current(v, list, target, 0, true);
  notify_selection_changed(v, list, target, select_by_keyboard);
  return true;
}

// ---- Focus, commands, behaviour events

bool select_ctl::on_focus(html::view*, html::element*, html::event_focus& evt) {
  return evt.code() == html::FOCUS_OUT || evt.code() == html::FOCUS_IN;
}

bool select_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  if (!v || !e || evt.command_name != tool::wstring(u"set-current")) return false;
  tool::handle<html::element> option = option_of(v, e, evt.target.ptr());
  if (!option || html::ctl::is_disabled(option)) return false;
  if (evt.is_query()) return true;
  if (!evt.is_exec()) return false;
  tool::handle<html::element> hold(e);
  html::ensure_styled(e, v);
  clear_current_below(v, e);
  updating_scope scope(*this);
  set_current(v, e, option, 0, true);
  return true;
}

void select_ctl::drop_departed(html::view* v, html::element* e) {
  html::element* items = get_items_element(v, e);
  if (html::element* cur = current_.ptr(); cur && !cur->is_inside(items, false)) {
    write_states(v, cur, 0, html::state_current);
    current_ = nullptr;
  }
  if (html::element* sel = selected_.ptr(); sel && !sel->is_inside(items, false)) {
    write_states(v, sel, html::state_unchecked, html::state_checked);
    selected_ = nullptr;
  }
}

bool select_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!v || !e) return false;
  tool::handle<html::element> hold(e);
  html::element* items = get_items_element(v, e);
  if (evt.code() == html::CONTENT_CHANGED) {
    if (evt.is_sinking()) drop_departed(v, e);
    return false;
  }
  if (evt.is_sinking() || selection_mode() != 0) return false;
  if (evt.code() == event_became_current) {
    html::element* option = evt.source();
    if (!is_enabled_option(option) || !option->is_inside(items, false)) return false;
    updating_scope scope(*this);
    set_current(v, e, option, 0, true);
    return true;
  }
  if (evt.code() == html::ACTIVATE_CHILD) {
    html::element* option = evt.target.ptr();
    if (!is_enabled_option(option) || !option->is_inside(items, false)) return false;
    if (set_current(v, e, option, 0, true)) notify_selection_changed(v, e, option, select_by_activation);
    return true;
  }
  return false;
}

// ---- Intrinsic sizes

bool select_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  if (!v || !e) return false;
  tool::handle<gool::theme> theme = gool::theme::instance(gool::theme_get);
  int32_t bar = theme ? theme->scrollbar_width() : 0;
  // The layout's own widths of the content, not the behaviour's answer.
  int32_t low = 0, high = 0;
  e->intrinsic_widths(v, low, high);
  int64_t width = int64_t(std::max(high, 0)) + bar;
  // A drop-down's list is at least as wide as the drop-down it opens from.
  if (html::element* parent = e->parent(); parent && is_dropdown_list(e))
    width = std::max<int64_t>(width, int64_t(parent->border_box(v, 0).width()) - e->inner_insets_x(v));
  out = tool::saturate_i32(width);
  return true;
}

bool select_ctl::get_intrinsic_height(html::view* v, html::element* e, int32_t& out) {
  if (!v || !e) return false;
  html::element* parent = e->parent();
  bool dropdown_list = parent && e->tag_id() == html::tag::t_popup;
  int32_t rows = dropdown_list ? rows_of(parent, dropdown_rows) : rows_of(e, list_rows);
  if (dropdown_list && !parent->attributes.has(an::a_size)) {
    // Without a "size" the list is as tall as its options, up to the default rows.
    int32_t options = 0;
    for (html::element* x = first_option(v, get_items_element(v, e)); x && options < rows; x = next_option(v, e, x))
      ++options;
    rows = std::max(options, 1);
  }
  if (rows <= 0) return true;
  int64_t row_height = 0;
  if (html::element* first = first_option(v, get_items_element(v, e))) {
    html::ensure_styled(first, v);
    int32_t width = e->content_box(v, 0).width();
    row_height = int64_t(first->layout_width(v, std::max(width, 0))) + first->inner_insets_y(v);
  } else {
    const html::style& s = html::block_pass::used(e, v);
    row_height = s.line_height.is_definite() ? html::layout_px::height(v, e, s.line_height)
                                             : html::layout_px::height(v, e, s.font_size);
  }
  // A "size" from the page may be anything: the product is kept within 32 bits.
  int64_t height = int64_t(rows) * row_height;
  if (dropdown_list) {
    int64_t p = parent->border_box_height(v);
    rect area = v->monitor_work_area(parent->border_box(v, 5));
    int64_t l = 2 * (int64_t(area.height()) - p) / 5;
    height = p < l ? std::clamp(height, p, l) : p;
  }
  out = tool::saturate_i32(height);
  return true;
}

// ---- Makers

tool::handle<html::ctl> make_select(html::element*) { return tool::handle<html::ctl>(new select_ctl()); }

void register_select_makers() {
  html::set_behavior_maker(tool::chars("select"), make_select);
  html::set_behavior_maker(tool::chars("select-multiple"), make_select_multiple);
  html::set_behavior_maker(tool::chars("select-checkmarks"), make_select_checkmarks);
  html::set_behavior_maker(tool::chars("tree"), make_tree);
  html::set_behavior_maker(tool::chars("tree-view"), make_tree_view);
  html::set_behavior_maker(tool::chars("tree-checkmarks"), make_tree_checkmarks);
  html::set_behavior_maker(tool::chars("dropdown-select"), make_dd_select);
  html::set_behavior_maker(tool::chars("dropdown-multi-select"), make_dd_multi_select);
  for (const char* name : {"select", "select-multiple", "select-checkmarks", "tree", "tree-view", "tree-checkmarks",
                           "dropdown-select", "dropdown-multi-select"})
    html::ensure_maker_factory(tool::chars(name));
}

}  // namespace html::behavior
