// Style value conversions: numbers made into length values, the alignment keywords, and the
// colour and alignment readers of attribute lists.
#include "html/css/style_conversions.h"

#include "html/css/color_value.h"
#include "html/css/keyword_table.h"
#include "html/css/length_value.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "tool/mul_div.h"

namespace html {

tool::value length_value::to_value_number(double x, uint32_t unit) {
  // Size steps and keywords hold the integer itself, every other unit thousandths; both saturate,
  // so a huge attribute number cannot overflow the stored i32.
  if (unit == size_step || unit == keyword) return tool::value::make_length(tool::trunc_i32(x), unit);
  return tool::value::make_length(tool::trunc_i32(x * 1000.0), unit);
}

bool vertical_align_keyword(int32_t& out, tool::wchars text) {
  return keyword_lookup(keywords::vertical_align, text, out);
}

bool text_align_keyword(int32_t& out, tool::wchars text) { return keyword_lookup(keywords::text_align, text, out); }

gool::color_v attribute_list::get_color(int32_t id) const {
  gool::color_v c;
  tool::wstring text;
  get_to(id, text);
  c.parse_keyword(text.view());
  return c;
}

int32_t attribute_list::get_align() const {
  int32_t code = enum_unset;
  tool::wstring text;
  if (get_to(attribute_names::a_align, text)) text_align_keyword(code, text.view());
  return code;
}

}  // namespace html
