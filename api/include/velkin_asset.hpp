// C++ face of an object-model asset for hosts (C++ only, header-only, over velkin.h): the six
// asset operations as virtuals and the plain record `vom_asset_t` whose four functions forward
// to them, plus the function table the wrappers call.
#pragma once

#ifndef __cplusplus
#error "velkin_asset.hpp is C++ only"
#endif

#include <atomic>
#include <cstring>

#include "velkin.h"

namespace Velkin {

// The engine's function table, asked for once.
inline const VelkinApi* api() {
  static const VelkinApi* table = VelkinFunctionTable();
  return table;
}

namespace om {

// The interface name object-model assets answer to in get_interface.
inline constexpr const char* asset_interface = "vom.asset";

// A counted native object shared with scripts. T names the derived face (it keeps instantiations
// of different faces apart); the count starts at `initial`, and the release to 0 runs
// asset_final_release.
template <typename T>
class asset {
 public:
  explicit asset(int32_t initial = 0) : count(initial) { record.owner = this; }
  asset(const asset&) = delete;
  asset& operator=(const asset&) = delete;

  // ---- The asset face, in order
  virtual int32_t asset_add_ref() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
  virtual int32_t asset_release() {
    int32_t n = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) asset_final_release();
    return n;
  }
  // True only for asset_interface; then, when `out` is given, a reference for the caller and
  // the record in *out.
  virtual bool asset_get_interface(const char* name, void** out) {
    if (!name || std::strcmp(name, asset_interface) != 0) return false;
    if (out) {
      asset_add_ref();
      *out = as_asset();
    }
    return true;
  }
  virtual vom_passport_t* asset_get_passport() { return nullptr; }
  // The record falls back to the base operations (nothing is forwarded to this object any more);
  // with `free` the object is deleted.
  virtual void asset_destroy(bool free) {
    record.isa = &dead_operations;
    if (free) delete this;
  }
  virtual void asset_final_release() { asset_destroy(true); }

  // The record the object model sees.
  vom_asset_t* as_asset() { return &record; }
  // The object behind a record of this face; null for a record of another kind or a destroyed one.
  static asset* of(vom_asset_t* a) {
    if (!a || a->isa != &forwarding_operations) return nullptr;
    return static_cast<holder*>(a)->owner;
  }
  int32_t reference_count() const { return count.load(std::memory_order_acquire); }

 protected:
  virtual ~asset() = default;

 private:
  struct holder : vom_asset_t {
    asset* owner = nullptr;
  };
  static holder* held(vom_asset_t* a) { return static_cast<holder*>(a); }

  static inline const vom_asset_class_t forwarding_operations = {
      [](vom_asset_t* a) -> int32_t { return held(a)->owner->asset_add_ref(); },
      [](vom_asset_t* a) -> int32_t { return held(a)->owner->asset_release(); },
      [](vom_asset_t* a, const char* name, void** out) -> int32_t {
        return held(a)->owner->asset_get_interface(name, out) ? 1 : 0;
      },
      [](vom_asset_t* a) -> vom_passport_t* { return held(a)->owner->asset_get_passport(); },
  };
  // A destroyed object's record: counts nothing, knows no interface, has no passport.
  static inline const vom_asset_class_t dead_operations = {
      [](vom_asset_t*) -> int32_t { return 0; },
      [](vom_asset_t*) -> int32_t { return 0; },
      [](vom_asset_t*, const char*, void**) -> int32_t { return 0; },
      [](vom_asset_t*) -> vom_passport_t* { return nullptr; },
  };

  holder record{{&forwarding_operations}};
  std::atomic<int32_t> count;
};

}  // namespace om
}  // namespace Velkin
