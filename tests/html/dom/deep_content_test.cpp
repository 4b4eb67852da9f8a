// 100,000 nested elements: their text, their images, their ancestors' tags, and the swap of the top
// element's child with the deepest one refused, all without one nested call per level.
#include <gtest/gtest.h>

#include <string>

#include "dom_fixture.h"
#include "gool/bitmap.h"
#include "html/dom/range_writer.h"

using namespace dom_test;

namespace {

constexpr int depth = 100000;

TEST(DeepContent, TextImagesRangeAndSwap) {
  eh holder = make("section");
  html::element* top = add(holder, make("div"));
  html::element* at = top;
  for (int i = 1; i < depth; ++i) at = add(at, make("b"));
  html::element* leaf = at;
  leaf->append(text(u"x<"), nullptr);
  tool::handle<gool::image> img(new gool::bitmap({1, 1}, true));
  restyle(leaf)->foreground.image.base = img;

  EXPECT_EQ(top->inner_text(nullptr), tool::wstring(u"x<"));
  html::text_buffer visited;
  top->append_text(visited, nullptr);
  EXPECT_EQ(std::u16string(visited.head(), visited.size()), u"x<");
  int images = 0;
  top->each_image(nullptr, [&](tool::chars, gool::image* i) { images += i == img.ptr(); });
  EXPECT_EQ(images, 1);

  // The tags of every ancestor of the deepest element, outermost first, then innermost first.
  html::ostream_w tags;
  html::emit_ancestor_start_tags(leaf, holder, tags);
  html::emit_ancestor_end_tags(leaf, holder, tags);
  std::u16string t(tags.data.head(), tags.data.size());
  ASSERT_EQ(t.size(), size_t(5 + 3 * (depth - 1) + 4 * (depth - 1) + 6));
  EXPECT_EQ(t.substr(0, 11), u"<div><b><b>");
  EXPECT_EQ(t.substr(t.size() - 14), u"</b></b></div>");

  html::element* child = static_cast<html::element*>(top->child(0));
  EXPECT_FALSE(child->swap_with(leaf, nullptr));
  EXPECT_FALSE(leaf->swap_with(child, nullptr));
  EXPECT_EQ(top->child(0), child);
  EXPECT_EQ(leaf->child_count(), 1);
  EXPECT_TRUE(leaf->is_inside(child, false));
}

// The HTML of a whole nested range: the walk orders each step against the end and tests each
// element's ancestors for a disabled one without walking the chain again per step, and the writer
// balances its tags with a stack of its own.
TEST(DeepContent, RangeToHtmlOfTheWhole) {
  constexpr int levels = depth;
  eh holder = make("section");
  html::element* top = add(holder, make("div"));
  html::element* at = top;
  for (int i = 1; i < levels; ++i) at = add(at, make("b"));
  at->append(text(u"x<"), nullptr);
  html::ostream_w out;
  html::range_to_html(out, top->start_position(), top->end_position(), holder);
  std::u16string s(out.data.head(), out.data.size());
  // The markers, <div>, a <b> per level below it, the escaped text, and the end tags.
  ASSERT_EQ(s.size(), size_t(20 + 5 + 3 * (levels - 1) + 5 + 4 * (levels - 1) + 6 + 18));
  EXPECT_EQ(s.substr(0, 31), u"<!--StartFragment--><div><b><b>");
  EXPECT_EQ(s.substr(s.size() - 32), u"</b></b></div><!--EndFragment-->");
  EXPECT_NE(s.find(u"<b>x&lt;</b>"), std::u16string::npos);
}

}  // namespace
