// The keyword printers of enumerated style fields over the properties' keyword tables.
#include "html/css/keyword_printers.h"

#include "html/css/keyword_table.h"

namespace html {

namespace {

tool::value& print(const keyword_table& table, const int32_t* field, tool::value& out) {
  out = keyword_to_value(table, *field);
  return out;
}

template <tool::value& (*Printer)(const int32_t*, tool::value&)>
tool::value forward(int32_t field) {
  tool::value out;
  Printer(&field, out);
  return out;
}

}  // namespace

tool::value& border_style_to_value(const int32_t* f, tool::value& out) { return print(keywords::border_style, f, out); }
tool::value& text_align_to_value(const int32_t* f, tool::value& out) { return print(keywords::text_align, f, out); }
tool::value& list_style_type_to_value(const int32_t* f, tool::value& out) {
  return print(keywords::list_style_type, f, out);
}
tool::value& vertical_align_to_value(const int32_t* f, tool::value& out) {
  return print(keywords::vertical_align, f, out);
}
tool::value& float_to_value(const int32_t* f, tool::value& out) { return print(keywords::float_side, f, out); }
tool::value& white_space_to_value(const int32_t* f, tool::value& out) { return print(keywords::white_space, f, out); }
tool::value& direction_to_value(const int32_t* f, tool::value& out) { return print(keywords::direction, f, out); }

tool::value border_style_value(int32_t field) { return forward<border_style_to_value>(field); }
tool::value text_align_value(int32_t field) { return forward<text_align_to_value>(field); }
tool::value list_style_type_value(int32_t field) { return forward<list_style_type_to_value>(field); }
tool::value vertical_align_value(int32_t field) { return forward<vertical_align_to_value>(field); }
tool::value white_space_value(int32_t field) { return forward<white_space_to_value>(field); }
tool::value direction_value(int32_t field) { return forward<direction_to_value>(field); }

}  // namespace html
