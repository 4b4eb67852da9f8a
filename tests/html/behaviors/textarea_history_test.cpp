// The textarea's undo history, redo, the clipboard commands and the answers to command queries.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::textarea_ctl;

struct history_page : textarea_page {
  explicit history_page(const char* text, const char* attributes = "")
      : textarea_page(std::string("<textarea id=t ") + attributes +
                      " style='behavior:textarea; white-space:pre-wrap'>" + text + "</textarea>") {}
  // The query answer of a command: 0 enabled, 2 disabled, -1 unanswered.
  int query(const char* name) {
    tool::value result;
    if (!view->query_command(view->current_document(), el("t"), wide(name).view(), tool::value(), result))
      return -1;
    return result.is_int() ? result.get_int() : -1;
  }
};

TEST(TextareaHistory, ThreeTypedLettersUndoInOneStepLeavingTheCaretWhereTheFirstWent) {
  history_page p("xy");
  p.select(1, 1);
  p.type(u"abc");
  EXPECT_TRUE(p.command("t", "edit:undo"));
  EXPECT_EQ(p.text("t"), "xy");
  EXPECT_EQ(p.caret(), 1);
  EXPECT_FALSE(p.command("t", "edit:undo"));
}

TEST(TextareaHistory, TypingMergesWhenItContinuesWhereTheLastEditLeftTheCaret) {
  // At the end of the text and inside it, where a placed caret takes the other position form.
  for (const char* text : {"", "xyz"}) {
    SCOPED_TRACE(text);
    history_page p(text);
    p.select(0, 0);
    p.type(u"ab");
    p.select(1, 1);
    p.select(2, 2);
    p.type(u"c");
    p.command("t", "edit:undo");
    EXPECT_EQ(p.text("t"), text);
    EXPECT_FALSE(p.ed->can_undo());
  }
}

TEST(TextareaHistory, RunsOfDeletionsRestoreSelected) {
  struct row {
    uint32_t key;
    int at;
    const char* after;
  };
  const row rows[] = {{8, 6, "abcghi"}, {46, 3, "abcghi"}};
  for (const row& r : rows) {
    history_page p("abcdefghi");
    p.select(r.at, r.at);
    for (int i = 0; i < 3; ++i) p.key(r.key);
    EXPECT_EQ(p.text("t"), r.after) << r.key;
    EXPECT_TRUE(p.command("t", "edit:undo"));
    EXPECT_EQ(p.text("t"), "abcdefghi") << r.key;
    EXPECT_EQ(p.anchor(), 3) << r.key;
    EXPECT_EQ(p.caret(), 6) << r.key;
    EXPECT_FALSE(p.ed->can_undo()) << r.key;
  }
}

TEST(TextareaHistory, DeletionsAtUnrelatedPlacesAreTwoSteps) {
  history_page p("abcdefghi");
  p.select(2, 2);
  p.key(8);
  p.select(6, 6);
  p.key(46);
  EXPECT_EQ(p.text("t"), "acdefgi");
  p.command("t", "edit:undo");
  EXPECT_EQ(p.text("t"), "acdefghi");
  p.command("t", "edit:undo");
  EXPECT_EQ(p.text("t"), "abcdefghi");
}

TEST(TextareaHistory, RedoReappliesUndoneStepsUntilANewEditDropsThem) {
  history_page p("one");
  p.select(3, 3);
  p.type(u" two");
  p.select(0, 3);
  p.type(u"1");
  EXPECT_EQ(p.text("t"), "1 two");
  EXPECT_EQ(p.query("edit:redo"), 2);
  p.command("t", "edit:undo");
  p.command("t", "edit:undo");
  EXPECT_EQ(p.text("t"), "one");
  EXPECT_EQ(p.query("edit:redo"), 0);
  p.take_changes();
  EXPECT_TRUE(p.command("t", "edit:redo"));
  EXPECT_EQ(p.text("t"), "one two");
  EXPECT_EQ(p.take_changes(), strings{"changed 4"});
  EXPECT_TRUE(p.command("t", "edit:redo"));
  EXPECT_EQ(p.text("t"), "1 two");
  EXPECT_FALSE(p.command("t", "edit:redo"));
  // Undo again, then a new edit: the redo chain is gone.
  p.command("t", "edit:undo");
  EXPECT_EQ(p.text("t"), "one two");
  p.select(7, 7);
  p.type(u"!");
  EXPECT_EQ(p.query("edit:redo"), 2);
  EXPECT_FALSE(p.command("t", "edit:redo"));
  // set_text drops it too.
  p.command("t", "edit:undo");
  EXPECT_TRUE(p.ed->can_redo());
  p.ed->set_text(p.view, p.el("t"), tool::wchars(u"new", 3));
  EXPECT_FALSE(p.ed->can_redo());
  EXPECT_FALSE(p.ed->can_undo());
}

