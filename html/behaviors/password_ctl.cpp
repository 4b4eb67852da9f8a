// html::behavior::password_ctl: the real text behind the mask, the code-point mapping of positions,
// and the refusals that keep the real text inside the editor.
#include "html/behaviors/password_ctl.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/behaviors/element_param.h"
#include "html/dom/text.h"
#include "html/layout/layout_factory.h"
#include "html/view/behavior_makers.h"
#include "html/view/view.h"
#include "html/view/desktop_services.h"

namespace html::behavior {

namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

int32_t code_point_count(tool::wchars run) {
  int32_t n = 0;
  for (size_t i = 0; i < run.length; ++i, ++n)
    if (is_high_surrogate(run[i]) && i + 1 < run.length && is_low_surrogate(run[i + 1])) ++i;
  return n;
}

int32_t unit_index_of_code_point(tool::wchars run, int32_t points) {
  size_t i = 0;
  for (int32_t k = 0; k < points && i < run.length; ++k, ++i)
    if (is_high_surrogate(run[i]) && i + 1 < run.length && is_low_surrogate(run[i + 1])) ++i;
  return int32_t(i);
}

password_ctl::password_ctl() {
  real_.set_secure();
  wipe_records = true;
}

password_ctl::~password_ctl() { real_.wipe(); }

char16_t password_ctl::password_char() {
  tool::wstring p = html::get_element_param(element_, tool::chars("-password-char"));
  return p.is_empty() ? default_password_char : p.view()[0];
}

bool password_ctl::attached(html::view* v, html::element* e) {
  if (!attach_element(v, e)) return false;
  tool::wstring value;
  e->attributes.get_to(html::attribute_name_to_id(tool::chars("value")), value);
  real_.assign(value.view());
  refill_mask(v, e);
  e->reset_style();
  e->reset_layout(v);
  e->create_layout(v);
  update_empty_state(v, e);
  return true;
}

html::text_chars* password_ctl::text_chars(html::view* v, html::element* e) {
  // The mask node must exist for positions to live in.
  if (!edit_ctl::text_chars(v, e)) return nullptr;
  return &real_;
}

void password_ctl::refill_mask(html::view* v, html::element* e) {
  html::text_chars* mask = edit_ctl::text_chars(v, e);
  if (!mask) return;
  size_t n = size_t(code_point_count(real_.as_slice()));
  mask->assign(n ? tool::wstring(password_char(), n).view() : tool::wchars());
}

void password_ctl::text_changed(html::view* v, html::element* e) {
  if (!e) return;
  refill_mask(v, e);
  edit_ctl::text_changed(v, e);
}

int32_t password_ctl::store_index(int32_t position) { return unit_index_of_code_point(real_.as_slice(), position); }

int32_t password_ctl::position_count(tool::wchars run) { return code_point_count(run); }

bool password_ctl::get_text(html::view*, html::element* e, tool::wstring& out) {
  if (!e || e != element_) return false;
  tool::wstring s(real_.as_slice());
  s.mark_secure();
  out = s;
  return true;
}

bool password_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  tool::wstring s;
  if (!get_text(v, e, s)) return false;
  out = tool::value(s, tool::value::string_secure);
  return true;
}

bool password_ctl::cut(html::view*) {
  html::warning_beep();
  return false;
}

bool password_ctl::copy(html::view*) {
  html::warning_beep();
  return false;
}

tool::handle<html::ctl> make_password(html::element*) { return tool::handle<html::ctl>(new password_ctl()); }

void register_edit_makers() {
  html::set_behavior_maker(tool::chars("edit"), make_edit);
  html::set_behavior_maker(tool::chars("password"), make_password);
  html::ensure_maker_factory(tool::chars("edit"));
  html::ensure_maker_factory(tool::chars("password"));
}

}  // namespace html::behavior
