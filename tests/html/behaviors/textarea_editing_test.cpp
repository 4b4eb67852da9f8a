// Typing, inserting and deleting in a textarea: the events and reasons around each edit, the
// maximum length, a handler that replaces what goes in, surrogate pairs typed as two units, and
// the selection calls.
#include <gtest/gtest.h>

#include "html/dom/state_bits.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::textarea_ctl;

constexpr const char* style = "behavior:textarea; white-space:pre-wrap";

std::string area(const char* text, const char* attributes = "") {
  return std::string("<textarea id=t ") + attributes + " style='" + style + "'>" + text + "</textarea>";
}

struct typed_page : textarea_page {
  typed_page(const char* text, const char* attributes = "") : textarea_page(area(text, attributes)) {}
};

TEST(TextareaEditing, TypingOverASelectionDeletesThenInsertsAndUndoesInOneStep) {
  typed_page p("hello world");
  p.select(6, 11);
  p.type(u"X");
  EXPECT_EQ(p.text("t"), "hello X");
  EXPECT_EQ(p.take_changes(), (strings{"changing 3", "changing 0", "changed 3", "changed 0"}));
  EXPECT_TRUE(p.command("t", "edit:undo"));
  EXPECT_EQ(p.text("t"), "hello world");
  EXPECT_EQ(p.take_changes(), (strings{"changed 4", "changed 4"}));
  // The word comes back selected.
  EXPECT_EQ(std::min(p.caret(), p.anchor()), 6);
  EXPECT_EQ(std::max(p.caret(), p.anchor()), 11);
  EXPECT_FALSE(p.ed->can_undo());
}

TEST(TextareaEditing, MaximumLength) {
  struct row {
    const char* attributes;
    const char* text;
    std::u16string typed;
    const char16_t* paste;  // pasted after typing, or null
    const char* expected;
    uint64_t beeps;
  };
  const row rows[] = {
      {"maxlength=5", "abcde", u"f", nullptr, "abcde", 1},
      {"maxlength=5", "abc", u"", u"wxyz", "abcwx", 1},
      {"maxlength=5", "abc", u"d", nullptr, "abcd", 0},
      {"maxlength=0", "abcde", u"fgh", nullptr, "abcdefgh", 0},
      // A pair needs two units of room: with one left it is refused whole.
      {"maxlength=4", "abc", u"\U0001F600", nullptr, "abc", 1},
      {"maxlength=5", "abc", u"", u"x\U0001F600", "abcx", 1},
  };
  for (const row& r : rows) {
    typed_page p(r.text, r.attributes);
    p.select(int(strlen(r.text)), int(strlen(r.text)));
    p.type(r.typed);
    if (r.paste) p.command("t", "edit:paste", tool::value(tool::wstring(r.paste)));
    EXPECT_EQ(p.text("t"), r.expected) << r.attributes << " " << r.text;
    EXPECT_EQ(p.beeps(), r.beeps) << r.attributes << " " << r.text;
  }
}

TEST(TextareaEditing, WithoutTheAttributeTheLimitIs32000) {
  typed_page p("");
  EXPECT_EQ(p.ed->max_length(), 32000);
  std::u16string big(32005, u'a');
  p.ed->set_text(p.view, p.el("t"), tool::wchars(big.data(), big.size()));
  EXPECT_EQ(p.ed->text().length, 32000u);
}

TEST(TextareaEditing, AHandlerOfTheChangingEventReplacesTheTypedText) {
  typed_page p("ab");
  p.select(1, 1);
  p.changes->on_changing = [](html::event_behavior& evt) {
    evt.set_data(tool::value(tool::wstring(u"<>")));
    return true;
  };
  p.type(u"x");
  EXPECT_EQ(p.text("t"), "a<>b");
  EXPECT_EQ(p.caret(), 3);
  p.changes->on_changing = [](html::event_behavior& evt) {
    evt.set_data(tool::value(tool::wstring()));
    return true;
  };
  p.type(u"y");
  EXPECT_EQ(p.text("t"), "a<>b");
}

TEST(TextareaEditing, ASurrogatePairTypedAsTwoUnitsGoesInAsOneEdit) {
  typed_page p("ab");
  p.select(1, 1);
  p.type(u"\U0001F600");
  EXPECT_EQ(p.text("t"), "a\\uD83D\\uDE00b");
  EXPECT_EQ(p.take_changes(), (strings{"changing 0", "changed 0"}));
  EXPECT_TRUE(p.command("t", "edit:undo"));
  EXPECT_EQ(p.text("t"), "ab");
  // Over a selection: one deletion, one insertion, one undo step.
  p.select(0, 2);
  p.take_changes();
  p.type(u"\U0001F600");
  EXPECT_EQ(p.text("t"), "\\uD83D\\uDE00");
  EXPECT_EQ(p.take_changes(), (strings{"changing 3", "changing 0", "changed 3", "changed 0"}));
  EXPECT_TRUE(p.command("t", "edit:undo"));
  EXPECT_EQ(p.text("t"), "ab");
  p.select(1, 1);
  // A lone half is dropped, low or high.
  p.type(std::u16string(1, char16_t(0xDE00)));
  p.type(std::u16string(1, char16_t(0xD83D)) + u"c");
  EXPECT_EQ(p.text("t"), "acb");
}

