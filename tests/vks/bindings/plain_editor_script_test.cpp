// The plain-text editors from script: the value, the members of the "textarea" and "edit" classes
// (`el.edit`, `el.textarea`), the by-name calls through `xcall`, and members reaching an editor
// whose element is gone.
#include <gtest/gtest.h>

#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/view/desktop_services.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

class EditorScript : public ::testing::Test {
 protected:
  void SetUp() override {
    html::behavior::register_textarea_maker();
    html::behavior::register_edit_makers();
    html::reset_local_clipboard();
    v = make_view(1);
    ASSERT_TRUE(load_page(v,
                          "<html><body>"
                          "<textarea id=t style='behavior:textarea; white-space:pre-wrap'>hello world</textarea>"
                          "<input id=e style='behavior:edit; white-space:pre; display:inline-block' value='hello'>"
                          "<input id=p style='behavior:password; white-space:pre; display:inline-block' value='s\xF0\x9F\x98\x80t'>"
                          "</body></html>"));
    v->flush_updates_now();
    v->current_document()->layout_at_size(v, {400, 300});
  }
  void TearDown() override { v->close(); }
  tool::handle<test_view> v;
};

TEST_F(EditorScript, ValueSetsAndReadsTheTextAndNullDropsTheHistory) {
  EXPECT_EQ(run(v,
                "var e = $(input#e); stdout.println(e.value);"
                "e.edit.appendText(\"!\"); stdout.println(e.value, e.xcall(#canUndo));"
                "e.value = null; stdout.println(e.value === \"\", e.xcall(#canUndo));"
                "e.value = 42; stdout.println(e.value, e.xcall(#canUndo));"),
            "out: hello\nout: hello! true\nout: true false\nout: 42 false\n");
}

TEST_F(EditorScript, SelectRangeAndTheSelectionProperties) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t);"
                "t.textarea.selectRange(2, 5);"
                "stdout.println(t.textarea.selectionStart, t.textarea.selectionEnd, t.textarea.selectionText);"
                "t.textarea.selectRange(5, 2);"
                "stdout.println(t.textarea.selectionStart, t.textarea.selectionEnd, t.xcall(#selectionStart));"
                "t.textarea.selectRange(\"x\", 3);"
                "stdout.println(t.textarea.selectionStart, t.textarea.selectionEnd, t.xcall(#selectionText) === \"\");"
                "stdout.println(typeof t.edit, typeof $(input#e).textarea, typeof $(input#p).edit);"),
            "out: 2 5 llo\nout: 2 5 2\nout: 0 0 true\nout: undefined undefined Asset\n");
  auto* ed = dynamic_cast<html::behavior::textarea_ctl*>(
      v->current_document()->element_by_id(u"t")->find_behavior(tool::chars("textarea")));
  ASSERT_NE(ed, nullptr);
  EXPECT_FALSE(ed->caret().valid()) << "a string index removes the caret";
}

TEST_F(EditorScript, RemoveAndAppendTextAreUndoable) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t), a = t.textarea;"
                "stdout.println(a.removeText(0, 2), t.value);"
                "stdout.println(t.xcall(#undo, false), t.value);"
                "stdout.println(t.xcall(#undo, true), t.value, t.state.focus);"
                "a.removeText(3); stdout.println(t.value);"
                "a.selectRange(0, 2); stdout.println(a.appendText(\"!\"), t.value, a.selectionStart, a.selectionEnd);"),
            "out: true llo world\nout: true llo world\nout: true hello world true\nout: helo world\n"
            "out: true helo world! 11 11\n");
}

TEST_F(EditorScript, CanPasteFollowsTheClipboard) {
  EXPECT_EQ(run(v, "stdout.println($(input#e).xcall(#canPaste), $(input#e).xcall(#paste, false));"), "out: false false\n");
  html::replace_clipboard_text(tool::wchars(u"clip", 4));
  EXPECT_EQ(run(v,
                "var e = $(input#e); stdout.println(e.xcall(#canPaste));"
                "e.edit.selectRange(5, 5); stdout.println(e.xcall(#doPaste), e.value);"),
            "out: true\nout: true helloclip\n");
}

TEST_F(EditorScript, PasswordMembersReadTheRealText) {
  EXPECT_EQ(run(v,
                "var p = $(input#p); p.edit.selectRange(0, 3);"
                "stdout.println(p.edit.selectionStart, p.edit.selectionEnd, p.edit.selectionText);"
                "stdout.println(p.xcall(#canCopy), p.xcall(#copy, true));"),
            "out: 0 3 s\xF0\x9F\x98\x80t\nout: false false\n");
}

TEST_F(EditorScript, MembersOfADetachedEditorChangeNothing) {
  EXPECT_EQ(run(v,
                "var e = $(input#e), a = e.edit; e.remove();"
                "stdout.println(a.selectAll(), a.insertText(\"x\"), a.selectionStart, a.selectionText);"),
            "out: false false undefined undefined\n");
}

}  // namespace
}  // namespace vks::testing
