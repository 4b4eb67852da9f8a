// Word tests over UTF-16 text that attribute conditions and class-list operations use: a word
// among separated words (case-blind), exact equality, and the code-unit order of two texts.
#pragma once

#include "tool/nocase_text.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Whether a piece of the text, cut at any of the separator characters, equals the word ignoring
// case; false for an empty text.
inline bool slice_list_contains(wchars word, const wstring& text, wchars separators) {
  wchars t = text.view();
  if (!t.length) return false;
  size_t start = 0;
  for (size_t i = 0; i <= t.length; ++i) {
    bool cut = i == t.length;
    for (size_t k = 0; !cut && k < separators.length; ++k) cut = t.start[i] == separators.start[k];
    if (!cut) continue;
    if (nocase_equal(word, wchars(t.start + start, i - start))) return true;
    start = i + 1;
  }
  return false;
}

// Exact equality of length and code units.
inline bool slice_equals_string(wchars s, const wstring& text) {
  wchars t = text.view();
  if (s.length != t.length) return false;
  for (size_t i = 0; i < s.length; ++i)
    if (s.start[i] != t.start[i]) return false;
  return true;
}

// Code-unit order; a text that is a prefix of the other sorts first.
inline bool wstr_less(wchars a, wchars b) {
  size_t n = a.length < b.length ? a.length : b.length;
  for (size_t i = 0; i < n; ++i)
    if (a.start[i] != b.start[i]) return a.start[i] < b.start[i];
  return a.length < b.length;
}

}  // namespace tool
