// tool::filesystem::monitor: watches one folder for changes (libuv fs events; inotify, not
// recursive) as an entity of the thread's dispatcher; notices arrive on that thread.
#pragma once

#include <uv.h>

#include "tool/async/entity.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool::filesystem {

class monitor : public async::entity {
 public:
  explicit monitor(async::dispatch* d) : entity(d) {}
  ~monitor() override;

  // Watches a path or a "file://" / "home://" URL, stopping an earlier watch first. Answers 0 or
  // the negative libuv error.
  int start(wchars path_or_url);
  // Stops watching: the handle closes and no notice follows.
  void stop();

  // A change in the watched folder: the entry's name; changed for a content or attribute change,
  // moved for a rename (inotify reports creations and deletions as renames too).
  virtual void on_change(wchars name, bool changed, bool moved) = 0;
  // The watch failed or its folder is gone: the monitor has stopped. Reported once.
  virtual void on_error(int uv_error) = 0;
  // Clears the handle and releases the reference held for it.
  virtual void reset();

  void close() override { stop(); }
  bool active() override { return watcher && !uv_is_closing(reinterpret_cast<uv_handle_t*>(watcher)); }
  bool finished() override { return !active() && !watcher; }

  const wstring& path() const { return watched; }

 private:
  static void on_event(uv_fs_event_t* h, const char* name, int events, int status);
  static void on_closed(uv_handle_t* h);
  void fail(int uv_error);
  bool folder_gone(const char* name) const;

  uv_fs_event_t* watcher = nullptr;
  wstring watched;
};

}  // namespace tool::filesystem
