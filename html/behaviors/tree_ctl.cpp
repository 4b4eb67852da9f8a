// The trees: item predicates, opening and closing by keys and the mouse, and the check-mark
// tree's three-state marks. Every walk over a branch is a loop with its own stack, so that a page
// nesting options arbitrarily deep cannot exhaust the thread's stack.
#include "html/behaviors/tree_ctl.h"

#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/element_states.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t vk_space = 32, vk_left = 37, vk_right = 39;
constexpr uint32_t main_button = 1;
constexpr uint64_t mark_bits = html::state_checked | html::state_unchecked | html::state_incomplete;

bool is_option_tag(const html::element* e) { return e && e->tag_id() == html::tag::t_option; }
bool is_branch(html::element* e) { return is_option_tag(e) && has_node_state(e); }

// The first child of an open or closed branch: its caption line.
bool is_caption(html::element* e) {
  html::element* p = e ? e->parent() : nullptr;
  return is_branch(p) && p->first_element_child() == e;
}

bool is_enabled_option(html::element* e) {
  if (!e || (e->state & html::state_disabled)) return false;
  if (is_option_tag(e)) return true;
  tool::wstring role;
  return e->attributes.get_to(html::attribute_names::a_role, role) && role == tool::wstring(u"option");
}

// The kind a branch takes from the kinds of its options.
struct kind_count {
  int checked = 0, unchecked = 0, mixed = 0;
  void add(int kind) {
    if (kind == kind_mixed) ++mixed;
    else if (kind == kind_checked) ++checked;
    else ++unchecked;
  }
  int kind() const {
    if (mixed || (checked && unchecked)) return kind_mixed;
    return checked ? kind_checked : kind_unchecked;
  }
};

}  // namespace

// ---- Common to the trees

bool tree_base::attached(html::view* v, html::element* e) {
  list_ = e;
  return select_ctl::attached(v, e);
}

bool tree_base::visible_up_to_list(html::view* v, html::element* e) const {
  html::element* list = list_.ptr();
  for (html::element* x = e; x && x != list; x = x->parent())
    if (!x->is_visible(v)) return false;
  return true;
}

void tree_base::post_branch_event(html::view* v, html::element* branch, uint32_t code) {
  if (!v) return;
  html::event_behavior evt(branch, branch, code, 0);
  v->queue_event(evt, false);
}

html::element* tree_base::branch_at(html::element* list, html::element* from, uint64_t bits) {
  for (html::element* x = from; x && x != list; x = x->parent())
    if (is_branch(x) && (x->state & bits) == bits) return x;
  return nullptr;
}

void tree_base::move_cursor(html::view* v, html::element* list, html::element* item) {
  if (item) set_current(v, list, item, 0, false);
}

bool tree_base::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (v && e && !evt.is_sinking() && evt.code() == html::KEY_DOWN &&
      (evt.key_code() == vk_left || evt.key_code() == vk_right)) {
    tool::handle<html::element> hold(e);
    tool::handle<html::element> item = current_.ptr();
    if (!item) return false;
    bool opens = (evt.key_code() == vk_right) != ((e->state & html::state_rtl) != 0);
    return opens ? open_item(v, e, item, true) : close_item(v, e, item, true);
  }
  return select_ctl::on_key(v, e, evt);
}

// ---- "tree": leaves and caption lines are the items

tree_ctl::tree_ctl() {
  predicate = [this](html::view* v, html::element* e) {
    bool item = (is_option_tag(e) && !has_node_state(e)) || is_caption(e);
    return item && visible_up_to_list(v, e);
  };
}

bool tree_ctl::open_item(html::view* v, html::element* list, html::element* item, bool move) {
  if (is_option_tag(item)) return false;
  tool::handle<html::element> branch = branch_at(list, item, 0);
  if (!branch) return false;
  if (!(branch->state & html::state_collapsed)) return move && navigate(v, list, move_next, 0, select_by_mouse);
  html::set_state(branch, v, html::state_expanded);
  post_branch_event(v, branch, html::ELEMENT_EXPANDED);
  if (move) move_cursor(v, list, branch->first_element_child());
  return true;
}

bool tree_ctl::close_item(html::view* v, html::element* list, html::element* item, bool move) {
  tool::handle<html::element> branch = branch_at(list, item, html::state_expanded);
  if (!branch) return false;
  html::element* parent = item->parent();
  bool own_caption = is_caption(item) && (parent->state & html::state_expanded);
  if (!own_caption) {
    // The cursor climbs to the caption line of the branch around it.
    move_cursor(v, list, branch->first_element_child());
    return true;
  }
  html::set_state(branch, v, html::state_collapsed);
  post_branch_event(v, branch, html::ELEMENT_COLLAPSED);
  if (move) move_cursor(v, list, branch->first_element_child());
  return true;
}

