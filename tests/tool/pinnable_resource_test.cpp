// Pinned resources: holders stop counting them, their count reads as shared, and copies of them
// are ordinary counted objects.
#include "tool/pinnable_resource.h"

#include <gtest/gtest.h>

#include "tool/handle.h"

namespace {

struct record : tool::pinnable_resource {
  explicit record(int* deaths) : deaths(deaths) {}
  ~record() override { ++*deaths; }
  int* deaths;
};

TEST(PinnableResource, PinnedIsNeverCountedNorFreed) {
  int deaths = 0;
  auto* r = new record(&deaths);
  r->pin_for_process();
  {
    tool::handle<record> a(r), b(r);
    EXPECT_EQ(r->ref_count(), tool::pinnable_resource::pinned_count);
  }
  r->release();  // more releases than references: still nothing happens
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(r->is_pinned());

  // A copy starts as an ordinary object and dies with its last holder.
  tool::handle<record> copy(new record(*r));
  EXPECT_FALSE(copy->is_pinned());
  EXPECT_EQ(copy->ref_count(), 1);
  copy = nullptr;
  EXPECT_EQ(deaths, 1);
  delete r;  // the test's own clean-up
}

TEST(PinnableResource, UnpinnedCountsAsAnyResource) {
  int deaths = 0;
  tool::handle<record> a(new record(&deaths));
  tool::handle<record> b = a;
  EXPECT_EQ(a->ref_count(), 2);
  b = nullptr;
  EXPECT_EQ(deaths, 0);
  a = nullptr;
  EXPECT_EQ(deaths, 1);
}

}  // namespace
