// html::behavior::password_ctl: the single-line editor behind "password". The real text lives in
// the editor, in storage zero-filled when released or replaced; the element's text node shows one
// mask character per code point of it. Positions stay in the mask node and map to the real text by
// code point, so a character outside the Basic Multilingual Plane is one mask character and is
// never split. Nothing of the real text leaves the editor but through its value: no copy, cut or
// drag, no spell checking.
#pragma once

#include "html/behaviors/edit_ctl.h"
#include "html/dom/text_chars.h"

namespace html::behavior {

// The mask shown when "-password-char" gives none: U+25CF BLACK CIRCLE.
inline constexpr char16_t default_password_char = 0x25CF;

class password_ctl : public edit_ctl {
 public:
  password_ctl();
  ~password_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::password_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("password"); }
  int control_kind() override { return 13; }
  bool attached(html::view* v, html::element* e) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool get_text(html::view* v, html::element* e, tool::wstring& out) override;

  // ---- textarea_ctl
  html::text_chars* text_chars(html::view* v, html::element* e) override;
  void text_changed(html::view* v, html::element* e) override;
  bool allows_copy_out() override { return false; }
  bool can_cut(html::view*) override { return false; }
  bool can_copy(html::view*) override { return false; }
  bool cut(html::view* v) override;
  bool copy(html::view* v) override;
  bool spellcheck_enabled() override { return false; }
  bool start_drag(html::view*, html::element*, html::event_mouse&) override { return false; }
  int32_t store_index(int32_t position) override;
  int32_t position_count(tool::wchars run) override;

  // The mask character: the first unit of "-password-char", else U+25CF.
  char16_t password_char();
  // The real text (the editor's own storage).
  tool::wchars real_text() const { return real_.as_slice(); }

 protected:
  tool::chars white_space_message() const override {
    return tool::chars("behavior:password requires white-space:pre or prewrap\n");
  }

 private:
  // Fills the element's text node with one mask per code point of the real text.
  void refill_mask(html::view* v, html::element* e);

  html::text_chars real_;
};

// The number of code points of a UTF-16 run, a surrogate pair counting as one.
int32_t code_point_count(tool::wchars run);
// The UTF-16 index of the code point at `points` (clamped to the run's end).
int32_t unit_index_of_code_point(tool::wchars run, int32_t points);

// The maker set for "password".
tool::handle<html::ctl> make_password(html::element* e);

}  // namespace html::behavior
