// The accordions: "expandable-list" (html::behavior::expandable_ctl) keeps one child of the list
// expanded, and activating another child's caption moves the expansion there; "collapsible-list"
// (collapsible_ctl) also closes the expanded child when its own caption is activated. Everything
// they know lives in the children's :expanded, :collapsed and :current states.
#pragma once

#include "html/view/ctl.h"

namespace html::behavior {

class expandable_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::expandable_ctl"); }
  tool::chars name() const override { return tool::chars("expandable-list"); }
  int control_kind() override { return 19; }
  bool is_focusable(html::element*) override { return true; }
  // Every item collapsed but the first with a `default` attribute, which is expanded.
  bool attached(html::view* v, html::element* list) override;
  bool on_mouse(html::view* v, html::element* list, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* list, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* list, html::event_focus& evt) override;

  // Activates the item: it becomes the expanded and current one, the one open before closes.
  virtual void toggle_item(html::view* v, html::element* list, html::element* item);

  // A child of an item that is a CAPTION, has role "caption" or the class word "caption".
  static bool is_caption(html::element* list, html::element* e);
  // The item whose caption holds the element; null when the walk reaches the list first.
  static html::element* item_of(html::element* list, html::element* from);
  // The first child of the list with all the state bits; null for none.
  static html::element* child_with(html::element* list, uint64_t bits);

 protected:
  // Closes the item: :collapsed in place of :expanded, ELEMENT_COLLAPSED posted. `keep_current`
  // leaves it :current.
  static void collapse(html::view* v, html::element* item, bool keep_current);
  static void expand(html::view* v, html::element* item);
  static void post(html::view* v, html::element* item, uint32_t code);
};

class collapsible_ctl : public expandable_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::collapsible_ctl"); }
  tool::chars name() const override { return tool::chars("collapsible-list"); }
  // As the expandable list, but the expanded item's own activation closes it (it stays current).
  void toggle_item(html::view* v, html::element* list, html::element* item) override;
};

// Sets the makers of "expandable-list" and "collapsible-list".
void register_accordion_makers();

}  // namespace html::behavior
