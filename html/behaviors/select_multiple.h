// html::behavior::select_multiple_ctl ("select-multiple") and select_checkmarks_ctl
// ("select-checkmarks"): lists whose selection is every option with :checked. The first follows
// the usual conventions (a click selects one, Ctrl toggles, Shift extends from the anchor); the
// second treats each option as a check box toggled on release or by Space while :current moves
// on its own, and posts CLICK in place of the selection events.
#pragma once

#include "html/behaviors/select_ctl.h"

namespace html::behavior {

class select_multiple_ctl : public select_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::select_multiple_ctl"); }
  tool::chars name() const override { return tool::chars("select-multiple"); }
  int selection_mode() const override { return 1; }
  bool attached(html::view* v, html::element* e) override;
  // An array of the values of the checked options, or undefined when none is checked.
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  // Each item (an array's, a generic object's, else the value itself) checks the first equal option.
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool set_current(html::view* v, html::element* list, html::element* option, uint32_t key_states,
                   bool select) override;
};

class select_checkmarks_ctl : public select_multiple_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::select_checkmarks_ctl"); }
  tool::chars name() const override { return tool::chars("select-checkmarks"); }
  int selection_mode() const override { return 2; }
  // The cursor only: check marks change by toggling.
  bool set_current(html::view* v, html::element* list, html::element* option, uint32_t key_states,
                   bool select) override;
  bool on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  // Posts CLICK (never coalesced) with the option as source.
  void notify_selection_changed(html::view* v, html::element* list, html::element* option, uint32_t reason) override;

  // Sets or clears :checked on the option alone.
  void toggle(html::view* v, html::element* list, html::element* option);
};

tool::handle<html::ctl> make_select_multiple(html::element* e);
tool::handle<html::ctl> make_select_checkmarks(html::element* e);

}  // namespace html::behavior
