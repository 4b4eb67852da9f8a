// Building the stat record from libuv's status block, field by field by name.
#include "vks/system/stat_record.h"

#include <cstdint>
#include <limits>

namespace vks {

namespace {

using tv = tool::value;

// 100-ns ticks from 1601-01-01 to 1970-01-01, and per second.
constexpr int64_t epoch_1970_ticks = 116444736000000000LL;
constexpr int64_t ticks_per_second = 10000000LL;
constexpr int64_t nanoseconds_per_tick = 100;
// The unit flag of a date value in UTC.
constexpr uint32_t date_utc = 0x10;

tv counted(uint64_t n) {
  if (n <= uint64_t(std::numeric_limits<int32_t>::max())) return tv(int32_t(n));
  return tv(double(n));
}

void put(tv& map, const char* key, const tv& v) { map.set_item(tv::symbol(key), v); }

}  // namespace

int64_t ticks_of_timespec(const uv_timespec_t& t) {
  return epoch_1970_ticks + int64_t(t.tv_sec) * ticks_per_second + int64_t(t.tv_nsec) / nanoseconds_per_tick;
}

tool::value stat_record(const uv_stat_t& st) {
  tv map = tv::make_map();
  put(map, "dev", counted(st.st_dev));
  put(map, "ino", counted(st.st_ino));
  put(map, "mode", counted(st.st_mode));
  put(map, "nlink", counted(st.st_nlink));
  put(map, "uid", counted(st.st_uid));
  put(map, "gid", counted(st.st_gid));
  put(map, "rdev", counted(st.st_rdev));
  put(map, "size", tv(double(st.st_size)));
  put(map, "blksize", counted(st.st_blksize));
  put(map, "blocks", tv(double(st.st_blocks)));
  put(map, "atime", tv::make_date(ticks_of_timespec(st.st_atim), date_utc));
  put(map, "mtime", tv::make_date(ticks_of_timespec(st.st_mtim), date_utc));
  put(map, "ctime", tv::make_date(ticks_of_timespec(st.st_ctim), date_utc));
  put(map, "birthtime", tv::make_date(ticks_of_timespec(st.st_birthtim), date_utc));
  return map;
}

}  // namespace vks
