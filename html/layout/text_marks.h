// Named character marks over a range of document positions (one bit per registered mark name,
// 16 bits per character of a text node) and the extent of a mark around a position.
#pragma once

#include <cstdint>

#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

// Adds (or removes) the named marks on every character from `start` to `end`, both included, in
// document order. Only characters whose set changes are written and counted; the text block of
// each changed text is rebuilt and repainted. Names without a bit add nothing; removing with no
// names removes every mark; ends that are not positions in live nodes do nothing. Answers the
// count.
int32_t apply_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                    tool::slice<tool::chars> names);
int32_t remove_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                     tool::slice<tool::chars> names);

// Removes every mark of a text node; when one was set the text's block is laid out again and
// repainted (without a view only the marks go). Answers whether any was set.
bool clear_text_marks(html::view* v, html::node* text);

// On a text position whose character carries the named mark: moves `b` back to the first
// character of the marked run within its node, sets `end` to the run's last character and `text`
// to the run's characters. False, outputs untouched, when the character does not carry it.
bool mark_range(html::bookmark& b, html::bookmark& end, tool::wstring& text, tool::chars name);

}  // namespace html
