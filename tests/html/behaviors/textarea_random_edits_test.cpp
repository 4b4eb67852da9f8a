// A long run of mixed edits from a fixed seed: after every step caret and anchor lie in the text,
// and undoing until nothing is left to undo gives back the text last set; redoing all of it gives
// the edited text again.
#include <gtest/gtest.h>

#include <random>

#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

TEST(TextareaRandomEdits, IndicesStayInTheTextAndUndoRestoresIt) {
  textarea_page p("<textarea id=t maxlength=0 style='behavior:textarea; white-space:pre-wrap; width:200px'>"
                  "one two\nthree four</textarea>");
  const std::string initial = p.text("t");
  std::mt19937 rng(104);
  const std::u16string units[] = {u"a", u"Z", u" ", u"\U0001F600", std::u16string(1, char16_t(0xD800)),
                                  std::u16string(1, char16_t(0xDC00)), u"\u00e9"};
  const uint32_t keys[] = {8, 46, 35, 36, 37, 38, 39, 40, 13};
  for (int step = 0; step < 400; ++step) {
    int length = int(p.ed->text().length);
    switch (rng() % 8) {
      case 0:
      case 1: p.type(units[rng() % std::size(units)]); break;
      case 2: p.key(keys[rng() % std::size(keys)], (rng() % 3 == 0) ? 2 : 0); break;
      case 3: p.select(int(rng() % (length + 3)) - 1, int(rng() % (length + 3)) - 1); break;
      case 4: p.command("t", "edit:paste", tool::value(tool::wstring(u"xy\nz"))); break;
      case 5: p.command("t", (rng() % 2) ? "edit:undo" : "edit:redo"); break;
      case 6: p.command("t", (rng() % 2) ? "edit:delete-word-prev" : "edit:delete-word-next"); break;
      case 7:
        p.command("t", "edit:cut");
        p.command("t", "edit:paste");
        break;
    }
    length = int(p.ed->text().length);
    if (p.ed->caret().valid()) {
      int c = html::behavior::textarea_ctl::char_index(p.ed->caret());
      int a = html::behavior::textarea_ctl::char_index(p.ed->anchor());
      ASSERT_TRUE(c >= 0 && c <= length && a >= 0 && a <= length) << "step " << step << ": " << c << " " << a;
    }
  }
  const std::string edited = p.text("t");
  int undos = 0;
  while (p.ed->can_undo() && undos < 10000) {
    ASSERT_TRUE(p.ed->undo(p.view));
    ++undos;
  }
  EXPECT_EQ(p.text("t"), initial);
  EXPECT_NE(edited, initial);
  EXPECT_GT(undos, 10);
  while (p.ed->can_redo()) ASSERT_TRUE(p.ed->redo(p.view));
  EXPECT_EQ(p.text("t"), edited);
}

}  // namespace
