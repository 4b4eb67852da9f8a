// With the built-in sheets alone a textarea edits: the sheets give it its behaviour and a
// white-space that keeps line breaks.
#include <gtest/gtest.h>

#include "html/css/master_style.h"
#include "html/css/style.h"
#include "html/layout/block_pass_access.h"
#include "mswin/application.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

TEST(BuiltinSheets, ATextareaEditsWithTheBuiltInSheetsAlone) {
  ASSERT_NE(mswin::application::instance(), nullptr);
  ASSERT_NE(html::master_style_bag(), nullptr);
  editor_page p("<textarea id=t>ab</textarea><input id=i value=x><input type=password id=w>");
  ASSERT_NE(p.editor("t"), nullptr);
  EXPECT_EQ(html::block_pass::used(p.el("t"), p.view).white_space, 3);  // pre-wrap
  EXPECT_EQ(html::block_pass::used(p.el("i"), p.view).white_space, 2);  // pre
  EXPECT_EQ(html::block_pass::used(p.el("w"), p.view).white_space, 2);
  p.focus("t");
  p.editor("t")->select_range(p.view, 2, 2);
  p.type(u"c");
  EXPECT_EQ(p.text("t"), "abc");
}

}  // namespace
