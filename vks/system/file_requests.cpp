// The file requests of System (each a FileOperation whose chain the completion resolves) and
// their blocking forms in System.sync (true/false, the stat record/null, never an error). Both
// read the same arguments and issue the same libuv request; the gate comes before the arguments.
#include <uv.h>

#include "tool/async/dispatch.h"
#include "tool/handle.h"
#include "tool/date_time.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"
#include "vks/system/file_operation.h"
#include "vks/system/stat_record.h"
#include "vks/system/system_functions.h"
#include "vks/values/date_class.h"

namespace vks {

namespace {

// The mode mkdir gives without one: 0777, narrowed by the umask.
constexpr int default_folder_mode = 0777;
// chmod without a mode keeps the file's mode.
constexpr int keep_mode = -1;
constexpr int permission_bits = 07777;
// 100-ns ticks per millisecond.
constexpr int64_t ticks_per_ms = 10000;

struct request_args {
  file_request kind = file_request::stat;
  tool::string path;
  tool::string target;
  int mode = 0;
  int copy_flags = 0;
  double access_time = 0;
  double modification_time = 0;
};

tool::string path_arg(const char16_t* text, int32_t length) {
  return local_path_utf8(tool::wchars(text, size_t(length)));
}

// A Date as seconds since 1970-01-01 UTC.
double unix_seconds(VM* vm, value date) {
  if (!is_date_object(date)) vm->throw_error(err_type_expected, date, "Date");
  int64_t ms = date_ticks(date) / ticks_per_ms - tool::date_time::epoch_ms();
  return double(ms) / 1000.0;
}

request_args read_args(VM* vm, file_request kind) {
  request_args a;
  a.kind = kind;
  const char16_t* first = nullptr;
  const char16_t* second = nullptr;
  int32_t first_length = 0, second_length = 0;
  switch (kind) {
    case file_request::unlink:
    case file_request::rmdir:
    case file_request::stat: get_args(vm, "**S#", &first, &first_length); break;
    case file_request::mkdir:
    case file_request::chmod: {
      int32_t mode = kind == file_request::mkdir ? default_folder_mode : keep_mode;
      get_args(vm, "**S#|i", &first, &first_length, &mode);
      a.mode = mode;
      break;
    }
    case file_request::rename:
      get_args(vm, "**S#S#", &first, &first_length, &second, &second_length);
      a.target = path_arg(second, second_length);
      break;
    case file_request::copy_file: {
      value flag = UNDEFINED_VALUE;
      get_args(vm, "**S#S#|V", &first, &first_length, &second, &second_length, &flag);
      a.target = path_arg(second, second_length);
      if (flag == symbol_of("no-overwrite")) a.copy_flags = UV_FS_COPYFILE_EXCL;
      break;
    }
    case file_request::utimes: {
      value access = 0, modification = 0;
      get_args(vm, "**S#VV", &first, &first_length, &access, &modification);
      a.access_time = unix_seconds(vm, access);
      a.modification_time = unix_seconds(vm, modification);
      break;
    }
  }
  a.path = path_arg(first, first_length);
  return a;
}

// The file's permission bits, read at once; false when its status cannot be read.
bool current_mode(uv_loop_t* loop, const tool::string& path, int& mode) {
  uv_fs_t st;
  int r = uv_fs_stat(loop, &st, path.c_str(), nullptr);
  if (r >= 0) mode = int(st.statbuf.st_mode) & permission_bits;
  uv_fs_req_cleanup(&st);
  return r >= 0;
}

// Issues the request; without a callback it runs at once on the calling thread.
int issue(uv_loop_t* loop, uv_fs_t* req, const request_args& a, uv_fs_cb done) {
  const char* path = a.path.c_str();
  switch (a.kind) {
    case file_request::unlink: return uv_fs_unlink(loop, req, path, done);
    case file_request::rmdir: return uv_fs_rmdir(loop, req, path, done);
    case file_request::mkdir: return uv_fs_mkdir(loop, req, path, a.mode, done);
    case file_request::rename: return uv_fs_rename(loop, req, path, a.target.c_str(), done);
    case file_request::copy_file: return uv_fs_copyfile(loop, req, path, a.target.c_str(), a.copy_flags, done);
    case file_request::stat: return uv_fs_stat(loop, req, path, done);
    case file_request::chmod: {
      int mode = a.mode;
      // A file whose mode cannot be read: its status request fails the same way.
      if (mode == keep_mode && !current_mode(loop, a.path, mode)) return uv_fs_stat(loop, req, path, done);
      return uv_fs_chmod(loop, req, path, mode, done);
    }
    case file_request::utimes: return uv_fs_utime(loop, req, path, a.access_time, a.modification_time, done);
  }
  return UV_EINVAL;
}

}  // namespace

value start_file_request(VM* vm, file_request kind) {
  require_feature(vm, feature_file_io, gate_file_io);
  request_args a = read_args(vm, kind);
  tool::handle<fs_operation> op = new fs_operation(tool::async::dispatch::current(true), kind == file_request::stat);
  int r = op->start([&](uv_loop_t* loop, uv_fs_t* req, uv_fs_cb done) { return issue(loop, req, a, done); });
  if (r < 0) raise_file_error(vm, r);
  return op->pair(vm);
}

value run_file_request(VM* vm, file_request kind) {
  require_feature(vm, feature_file_io, gate_file_io);
  request_args a = read_args(vm, kind);
  uv_fs_t req;
  int r = issue(tool::async::dispatch::current(true)->loop(), &req, a, nullptr);
  tool::value record;
  if (kind == file_request::stat && r >= 0) record = stat_record(req.statbuf);
  uv_fs_req_cleanup(&req);
  if (kind != file_request::stat) return bool_value(r >= 0);
  return r >= 0 ? to_script_value(vm, record) : NULL_VALUE;
}

}  // namespace vks
