// The stat record: what a script sees of a file's status, as an engine map in a fixed key order
// (dev, ino, mode, nlink, uid, gid, rdev, size, blksize, blocks, then the four times as UTC dates).
#pragma once

#include <uv.h>

#include "tool/value.h"

namespace vks {

// A field that fits a script Integer is one; a larger one (an inode or device number past 2^31)
// is a Float, as size and blocks always are.
tool::value stat_record(const uv_stat_t& st);

// A time as 100-ns ticks since 1601-01-01 UTC.
int64_t ticks_of_timespec(const uv_timespec_t& t);

}  // namespace vks
