// html::behavior::select_ctl: "select", a list whose options are ordinary elements anywhere in its
// subtree. Everything the list shows is option states (:current, :checked, :unchecked, :anchor)
// written straight into the state words and restyled, so no element-level state events arise.
// The class is the base of the other list behaviours: they override the virtual operations below.
#pragma once

#include <cstdint>
#include <functional>

#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace html::behavior {

// Move codes of `navigate`.
enum select_move : int {
  move_first_selected = 0,
  move_next = 1,
  move_page_down = 2,
  move_last = 3,
  move_cell_right = 10,
  move_cell_down = 11,
};

// Reasons of the selection events.
enum select_reason : uint32_t {
  select_by_mouse = 0,
  select_by_keyboard = 1,
  select_by_activation = 2,
  select_by_icon = 3,
};

class select_ctl : public html::ctl {
 public:
  using value_parser = tool::value (*)(tool::wchars);
  using option_predicate = std::function<bool(html::view*, html::element*)>;

  select_ctl();
  tool::chars type_name() const override { return tool::chars("html::behavior::select_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("select"); }
  int control_kind() override { return selection_mode() ? 9 : 8; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool get_intrinsic_height(html::view* v, html::element* e, int32_t& out) override;
  bool is_focusable(html::element*) override { return true; }
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool get_text(html::view* v, html::element* e, tool::wstring& out) override;
  html::element* options_element(html::view*, html::element* e) override { return e; }

  // The current option; false when none.
  virtual bool get_current_item(html::view* v, html::element* e, tool::handle<html::element>& out);
  // The element whose subtree holds the options: the list itself.
  virtual html::element* get_items_element(html::view*, html::element* e) { return e; }

  // ---- html::event_handler
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // ---- The list's operations
  virtual int selection_mode() const { return 0; }
  virtual bool on_option_mouse(html::view* v, html::element* list, html::event_mouse& evt, html::element* option);
  virtual bool set_current(html::view* v, html::element* list, html::element* option, uint32_t key_states,
                           bool select);
  virtual bool navigate(html::view* v, html::element* list, int move, uint32_t key_states, uint32_t reason);
  virtual uint64_t selected_state_mask() const { return html::state_current | html::state_checked; }
  virtual bool clear_selection(html::view* v, html::element* list, bool with_anchor);
  virtual void notify_selection_changed(html::view* v, html::element* list, html::element* option, uint32_t reason);
  virtual bool send_selection_changing(html::view* v, html::element* list, html::element* option, uint32_t reason);
  virtual void notify_option_state_changed(html::view* v, html::element* list, html::element* option,
                                           uint32_t reason);
  virtual void update_option_states(html::view* v, html::element* list, html::element* option, uint64_t set_bits,
                                    uint64_t clear_bits);
  void clear_option_states(html::view* v, html::element* list, html::element* option, uint64_t bits) {
    update_option_states(v, list, option, 0, bits);
  }

  // ---- Options and values
  bool is_option(html::view* v, html::element* e) const { return predicate(v, e); }
  // The option at or above the element, below (never) the list; null when none.
  html::element* option_of(html::view* v, html::element* list, html::element* from) const;
  // The option whose border box holds the view point; null when none.
  html::element* option_at(html::view* v, html::element* list, gool::geom::point_t<int> at);
  // The first (last) option of the list, the one after (before) `from` in document order.
  html::element* first_option(html::view* v, html::element* list) const;
  html::element* last_option(html::view* v, html::element* list) const;
  html::element* next_option(html::view* v, html::element* list, html::element* from) const;
  html::element* prev_option(html::view* v, html::element* list, html::element* from) const;
  // "value" through the parser (empty: an empty string), else "key", else the trimmed text.
  tool::value option_value(html::element* option) const { return option_value_as(option, parser_); }
  static tool::value option_value_as(html::element* option, value_parser parser);
  // Whether the option's value equals the wanted one (as text when a string is wanted).
  bool value_matches(html::element* option, const tool::value& wanted) const;
  // The parser the "as" text names: "string", "integer", "float", "numeric", else automatic typing.
  static value_parser parser_for(tool::wchars as);
  // Reads "as" from the source and installs its parser.
  void choose_parser(html::element* source);

  // The values of the checked leaves as an array, undefined when none is checked.
  void get_checked_values(html::view* v, html::element* e, tool::value& out);
  // Clears everything, then each item (an array's, a generic object's, else the value itself)
  // checks the first leaf option of an equal value; silent.
  void set_checked_values(html::view* v, html::element* e, const tool::value& val);
  // CLICK with the option as source, never coalesced; nothing while updating.
  void post_click(html::view* v, html::element* list, html::element* option, uint32_t reason);

  html::element* current() const { return current_.ptr(); }
  html::element* selected() const { return selected_.ptr(); }
  bool is_updating() const { return updating_; }

 protected:
  // Sets the flag for a scope and puts the former one back on leaving it, also on unwinding.
  struct updating_scope {
    explicit updating_scope(select_ctl& c) : ctl(c), was(c.updating_) { c.updating_ = true; }
    ~updating_scope() { ctl.updating_ = was; }
    select_ctl& ctl;
    bool was;
  };
  // Checks every option that has "selected"; the first becomes current.
  void check_selected_options(html::view* v, html::element* e);
  // Takes the states away from the current and selected options that left the list.
  void drop_departed(html::view* v, html::element* e);
  // Writes the bits into the option's state word and asks it to re-resolve its style.
  static void write_states(html::view* v, html::element* option, uint64_t set_bits, uint64_t clear_bits);
  // Clears :current from every element under the list that has it.
  static void clear_current_below(html::view* v, html::element* list);
  void scroll_option_into_view(html::view* v, html::element* option);
  bool type_ahead(html::view* v, html::element* list, char16_t c, uint32_t key_states);
  html::element* page_target(html::view* v, html::element* list, bool down) const;
  html::element* cell_target(html::view* v, html::element* list, int move, bool& ends_unhandled) const;

  tool::weak_handle<html::element> current_;
  tool::weak_handle<html::element> selected_;
  bool updating_ = false;
  value_parser parser_;
  option_predicate predicate;
};

// Whether the element's layout places its children horizontally (rows, horizontal wraps, text).
bool is_horizontal_layout(html::element* e);

// Whether the element is a tree node: an OPTION with options of its own, or open or closed.
bool has_node_state(html::element* e);

tool::handle<html::ctl> make_select(html::element* e);
// Sets the makers of the list behaviours and of the drop-downs.
void register_select_makers();

}  // namespace html::behavior
