// @font-face loading: the descriptor readers (weight and style keywords) and the load of a face's
// bytes through the document's view, installed under the family by the view's font installer.
#pragma once

#include <cstdint>

#include "tool/string.h"
#include "tool/value.h"

namespace html {

class document;
class view;

// The inherit markers 0x80000001; an integer without units itself; "bold" 700, "normal" 400,
// "bolder" 900, "lighter" 200, or text that is one whole decimal integer (saturated to i32);
// false (out untouched) for anything else.
bool font_weight_keyword(const tool::value& v, int32_t& out);
// "normal" 0, "italic" 1, "oblique" 2; false for anything else.
bool font_style_from_text(tool::wchars text, int32_t& out);
bool font_style_from_value(const tool::value& v, int32_t& out);

// A string value's text (URLs included) as UTF-8; the empty string for any other value.
tool::string value_to_narrow_string(const tool::value& v);
// A string value marked as a URL (units 3).
bool value_is_url(const tool::value& v);

struct font_face_request {
  tool::wstring family;
  tool::string source;     // resolved URL
  tool::string sheet_url;  // for messages
  int line = 0;
  int32_t weight = int32_t(0x80000000u);
  int32_t style = int32_t(0x80000000u);
};

// Loads the bytes and installs them; the completion prints what failed. A view gone before the
// bytes arrive installs and prints nothing.
void load_font_face(html::document* d, const font_face_request& face);
// Whether the completion of a font load installed it (false: not available or refused).
bool font_face_loaded(html::view* v, const font_face_request& face, tool::bytes data);

}  // namespace html
