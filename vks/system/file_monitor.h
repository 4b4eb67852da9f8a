// vks::monitor: the native side of a script FileMonitor, a folder monitor of the thread's
// dispatcher whose notices fire "change", "rename" and "error" at the script object.
#pragma once

#include "tool/async/fs_monitor.h"
#include "vks/system/async_object.h"

namespace vks {

class VM;

class monitor : public tool::filesystem::monitor, public async_object<monitor, VM, 1> {
 public:
  static constexpr const char* class_name = "FileMonitor";
  explicit monitor(tool::async::dispatch* d) : tool::filesystem::monitor(d) {}

  // Watches the path (a "file://" URL converted); 0 or the negative libuv error.
  int watch(tool::wchars path);
  // The path as given after the URL conversion, with the caller's separators.
  const tool::wstring& given_path() const { return given; }

  // The dispatcher's close: stops watching, then detaches.
  void close() override;
  void on_change(tool::wchars name, bool changed, bool moved) override;
  void on_error(int uv_error) override;

  // `close` stops watching and the object stays attached; so does the finalizer's step.
  void close_action() override { stop(); }
  bool is_active() override { return active(); }
  void closing_step() override { stop(); }

  static dispatch* make_class(VM* vm);

 private:
  tool::wstring given;
};

}  // namespace vks
