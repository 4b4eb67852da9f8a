// The page both backends' frame tests show, a blue box on white, and the check of what a frame's
// 80 x 60 client area shows of it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pal/window/paint.h"
#include "pal/window/window.h"

namespace frame_picture {

// A 30 x 15 box at (20, 10) on a white page.
inline const std::string box_page =
    "<html style='background:#fff'><body style='margin:0'>"
    "<div style='margin:10px 0 0 20px;width:30px;height:15px;background:#3050c0'></div></body></html>";

// The window's presented frame shows the box where it is and white around it.
inline void expect_box_frame(pal::window_handle h) {
  pal::pixel_image f;
  ASSERT_TRUE(pal::window_frame(h, f));
  ASSERT_EQ(f.width, 80);
  ASSERT_EQ(f.height, 60);
  EXPECT_EQ(f.at(20, 10), 0xFF3050C0u);  // the box's corners
  EXPECT_EQ(f.at(49, 24), 0xFF3050C0u);
  EXPECT_EQ(f.at(50, 24), 0xFFFFFFFFu);  // just beside it
  EXPECT_EQ(f.at(19, 10), 0xFFFFFFFFu);
  EXPECT_EQ(f.at(79, 59), 0xFFFFFFFFu);
}

}  // namespace frame_picture
