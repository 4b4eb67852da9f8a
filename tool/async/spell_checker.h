// Spell checking behind the engine's reference counting: a factory that makes checkers by
// language tag, and checkers that report misspelled words (offsets in UTF-16 units) and suggest
// corrections. Messages are never produced: what cannot be made or checked reports nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace pal::spelling {
class checker;
}

namespace tool {

// The corrective action of a spelling error.
enum class spelling_action : int { none = 0, get_suggestions = 1, replace = 2, remove = 3 };

class spell_checker : public virtual resource {
 public:
  // (action, start, length, replacement — empty unless the action is replace)
  using error_callback = std::function<void(spelling_action, uint32_t start, uint32_t length, wchars replacement)>;
  // Calls back once per error in text order; true when none came (also when the check failed).
  virtual bool check(wchars text, const error_callback& on_error) = 0;
  // Suggestions in order, best first; empty when there are none or the request failed.
  virtual array<wstring> suggest(wchars word) = 0;
};

class spell_checker_impl : public spell_checker {
 public:
  explicit spell_checker_impl(std::unique_ptr<pal::spelling::checker> c);
  ~spell_checker_impl() override;
  bool check(wchars text, const error_callback& on_error) override;
  array<wstring> suggest(wchars word) override;

 private:
  std::unique_ptr<pal::spelling::checker> service;
};

class spell_checker_factory : public resource {
 public:
  // A checker for the language, or null when there is no dictionary for it.
  virtual handle<spell_checker> create_checker(wchars language_tag) = 0;
};

class spell_checker_factory_impl : public spell_checker_factory {
 public:
  // The factory over the platform's spell service, or null when the service is missing.
  static handle<spell_checker_factory> create();
  handle<spell_checker> create_checker(wchars language_tag) override;
};

}  // namespace tool
