// Fuzzes spell checking over arbitrary UTF-16 (lone surrogates included) with the tests' own
// dictionary: every reported range lies inside the text, ranges come in order without overlap,
// the answer agrees with the reports, and suggestions for a short word come back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pal/spelling.h"
#include "tool/async/spell_checker.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

tool::spell_checker* the_checker() {
  static tool::handle<tool::spell_checker> c = [] {
    pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling");
    return tool::spell_checker_factory_impl::create()->create_checker(u"en-ZZ");
  }();
  return c.ptr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::spell_checker* c = the_checker();
  check(c != nullptr);
  std::vector<char16_t> text(size / 2);
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
  tool::wchars units(text.data(), text.size());

  size_t reports = 0;
  uint64_t previous_end = 0;
  bool answer = c->check(units, [&](tool::spelling_action action, uint32_t start, uint32_t length, tool::wchars replacement) {
    check(action == tool::spelling_action::get_suggestions);
    check(replacement.empty());
    check(length > 0);
    check(start >= previous_end);
    check(uint64_t(start) + length <= units.length);
    previous_end = uint64_t(start) + length;
    ++reports;
  });
  check(answer == (reports == 0));

  if (units.length && units.length <= 12) {
    for (const tool::wstring& s : c->suggest(units)) check(!s.is_empty());
  }
  return 0;
}
