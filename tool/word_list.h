// Word lists (class lists, [attr~=word] selectors, subscription namespaces): whether a delimited
// list holds a word or every word of another list, and a plain substring search from a position.
#pragma once

#include <cstddef>

#include "tool/char_tokenizer.h"
#include "tool/slice.h"

namespace tool {

// Whether a token of the list equals the word (same length, same characters). False for an empty
// list.
template <typename T>
bool word_list_contains(slice<T> word, slice<T> list, slice<T> delimiters) {
  if (list.empty()) return false;
  tokenizer_t<T> tokens(list, delimiters);
  slice<T> token;
  while (tokens.next(token))
    if (token == word) return true;
  return false;
}

// Whether every non-empty token of `words` is in the list. False for an empty list; true for an
// empty `words` with a non-empty list.
template <typename T>
bool word_list_contains_all(slice<T> words, slice<T> list, slice<T> delimiters) {
  if (list.empty()) return false;
  tokenizer_t<T> tokens(words, delimiters);
  slice<T> token;
  while (tokens.next(token))
    if (!token.empty() && !word_list_contains(token, list, delimiters)) return false;
  return true;
}

// The first position at or after `from` where the needle occurs; -1 when the needle is empty,
// longer than the text, or starts after the last possible position, or when it does not occur.
template <typename T>
ptrdiff_t index_of(slice<T> text, slice<T> needle, size_t from) {
  if (needle.empty() || needle.length > text.length || from > text.length - needle.length) return -1;
  for (size_t i = from; i + needle.length <= text.length; ++i)
    if (text.sub(i, needle.length) == needle) return ptrdiff_t(i);
  return -1;
}

}  // namespace tool
