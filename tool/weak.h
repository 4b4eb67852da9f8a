// Weak references: an object deriving from tool::weakable is observed by tool::weak_handle<T>,
// which reads null once the object is gone. The handles share one counted tool::weak::proxy per
// object, made on first use; the object clears the proxy's back-pointer when it dies.
#pragma once

#include <atomic>
#include <cstdint>

#include "tool/handle.h"
#include "tool/heap.h"

namespace tool {

class weakable;

namespace weak {

// Proxies come from the block heap: a tree of weakly linked nodes makes one per parent.
class proxy : public heap::block_allocated {
 public:
  explicit proxy(weakable* owner) : target(owner) {}
  virtual ~proxy() = default;
  // Runs when the count reaches zero.
  virtual void destroy() { delete this; }
  // Locked decrement; at zero calls destroy. Answers the new count.
  virtual int32_t release() {
    int32_t n = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) destroy();
    return n;
  }
  // Locked increment. Answers the new count.
  virtual int32_t add_ref() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }

  // The observed object, or null once it is gone.
  weakable* owner() const { return target.load(std::memory_order_acquire); }
  void forget_owner() { target.store(nullptr, std::memory_order_release); }

 private:
  std::atomic<int32_t> count{0};
  std::atomic<weakable*> target;
};

}  // namespace weak

class weakable {
 public:
  weakable() = default;
  weakable(const weakable&) {}  // a copy is another object, with weak handles of its own
  weakable& operator=(const weakable&) { return *this; }
  ~weakable() { drop_proxy(); }

  // A counted reference to this object's proxy, made on first use; the object keeps its own
  // reference to it until it dies.
  handle<weak::proxy> get_proxy() {
    weak::proxy* p = wp.load(std::memory_order_acquire);
    if (!p) {
      auto* made = new weak::proxy(this);
      made->add_ref();
      if (wp.compare_exchange_strong(p, made, std::memory_order_acq_rel))
        p = made;
      else
        delete made;  // another thread made it first
    }
    return handle<weak::proxy>(p);
  }

 protected:
  // Makes every weak handle read null. The destructor calls it; a class whose destruction runs
  // code that might read its weak handles calls it earlier.
  void drop_proxy() {
    if (weak::proxy* p = wp.exchange(nullptr, std::memory_order_acq_rel)) {
      p->forget_owner();
      p->release();
    }
  }

 private:
  std::atomic<weak::proxy*> wp{nullptr};
};

// A weak reference to a T deriving from tool::weakable.
template <typename T>
class weak_handle {
 public:
  weak_handle() = default;
  weak_handle(T* x) { *this = x; }
  weak_handle(const handle<T>& h) { *this = h.ptr(); }

  // Fetches (making when needed) the target's proxy.
  weak_handle& operator=(T* x) {
    if (x)
      px = x->get_proxy();
    else
      px.clear();
    return *this;
  }
  weak_handle& operator=(const handle<T>& h) { return *this = h.ptr(); }

  // The target while it lives, null afterwards.
  T* ptr() const {
    weakable* o = px ? px->owner() : nullptr;
    return o ? static_cast<T*>(o) : nullptr;
  }
  operator T*() const { return ptr(); }
  T* operator->() const { return ptr(); }
  bool is_null() const { return ptr() == nullptr; }
  void clear() { px.clear(); }

 private:
  handle<weak::proxy> px;
};

}  // namespace tool
