// Spell checkers over the platform's spell service: misspelled words report "get suggestions"
// with their UTF-16 range; the service never asks for a replacement or a deletion.
#include "tool/async/spell_checker.h"

#include "pal/spelling.h"

namespace tool {

spell_checker_impl::spell_checker_impl(std::unique_ptr<pal::spelling::checker> c) : service(std::move(c)) {}

spell_checker_impl::~spell_checker_impl() = default;

bool spell_checker_impl::check(wchars text, const error_callback& on_error) {
  size_t errors = service->check(text, [&](size_t start, size_t length) {
    on_error(spelling_action::get_suggestions, uint32_t(start), uint32_t(length), wchars());
  });
  return errors == 0;
}

array<wstring> spell_checker_impl::suggest(wchars word) { return service->suggest(word); }

handle<spell_checker_factory> spell_checker_factory_impl::create() { return new spell_checker_factory_impl(); }

handle<spell_checker> spell_checker_factory_impl::create_checker(wchars language_tag) {
  std::unique_ptr<pal::spelling::checker> c = pal::spelling::checker::open(language_tag);
  if (!c) return nullptr;
  return new spell_checker_impl(std::move(c));
}

}  // namespace tool
