// Brush kinds, equality and the cached hash the backends' brush caches key on.
#include <gtest/gtest.h>

#include "gool/brush.h"
#include "tool/handle.h"

namespace {

tool::handle<gool::linear_brush> linear(float x2, std::initializer_list<gool::color_stop> stops) {
  tool::handle<gool::linear_brush> b(new gool::linear_brush());
  b->start = {0, 0};
  b->end = {x2, 10};
  for (auto s : stops) b->stops.push(s);
  return b;
}

TEST(brush_test, kinds_and_transforms) {
  gool::solid_brush s(0xFF123456);
  gool::gradient_brush g;
  gool::linear_brush l;
  gool::radial_brush r;
  EXPECT_EQ(g.kind(), 0);
  EXPECT_EQ(s.kind(), 1);
  EXPECT_EQ(l.kind(), 2);
  EXPECT_EQ(r.kind(), 3);
  EXPECT_EQ(s.hash(), 1u);
  EXPECT_EQ(g.hash(), 0u);
  EXPECT_FALSE(s.is_gradient());
  EXPECT_TRUE(g.is_gradient());

  const gool::affine m{2, 0, 0, 2, 5, 5};
  s.set_transform(m);  // ignored
  EXPECT_EQ(s.transform(), gool::affine::identity());
  l.set_transform(m);
  EXPECT_EQ(l.transform(), m);
  EXPECT_EQ(s.type_tag(), l.type_tag());
}

TEST(brush_test, equality_ignores_the_transform_and_reads_unset_positions_as_zero) {
  auto a = linear(100, {{0xFFFF0000, 0}, {0xFF0000FF, 1}});
  auto b = linear(100, {{0xFFFF0000, gool::color_stop::unset}, {0xFF0000FF, 1}});
  b->set_transform({3, 0, 0, 3, 1, 1});
  EXPECT_TRUE(a->equals(*b));
  EXPECT_EQ(a->hash(), b->hash());

  struct {
    tool::handle<gool::linear_brush> other;
  } different[] = {
      {linear(101, {{0xFFFF0000, 0}, {0xFF0000FF, 1}})},               // geometry
      {linear(100, {{0xFFFF0000, 0}, {0xFF0000FE, 1}})},               // a colour
      {linear(100, {{0xFFFF0000, 0.5f}, {0xFF0000FF, 1}})},            // a position
      {linear(100, {{0xFFFF0000, 0}})},                                 // the count
  };
  for (auto& d : different) {
    EXPECT_FALSE(a->equals(*d.other));
    EXPECT_NE(a->hash(), d.other->hash());
  }

  gool::radial_brush r1, r2;
  r1.center = r2.center = {5, 5};
  r1.radii = r2.radii = {10, 20};
  EXPECT_TRUE(r1.equals(r2));
  EXPECT_EQ(r1.hash(), r2.hash());
  EXPECT_FALSE(r1.equals(*a));  // another kind
  r2.origin_offset = {1, 0};
  EXPECT_FALSE(r1.equals(r2));
}

TEST(brush_test, hash_is_computed_once_and_copies_share_it) {
  auto a = linear(100, {{0xFFFF0000, 0}});
  uint32_t h = a->hash();
  a->end = {5, 5};  // brushes are not changed after first use; the kept hash stays
  EXPECT_EQ(a->hash(), h);
  gool::linear_brush copy(*a);
  EXPECT_EQ(copy.ref_count(), 0);
  EXPECT_EQ(copy.hash(), h);
  EXPECT_EQ(copy.stops.head(), a->stops.head());  // the stop array is shared
}

TEST(brush_test, grown_stops_are_opaque_black_and_unset) {
  gool::linear_brush b;
  b.stops.size(2);
  EXPECT_EQ(b.stops[1].color, 0xFF000000u);
  EXPECT_EQ(b.stops[1].position, gool::color_stop::unset);
}

}  // namespace
