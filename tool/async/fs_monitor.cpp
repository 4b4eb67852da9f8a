// Folder monitors: starting and stopping the libuv fs event handle and turning its events into
// notices. Each started handle holds a reference to its monitor until its close completes.
#include "tool/async/fs_monitor.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tool/url.h"
#include "tool/utf8.h"

namespace tool::filesystem {

monitor::~monitor() = default;

int monitor::start(wchars path_or_url) {
  stop();
  uv_loop_t* uv = loop();
  if (!uv) return UV_EINVAL;
  watched = url::url_to_path(path_or_url);
  // Without a trailing '/', so that the folder's own events carry its name.
  while (watched.length() > 1 && watched.view().last() == u'/') watched = wstring(watched.view().start, watched.length() - 1);
  auto* h = new uv_fs_event_t{};
  int r = uv_fs_event_init(uv, h);
  if (r < 0) {
    delete h;
    return r;
  }
  h->data = this;
  watcher = h;
  link_again();
  add_ref();  // released by reset once the handle has closed
  r = uv_fs_event_start(h, on_event, to_utf8(watched.view()).c_str(), 0);
  if (r < 0) stop();
  return r;
}

void monitor::stop() {
  if (active()) uv_close(reinterpret_cast<uv_handle_t*>(watcher), on_closed);
}

void monitor::reset() {
  watcher = nullptr;
  release();
}

void monitor::on_closed(uv_handle_t* h) {
  auto* self = static_cast<monitor*>(h->data);
  bool current = reinterpret_cast<uv_handle_t*>(self->watcher) == h;
  delete reinterpret_cast<uv_fs_event_t*>(h);
  if (current)
    self->reset();
  else
    self->release();  // the handle of an earlier watch
}

void monitor::fail(int uv_error) {
  stop();
  on_error(uv_error);
}

// inotify reports the removal of the watched folder itself as a rename of its own name and then
// falls silent; the watch is over when that name no longer exists.
bool monitor::folder_gone(const char* name) const {
  string path = to_utf8(watched.view());
  const char* slash = std::strrchr(path.c_str(), '/');
  const char* base = slash ? slash + 1 : path.c_str();
  if (std::strcmp(base, name) != 0) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

void monitor::on_event(uv_fs_event_t* h, const char* name, int events, int status) {
  auto* self = static_cast<monitor*>(h->data);
  if (self->watcher != h || !self->active()) return;
  if (status != 0) {
    self->fail(status);
    return;
  }
  const char* entry = name ? name : "";
  bool moved = (events & UV_RENAME) != 0;
  if (moved && self->folder_gone(entry)) {
    self->fail(UV_ENOENT);
    return;
  }
  wstring text = from_utf8(chars(entry));
  self->on_change(text.view(), (events & UV_CHANGE) != 0, moved);
}

}  // namespace tool::filesystem
