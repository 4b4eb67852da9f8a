// A test fixture that pins the process time zone to a fixed UTC+3 for each test and puts the old
// zone back, so that local and UTC paths differ and results do not follow the machine's zone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace editor_test {

class pinned_zone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* was = getenv("TZ");
    had_ = was != nullptr;
    if (had_) old_ = was;
    setenv("TZ", "<+03>-3", 1);
    tzset();
  }
  void TearDown() override {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace editor_test
