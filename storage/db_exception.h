// dbException: a storage engine failure, thrown after it was reported through the database's error
// handler. The call layer catches it at every entry point.
#pragma once

#include <cstdint>

// Error codes of the storage engine.
enum : int {
  dbErrNotOpened = 1,   // "Database not opened" (also used for writes to a read-only database)
  dbErrOpen = 2,        // the open failed
  dbErrIO = 3,          // input/output
  dbErrBadData = 4,     // bad key, id or descriptor
  dbErrNoSpace = 5,     // out of space
};

struct dbException {
  uint32_t code;
  const char* message;  // a static text
};
