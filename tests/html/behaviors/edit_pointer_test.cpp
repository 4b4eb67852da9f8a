// The single-line editor's own pointer and focus rules: Tab selects all of it, leaving it drops
// caret and selection, and a press on its icon clears the text through two edit commands.
#include <gtest/gtest.h>

#include "html/behaviors/edit_ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::textarea_ctl;
using ends = std::pair<int32_t, int32_t>;

const char* const edit_page = "<div id=e style='behavior:edit; white-space:pre; width:200px'>abcdef</div>"
                              "<div id=other tabindex=0>x</div>";

ends ends_of(textarea_ctl* ed) { return {textarea_ctl::char_index(ed->anchor()), textarea_ctl::char_index(ed->caret())}; }

TEST(EditPointer, TabSelectsAllAndLeavingDropsCaretAndSelection) {
  editor_page p(edit_page);
  textarea_ctl* ed = p.editor("e", "edit");
  ASSERT_NE(ed, nullptr);
  p.view->set_focus_element(p.el("e"), 2);
  p.lay();
  EXPECT_EQ(ends_of(ed), ends(0, 6));
  p.view->set_focus_element(p.el("other"), 2);
  p.lay();
  EXPECT_FALSE(ed->caret().valid());
  EXPECT_FALSE(ed->anchor().valid());
  EXPECT_EQ(ed->blink_phase, 0);
  // A click focus does not select all: the caret goes to the start.
  p.view->set_focus_element(p.el("e"), 1);
  p.lay();
  EXPECT_EQ(ends_of(ed), ends(0, 0));
}

TEST(EditPointer, APressOnTheIconClearsTheTextThroughTwoCommands) {
  editor_page p(edit_page);
  textarea_ctl* ed = p.editor("e", "edit");
  ASSERT_NE(ed, nullptr);
  p.focus("e");
  p.take_changes();
  html::element* e = p.el("e");
  html::event_mouse press(e, {2, 2}, 1, 0);
  press.code_word = html::MOUSE_DOWN;
  press.on_icon = 1;
  EXPECT_TRUE(ed->on_mouse(p.view, e, press));
  p.lay();
  EXPECT_EQ(narrow(ed->text()), "");
  EXPECT_EQ(p.take_changes(), (strings{"changing 3", "changed 3"}));
  // Off the icon the press only places the caret.
  ed->set_text(p.view, e, tool::wchars(u"xyz"));
  press.on_icon = 0;
  ed->on_mouse(p.view, e, press);
  EXPECT_EQ(narrow(ed->text()), "xyz");
}

}  // namespace
