// The passport records and the installed symbol maker they take their names from.
#include "tool/member_def.h"

#include <atomic>

namespace Velkin::om {

namespace {

std::atomic<atom_maker>& installed_maker() {
  static std::atomic<atom_maker> maker{nullptr};
  return maker;
}

}  // namespace

void set_atom_maker(atom_maker maker) { installed_maker().store(maker, std::memory_order_release); }

uint64_t atom(const char* name) {
  atom_maker make = installed_maker().load(std::memory_order_acquire);
  return make && name ? make(name) : 0;
}

vom_passport_t* passport_def::get() {
  std::lock_guard<std::mutex> hold(lock_);
  if (built_) return &passport_;
  uint64_t own_name = atom(name_);
  if (!own_name) return nullptr;
  for (const member_def& m : members_) {
    uint64_t a = atom(m.name());
    if (m.is_method())
      methods_.push_back(m.method(a));
    else
      properties_.push_back(m.property(a));
  }
  passport_.flags = flags_;
  passport_.name = own_name;
  passport_.properties = properties_.empty() ? nullptr : properties_.data();
  passport_.n_properties = properties_.size();
  passport_.methods = methods_.empty() ? nullptr : methods_.data();
  passport_.n_methods = methods_.size();
  built_ = true;
  return &passport_;
}

}  // namespace Velkin::om