TEST(TextareaHistory, CommandQueries) {
  history_page p("abc");
  p.select(1, 1);
  EXPECT_EQ(p.query("edit:cut"), 2);
  EXPECT_EQ(p.query("edit:copy"), 2);
  EXPECT_EQ(p.query("edit:paste"), 2);  // the clipboard holds no text
  EXPECT_EQ(p.query("edit:selectall"), 0);
  EXPECT_EQ(p.query("edit:undo"), 2);
  EXPECT_EQ(p.query("edit:paste-text"), -1);
  EXPECT_EQ(p.query("edit:delete-line-start"), -1);
  p.select(0, 2);
  html::replace_clipboard_text(tool::wchars(u"x", 1));
  EXPECT_EQ(p.query("edit:cut"), 0);
  EXPECT_EQ(p.query("edit:copy"), 0);
  EXPECT_EQ(p.query("edit:paste"), 0);
  p.type(u"z");
  EXPECT_EQ(p.query("edit:undo"), 0);
  p.ed->set_value(p.view, p.el("t"), tool::value(tool::wstring(u"")));
  EXPECT_EQ(p.query("edit:undo"), 2);
  EXPECT_EQ(p.query("edit:selectall"), 2);
  history_page ro("abc", "readonly");
  ro.select(0, 2);
  EXPECT_EQ(ro.query("edit:paste"), 2);
  EXPECT_EQ(ro.query("edit:cut"), 2);
  EXPECT_EQ(ro.query("edit:copy"), 0);
}

TEST(TextareaHistory, CutCopyAndPasteGoThroughTheClipboard) {
  history_page p("hello world");
  p.select(0, 5);
  EXPECT_TRUE(p.key('C', 1));
  tool::wstring got;
  ASSERT_TRUE(html::read_clipboard_text(got));
  EXPECT_EQ(narrow(got.view()), "hello");
  p.select(5, 11);
  EXPECT_TRUE(p.key('X', 1));
  EXPECT_EQ(p.text("t"), "hello");
  ASSERT_TRUE(html::read_clipboard_text(got));
  EXPECT_EQ(narrow(got.view()), " world");
  p.select(0, 0);
  EXPECT_TRUE(p.key('V', 1));
  EXPECT_EQ(p.text("t"), " worldhello");
  // A string in the command's data goes in without the clipboard.
  EXPECT_TRUE(p.command("t", "edit:paste", tool::value(tool::wstring(u"[]"))));
  EXPECT_EQ(p.text("t"), " world[]hello");
  ASSERT_TRUE(html::read_clipboard_text(got));
  EXPECT_EQ(narrow(got.view()), " world");
}

TEST(TextareaHistory, ACopyThatCannotOpenTheClipboardFailsAndLeavesIt) {
  history_page p("hello");
  html::replace_clipboard_text(tool::wchars(u"kept", 4));
  html::set_local_clipboard_open(false);
  p.select(0, 5);
  EXPECT_FALSE(p.ed->copy(p.view));
  EXPECT_FALSE(p.ed->cut(p.view));
  EXPECT_EQ(p.text("t"), "hello");  // a cut whose copy failed deletes nothing
  html::set_local_clipboard_open(true);
  tool::wstring got;
  ASSERT_TRUE(html::read_clipboard_text(got));
  EXPECT_EQ(narrow(got.view()), "kept");
  // Without a selection copy answers false and leaves the clipboard too.
  p.select(2, 2);
  EXPECT_FALSE(p.ed->copy(p.view));
  ASSERT_TRUE(html::read_clipboard_text(got));
  EXPECT_EQ(narrow(got.view()), "kept");
}

}  // namespace

namespace {

TEST(TextareaHistory, AValueAttributeChangeAndDetachingDropTheHistory) {
  history_page p("abc");
  p.select(3, 3);
  p.type(u"d");
  ASSERT_TRUE(p.ed->can_undo());
  p.take_changes();
  html::element* t = p.el("t");
  t->set_attribute(html::attribute_name_to_id(tool::chars("value")), tool::wstring(u"xyz"), p.view);
  p.lay();
  EXPECT_EQ(p.text("t"), "xyz");
  EXPECT_FALSE(p.ed->can_undo());
  EXPECT_EQ(p.take_changes(), strings{});
  p.select(3, 3);
  p.type(u"!");
  tool::handle<textarea_ctl> kept(p.ed);
  ASSERT_TRUE(t->detach_behavior(p.view, kept));
  EXPECT_FALSE(kept->can_undo());
  EXPECT_FALSE(kept->caret().valid());
  EXPECT_FALSE(kept->anchor().valid());
  EXPECT_EQ(kept->editor_element(), nullptr);
}

}  // namespace