TEST(TextareaEditing, BackspaceAndDeleteRemoveOneCharacterWithReasonTwo) {
  typed_page p("abcd");
  p.select(2, 2);
  p.key(8);
  EXPECT_EQ(p.text("t"), "acd");
  p.key(46);
  EXPECT_EQ(p.text("t"), "ad");
  EXPECT_EQ(p.caret(), 1);
  EXPECT_EQ(p.take_changes(), (strings{"changing 2", "changing 2", "changed 2", "changed 2"}));
  // At the edges nothing happens and no event is sent.
  p.select(0, 0);
  p.key(8);
  p.select(2, 2);
  p.key(46);
  EXPECT_EQ(p.text("t"), "ad");
  EXPECT_EQ(p.take_changes(), strings{});
}

TEST(TextareaEditing, ReadOnlyRefusesEdits) {
  typed_page p("abc", "readonly");
  p.select(3, 3);
  p.type(u"x");
  p.key(8);
  EXPECT_EQ(p.text("t"), "abc");
  EXPECT_EQ(p.take_changes(), strings{});
}

TEST(TextareaEditing, EnterInsertsALineBreakReplacingTheSelection) {
  typed_page p("ab");
  p.select(1, 2);
  EXPECT_TRUE(p.key(13));
  EXPECT_EQ(p.text("t"), "a\n");
  EXPECT_EQ(p.caret(), 2);
}

TEST(TextareaEditing, SelectRange) {
  typed_page p("abcdef");
  struct row {
    int start, end;
    int anchor, caret;  // -1: none
  };
  const row rows[] = {{3, 1, 3, 1}, {2, 5, 2, 5}, {0, 99, 0, 6}, {-1, 0, -1, -1}, {4, -3, -1, -1}};
  for (const row& r : rows) {
    p.select(r.start, r.end);
    if (r.caret < 0) {
      EXPECT_FALSE(p.ed->caret().valid()) << r.start << " " << r.end;
      EXPECT_FALSE(p.ed->anchor().valid()) << r.start << " " << r.end;
    } else {
      EXPECT_EQ(p.anchor(), r.anchor) << r.start << " " << r.end;
      EXPECT_EQ(p.caret(), r.caret) << r.start << " " << r.end;
    }
  }
  p.ed->select_all(p.view);
  EXPECT_EQ(p.anchor(), 6);
  EXPECT_EQ(p.caret(), 0);
  // Positions on the element itself, in the line-break node or outside the editor.
  html::element* t = p.el("t");
  EXPECT_TRUE(p.ed->put_caret(p.view, html::bookmark(t, 0, false), false));
  EXPECT_EQ(p.caret(), 0);
  EXPECT_TRUE(p.ed->put_caret(p.view, html::bookmark(t->child(1), 0, false), false));
  EXPECT_EQ(p.caret(), 6);
  EXPECT_TRUE(p.ed->put_caret(p.view, html::bookmark(t->child(0), 3, false), false));
  EXPECT_FALSE(p.ed->put_caret(p.view, html::bookmark(t->parent(), 0, false), true));
  EXPECT_EQ(p.caret(), 3);
  EXPECT_EQ(p.anchor(), 3);
}

TEST(TextareaEditing, SetValueReplacesSilentlyAndDropsTheHistory) {
  typed_page p("ab");
  p.select(2, 2);
  p.type(u"c");
  p.take_changes();
  ASSERT_TRUE(p.ed->can_undo());
  html::element* t = p.el("t");
  EXPECT_TRUE(t->set_value(p.view, tool::value(), true));
  p.lay();
  EXPECT_EQ(p.text("t"), "");
  EXPECT_FALSE(p.ed->can_undo());
  EXPECT_EQ(p.take_changes(), strings{});
  tool::value v;
  EXPECT_TRUE(t->set_value(p.view, tool::value(tool::wstring(u"new")), true));
  EXPECT_TRUE(p.ed->get_value(p.view, t, v));
  EXPECT_EQ(narrow(v.get_string().view()), "new");
  EXPECT_EQ(p.caret(), 0);
  EXPECT_EQ(p.take_changes(), strings{});
}

}  // namespace

namespace {

TEST(TextareaEditing, ASyntheticCaptionTakesItsParentsMaximumLength) {
  editor_page p("<div id=host maxlength=3><caption id=t style='display:block; behavior:textarea; "
                "white-space:pre'>ab</caption></div>");
  html::element* c = p.el("t");
  ASSERT_NE(p.editor("t"), nullptr);
  EXPECT_EQ(p.editor("t")->max_length(), 32000);  // not synthetic: its own (absent) attribute
  c->state |= html::state_synthetic;
  EXPECT_EQ(p.editor("t")->max_length(), 3);
}

}  // namespace
