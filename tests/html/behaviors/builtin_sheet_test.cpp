// With the built-in sheets alone a textarea edits: the sheets give it its behaviour and a
// white-space that keeps line breaks.
#include <gtest/gtest.h>

#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/password_ctl.h"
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

namespace {

using namespace editor_test;

TEST(BuiltinSheets, InputsEditWithTheBuiltInSheetsAlone) {
  ASSERT_NE(mswin::application::instance(), nullptr);
  // Each shard runs its own cases: this one makes the master bag itself.
  ASSERT_NE(html::master_style_bag(), nullptr);
  editor_page p("<input id=i value=ab><input type=password id=w value=xy>");
  auto* edit = dynamic_cast<html::behavior::edit_ctl*>(p.editor("i", "edit"));
  auto* password = dynamic_cast<html::behavior::password_ctl*>(p.editor("w", "password"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(password, nullptr);
  p.focus("i");
  edit->select_range(p.view, 2, 2);
  p.type(u"c");
  EXPECT_EQ(narrow(edit->text()), "abc");
  p.focus("w");
  password->select_range(p.view, 0, 0);
  p.type(u"z");
  EXPECT_EQ(narrow(password->real_text()), "zxy");
  EXPECT_EQ(narrow(password->text()), "\\u25CF\\u25CF\\u25CF");
}

}  // namespace
