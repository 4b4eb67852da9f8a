// Holders of foreign counted objects: com::asset<T> keeps one reference to a COM-style interface
// (released through its Release); vom_asset_t is the plain record through which the object model
// and the embedding interface count a native object shared with scripts, and
// Velkin::om::asset<T> is the C++ base that gives a class that record.
#pragma once

#include <atomic>
#include <cstdint>

// The asset and passport records are the embedding interface's, shared with hosts.
#include "api/include/velkin_asset.h"

namespace com {

// One reference to an interface with AddRef/Release; null when empty.
template <typename T>
class asset {
 public:
  asset() = default;
  // Takes over a reference the caller already owns (as creation functions hand them out).
  explicit asset(T* owned) : p(owned) {}
  asset(const asset& o) : p(o.p) {
    if (p) p->AddRef();
  }
  asset(asset&& o) noexcept : p(o.p) { o.p = nullptr; }
  ~asset() { release(); }
  asset& operator=(const asset& o) {
    if (o.p != p) {
      if (o.p) o.p->AddRef();
      release();
      p = o.p;
    }
    return *this;
  }
  asset& operator=(asset&& o) noexcept {
    if (this != &o) {
      release();
      p = o.p;
      o.p = nullptr;
    }
    return *this;
  }

  // Releases the interface, if any; the holder reads null before Release runs.
  void release() {
    if (T* q = p) {
      p = nullptr;
      q->Release();
    }
  }
  // The slot for a creation function's out-parameter; any held interface is released first.
  T** target() {
    release();
    return &p;
  }
  T* detach() {
    T* q = p;
    p = nullptr;
    return q;
  }

  T* ptr() const { return p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
  bool operator==(const asset& o) const { return p == o.p; }

 private:
  T* p = nullptr;
};

}  // namespace com

// The two operations a value holding an asset uses; a null asset does nothing.
inline int32_t vom_asset_add_ref(vom_asset_t* a) { return a ? a->isa->add_ref(a) : 0; }
inline int32_t vom_asset_release(vom_asset_t* a) { return a ? a->isa->release(a) : 0; }

namespace Velkin::om {

// The C++ face of an asset record: the record's operations forward to these virtuals.
class iasset : public vom_asset_t {
 public:
  virtual int32_t asset_add_ref() = 0;
  virtual int32_t asset_release() = 0;
  // Answers 0 and leaves `out` alone unless a derived class knows the interface name.
  virtual int32_t asset_get_interface(const char* /*name*/, void** /*out*/) { return 0; }
  // Null: nothing of the object is visible to scripts.
  virtual vom_passport_t* asset_get_passport() { return nullptr; }

 protected:
  iasset() : vom_asset_t{&forwarders} {}
  iasset(const iasset&) : iasset() {}
  iasset& operator=(const iasset&) { return *this; }
  virtual ~iasset() = default;

 private:
  static iasset* of(vom_asset_t* a) { return static_cast<iasset*>(a); }
  static const vom_asset_class_t forwarders;
};

inline const vom_asset_class_t iasset::forwarders = {
    [](vom_asset_t* a) { return of(a)->asset_add_ref(); },
    [](vom_asset_t* a) { return of(a)->asset_release(); },
    [](vom_asset_t* a, const char* name, void** out) {
      return of(a)->asset_get_interface(name, out);
    },
    [](vom_asset_t* a) { return of(a)->asset_get_passport(); },
};

// An asset counting itself: starts at 0, and the release to 0 runs asset_finalize, which deletes
// the object. Classes that keep their count elsewhere override the counting operations.
template <typename T>
class asset : public iasset {
 public:
  int32_t asset_add_ref() override { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
  int32_t asset_release() override {
    int32_t n = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) asset_finalize();
    return n;
  }
  virtual void asset_finalize() { delete this; }

 protected:
  asset() = default;
  asset(const asset&) : iasset() {}

 private:
  std::atomic<int32_t> count{0};
};

}  // namespace Velkin::om
