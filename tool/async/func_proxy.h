// mswin::func_proxy<F>: a late-bound system function. A static record names a library and one of
// its exports; the first load() loads the library by its full path in the system library folder
// (through the module cache) and looks the export up; later calls only answer. A caller that gets
// false takes its own fallback. Binding happens once per record and never again, also when it
// failed; load() is safe from several threads.
#pragma once

#include <atomic>

namespace mswin {

class func_proxy_base {
 public:
  constexpr func_proxy_base(const char16_t* dll, const char* function) : dll_name(dll), function_name(function) {}
  func_proxy_base(const func_proxy_base&) = delete;
  func_proxy_base& operator=(const func_proxy_base&) = delete;
  // At exit the record is emptied; the library stays loaded.
  virtual ~func_proxy_base();

  // Binds on the first call; whether the function is available.
  bool load();
  // The loaded library; null when it is missing or lacks the export.
  void* module_handle() const { return module.load(std::memory_order_acquire); }
  bool tried() const { return bound.load(std::memory_order_acquire); }

  const char16_t* const dll_name;     // file name of the library, without folder
  const char* const function_name;  // the exported name

 protected:
  void* address() const { return function.load(std::memory_order_acquire); }

 private:
  std::atomic<void*> function{nullptr};
  std::atomic<void*> module{nullptr};
  std::atomic<bool> bound{false};
};

template <typename F>
class func_proxy : public func_proxy_base {
 public:
  using func_proxy_base::func_proxy_base;
  // The bound function; null until load() answered true.
  F get() const { return reinterpret_cast<F>(address()); }
};

}  // namespace mswin
