// Root frames, pinned values and collector callbacks. Root frames belong to the machine's thread;
// pins and callbacks are linked under the machine lock, from any thread.
#include "vks/runtime/roots.h"

#include <algorithm>

#include "vks/runtime/vm.h"

namespace vks {

// ---- Root frames

protector_t::protector_t(VM* vm, value& a) : vm(vm), count(1) { vm->push_root(&a); }

protector_t::protector_t(VM* vm, value& a, value& b) : vm(vm), count(2) {
  vm->push_root(&a);
  vm->push_root(&b);
}

protector_t::protector_t(VM* vm, value& a, value& b, value& c) : vm(vm), count(3) {
  vm->push_root(&a);
  vm->push_root(&b);
  vm->push_root(&c);
}

protector_t::protector_t(VM* vm, value& a, value& b, value& c, value& d) : vm(vm), count(4) {
  vm->push_root(&a);
  vm->push_root(&b);
  vm->push_root(&c);
  vm->push_root(&d);
}

protector_t::protector_t(VM* vm, value& a, value& b, value& c, value& d, value& e, value& f)
    : vm(vm), count(6) {
  for (value* slot : {&a, &b, &c, &d, &e, &f}) vm->push_root(slot);
}

protector_t::~protector_t() {
  if (count > 0) vm->pop_roots(count);
  count = -1;
}

void VM::pop_roots(int n) {
  for (; n > 0 && !root_frames.empty(); --n) root_frames.pop_back();
}

// ---- Pinned values

void pinned_value::pin(VM* vm, value v) {
  unpin();
  tool::critical_section::lock hold(vm->lock());
  pinned_value& sentinel = vm->pinned_sentinel;
  val_ = v;
  vm_ = vm;
  prev_ = &sentinel;
  next_ = sentinel.next_;
  sentinel.next_->prev_ = this;
  sentinel.next_ = this;
}

void pinned_value::unpin() {
  VM* vm = vm_;
  if (!vm || !next_ || !prev_) return;
  tool::critical_section::lock hold(vm->lock());
  if (vm_ && next_ && prev_) {  // the machine may have let it go meanwhile
    prev_->next_ = next_;
    next_->prev_ = prev_;
  }
  val_ = 0;
  vm_ = nullptr;
  next_ = prev_ = nullptr;
}

value pinned_value::get() const {
  VM* vm = vm_;
  if (!vm) return val_;
  tool::critical_section::lock hold(vm->lock());
  return val_;
}

void pinned_value::set(value v) {
  VM* vm = vm_;
  if (!vm) {
    val_ = v;
    return;
  }
  tool::critical_section::lock hold(vm->lock());
  val_ = v;
}

// ---- Collector callbacks

gc_callback::gc_callback(VM* vm) : vm_(vm) {
  tool::critical_section::lock hold(vm->lock());
  vm->callbacks.push_back(this);
}

gc_callback::~gc_callback() {
  VM* vm = vm_;
  if (!vm) return;
  tool::critical_section::lock hold(vm->lock());
  auto& list = vm->callbacks;
  if (!list.empty() && list.back() == this) {
    list.pop_back();
    return;
  }
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

void GC_vector::forward(VM* vm) {
  for (value& v : items) gc_forward(vm, v);
}

}  // namespace vks
