// html::behavior::output_ctl: the output field behind "output". It keeps the last value set and
// shows it through the formatter its "type" names (text, integer, decimal, currency, date, time),
// formatted for the element's language and tuned by "-format"; it flags values that do not suit
// the type with :invalid and numbers below zero with the attribute "negative".
#pragma once

#include <cstdint>

#include "html/view/ctl.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html::behavior {

// What one formatting run reads and may write.
struct format_context {
  static constexpr int32_t leave = 255;
  int32_t invalid = leave;   // 1 set :invalid, 0 clear it
  int32_t negative = leave;  // 1 set "negative", 0 remove it
  tool::wstring placeholder;
  tool::wstring format;
  tool::wstring lang;
};

// The text a value shows as for an output of the "type"; the flags are written into the context.
tool::wstring format_output_value(html::element* e, tool::wchars type, const tool::value& val, format_context& ctx);

class output_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::output_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("output"); }
  int control_kind() override { return 38; }
  bool attached(html::view* v, html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  // The text shown, not the value's own text form.
  bool get_text(html::view* v, html::element* e, tool::wstring& out) override;
  // Shows the kept value again in the new language.
  void on_lang_changed(html::view* v, html::element* e) override;
  // Makes the content exactly one text node holding the text; a change asks for a re-measure.
  bool set_text(html::view* v, html::element* e, tool::wchars text) override;

  tool::value value;
};

// The maker set for "output".
tool::handle<html::ctl> make_output(html::element* e);
// Sets the maker of "output" (with a factory of its own where the platform registered none).
void register_output_maker();

}  // namespace html::behavior
