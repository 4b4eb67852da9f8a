// The textarea's text model: attaching needs pre or pre-wrap, flattens the markup into the text
// node and the "\n" node, and typed characters go into the first node between their two events.
#include <gtest/gtest.h>

#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

TEST(TextareaModel, AttachFlattensMarkupIntoTheTextAndTheLineBreakNode) {
  editor_page p("<div id=t style='behavior:textarea; white-space:pre-wrap'>ab<b>cd</b>e</div>");
  html::element* t = p.el("t");
  ASSERT_NE(p.editor("t"), nullptr);
  ASSERT_EQ(t->child_count(), 2);
  ASSERT_TRUE(t->child(0)->is_text());
  ASSERT_TRUE(t->child(1)->is_text());
  EXPECT_EQ(narrow(t->child(0)->text().view()), "abcde");
  EXPECT_EQ(narrow(t->child(1)->text().view()), "\n");
}

TEST(TextareaModel, WhiteSpaceThatDoesNotKeepLineBreaksRefusesTheEditor) {
  for (const char* ws : {"normal", "nowrap"}) {
    editor_page p(std::string("<textarea id=t style='behavior:textarea; white-space:") + ws + "'>x</textarea>");
    EXPECT_EQ(p.editor("t"), nullptr) << ws;
    bool printed = false;
    for (const auto& m : p.view->messages)
      printed = printed || narrow(m.text.view()) == "behavior:textarea requires white-space:pre or pre-wrap\n";
    EXPECT_TRUE(printed) << ws;
  }
}

TEST(TextareaModel, TypedCharactersGoInAtTheCaretBetweenTheirEvents) {
  editor_page p("<textarea id=t style='behavior:textarea; white-space:pre'>xy</textarea>");
  p.focus("t");
  html::behavior::textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  ed->select_range(p.view, 1, 1);
  p.take_changes();
  p.type(u"ab");
  EXPECT_EQ(p.text("t"), "xaby");
  EXPECT_EQ(p.take_changes(), (strings{"changing 0", "changing 0", "changed 0", "changed 0"}));
  EXPECT_EQ(html::behavior::textarea_ctl::char_index(ed->caret()), 3);
}

}  // namespace
