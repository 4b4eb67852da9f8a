// The property setter's dispatch (html::apply_property) and the helpers its branches share:
// name interning into the document's pools, the role pool, value texts and the easing lookup.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class document;
class style;
class style_bag;
namespace ease {
struct timing_function;
}
using easing = ease::timing_function;

// Writes one declaration into the style: see property_setter. Ids without a branch answer false.
bool apply_property(html::document* d, html::style* s, int32_t id, tool::slice<tool::value> values,
                    html::style_bag* reference);
// The branches of shorthands and composite properties; false for an id that is none of them.
bool apply_shorthand(html::document* d, html::style* s, int32_t id, tool::slice<tool::value> values,
                     html::style_bag* reference, bool& handled);

// Interns into the document's exact 8-bit pool (the text itself without a document).
tool::string intern_name(html::document* d, const tool::string& text);
// Interns into the document's case-insensitive wide pool: the first spelling wins.
tool::wstring intern_name_nocase(html::document* d, const tool::wstring& text);
// Interns into the process-wide exact wide pool of roles.
tool::wstring intern_role(const tool::wstring& text);

// A value's text: a string's characters, anything else its plain text form.
tool::wstring value_text(const tool::value& v);
// Appends the text of every value (arrays flattened, at most 32 deep) with a "," before each
// unless the text is empty or already ends with ",".
void join_value_texts(tool::slice<tool::value> values, tool::wstring& text);

// Milliseconds of a duration value (seconds × 1000, truncated and saturated); false for others.
bool duration_ms(const tool::value& v, int32_t& ms);

// The easing named by a value (a curve name or a cubic-bezier call); false, with no easing, for
// anything else.
bool easing_by_name(const tool::value& v, easing& out);

}  // namespace html
