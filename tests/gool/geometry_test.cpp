// The 2x3 matrix and the colour-word conversion.
#include <gtest/gtest.h>

#include "gool/affine.h"
#include "gool/argb.h"

namespace {

using gool::affine;
using gool::pointf;

TEST(affine_test, multiply_applies_this_first_then_the_other) {
  affine m = affine::translation(10, 0);
  m.multiply(affine::scaling(2, 2));
  EXPECT_EQ(m.apply({1, 0}), pointf(22, 0));

  // Every coefficient is computed from the old values, so a rotation composed with itself is
  // the double rotation.
  affine r = affine::rotation(0.5f);
  r.multiply(affine::rotation(0.5f));
  affine r2 = affine::rotation(1.0f);
  EXPECT_NEAR(r.m11, r2.m11, 1e-6);
  EXPECT_NEAR(r.m12, r2.m12, 1e-6);
  EXPECT_NEAR(r.m21, r2.m21, 1e-6);
  EXPECT_NEAR(r.m22, r2.m22, 1e-6);

  affine t{1, 2, 3, 4, 5, 6};
  t.multiply(affine{0, 1, 1, 0, 7, 8});  // swap axes, then translate
  EXPECT_EQ(t, (affine{2, 1, 4, 3, 13, 13}));
}

TEST(affine_test, invert_round_trips_and_refuses_a_singular_matrix) {
  affine m{2, 1, -1, 3, 4, -5};
  affine inv;
  ASSERT_TRUE(m.invert(inv));
  pointf p = inv.apply(m.apply({7, -3}));
  EXPECT_NEAR(p.x, 7, 1e-5);
  EXPECT_NEAR(p.y, -3, 1e-5);

  affine untouched{9, 9, 9, 9, 9, 9};
  EXPECT_FALSE((affine{1, 2, 2, 4, 0, 0}).invert(untouched));
  EXPECT_EQ(untouched, (affine{9, 9, 9, 9, 9, 9}));
}

TEST(argb_test, colour_word_conversion_is_its_own_inverse) {
  // Bytes 0x11, 0x22, 0x33, 0x44 (lowest first) become 0x33, 0x22, 0x11, 0xBB.
  EXPECT_EQ(gool::argb_from_bytes(0x44332211u), 0xBB112233u);
  EXPECT_EQ(gool::argb_from_bytes(0xBB112233u), 0x44332211u);
  for (uint32_t c : {0u, 0xFFFFFFFFu, 0x80FF0000u, 0x12345678u})
    EXPECT_EQ(gool::argb_from_bytes(gool::argb_from_bytes(c)), c);
}

}  // namespace
