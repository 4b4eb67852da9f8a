// The process-wide table of behaviour makers by name, under its own lock.
#include "html/view/behavior_makers.h"

#include <map>
#include <mutex>
#include <string>

#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"

namespace html {

namespace {

struct maker_table {
  std::mutex lock;
  std::map<std::string, behavior_maker, std::less<>> makers;
};

maker_table& table() {
  static auto* t = new maker_table;
  return *t;
}

// Makes what the maker of its name makes, as the platform's built-in factories do.
class maker_factory : public ctl_factory {
 public:
  explicit maker_factory(tool::chars n) : ctl_factory(n) {}
  tool::handle<ctl> create(element* e) override {
    behavior_maker make = find_behavior_maker(name.view());
    return make ? make(e) : nullptr;
  }
};

}  // namespace

void ensure_maker_factory(tool::chars name) {
  if (ctl_factory::find_index(name) < 0) ctl_factory::register_factory(new maker_factory(name));
}

void set_behavior_maker(tool::chars name, behavior_maker maker) {
  maker_table& t = table();
  std::lock_guard guard(t.lock);
  std::string key(name.start, name.length);
  if (maker)
    t.makers[key] = maker;
  else
    t.makers.erase(key);
}

behavior_maker find_behavior_maker(tool::chars name) {
  maker_table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.makers.find(std::string_view(name.start, name.length));
  return it == t.makers.end() ? nullptr : it->second;
}

}  // namespace html
