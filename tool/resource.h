// tool::resource: the intrusive reference count of every shared object, its per-class variant
// tool::resource_x<T>, the second (external) count tool::ext_resource, and tool::dual_resource,
// an object that dies only when both counts are zero.
#pragma once

#include <atomic>
#include <cstdint>

#include "tool/slice.h"

namespace tool {

// A new object has count 0; the first holder adds the first reference and the release that
// brings the count to 0 deletes it on the releasing thread. Raw pointers are borrowed references.
class resource {
 public:
  resource() = default;
  resource(const resource&) {}  // a copy is a new object: it starts uncounted
  resource& operator=(const resource&) { return *this; }
  virtual ~resource() = default;

  // Decrement, locked unless this is the only reference; at 0 runs final_release. Answers the new
  // count.
  virtual int32_t release();
  // Locked increment. Answers the new count.
  virtual int32_t add_ref();
  // The first reference to a new object that no other thread can reach yet, without a locked
  // increment. Only for objects counted by this base alone (not a dual_resource).
  void add_first_ref() { count.store(1, std::memory_order_relaxed); }
  // Runs just before the deleting release deletes the object.
  virtual void before_delete() {}
  // before_delete, then delete.
  virtual void final_release();

  // Interface queries: derived classes answer a tag or an interface pointer of theirs.
  virtual const void* type_tag() const { return nullptr; }
  virtual void* interface_of(const void* /*tag*/) { return nullptr; }

  virtual bool type_name_is(chars name) const { return type_name() == name; }
  virtual chars type_name() const { return chars("[native resource]"); }
  // As type_name_is; on a match also stores the object's address in `out`.
  virtual bool is_of_type(chars name, resource*& out) {
    if (!type_name_is(name)) return false;
    out = this;
    return true;
  }

  virtual int32_t ref_count() const { return count.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> count{0};
};

// The counting base made distinct per class T.
template <typename T>
class resource_x : public resource {
 public:
  chars type_name() const override { return chars("[native x-object]"); }
};

// The external count that the host and scripts hold beside the internal one.
class ext_resource {
 public:
  ext_resource() = default;
  ext_resource(const ext_resource&) {}
  ext_resource& operator=(const ext_resource&) { return *this; }
  virtual ~ext_resource() = default;

  // Locked decrement; at 0 runs external_final_release. Answers the new count.
  virtual int32_t release_external();
  // Locked increment. Answers the new count.
  virtual int32_t add_ref_external();
  // What happens when the external count reaches 0 is the derived class's decision.
  virtual void external_final_release() = 0;

  virtual int32_t ext_ref_count() const { return ext_count.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> ext_count{0};
};

// An object counted both internally and externally (DOM nodes): it stays alive while either
// count is above zero and is deleted, without before_delete, when the second count reaches zero.
// Either count may rise again from zero while the other keeps the object alive.
class dual_resource : public virtual resource, public ext_resource {
 public:
  int32_t release() override;
  int32_t add_ref() override;
  int32_t release_external() override;
  int32_t add_ref_external() override;
  void external_final_release() override {}

  int32_t ref_count() const override { return int32_t(both.load(std::memory_order_acquire)); }
  int32_t ext_ref_count() const override {
    return int32_t(both.load(std::memory_order_acquire) >> 32);
  }

 private:
  // Both counts in one word (internal low, external high): the one decrement that takes the whole
  // word to zero is the only one that deletes, and no thread reads the object after its own
  // decrement left it to another.
  static constexpr uint64_t external_one = uint64_t(1) << 32;
  std::atomic<uint64_t> both{0};
};

}  // namespace tool