bool tree_ctl::toggle(html::view* v, html::element* list, html::element* caption, bool move) {
  if (!is_caption(caption)) return false;
  return (caption->parent()->state & html::state_expanded) ? close_item(v, list, caption, move)
                                                           : open_item(v, list, caption, move);
}

bool tree_ctl::on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option) {
  uint32_t code = evt.code();
  html::element* icon = evt.is_on_icon() ? evt.target.ptr() : nullptr;
  if ((code == html::MOUSE_DOWN || code == html::MOUSE_DCLICK) && icon && has_node_state(icon))
    if (toggle(v, list, icon->first_element_child(), false)) return true;
  if (code == html::MOUSE_DCLICK && evt.buttons() == main_button && is_caption(option))
    return toggle(v, list, option, true);
  return select_ctl::on_option_mouse(v, list, evt, option);
}

// ---- "tree-view": every shown OPTION is an item

tree_view_ctl::tree_view_ctl() {
  predicate = [this](html::view* v, html::element* e) { return is_option_tag(e) && visible_up_to_list(v, e); };
}

bool tree_view_ctl::open_item(html::view* v, html::element* list, html::element* item, bool move) {
  if (!has_node_state(item) || !item->is_inside(list, false)) return false;
  if (item->state & html::state_collapsed) {
    html::set_state(item, v, html::state_expanded);
    post_branch_event(v, item, html::ELEMENT_EXPANDED);
    if (v) v->request_update(list, 3);
    return true;
  }
  return move && navigate(v, list, move_next, 0, select_by_mouse);
}

bool tree_view_ctl::close_item(html::view* v, html::element* list, html::element* item, bool move) {
  if (!item->is_inside(list, false)) return false;
  if (item->state & html::state_expanded) {
    html::set_state(item, v, html::state_collapsed);
    post_branch_event(v, item, html::ELEMENT_COLLAPSED);
    if (v) v->request_update(list, 3);
    return true;
  }
  if (!move) return false;
  html::element* above = branch_at(list, item->parent(), 0);
  if (!above) return false;
  move_cursor(v, list, above);
  return true;
}

bool tree_view_ctl::toggle_branch(html::view* v, html::element* list, html::element* branch, bool move) {
  return (branch->state & html::state_expanded) ? close_item(v, list, branch, move)
                                                : open_item(v, list, branch, move);
}

bool tree_view_ctl::on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt,
                                    html::element* option) {
  uint32_t code = evt.code();
  html::element* icon = evt.is_on_icon() ? evt.target.ptr() : nullptr;
  if ((code == html::MOUSE_DOWN || code == html::MOUSE_DCLICK) && icon && icon != list) {
    html::element* owner = icon;
    while (owner && owner != list && !is_enabled_option(owner) && !is_option_tag(owner)) owner = owner->parent();
    if (has_node_state(icon) || (owner && owner != list && has_node_state(owner)))
      return toggle_branch(v, list, has_node_state(icon) ? icon : owner, false);
  }
  if (code == html::MOUSE_UP && icon && is_branch(icon)) return true;
  if (code == html::MOUSE_DCLICK && evt.buttons() == main_button && is_branch(option)) {
    html::element* caption = option->first_element_child();
    html::element* target = evt.target.ptr();
    if (caption && target && target->is_inside(caption, true)) return toggle_branch(v, list, option, true);
  }
  return select_ctl::on_option_mouse(v, list, evt, option);
}

// ---- "tree-checkmarks": three-state marks

int tree_checkmarks_ctl::kind_of(const html::element* option) {
  if (option->state & html::state_incomplete) return kind_mixed;
  return (option->state & html::state_checked) ? kind_checked : kind_unchecked;
}

bool tree_checkmarks_ctl::set_kind(html::view* v, html::element* option, int kind, bool restyle) {
  if (kind_of(option) == kind) return false;
  uint64_t bits = kind == kind_checked ? html::state_checked
                  : kind == kind_mixed ? html::state_unchecked | html::state_incomplete
                                       : html::state_unchecked;
  if (restyle) {
    write_states(v, option, bits, mark_bits & ~bits);
  } else {
    option->state = (option->state & ~(mark_bits & ~bits)) | bits;
  }
  return true;
}

int tree_checkmarks_ctl::three_state_pass(html::view* v, html::element* root) {
  // One frame a branch being counted: the next child to look at and the kinds seen so far.
  struct frame {
    html::element* branch;
    int next;
    kind_count count;
  };
  std::vector<frame> stack;
  stack.push_back({root, 0, {}});
  bool changed = false;
  int root_kind = kind_unchecked;
  while (!stack.empty()) {
    frame& top = stack.back();
    html::element* child = nullptr;
    while (top.next < top.branch->child_count() && !child) {
      html::node* n = top.branch->child(top.next++);
      html::element* c = n && n->is_element() ? static_cast<html::element*>(n) : nullptr;
      if (is_option_tag(c) && !(c->state & html::state_disabled)) child = c;
    }
    if (child) {
      if (has_node_state(child))
        stack.push_back({child, 0, {}});
      else
        top.count.add(kind_of(child));
      continue;
    }
    int kind = top.count.kind();
    html::element* done = top.branch;
    stack.pop_back();
    if (stack.empty()) {
      root_kind = kind;
    } else {
      changed |= set_kind(v, done, kind, false);
      stack.back().count.add(kind);
    }
  }
  // One restyle of the root re-resolves every option below it.
  if (changed && v) root->restyle(v);
  return root_kind;
}

