// html::behavior::dd_select_ctl ("dropdown-select") and dd_multi_select_ctl
// ("dropdown-multi-select"): one caption line and a button that open a popup holding a select
// list. The list keeps :current and :checked; the drop-down mirrors its choice into the caption,
// forwards keys and values to it, opens and closes the popup and reports changes as
// SELECT_VALUE_CHANGED: at once while closed, on dismissal while open. The multi-select hosts a
// check-mark list and shows a counter of the further checked options.
#pragma once

#include <cstdint>

#include "html/behaviors/select_ctl.h"
#include "html/view/ctl.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace html::behavior {

class dd_select_ctl : public html::ctl {
 public:
  // A dismissal this recent (view clock) keeps SHOW_POPUP from opening again: the press that
  // closed the popup on the button must not reopen it.
  static constexpr uint32_t reopen_guard_ms = 402;

  tool::chars type_name() const override { return tool::chars("html::behavior::dd_select_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("dropdown-select"); }
  int control_kind() override { return 10; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool is_focusable(html::element*) override { return !caption_editable(); }
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  // The caption's text.
  bool get_text(html::view* v, html::element* e, tool::wstring& out) override;
  bool is_empty(html::element*, bool& out) override {
    out = !shown_.ptr();
    return true;
  }
  // The popup list (null when there is none).
  html::element* options_element(html::view*, html::element*) override { return list_.ptr(); }

  // ---- html::event_handler
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;

  // ---- The drop-down's operations
  virtual bool is_multiple() const { return false; }
  bool has_placeholder() const { return has_placeholder_; }
  // Parts a variant adds to the generated ones.
  virtual void create_extra_parts(html::view*, html::element*) {}
  // Whether the target lies in the button or the caption (each counting itself).
  virtual bool is_own_part(html::view* v, html::element* e, html::element* target);
  // Shows the list's choice in the caption; answers whether the shown option changed.
  virtual bool update_caption(html::view* v, html::element* e);

  // The element whose subtree holds the options: the popup list, else the element.
  html::element* get_items_element(html::view*, html::element* e) { return list_.ptr() ? list_.ptr() : e; }
  // Opening toggles: an open popup is closed, restoring the focus.
  void open_popup(html::view* v, html::element* e);
  void close_popup(html::view* v, html::element* e, bool restore_focus);
  bool is_open(html::element* e) const;
  // The caption edits text (its behaviour is "edit").
  bool caption_editable() const;

  html::element* caption() const { return caption_.ptr(); }
  html::element* button() const { return button_.ptr(); }
  html::element* popup_list() const { return list_.ptr(); }
  html::element* shown_option() const { return shown_.ptr(); }

 protected:
  // The "select" behaviour of the popup list, null when it has none.
  select_ctl* list_behavior() const;
  // Offers the key to the popup list's behaviours; true when one took it.
  bool deliver_to_list(html::view* v, html::event_key& evt);
  void post(html::view* v, html::element* source, html::element* target, uint32_t code, uint32_t reason);
  bool on_mouse_wheel(html::view* v, html::element* e, html::event_mouse& evt);

  tool::weak_handle<html::element> caption_;
  tool::weak_handle<html::element> button_;
  tool::weak_handle<html::element> list_;
  tool::weak_handle<html::element> shown_;
  tool::weak_handle<html::element> at_opening_;
  tool::weak_handle<html::element> chosen_;
  bool has_placeholder_ = false;
  uint32_t last_dismissal_ = 0;
  // Whether the popup was dismissed since it last opened: the clock may start near 0.
  bool dismissed_ = false;
  select_ctl::value_parser parser_ = nullptr;
};

class dd_multi_select_ctl : public dd_select_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::dd_multi_select_ctl"); }
  tool::chars name() const override { return tool::chars("dropdown-multi-select"); }
  bool is_multiple() const override { return true; }
  void detached(html::view* v, html::element* e) override;
  // The counter, a SPAN of class "count" as the element's second child.
  void create_extra_parts(html::view* v, html::element* e) override;
  bool is_own_part(html::view* v, html::element* e, html::element* target) override;
  // The caption shows the first checked option, the counter "+N" of the rest (a space below 2).
  bool update_caption(html::view* v, html::element* e) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  // Always the popup list's value: an array of the checked values, or undefined.
  bool get_value(html::view* v, html::element* e, tool::value& out) override;

  html::element* counter() const { return counter_.ptr(); }

 private:
  tool::weak_handle<html::element> counter_;
};

tool::handle<html::ctl> make_dd_select(html::element* e);
tool::handle<html::ctl> make_dd_multi_select(html::element* e);

}  // namespace html::behavior
