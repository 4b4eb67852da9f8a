// html::behavior::masked_edit_ctl, the behaviour "masked-edit": a fixed-format field. A mask (a
// "-mask" text of '#', '0', '@' and '_' runs, or an array of literals and group descriptions
// given by script) rebuilds the element into literal text nodes and one `span` per group; keys,
// the mouse, commands and script then edit the groups, one of which may be current.
#pragma once

#include <cstdint>
#include <string>

#include "html/behaviors/masked_group.h"
#include "html/view/ctl.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace html::behavior {

class masked_edit_ctl : public html::ctl {
 public:
  masked_edit_ctl();
  tool::chars type_name() const override { return tool::chars("html::behavior::masked_edit_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("masked-edit"); }
  int control_kind() override { return 2; }
  vom_passport_t* asset_get_passport() override;
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool is_focusable(html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;

  // ---- html::event_handler
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;

  // ---- The mask model
  // The mask text, read from "-mask" (and the placeholder from "-placeholder") while it is empty.
  const tool::wstring& get_mask(html::view* v);
  // Parses a mask text in the string form and rebuilds the element from it.
  void build_mask_from_string(html::view* v, tool::wchars mask);
  // Rebuilds the element from an array mask; true when it gave at least one group.
  bool build_mask_from_array(html::view* v, const tool::value& mask);
  // Distributes a text over the groups; false without a mask.
  bool set_text(html::view* v, tool::wchars text);
  // The displayed text (literals and groups); undefined without a mask.
  tool::value get_text() const;
  bool set_mask_value(html::view* v, const tool::value& val);
  tool::value get_mask_value() const;
  void select_group(html::view* v, int32_t index);
  // Whether the group covering the mask position accepts the character; false where none does.
  bool accepts_at(char16_t c, int32_t position);
  // Types a character into a group; false for a negative index.
  bool insert_char_at(html::view* v, int32_t index, char16_t c);

  // ---- Input
  bool copy();
  bool cut(html::view* v);
  bool paste(html::view* v);
  bool on_step_key(html::view* v, uint32_t key, bool ctrl, bool shift);
  void notify_change(html::view* v, uint32_t reason);
  // Sends "changing" with the text; a handler that handles it may replace the text.
  bool notify_changing(html::view* v, uint32_t reason, std::u16string& text);

  // ---- Script
  // The mask property written: a string is parsed in the string form, an array built (needs a
  // view; one giving no group keeps the previous mask text). False for any other value.
  bool write_mask(html::view* v, const tool::value& mask);
  // Repaints the element's whole area.
  void repaint(html::view* v) const;

  html::element* element() const { return self_.ptr(); }
  int32_t current() const { return current_; }
  int32_t group_count() const { return groups_->count(); }
  masked_group& group(int32_t index) { return groups_->at(index); }
  const tool::wstring& mask_text() const { return mask_; }
  char16_t placeholder() const { return placeholder_; }
  bool is_array_form() const { return array_form_; }
  // The array mask last given; undefined before any.
  const tool::value& mask_value() const { return mask_value_; }

 private:
  bool key_char(html::view* v, html::element* e, html::event_key& evt);
  bool key_down(html::view* v, html::element* e, html::event_key& evt);
  bool default_key(html::view* v, html::element* e, uint32_t key, uint32_t state);
  bool backspace(html::view* v);
  // Reset styles, then styled, measured and styled again.
  void restyle(html::view* v) const;
  void start_groups();
  void append_literal(html::view* v, const std::u16string& run);
  void append_group(html::view* v, masked_group g, const tool::wstring& cls);

  tool::weak_handle<html::element> self_;
  tool::handle<masked_group_list> groups_;
  tool::wstring mask_;
  tool::value mask_value_;
  char16_t placeholder_ = u' ';
  bool array_form_ = false;
  int32_t current_ = -1;
};

// The maker set for "masked-edit".
tool::handle<html::ctl> make_masked_edit(html::element* e);
// Sets the maker of "masked-edit" (with a factory of its own where the platform registered none).
void register_masked_edit_maker();

}  // namespace html::behavior
