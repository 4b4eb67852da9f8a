// Counted objects and their holders: the count protocol, handles, the two counts of dual-counted
// objects, object defaults, and the COM-style and object-model asset holders.
#include "tool/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tool/asset.h"
#include "tool/handle.h"
#include "tool/object.h"

namespace {

// Records its deletion (and whether before_delete ran first) in a log.
struct logged : tool::resource {
  std::string* log;
  tool::handle<logged> child;
  explicit logged(std::string* l) : log(l) {}
  ~logged() override { *log += "~"; }
  void before_delete() override { *log += "b"; }
};

TEST(Resource, CountsFromZeroAndDeletesAfterBeforeDelete) {
  std::string log;
  auto* r = new logged(&log);
  EXPECT_EQ(r->ref_count(), 0);
  tool::handle<logged> h(r);
  EXPECT_EQ(r->ref_count(), 1);
  {
    tool::handle<logged> copy = h;
    EXPECT_EQ(r->ref_count(), 2);
  }
  h.clear();
  EXPECT_EQ(log, "b~");
  EXPECT_TRUE(h.is_null());
  h.clear();  // a null handle releases nothing
}

TEST(Resource, TypeNames) {
  struct plain : tool::resource {};
  struct x_object : tool::resource_x<x_object> {};
  plain p;
  x_object x;
  EXPECT_TRUE(p.type_name() == tool::chars("[native resource]"));
  EXPECT_EQ(p.type_name().length, 17u);
  EXPECT_TRUE(x.type_name() == tool::chars("[native x-object]"));
  tool::resource* out = nullptr;
  EXPECT_TRUE(p.is_of_type("[native resource]", out));
  EXPECT_EQ(out, &p);
  tool::resource* untouched = &x;
  EXPECT_FALSE(p.is_of_type("[native x-object]", untouched));
  EXPECT_EQ(untouched, &x);
  EXPECT_TRUE(x.type_name_is("[native x-object]"));
  EXPECT_EQ(p.type_tag(), nullptr);
  EXPECT_EQ(p.interface_of(&p), nullptr);
}

TEST(Handle, AssignmentKeepsCountsRight) {
  std::string log;
  tool::handle<logged> a(new logged(&log));
  tool::handle<logged> b = a;
  logged* r = a.ptr();
  a = a;
  EXPECT_EQ(r->ref_count(), 2);
  a = b;  // another handle holding the same object
  EXPECT_EQ(r->ref_count(), 2);
  a = r;
  EXPECT_EQ(r->ref_count(), 2);
  tool::handle<logged> moved = std::move(a);
  EXPECT_TRUE(a.is_null());
  EXPECT_EQ(r->ref_count(), 2);
  moved = nullptr;
  b = tool::handle<logged>();
  EXPECT_EQ(log, "b~");
}

TEST(Handle, ReplacingAnOwnerWithWhatItOwns) {
  // The old object holds the only reference to the new one: the new one must gain its reference
  // before the old one's release deletes it.
  std::string log;
  tool::handle<logged> h(new logged(&log));
  h->child = new logged(&log);
  logged* kid = h->child;
  h = kid;
  EXPECT_EQ(log, "b~");
  EXPECT_EQ(h.ptr(), kid);
  EXPECT_EQ(kid->ref_count(), 1);
  h = h->child;  // null child: clears
  EXPECT_TRUE(h.is_null());
  EXPECT_EQ(log, "b~b~");
}

struct node : tool::dual_resource {
  int* deaths;
  explicit node(int* d) : deaths(d) {}
  ~node() override { ++*deaths; }
};

TEST(DualResource, DiesOnlyWhenBothCountsAreZero) {
  int deaths = 0;
  auto* a = new node(&deaths);  // the internal count reaches zero first
  a->add_ref_external();
  tool::handle<node>(a).clear();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(a->release_external(), 0);
  EXPECT_EQ(deaths, 1);

  auto* b = new node(&deaths);  // the external count reaches zero first
  b->add_ref_external();
  b->add_ref();
  b->release();
  b->add_ref();  // a host-held node goes back into a tree: the internal count rises again
  b->release_external();
  EXPECT_EQ(deaths, 1);
  b->release();
  EXPECT_EQ(deaths, 2);
}

TEST(DualResource, RacingReleasesDeleteOnce) {
  int deaths = 0;
  for (int round = 0; round < 200; ++round) {
    auto* n = new node(&deaths);
    n->add_ref();
    n->add_ref_external();
    std::thread t([n] { n->release_external(); });
    n->release();
    t.join();
  }
  EXPECT_EQ(deaths, 200);
}

TEST(Object, DefaultsAnswerNothingAndCountThroughTheVirtualBase) {
  struct probe : tool::object {
    bool to_pixels(const tool::value&, int& out) override {
      out = 7;
      return true;
    }
  };
  tool::handle<probe> p(new probe);
  tool::object& o = *p;
  alignas(16) unsigned char storage[16] = {};
  auto& none = *reinterpret_cast<tool::value*>(storage);  // never read by the defaults
  EXPECT_FALSE(o.get_var(u"x", none));
  EXPECT_FALSE(o.call(u"f", 0, nullptr, none));
  EXPECT_TRUE(o.is_valid());
  int px = 0;
  EXPECT_TRUE(o.to_pixels(none, px));
  EXPECT_EQ(px, 7);
  tool::resource* el = nullptr;
  EXPECT_FALSE(o.native_element(el));
  EXPECT_EQ(p->ref_count(), 1);
}

// A COM-style interface that counts its own references.
struct fake_interface {
  int refs = 1;  // creation hands out the first reference
  int AddRef() { return ++refs; }
  int Release() { return --refs; }
};

TEST(ComAsset, ReleasesThroughTheInterface) {
  fake_interface itf;
  {
    com::asset<fake_interface> a(&itf);
    com::asset<fake_interface> b = a;
    EXPECT_EQ(itf.refs, 2);
    b = a;
    EXPECT_EQ(itf.refs, 2);
    b.release();
    EXPECT_FALSE(b);
    EXPECT_EQ(itf.refs, 1);
    fake_interface** slot = b.target();
    *slot = &itf;
    itf.AddRef();
  }
  EXPECT_EQ(itf.refs, 0);
}

struct script_thing : Velkin::om::asset<script_thing> {
  int* deaths;
  explicit script_thing(int* d) : deaths(d) {}
  ~script_thing() override { ++*deaths; }
};

TEST(OmAsset, RecordOperationsCountAndDestroy) {
  int deaths = 0;
  vom_asset_t* rec = new script_thing(&deaths);
  EXPECT_EQ(vom_asset_add_ref(rec), 1);
  EXPECT_EQ(vom_asset_add_ref(rec), 2);
  EXPECT_EQ(rec->isa->get_passport(rec), nullptr);
  void* out = &deaths;
  EXPECT_EQ(rec->isa->get_interface(rec, "anything", &out), 0);
  EXPECT_EQ(out, &deaths);
  EXPECT_EQ(vom_asset_release(rec), 1);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(vom_asset_release(rec), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(vom_asset_release(nullptr), 0);
}

}  // namespace
