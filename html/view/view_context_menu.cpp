// Context menus of the view. The document decides: CONTEXT_MENU_REQUEST goes to the target, and a
// handler that wants a menu answers it and names the menu element as the event's source. The menu
// is set up (CONTEXT_MENU_SETUP); when nobody does that, every "[command]" item is asked about
// its command from the target and takes :disabled and :checked/:unchecked from the answer. The
// menu opens where the handlers said ("x" and "y"), else below the target.
#include <cmath>

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/dom/tree_walk.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint32_t command_selected = 1;
constexpr uint32_t command_disabled = 2;
constexpr int max_target_passes = 32;

// A number of the event data as an integer, truncated toward zero; false for anything else.
bool number_of(const tool::value& v, int& out) {
  if (!v.is_number()) return false;
  if (v.is_int()) {
    out = v.get_int();
    return true;
  }
  double d = v.get_double();
  if (!std::isfinite(d)) return false;
  // A coordinate far outside any screen is kept at the edge of the integer range.
  d = std::trunc(d);
  out = d >= 2147483647.0 ? 2147483647 : d <= -2147483648.0 ? int(-2147483647 - 1) : int(d);
  return true;
}

}  // namespace

html::element* view::context_menu_target(html::element* start) {
  tool::handle<html::element> at(start ? start : focus_element.ptr());
  while (at && !at->is_focusable(this)) at = at->parent();
  if (!at) return nullptr;
  for (int pass = 0; pass < max_target_passes; ++pass) {
    // The first :current element below, not looking inside focusable elements.
    html::element* found = nullptr;
    for (html::element* e = at->first_element_child(); e;) {
      if (e->state & state_current) {
        found = e;
        break;
      }
      e = e->is_focusable(this) ? element_walker::next_skipping_children(e, at)
                                : element_walker::next_in_order(e, at);
    }
    if (!found) return at;
    at = found;
  }
  return nullptr;
}

bool view::on_context_menu(gool::geom::point_t<int>& pt) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> root(root_element.ptr());
  if (!root) return false;
  sweep_child_views();

  bool keyboard = pt.x < 0 && pt.y < 0;
  tool::value params;
  tool::handle<html::element> target;
  if (keyboard) {
    if (tool::handle<html::element> f = focus_element) {
      target = context_menu_target(f);
      if (target) {
        gool::geom::rect_t<int> box = target->padding_box(this, 4);
        pt = {box.left, box.bottom};
      } else {
        target = f;
        gool::geom::rect_t<int> box = target->padding_box(this, 4);
        pt = {box.left, box.top};
      }
    } else {
      target = root;
    }
  } else {
    target = hover_element ? hover_element.ptr() : root.ptr();
    params.set_item(tool::value::symbol("x"), tool::value(int32_t(pt.x)));
    params.set_item(tool::value::symbol("y"), tool::value(int32_t(pt.y)));
  }
  if (!target || (target->state & state_owns_popup)) return false;

  html::event_behavior evt(nullptr, target, CONTEXT_MENU_REQUEST, keyboard ? 0 : 1);
  evt.set_data(params);
  html::event_dispatcher request(this);
  request.send_behavior_event(target, evt, false);
  tool::handle<html::element> menu(evt.source());
  if (evt.code_word != (CONTEXT_MENU_REQUEST | HANDLED) || !menu) return false;
  tool::handle<html::element> handler(request.first_handler);

  evt.code_word = CONTEXT_MENU_SETUP;
  html::event_dispatcher setup(this);
  setup.send_behavior_event(target, evt, false);
  if (!(evt.code_word & HANDLED)) {
    static const int32_t command_id = attribute_name_to_id(tool::chars("command"));
    std::vector<tool::handle<html::element>> items;
    search_below(menu, nullptr, false, [&](html::element* e) {
      if (e->attributes.has(command_id)) items.emplace_back(e);
      return false;
    });
    for (tool::handle<html::element>& item : items) {
      html::event_command query(target, target->document());
      query.code_word = COMMAND_QUERY;
      query.set_source(item);
      query.command_name = item->attributes.get(command_id);
      html::event_dispatcher d(this);
      if (!d.send_command_event(target, query) || query.value.is_undefined()) continue;
      uint32_t answer = uint32_t(query.value.get_int());
      uint64_t s = item->state;
      s = (answer & command_disabled) ? s | state_disabled : s & ~state_disabled;
      s = (answer & command_selected) ? (s | state_checked) & ~state_unchecked
                                      : (s & ~state_checked) | state_unchecked;
      item->state = s;
      item->restyle(this);
    }
  }

  if (!handler || !target->is_inside(handler, true)) return false;
  tool::value data = evt.data();
  int x = 0, y = 0;
  uint32_t placement = 2;
  gool::geom::point_t<int> at{0, 0};
  if (data.is_map() && number_of(data.get_item("x"), x) && number_of(data.get_item("y"), y)) {
    placement = 32;
    at = {x, y};
  }
  show_popup(menu, target, 2, placement, at, 1);
  set_focus_element(menu, keyboard ? 0 : 1);
  return true;
}

}  // namespace html
