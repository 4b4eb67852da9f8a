// Fuzz target: read, write, read again. The bytes are parsed (A) and written as UTF-8 (s1), s1 is
// parsed (B) and written (s2), s2 is parsed (C). s1 and s2 must be valid UTF-8 and B must equal
// C node for node (A may differ from B: the reader merges texts and moves what its rules move).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_page.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/ostream.h"
#include "html/dom/parser.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tests/html/dom/tree_compare.h"

namespace {

using fuzz_page::quiet_view;

// Strict UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(tool::bytes s) {
  for (size_t i = 0; i < s.length;) {
    uint8_t b = s[i];
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.length) return false;
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (s[i + k] & 0x3F);
    }
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// A fresh document (synthetic until markup gives it a root) parsed from bytes.
tool::handle<html::document> read(html::view* v, tool::bytes bytes) {
  tool::handle<html::document> d(new html::document(tool::chars("file:///f/doc.htm"), html::tag::t_html));
  d->flags |= html::flag_generated;
  d->attach_view(v);
  html::istream in(bytes, tool::chars("file:///f/doc.htm"));
  html::parse_html(v, in, d, nullptr, nullptr);
  return d;
}

tool::array<tool::byte> write(html::document* d) {
  html::ostream_8 out;
  html::serialize(d, out);
  return out.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<quiet_view> view(new quiet_view());
  html::current_view_scope scope(view);
  tool::handle<html::document> a = read(view, tool::bytes(data, size));
  tool::array<tool::byte> s1 = write(a);
  if (!valid_utf8(s1.as_slice())) abort();
  tool::handle<html::document> b = read(view, s1.as_slice());
  tool::array<tool::byte> s2 = write(b);
  if (!valid_utf8(s2.as_slice())) abort();
  tool::handle<html::document> c = read(view, s2.as_slice());
  std::string diff = tree_compare::differ(b, c);
  if (!diff.empty()) {
    fprintf(stderr, "second reading differs: %s\n--- first writing\n", diff.c_str());
    fwrite(s1.head(), 1, s1.size(), stderr);
    fprintf(stderr, "\n--- second writing\n");
    fwrite(s2.head(), 1, s2.size(), stderr);
    fprintf(stderr, "\n");
    abort();
  }
  view->updates.clear();
  return 0;
}
