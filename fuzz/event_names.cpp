// Subscription names and events: the input is split at the first NUL into a subscription name
// and an event's fields (group byte, code word, reason, custom name, namespace); the name is
// parsed and matched against behaviour, mouse and command events made from the fields. Parsing
// and matching must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/subscription.h"
#include "tool/string.h"

namespace {

uint32_t read_u32(const uint8_t*& p, const uint8_t* end) {
  uint32_t v = 0;
  for (int i = 0; i < 4 && p < end; ++i) v |= uint32_t(*p++) << (8 * i);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* nul = size ? std::memchr(bytes, 0, size) : nullptr;
  size_t name_size = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;
  const uint8_t* p = data + (nul ? name_size + 1 : size);
  const uint8_t* end = data + size;

  tool::wstring name(tool::chars(bytes, name_size));
  uint32_t word = read_u32(p, end);
  uint32_t reason = read_u32(p, end);
  size_t rest = size_t(end - p);
  tool::wstring custom(tool::chars(reinterpret_cast<const char*>(p), rest / 2));
  tool::wstring ns(tool::chars(reinterpret_cast<const char*>(p) + rest / 2, rest - rest / 2));

  html::subscription s(name.view(), tool::wchars());
  html::event_behavior b(nullptr, nullptr, word, reason);
  b.custom_name = custom;
  b.ns = ns;
  html::event_mouse m(nullptr, {0, 0}, word, 0);
  m.code_word = word;
  m.ns = ns;
  html::event_command c(nullptr, nullptr);
  c.code_word = word;
  c.command_name = custom;
  tool::handle<html::element> out;
  s.match(b, out);
  s.match(m, out);
  s.match(c, out);
  (void)b.full_name();
  (void)m.full_name();
  return 0;
}
