// Fuzz target: UTF-8 input as extended JSON, read whole and as a map body, each result printed in
// both modes and the script literal read again; value-path steps over the same text.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tool/utf8.h"
#include "tool/xjson.h"
#include "tool/xjson_lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::wstring decoded = tool::from_utf8(tool::bytes(data, size));
  // The text in a block of exactly its length, so that a read past the end is caught.
  size_t n = decoded.length();
  std::unique_ptr<char16_t[]> exact(new char16_t[n ? n : 1]);
  for (size_t i = 0; i < n; ++i) exact[i] = decoded[i];
  const tool::wchars text(exact.get(), n);

  for (bool body : {false, true}) {
    tool::wchars rest = text;
    tool::value v = tool::xjson::parse(rest, body);
    if (rest.length && (rest.start < text.start || rest.end() > text.end())) __builtin_trap();
    tool::wstring json = tool::xjson::print(v, tool::xjson::mode_json, body);
    tool::wstring script = tool::xjson::print(v, tool::xjson::mode_script, body);
    tool::wchars again = script.view();
    tool::xjson::parse(again, body, [](tool::wchars) {});
    (void)v.to_string();
  }

  tool::xjson::lexer lx(text);
  for (int guard = 0; guard < 100000; ++guard)
    if (lx.path_step().kind == 0) break;
  return 0;
}
