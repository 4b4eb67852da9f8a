// Path data into a recording path: the command table, implicit repetition, reflection, arcs,
// closing, and the skipping rules that keep the parser moving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/number_scanner.h"
#include "html/svg/svg_path_parser.h"
#include "tests/gool/recording_graphics.h"

namespace {

struct parsed {
  bool ok;
  std::string ops;
};

parsed run(const char16_t* text) {
  tool::handle<gool_test::recording_path> p(new gool_test::recording_path());
  tool::wchars t(text);
  bool ok = html::svg_path_parser::parse(*p, t);
  std::string all;
  for (const std::string& op : p->ops) all += (all.empty() ? "" : " | ") + op;
  return {ok, all};
}

TEST(SvgPathParser, CommandsAndTheirCoordinates) {
  struct row {
    const char16_t* text;
    const char* ops;
  } rows[] = {
      {u"", ""},
      {u"M 10 10 20 20", "move 10,10 | line 20,20"},
      {u"m 10 10 5 5", "move 10,10 | line 15,15"},
      {u"M0 0 H2 V5 H9 V7 H2 V12 H0 Z",
       "move 0,0 | line 2,0 | line 2,5 | line 9,5 | line 9,7 | line 2,7 | line 2,12 | line 0,12 | close"},
      {u"M1 1 h2 v3", "move 1,1 | line 3,1 | line 3,4"},
      {u"M0 0 C1 1 2 2 3 3 S5 5 6 6", "move 0,0 | cubic 3,3 1,1 2,2 | cubic 6,6 4,4 5,5"},
      {u"M1 1 c1 1 2 2 3 3", "move 1,1 | cubic 4,4 2,2 3,3"},
      {u"M0 0 Q1 1 2 0 T4 0", "move 0,0 | quad 2,0 1,1 | quad 4,0 3,-1"},
      // After H the control register holds the updated x only: S reflects (4, 0) about (4, 0).
      {u"M0 0 H4 S6 6 8 0", "move 0,0 | line 4,0 | cubic 8,0 4,0 6,6"},
      {u"M10 10 l5 0 z 1 1", "move 10,10 | line 15,10 | close | move 11,11"},
      {u"M10 10 l5 0 z 1 1 2 0", "move 10,10 | line 15,10 | close | move 11,11 | line 13,11"},
      {u"M10 10 L15 10 Z 1 1", "move 10,10 | line 15,10 | close | move 1,1"},
      {u"M1e3 -.5e-1", "move 1000,-0.05"},
      {u" \t\nM1,2", "move 1,2"},
  };
  for (const row& r : rows) {
    parsed p = run(r.text);
    EXPECT_TRUE(p.ok) << r.ops;
    EXPECT_EQ(p.ops, r.ops);
  }
}

TEST(SvgPathParser, FalseOnlyWithoutALeadingCommand) {
  EXPECT_FALSE(run(u"   ").ok);
  parsed p = run(u"10 10 L 5 5");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.ops, "");
  EXPECT_TRUE(run(u"M").ok);
}

TEST(SvgPathParser, Arcs) {
  tool::handle<gool_test::recording_path> p(new gool_test::recording_path());
  // Flags "1010" read as one integer: the sweep flag is missing, so the arc is skipped as a whole.
  tool::wchars bad(u"M0 0 A5 5 0 1010 10 0");
  EXPECT_TRUE(html::svg_path_parser::parse(*p, bad));
  EXPECT_EQ(bad.length, 0u);
  // An arc to the current point draws nothing but moves the control register to its start,
  // which the following T reflects: the control becomes (0, 0) again.
  parsed same = run(u"M0 0 Q2 2 4 0 A5 5 0 0 1 4 0 T8 0");
  EXPECT_EQ(same.ops, "move 0,0 | quad 4,0 2,2 | quad 8,0 4,0");
  parsed arc = run(u"M0 0 a5 5 0 0 1 10 0");
  EXPECT_NE(arc.ops.find("cubic 10,0"), std::string::npos) << arc.ops;
}

TEST(SvgPathParser, UnreadableArgumentsAreSkipped) {
  // "x" is no number and no command: skipped, and L repeats.
  EXPECT_EQ(run(u"M0 0 L x 5 5").ops, "move 0,0 | line 5,5");
  // A failed H skips one more character even when it is a command letter: the L is lost and H
  // repeats over its numbers.
  EXPECT_EQ(run(u"M0 0 H L2 3").ops, "move 0,0 | line 2,0 | line 3,0");
  // A command with missing arguments does nothing and the next command runs.
  EXPECT_EQ(run(u"M0 0 C1 1 L 4 4").ops, "move 0,0 | line 4,4");
}

TEST(SvgPathParser, NumberReaders) {
  tool::wchars t(u" ,, -2.5e1,7 x");
  float f = 1;
  EXPECT_TRUE(html::number_scanner::next_float(t, f));
  EXPECT_EQ(f, -25.0f);
  int i = 0;
  EXPECT_TRUE(html::number_scanner::next_int(t, i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(html::number_scanner::next_float(t, f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(t.length, 1u);  // the separators went, "x" stays
  tool::wchars sign(u"-x");
  EXPECT_FALSE(html::number_scanner::next_float(sign, f));
  EXPECT_EQ(sign.length, 2u);
  tool::wchars exponent(u"1e x");  // an exponent letter without digits stays unread
  EXPECT_TRUE(html::number_scanner::next_float(exponent, f));
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(exponent.length, 3u);
  tool::wchars pair(u"1,");
  float x, y;
  EXPECT_FALSE(html::number_scanner::next_pair(pair, x, y));
}

}  // namespace
