// Weak handles: they read the target while it lives and null once it is gone, sharing one proxy.
#include "tool/weak.h"

#include <gtest/gtest.h>

#include "tool/resource.h"

namespace {

struct target : tool::resource, tool::weakable {
  int id = 0;
};

TEST(WeakHandle, ReadsNullAfterTheOwnerDies) {
  tool::handle<target> owner(new target);
  owner->id = 5;
  tool::weak_handle<target> w = owner;
  tool::weak_handle<target> w2(owner.ptr());
  tool::weak_handle<target> never;
  EXPECT_EQ(w.ptr(), owner.ptr());
  EXPECT_EQ(w->id, 5);
  EXPECT_EQ(w2.ptr(), owner.ptr());
  EXPECT_TRUE(never.is_null());
  owner.clear();  // the proxy outlives the owner while weak handles hold it
  EXPECT_TRUE(w.is_null());
  EXPECT_EQ(w2.ptr(), nullptr);
}

TEST(WeakHandle, OneProxyPerObjectCountedByItsHandles) {
  target t;
  {
    tool::handle<tool::weak::proxy> p = t.get_proxy();
    EXPECT_EQ(t.get_proxy().ptr(), p.ptr());
    tool::weak_handle<target> a(&t), b(&t);
    EXPECT_EQ(p->add_ref(), 5);  // the owner's, p's, a's and b's references, and this one
    p->release();
    a = nullptr;
    EXPECT_TRUE(a.is_null());
    EXPECT_EQ(b.ptr(), &t);
  }
}

// A second base ahead of weakable: reading must adjust the pointer back to the whole object.
struct other_base {
  int pad[3] = {1, 2, 3};
};
struct offset_target : tool::resource, other_base, tool::weakable {};

TEST(WeakHandle, ReadsTheWholeObjectThroughAnyBaseOrder) {
  tool::handle<offset_target> h(new offset_target);
  tool::weak_handle<offset_target> w = h;
  EXPECT_EQ(w.ptr(), h.ptr());
  EXPECT_EQ(w->pad[2], 3);
  tool::weak_handle<offset_target> copy = w;
  h.clear();
  EXPECT_EQ(copy.ptr(), nullptr);
}

}  // namespace
