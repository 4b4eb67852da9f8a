// html::behavior::style_bag_ctl: the behaviour behind "style-bag". The element's text is a
// switchable style sheet of its document: "activate" adds it, "deactivate" removes it, and the
// element's disabled state does the same; its rules are owned by the element and leave with it.
#pragma once

#include "html/view/ctl.h"
#include "tool/string.h"

namespace html::behavior {

class style_bag_ctl : public html::ctl {
 public:
  style_bag_ctl() { subscriptions = 0xFFFFFFDFu; }
  tool::chars type_name() const override { return tool::chars("html::behavior::style_bag_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("style-bag"); }
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // The order-key prefix of the element's rules.
  static tool::string owner_key(html::element* e);
  // Adds the element's text as its sheet (its old rules removed first).
  static void add_sheet(html::element* e);
  static void remove_sheet(html::element* e);
};

void register_style_bag_maker();

}  // namespace html::behavior
