// Run reads from plain records: the run's node wins over its style, other runs get the defaults.
#include "html/layout/run_reader.h"

#include <gtest/gtest.h>

#include "tests/html/layout/counted.h"

TEST(RunRecords, NodeThenStyleThenDefaults) {
  tool::handle<html::style> shared(new layout_test::counted_style);
  tool::handle<html::style> other(new layout_test::counted_style);
  html::tflow::run_records r;
  r.defaults.language = "en";
  r.by_key[shared.ptr()].language = "ar";
  r.by_key[shared.ptr()].style.caps = 2;
  r.by_key[shared.ptr()].inline_advance = 4;
  html::tflow::text_span by_style, plain;
  by_style.style = shared;
  plain.style = other;
  EXPECT_EQ(r.properties(by_style).language, "ar");
  EXPECT_EQ(r.style(by_style).font_variant_caps(), 2);
  EXPECT_EQ(r.properties(by_style).inline_advance, 4);
  EXPECT_EQ(r.properties(plain).language, "en");
  EXPECT_EQ(r.style(plain).font_variant_caps(), 0);
  EXPECT_EQ(r.properties(html::tflow::text_span()).language, "en");
  EXPECT_EQ(r.pixels_per_inch(), 96);
}
