// Critical sections: the owning thread re-enters; other threads wait until every entry is left.
#include "tool/critical_section.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

bool other_thread_can_enter(tool::critical_section& cs) {
  bool entered = false;
  std::thread t([&] {
    entered = cs.try_enter();
    if (entered) cs.leave();
  });
  t.join();
  return entered;
}

TEST(CriticalSection, ReentryByTheOwningThread) {
  tool::critical_section cs;
  {
    tool::critical_section::lock outer(cs);
    {
      tool::critical_section::lock inner(&cs);  // would deadlock on a plain mutex
      EXPECT_FALSE(other_thread_can_enter(cs));
    }
    EXPECT_FALSE(other_thread_can_enter(cs));  // still held once
  }
  EXPECT_TRUE(other_thread_can_enter(cs));
  tool::critical_section::lock nothing(static_cast<tool::critical_section*>(nullptr));
}

TEST(CriticalSection, LeftWhenAnExceptionPasses) {
  tool::critical_section cs;
  try {
    tool::critical_section::lock l(cs);
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(other_thread_can_enter(cs));
}

}  // namespace
