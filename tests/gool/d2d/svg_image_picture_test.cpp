// The SVG picture scene against its reference: one icon recoloured by two host elements.
#include <gtest/gtest.h>

#include "tests/gool/picture_check.h"

TEST(svg_image_picture_test, recoloured_by_hosts) { EXPECT_TRUE(gool_test::picture_matches("svg_image_hosts")); }
