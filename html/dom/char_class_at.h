// html::char_class_at: the character class the word moves of the caret compare: -1 where the
// caret cannot stand, 1 for letters and decimal digits, 0 for spaces and unassigned code points,
// 2 for everything else (elements included).
#pragma once

namespace html {

class view;
struct bookmark;

int char_class_at(html::view* v, const html::bookmark& p);

}  // namespace html
