// Font identity: exact family text, exact float size, the metrics mode; the hash of the identity
// fields (values worked out independently from the published hash and mix); +infinity "0" width.
#include "gool/font.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Font, HashOfIdentityFields) {
  EXPECT_EQ(gool::font(u"Arial", 400, false, 12.0f, true).hash(), 0x23CC47F8u);
  EXPECT_EQ(gool::font(u"DejaVu Sans", 700, true, 16.5f, false).hash(), 0x9E650ED0u);
}

TEST(Font, IdentityIsExact) {
  gool::font base(u"Arial", 400, false, 12.0f);
  struct row { gool::font other; bool same; const char* why; };
  const row rows[] = {
      {gool::font(u"Arial", 400, false, 12.0f), true, "same fields"},
      {gool::font(u"arial", 400, false, 12.0f), false, "family is case-sensitive"},
      {gool::font(u"Arial", 400, false, 12.0001f), false, "size has no tolerance"},
      {gool::font(u"Arial", 400, false, 12.5f), false, "size"},
      {gool::font(u"Arial", 700, false, 12.0f), false, "weight"},
      {gool::font(u"Arial", 400, true, 12.0f), false, "italic"},
      {gool::font(u"Arial", 400, false, 12.0f, false), false, "metrics mode"},
      {gool::font(u"Arial,", 400, false, 12.0f), false, "family length"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(base.equals(r.other), r.same) << r.why;
    if (r.same) {
      EXPECT_EQ(base.hash(), r.other.hash()) << r.why;
    }
  }
  gool::font measured(u"Arial", 400, false, 12.0f);
  measured.ascent = 11;
  measured.zero_width = 6.5f;
  EXPECT_TRUE(base.equals(measured)) << "metrics take no part in identity";
  EXPECT_EQ(base.hash(), measured.hash());
}

TEST(Font, FreshFontKnowsNothing) {
  gool::font f(u"Serif", 400, false, 16.0f);
  EXPECT_TRUE(std::isinf(f.zero_width));
  EXPECT_FALSE(f.has_glyph('A'));
  float w = -1, h = -1;
  EXPECT_FALSE(f.glyph_metrics(3, 16, w, h));
  EXPECT_EQ(w, -1);
  int a = -1, d = -1, x = -1;
  f.metrics(a, d, x);
  EXPECT_EQ(a + d + x, 0);
  EXPECT_EQ(f.family(), tool::wstring(u"Serif"));
}

}  // namespace
