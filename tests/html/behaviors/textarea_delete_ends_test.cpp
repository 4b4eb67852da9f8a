// Deleting at the ends of the text: Backspace at the start and Delete at the end change nothing
// and send no change events; word deletions end beside right-to-left letters too.
#include <gtest/gtest.h>

#include "tests/html/behaviors/editor_page.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using namespace editor_test;

// The text shaped at ten pixels a character, so the caret moves by character.
struct shaped_page : layout_test::fake_app_holder, editor_page {
  explicit shaped_page(const std::string& body) : editor_page(body) {
    view->graphics_app = &app;
    if (html::element* t = el("t")) t->reset_layout(view);
    lay();
  }
};

TEST(TextareaDeleteEnds, NothingGoesPastEitherEnd) {
  struct end_case {
    int32_t at;
    uint32_t key;  // Backspace or Delete
    const char* after;
  };
  const end_case cases[] = {{0, 8, "qabc"}, {4, 46, "qabc"}, {1, 8, "abc"}, {3, 46, "qab"}};
  for (const end_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + " key " + std::to_string(c.key));
    shaped_page p("<textarea id=t style='behavior:textarea; white-space:pre'>qabc</textarea>");
    html::behavior::textarea_ctl* ed = p.editor("t");
    ASSERT_NE(ed, nullptr);
    p.focus("t");
    ed->select_range(p.view, c.at, c.at);
    p.take_changes();
    p.key(c.key);
    EXPECT_EQ(p.text("t"), c.after);
    bool changed = std::string(c.after) != "qabc";
    EXPECT_EQ(p.take_changes().empty(), !changed);
  }
}

TEST(TextareaDeleteEnds, WordDeletionsEndBesideARightToLeftLetter) {
  // Stepping back over "t\u0868r" went from one side of the right-to-left letter to the other and
  // back: the word walk circled for good. From every caret place each word deletion ends, taking
  // one run out of the text.
  const std::u16string text = u"one two t\u0868reP";
  for (const char* name : {"edit:delete-word-prev", "edit:delete-word-next"})
    for (int at = 0; at <= int(text.size()); ++at) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(at));
      textarea_page p("<textarea id=t style='behavior:textarea; white-space:pre'></textarea>");
      ASSERT_NE(p.ed, nullptr);
      p.ed->set_text(p.view, p.el("t"), tool::wchars(text.data(), text.size()));
      p.lay();
      p.ed->select_range(p.view, at, at);
      p.command("t", name);
      const std::u16string after(p.ed->text().start, p.ed->text().length);
      ASSERT_LE(after.size(), text.size());
      size_t head = 0;
      while (head < after.size() && after[head] == text[head]) ++head;
      EXPECT_EQ(after.substr(head), text.substr(text.size() - (after.size() - head))) << "one run removed";
    }
}

}  // namespace
