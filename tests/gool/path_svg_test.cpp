// Reading SVG path data: implicit repeats, relative and box-relative coordinates, the reflected
// controls, arcs, and reading that always moves on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/path.h"
#include "tests/gool/recording_graphics.h"

namespace {

using strings = std::vector<std::string>;

TEST(path_svg_test, reads_commands_into_absolute_points) {
  struct {
    const char* text;
    float w, h;
    strings ops;
    bool answer;
  } cases[] = {
      {"M 0 0 L 10 0 10 10 z", 0, 0,
       {"move 0,0", "line 10,0", "line 10,10", "close"}, false},
      {"M0,0 L50%,100%", 200, 100, {"move 0,0", "line 100,100"}, true},
      {"M 0.5* 1*", 200, 100, {"move 100,100"}, true},
      // "E": absolute negatives count from the far edge, relative ones stay relative.
      {"E M -10 5 l -10 0", 200, 100, {"move 190,5", "line 180,5"}, true},
      {"M -10 5", 200, 100, {"move -10,5"}, false},
      {"m 10 10 20 0", 0, 0, {"move 10,10", "line 30,10"}, false},
      {"M1 2 H 5 V 7 h 1 v 1", 0, 0,
       {"move 1,2", "line 5,2", "line 5,7", "line 6,7", "line 6,8"}, false},
      {"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", 0, 0,
       {"move 0,0", "cubic 10,0 0,10 10,10", "cubic 20,0 10,-10 20,-10"}, false},
      {"M0 0 Q 5 10 10 0 T 20 0", 0, 0, {"move 0,0", "quad 10,0 5,10", "quad 20,0 15,-10"},
       false},
      // Z returns to the figure start and turns the command into a move.
      {"M0 0 L 10 0 Z 5 5 6 6", 0, 0, {"move 0,0", "line 10,0", "close", "move 5,5", "line 6,6"},
       false},
      {"M 3 3 z l 1 1", 0, 0, {"move 3,3", "close", "line 4,4"}, false},
      // An arc ending at its start adds nothing; "R" reads a point and draws nothing.
      {"M 5 5 A 10 10 0 0 1 5 5 R 7 7", 0, 0, {"move 5,5"}, false},
      // Numbers after "E" and "r" are skipped, so reading moves on.
      {"E 10 20 M 1 1", 0, 0, {"move 1,1"}, true},
      {"r 1 2 M 3 3", 0, 0, {"move 3,3"}, false},
      // A coordinate that cannot be read stops reading with false.
      {"M 0 0 L x", 100, 100, {"move 0,0"}, false},
      {"M 1% 0 L", 100, 100, {"move 1,0"}, false},
      {"5 5", 0, 0, {}, false},
      {"E x", 0, 0, {}, false},
  };
  for (const auto& c : cases) {
    tool::handle<gool_test::recording_path> p = new gool_test::recording_path();
    bool answer = p->from_svg_data(tool::chars(c.text), c.w, c.h);
    strings ops = p->ops;
    ASSERT_FALSE(ops.empty()) << c.text;
    EXPECT_EQ(ops.front(), "reset") << c.text;
    ops.erase(ops.begin());
    EXPECT_EQ(ops, c.ops) << c.text;
    EXPECT_EQ(answer, c.answer) << c.text;
  }
}

TEST(path_svg_test, arcs_end_at_their_end_point_and_set_the_reflection_base) {
  tool::handle<gool_test::recording_path> p = new gool_test::recording_path();
  EXPECT_FALSE(p->from_svg_data(tool::chars("M0 0 A 10 10 0 0 1 20 0 T 30 0"), 0, 0));
  ASSERT_GE(p->ops.size(), 4u);
  EXPECT_EQ(p->ops[p->ops.size() - 2].rfind("cubic 20,0 ", 0), 0u) << p->ops[p->ops.size() - 2];
  // The last control point is the point before the arc: T reflects (0, 0) about (20, 0).
  EXPECT_EQ(p->ops.back(), "quad 30,0 40,0");
  // Failing flags skip the rest of this arc only.
  p = new gool_test::recording_path();
  p->from_svg_data(tool::chars("M0 0 A 10 10 0 1 L 5 5"), 0, 0);
  EXPECT_EQ(p->ops.back(), "line 5,5");
}

}  // namespace
