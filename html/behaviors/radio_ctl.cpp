// The radio button's state, values and group, and the switch that checks on press. A group's
// members are all collected before any is unchecked: a state handler may change the tree while
// the unchecking runs.
#include "html/behaviors/radio_ctl.h"

#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint64_t check_bits = html::state_checked | html::state_unchecked;

// The document holding the element; the top of its tree while it is in none.
html::element* root_of(html::element* e) {
  if (html::element* d = e->document()) return d;
  html::element* top = e;
  while (html::element* p = top->parent()) top = p;
  return top;
}

// The checked elements under the root, other than `self`, that carry a behaviour of the name and
// pass the test.
template <typename Test>
std::vector<tool::handle<html::element>> checked_members(html::element* root, html::element* self, tool::chars name,
                                                         Test same_group) {
  std::vector<tool::handle<html::element>> found;
  for (html::element* x = html::element_walker::next_in_order(root, root); x;
       x = html::element_walker::next_in_order(x, root)) {
    if (x == self || !x->first_behavior() || !(x->state & html::state_checked)) continue;
    if (x->find_behavior(name) && same_group(x)) found.emplace_back(x);
  }
  return found;
}

}  // namespace

bool radio::attached(html::view* v, html::element* e) {
  abutton::attached(v, e);
  if (!(e->state & check_bits)) {
    bool on = e->attributes.get_bool(html::attribute_names::a_checked, false);
    if (on != ((e->state & html::state_checked) != 0)) {
      e->state = (e->state & ~check_bits) | (on ? html::state_checked : html::state_unchecked);
      e->reset_style();
    }
  }
  if (v) html::ensure_styled(e, v);
  return true;
}

bool radio::set_value(html::view* v, html::element* e, const tool::value& val) {
  bool on = false;
  if (val.is_bool()) {
    on = val.get_bool();
  } else {
    tool::value own;
    on = e->typed_value_attribute(own) && tool::value::equal(val, own);
  }
  set_checked(v, e, on);
  return true;
}

bool radio::get_value(html::view*, html::element* e, tool::value& out) {
  if (!(e->state & html::state_checked))
    out = tool::value();
  else if (!e->typed_value_attribute(out))
    out = tool::value(true);
  return true;
}

void radio::set_checked(html::view* v, html::element* e, bool on) {
  tool::handle<html::element> hold(e);
  if (!on) {
    html::set_state(e, v, html::state_unchecked);
    return;
  }
  tool::wstring group;
  std::vector<tool::handle<html::element>> others;
  if (e->attributes.get_to(html::attribute_names::a_name, group) && !group.is_empty()) {
    others = checked_members(root_of(e), e, name(), [&](html::element* x) {
      tool::wstring theirs;
      return x->attributes.get_to(html::attribute_names::a_name, theirs) && theirs == group;
    });
  } else if (html::element* parent = e->parent()) {
    int tag = e->tag_id();
    others = checked_members(parent, e, name(), [tag](html::element* x) { return x->tag_id() == tag; });
  }
  for (tool::handle<html::element>& x : others) html::set_state(x, v, html::state_unchecked);
  html::set_state(e, v, html::state_checked);
}

bool radio::do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) {
  tool::handle<html::element> hold(e);
  if (!(e->state & html::state_checked)) {
    set_checked(v, e, true);
    post_button_event(v, source, e, html::BUTTON_STATE_CHANGED, click_by_keyboard);
  }
  return abutton::do_click(v, e, source, by_mouse);
}

bool Switch::notify_press(html::view* v, html::element* e, html::element* source, bool fire, bool by_mouse) {
  tool::handle<html::element> hold(e);
  radio::notify_press(v, e, source, fire, by_mouse);
  if (!(e->state & html::state_checked)) {
    set_checked(v, e, true);
    post_button_event(v, source, e, html::BUTTON_STATE_CHANGED, by_mouse ? click_by_mouse : click_by_keyboard);
  }
  return true;
}

bool Switch::do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) {
  return abutton::do_click(v, e, source, by_mouse);
}

}  // namespace html::behavior
