// Folder reads: uv_fs_scandir and uv_fs_stat run synchronously on the calling thread's loop.
#include "tool/async/directory.h"

#include "tool/async/dispatch.h"
#include "tool/url.h"
#include "tool/utf8.h"

namespace tool {

int64_t read_directory(wchars path, const std::function<void(const dir_entry&)>& callback, bool with_stat) {
  wstring folder = path;
  if (folder.view().starts_with(wchars(u"file://"))) folder = url::url_to_path(path);
  if (folder.is_empty() || folder.view().last() != u'/') folder += u'/';
  string folder_utf8 = to_utf8(folder.view());
  uv_loop_t* uv = async::dispatch::current(true)->loop();

  uv_fs_t scan;
  int r = uv_fs_scandir(uv, &scan, folder_utf8.c_str(), 0, nullptr);
  if (r < 0) {
    uv_fs_req_cleanup(&scan);
    return r;
  }
  int64_t count = 0;
  uv_dirent_t dirent;
  while (uv_fs_scandir_next(&scan, &dirent) != UV_EOF) {
    dir_entry entry;
    entry.name = from_utf8(chars(dirent.name));
    entry.type = dirent.type <= UV_DIRENT_BLOCK ? dir_entry_type(int(dirent.type)) : dir_entry_type::other;
    if (with_stat) {
      uv_fs_t st;
      string full = folder_utf8 + chars(dirent.name);
      int sr = uv_fs_stat(uv, &st, full.c_str(), nullptr);
      if (sr == 0) entry.stat = st.statbuf;
      uv_fs_req_cleanup(&st);
      if (sr < 0) continue;
    }
    callback(entry);
    ++count;
  }
  uv_fs_req_cleanup(&scan);
  return count;
}

}  // namespace tool