void tree_checkmarks_ctl::toggle_mark(html::view* v, html::element* list, html::element* from) {
  html::element* option = from;
  while (option && option != list && !is_option_tag(option)) option = option->parent();
  if (!option || option == list) return;
  tool::handle<html::element> hold(option);
  bool fully = (option->state & html::state_checked) && !(option->state & html::state_incomplete);
  int kind = fully ? kind_unchecked : kind_checked;
  // The states are written silently; the outermost option that changed is restyled once, which
  // re-resolves everything below it.
  html::element* restyle_root = nullptr;
  if (has_node_state(option))
    for (html::element* x = html::element_walker::next_in_order(option, option); x;
         x = html::element_walker::next_in_order(x, option))
      if (is_enabled_option(x) && set_kind(v, x, kind, false)) restyle_root = option;
  if (set_kind(v, option, kind, false)) restyle_root = option;
  for (html::element* up = option->parent(); up && up != list; up = up->parent()) {
    if (!is_branch(up)) continue;
    kind_count count;
    for (html::element* c = up->first_element_child(); c; c = c->next_element_sibling())
      if (is_option_tag(c) && !(c->state & html::state_disabled)) count.add(kind_of(c));
    if (set_kind(v, up, count.kind(), false)) restyle_root = up;
  }
  if (restyle_root && v) restyle_root->restyle(v);
  notify_option_state_changed(v, list, option, kind == kind_checked ? 1 : 0);
}

bool tree_checkmarks_ctl::attached(html::view* v, html::element* e) {
  list_ = e;
  check_selected_options(v, e);
  three_state_pass(v, e);
  return true;
}

bool tree_checkmarks_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  get_checked_values(v, e, out);
  return true;
}

bool tree_checkmarks_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  tool::handle<html::element> hold(e);
  updating_scope scope(*this);
  set_checked_values(v, e, val);
  three_state_pass(v, e);
  return true;
}

bool tree_checkmarks_ctl::set_current(html::view* v, html::element* list, html::element* option,
                                      uint32_t key_states, bool) {
  return select_ctl::set_current(v, list, option, key_states, false);
}

void tree_checkmarks_ctl::notify_selection_changed(html::view* v, html::element* list, html::element* option,
                                                   uint32_t reason) {
  post_click(v, list, option, reason);
}

bool tree_checkmarks_ctl::on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt,
                                          html::element* option) {
  if (evt.code() == html::MOUSE_UP && evt.buttons() == main_button && evt.is_on_icon()) {
    html::element* icon = evt.target.ptr();
    bool on_mark = is_branch(option) ? option->first_element_child() == icon : option == icon;
    if (on_mark) {
      toggle_mark(v, list, option);
      return true;
    }
  }
  return tree_view_ctl::on_option_mouse(v, list, evt, option);
}

bool tree_checkmarks_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (v && e && !evt.is_sinking() && evt.code() == html::KEY_DOWN && evt.key_code() == vk_space) {
    tool::handle<html::element> cur = current_.ptr();
    if (!cur) return false;
    toggle_mark(v, e, cur);
    return true;
  }
  return tree_view_ctl::on_key(v, e, evt);
}

bool tree_checkmarks_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (v && e && !evt.is_sinking()) {
    tool::handle<html::element> hold(e);
    if (evt.code() == html::BUTTON_CLICK) {
      html::element* target = evt.target.ptr();
      if (!target || target == e || !target->is_inside(e, false)) return false;
      html::element* option = target;
      while (option && option != e && !is_option_tag(option)) option = option->parent();
      if (!option || option == e) return false;
      toggle_mark(v, e, option);
      return true;
    }
    if (evt.code() == html::CONTENT_CHANGED) {
      three_state_pass(v, e);
      drop_departed(v, e);
      return false;
    }
  }
  return tree_view_ctl::on_behavior_event(v, e, evt);
}

tool::handle<html::ctl> make_tree(html::element*) { return tool::handle<html::ctl>(new tree_ctl()); }
tool::handle<html::ctl> make_tree_view(html::element*) { return tool::handle<html::ctl>(new tree_view_ctl()); }
tool::handle<html::ctl> make_tree_checkmarks(html::element*) {
  return tool::handle<html::ctl>(new tree_checkmarks_ctl());
}

}  // namespace html::behavior
