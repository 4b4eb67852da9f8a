// Test helper: sets TZ while alive and puts the old value back.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

class zone_scope {
 public:
  explicit zone_scope(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~zone_scope() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};
