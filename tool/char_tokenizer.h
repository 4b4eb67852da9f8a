// tool::char_tokenizer (tool::wchar_tokenizer for UTF-16 text): splits a text at any character of
// a delimiter set, one token per call. Consecutive delimiters give empty tokens; a delimiter at the
// very end gives no empty token after it, and empty input gives none at all.
#pragma once

#include "tool/slice.h"

namespace tool {

template <typename T>
class tokenizer_t {
 public:
  tokenizer_t(slice<T> text, slice<T> delimiters)
      : delimiters_(delimiters), p_(text.start), end_(text.start + text.length) {}

  // The next token into `token`; false once the input is used up.
  bool next(slice<T>& token) {
    if (p_ == end_) return false;
    const T* from = p_;
    while (p_ != end_ && !is_delimiter(*p_)) ++p_;
    token = slice<T>(from, size_t(p_ - from));
    if (p_ != end_) ++p_;  // the one delimiter that ended the token
    return true;
  }

 private:
  bool is_delimiter(T c) const {
    for (T d : delimiters_)
      if (d == c) return true;
    return false;
  }

  slice<T> delimiters_;
  const T* p_;
  const T* end_;
};

using char_tokenizer = tokenizer_t<char>;
using wchar_tokenizer = tokenizer_t<char16_t>;

}  // namespace tool
