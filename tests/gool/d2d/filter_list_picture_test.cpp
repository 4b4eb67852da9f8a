// A CSS filter list built into a real filter layer, against its reference picture.
#include <gtest/gtest.h>

#include "tests/gool/picture_check.h"

TEST(filter_list_picture_test, blur_then_grayscale) { EXPECT_TRUE(gool_test::picture_matches("html_filter_list")); }
