// The writer's output streams: the five escapes, UTF-16 and UTF-8 collection.
#include "html/dom/ostream.h"

#include "tool/utf8.h"

namespace html {

void ostream::write_escaped(tool::wchars text) {
  size_t run = 0;
  for (size_t i = 0; i < text.length; ++i) {
    const char* ref;
    switch (text[i]) {
      case u'"': ref = "&quot;"; break;
      case u'&': ref = "&amp;"; break;
      case u'<': ref = "&lt;"; break;
      case u'>': ref = "&gt;"; break;
      case u'\xA0': ref = "&nbsp;"; break;
      // A raw CR before an LF folds into it on reading, and a U+FEFF first in the output reads
      // as a byte-order mark: written as references, both read back as written.
      case u'\r': ref = "&#13;"; break;
      case u'\xFEFF': ref = "&#xFEFF;"; break;
      default: continue;
    }
    if (i > run) write(text.sub(run, i - run));
    write_ascii(ref);
    run = i + 1;
  }
  if (text.length > run) write(text.sub(run));
}

void ostream_w::write_ascii(tool::chars text) {
  size_t at = data.size();
  data.size(ptrdiff_t(at + text.length));
  char16_t* p = const_cast<char16_t*>(data.head()) + at;
  for (char c : text) *p++ = char16_t(static_cast<unsigned char>(c));
}

void ostream_8::write(tool::wchars text) {
  if (!text.length) return;
  bool is_low = text[0] >= 0xDC00 && text[0] < 0xE000;
  if (high_ && is_low) {
    // The pair's low half arrived: the provisional EF BF BD becomes the pair's 4-byte sequence.
    data.size(ptrdiff_t(data.size() - 3));
    char16_t pair[2] = {high_, text[0]};
    tool::byte b[4];
    data.append(b, tool::utf16_to_utf8(tool::wchars(pair, 2), b));
    text.advance(1);
  }
  char16_t last = text.length ? text.last() : 0;
  high_ = last >= 0xD800 && last < 0xDC00 ? last : 0;
  size_t at = data.size();
  data.size(ptrdiff_t(at + text.length * 3));
  size_t n = tool::utf16_to_utf8(text, const_cast<tool::byte*>(data.head()) + at, true);
  data.size(ptrdiff_t(at + n));
}

void ostream_8::write_ascii(tool::chars text) {
  high_ = text.length ? 0 : high_;
  data.append(reinterpret_cast<const tool::byte*>(text.start), text.length);
}

}  // namespace html
