// tool::handle<T>: one counted reference to an object with add_ref/release (a tool::resource, a
// weak proxy). The held pointer is read without any count change.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace tool {

template <typename T>
struct relocatable;

template <typename T>
class handle {
 public:
  handle() = default;
  handle(std::nullptr_t) {}
  handle(T* x) : p(x) {
    if (p) p->add_ref();
  }
  handle(const handle& o) : handle(o.p) {}
  template <typename U>
  handle(const handle<U>& o) : handle(o.ptr()) {}
  handle(handle&& o) noexcept : p(o.p) { o.p = nullptr; }
  ~handle() { clear(); }

  // Assigning the object already held changes nothing. The new object gains its reference
  // before the old one is released, so releasing an old object that owns the new one is safe.
  handle& operator=(T* x) {
    if (x == p) return *this;
    if (x) x->add_ref();
    T* old = p;
    p = x;
    if (old) old->release();
    return *this;
  }
  handle& operator=(const handle& o) { return *this = o.p; }
  template <typename U>
  handle& operator=(const handle<U>& o) {
    return *this = o.ptr();
  }
  handle& operator=(handle&& o) noexcept {
    if (this != &o) {
      T* old = p;
      p = o.p;
      o.p = nullptr;
      if (old) old->release();
    }
    return *this;
  }
  handle& operator=(std::nullptr_t) {
    clear();
    return *this;
  }

  // Releases the held object, if any; the handle reads null before the release runs.
  void clear() {
    T* old = p;
    p = nullptr;
    if (old) old->release();
  }
  // Gives up the reference without releasing it.
  T* detach() {
    T* x = p;
    p = nullptr;
    return x;
  }

  T* ptr() const { return p; }
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  operator T*() const { return p; }
  bool is_null() const { return p == nullptr; }

 private:
  T* p = nullptr;
};

// A handle is its pointer: its bytes may move (arrays slide handles down as bytes).
template <typename T>
struct relocatable<handle<T>> : std::true_type {};

}  // namespace tool
