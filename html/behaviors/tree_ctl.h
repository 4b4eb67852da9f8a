// The trees: "tree" (html::behavior::tree_ctl), "tree-view" (tree_view_ctl) and
// "tree-checkmarks" (tree_checkmarks_ctl). Branches are OPTION elements with :node whose first
// child is their caption line; they open (:expanded) and close (:collapsed) by keys, the mouse
// and double clicks. The check-mark tree keeps three-state marks (unchecked, checked, mixed) that
// propagate down on toggling and up through the branches.
#pragma once

#include "html/behaviors/select_ctl.h"

namespace html::behavior {

// Three-state check marks.
enum check_kind : int { kind_unchecked = 1, kind_checked = 2, kind_mixed = 3 };

class tree_base : public select_ctl {
 public:
  bool attached(html::view* v, html::element* e) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  // Opening and closing the branch of an item; `move` lets them move the cursor instead.
  virtual bool open_item(html::view* v, html::element* list, html::element* item, bool move) = 0;
  virtual bool close_item(html::view* v, html::element* list, html::element* item, bool move) = 0;

 protected:
  // Shown, together with every ancestor below the list.
  bool visible_up_to_list(html::view* v, html::element* e) const;
  void post_branch_event(html::view* v, html::element* branch, uint32_t code);
  // The nearest OPTION with :node (and the extra bits) at or above the element, inside the list.
  static html::element* branch_at(html::element* list, html::element* from, uint64_t bits);
  // Moves the cursor without selecting.
  void move_cursor(html::view* v, html::element* list, html::element* item);

  tool::weak_handle<html::element> list_;
};

class tree_ctl : public tree_base {
 public:
  tree_ctl();
  tool::chars type_name() const override { return tool::chars("html::behavior::tree_ctl"); }
  tool::chars name() const override { return tool::chars("tree"); }
  bool open_item(html::view* v, html::element* list, html::element* item, bool move) override;
  bool close_item(html::view* v, html::element* list, html::element* item, bool move) override;
  bool on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option) override;
  // Only a caption line toggles its branch.
  bool toggle(html::view* v, html::element* list, html::element* caption, bool move);
};

class tree_view_ctl : public tree_base {
 public:
  tree_view_ctl();
  tool::chars type_name() const override { return tool::chars("html::behavior::tree_view_ctl"); }
  tool::chars name() const override { return tool::chars("tree-view"); }
  bool open_item(html::view* v, html::element* list, html::element* item, bool move) override;
  bool close_item(html::view* v, html::element* list, html::element* item, bool move) override;
  bool on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option) override;
  bool toggle_branch(html::view* v, html::element* list, html::element* branch, bool move);
};

class tree_checkmarks_ctl : public tree_view_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::tree_checkmarks_ctl"); }
  tool::chars name() const override { return tool::chars("tree-checkmarks"); }
  int control_kind() override { return 9; }
  bool attached(html::view* v, html::element* e) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool set_current(html::view* v, html::element* list, html::element* option, uint32_t key_states,
                   bool select) override;
  void notify_selection_changed(html::view* v, html::element* list, html::element* option, uint32_t reason) override;
  bool on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // Checks the option at or above the element fully, or unchecks it when it was fully checked,
  // with everything enabled below it; its branches above follow.
  void toggle_mark(html::view* v, html::element* list, html::element* from);
  // Gives every OPTION below the root its kind from its own options, bottom up; answers the root's.
  int three_state_pass(html::view* v, html::element* root);

  static int kind_of(const html::element* option);
  // Writes the kind's bits; false, nothing done, when the option has that kind. Without
  // `restyle` only the bits change: the caller restyles a subtree around it.
  static bool set_kind(html::view* v, html::element* option, int kind, bool restyle);
};

tool::handle<html::ctl> make_tree(html::element* e);
tool::handle<html::ctl> make_tree_view(html::element* e);
tool::handle<html::ctl> make_tree_checkmarks(html::element* e);

}  // namespace html::behavior
