// tool::xjson: the extended JSON text form of values. The reader takes standard JSON plus
// comments, unquoted names, single-quoted and parenthesised strings, optional separators, dates,
// colours, currency amounts and a form without the outer braces; the printer writes plain JSON
// (mode 0) or script literals that keep undefined values, dates, currency and symbols (mode 1).
#pragma once

#include <functional>

#include "tool/slice.h"
#include "tool/stream.h"
#include "tool/string.h"
#include "tool/value.h"

namespace tool::xjson {

// Raised inside the reader for malformed text; parse catches it.
struct parse_error {
  wstring message;
};

enum print_mode : int {
  mode_json = 0,    // plain JSON, for data
  mode_script = 1,  // script literals
};

// Containers nested deeper than this are a parse error and are not printed: values are written
// in place and can hold themselves.
inline constexpr int max_depth = 1000;

// Reads one value from the text (with `map_body`, the inside of a map without its braces). On
// success `text` is left as it was. On failure `text` becomes the rest of the text from where
// reading stopped, and the result is undefined when `on_error` is given (it receives the
// message), else a string value with units 1 holding the message.
value parse(wchars& text, bool map_body = false,
            const std::function<void(wchars)>& on_error = nullptr);

// The value's text in the given mode; with `map_body` a map is written without its braces.
wstring print(const value& v, int mode = mode_json, bool map_body = false);
// The same into a stream; false when the stream refused a write (printing stops there).
bool print(stream_o<char16_t>& out, const value& v, int mode = mode_json, bool map_body = false);

}  // namespace tool::xjson
