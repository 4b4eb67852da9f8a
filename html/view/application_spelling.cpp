// The process-wide spell-checker factory: made once, on the first request, under a lock.
#include <mutex>

#include "html/view/application.h"

namespace html {

namespace {

struct factory_slot {
  std::mutex lock;
  bool tried = false;
  tool::handle<tool::spell_checker_factory> factory;
};

factory_slot& slot() {
  static factory_slot s;
  return s;
}

tool::handle<tool::spell_checker_factory> kept_factory(bool make) {
  factory_slot& s = slot();
  std::lock_guard<std::mutex> guard(s.lock);
  if (make && !s.tried) {
    s.tried = true;
    s.factory = tool::spell_checker_factory_impl::create();
  }
  return s.factory;
}

}  // namespace

tool::handle<tool::spell_checker> application::get_spell_checker(tool::wchars language) {
  tool::handle<tool::spell_checker_factory> factory = kept_factory(true);
  if (!factory) return nullptr;
  return factory->create_checker(language);
}

tool::handle<tool::spell_checker_factory> application::spell_checker_factory() { return kept_factory(false); }

}  // namespace html
