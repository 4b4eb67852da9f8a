// The three ways native code keeps script values alive and up to date across allocations, which
// may move every object: root frames (locals of one call, strictly nested), pinned values (held
// by engine objects, pinned and unpinned from any thread) and collector callbacks (containers).
#pragma once

#include <cstdint>
#include <vector>

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Registers the addresses of local words for its lifetime; frames nest strictly.
class protector_t {
 public:
  protector_t(VM* vm, value& a);
  protector_t(VM* vm, value& a, value& b);
  protector_t(VM* vm, value& a, value& b, value& c);
  protector_t(VM* vm, value& a, value& b, value& c, value& d);
  protector_t(VM* vm, value& a, value& b, value& c, value& d, value& e, value& f);
  protector_t(const protector_t&) = delete;
  protector_t& operator=(const protector_t&) = delete;
  ~protector_t();

 protected:
  VM* vm;
  int32_t count;
};

// A value held across calls: linked into its machine's pinned list under the machine lock.
class pinned_value {
 public:
  pinned_value() = default;
  pinned_value(VM* vm, value v) { pin(vm, v); }
  pinned_value(const pinned_value&) = delete;
  pinned_value& operator=(const pinned_value&) = delete;
  ~pinned_value() { unpin(); }

  void pin(VM* vm, value v);
  // Unlinks and zero-fills the node; a node that is not linked unpins as a no-op.
  void unpin();
  value get() const;
  void set(value v);
  bool is_pinned() const { return vm_ != nullptr && next_ != nullptr; }
  VM* vm() const { return vm_; }

 private:
  friend class VM;
  value val_ = 0;
  VM* vm_ = nullptr;
  pinned_value* next_ = nullptr;
  pinned_value* prev_ = nullptr;
};
static_assert(sizeof(pinned_value) == 32);

// A holder of values that every collection asks to forward them.
class gc_callback {
 public:
  explicit gc_callback(VM* vm);
  gc_callback(const gc_callback&) = delete;
  gc_callback& operator=(const gc_callback&) = delete;
  virtual ~gc_callback();
  // Forwards every value word held, with vks::gc_copy_value.
  virtual void forward(VM* vm) = 0;
  // The machine is being destroyed first.
  virtual void detach() { vm_ = nullptr; }
  VM* vm() const { return vm_; }

 protected:
  VM* vm_;
};

// A growable array of values kept alive and forwarded by the collector.
class GC_vector : public gc_callback {
 public:
  explicit GC_vector(VM* vm) : gc_callback(vm) {}
  void forward(VM* vm) override;
  std::vector<value> items;
};

}  // namespace vks
