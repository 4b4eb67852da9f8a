// The editors' input filter, input-method compositions and spell checking, through a page: typed
// and pasted text against "-filter", compositions from the view's input-method entry, "noime",
// and "misspell" marks with their suggestions in the context menu.
#include <gtest/gtest.h>

#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/text.h"
#include "pal/spelling.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using namespace editor_test;
using html::behavior::textarea_ctl;

constexpr const char* plain = "style='behavior:textarea; white-space:pre'";

std::string page_with(const std::string& attributes, const std::string& text, const std::string& style = "") {
  return "<textarea id=t style='behavior:textarea; white-space:pre; " + style + "' " + attributes + ">" + text +
         "</textarea>";
}

// ---- The filter

struct filter_case {
  const char* attributes;
  const char* style;
  std::u16string typed;
  const char* pasted;
  const char* expected;
  uint64_t beeps;
};

TEST(TextareaFilter, TypedAndPastedTextKeepsWhatTheFilterAllows) {
  const filter_case cases[] = {
      {"filter='0~9'", "", u"a", "a1b2", "12", 1},
      {"filter='0~9'", "", u"7", "", "7", 0},
      {"filter='^ '", "", u"a b", "c d", "abcd", 1},
      {"filter='~'", "", u"a~", "", "~", 1},
      {"filter='a~'", "", u"ab~", "", "a~", 1},
      {"filter='z~a'", "", u"az", "za", "", 2},
      {"filter='a~z\\~'", "", u"A~q", "", "~q", 1},
      {"", "-filter: \"0~9\"", u"x5", "", "5", 1},  // the style's parameter when no attribute
      {"filter='a'", "-filter: \"0~9\"", u"a5", "", "a", 1},  // the attribute first
      {"", "", u"", "a\tb", "a\tb", 0},          // a pasted tab stays without a filter
      {"filter='^x'", "", u"", "a\tb", "ab", 0},  // and goes with any filter
      {"", "", u"", "a\x01" "b", "ab", 0},         // other control characters go
  };
  for (const filter_case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + c.style);
    editor_page p(page_with(c.attributes, "", c.style));
    ASSERT_NE(p.editor("t"), nullptr);
    p.focus("t");
    p.editor("t")->select_range(p.view, 0, 0);
    p.type(c.typed);
    if (*c.pasted) p.command("t", "edit:paste", tool::value(wide(c.pasted)));
    EXPECT_EQ(p.text("t"), c.expected);
    EXPECT_EQ(p.beeps(), c.beeps);
  }
}

TEST(TextareaFilter, EnterAndLineBreaksStayInTheMultiLineEditor) {
  editor_page p(page_with("filter='a~z'", ""));
  p.focus("t");
  p.editor("t")->select_range(p.view, 0, 0);
  p.type(u"a");
  p.key(13);
  p.command("t", "edit:paste", tool::value(wide("b\nc")));
  EXPECT_EQ(p.text("t"), "a\nb\nc");
  EXPECT_EQ(p.beeps(), 0u);
}

TEST(TextareaFilter, APairStaysOrGoesWhole) {
  editor_page p(page_with("", ""));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  // The filter lets the high half through but not the low one.
  tool::wstring filter(u"a");
  filter += char16_t(0xD83D);
  p.el("t")->set_attribute(html::attribute_name_to_id(tool::chars("filter")), filter, p.view);
  ed->set_text(p.view, p.el("t"), tool::wchars(u"a😀a"));
  EXPECT_EQ(p.text("t"), "aa");
}

TEST(TextareaFilter, TheSingleLineEditorTakesNoLineBreaks) {
  html::behavior::register_edit_makers();
  editor_page p("<input id=t style='behavior:edit; white-space:pre; display:inline-block; width:200px'>");
  textarea_ctl* ed = p.editor("t", "edit");
  ASSERT_NE(ed, nullptr);
  p.focus("t");
  ed->select_range(p.view, 0, 0);
  p.type(u"a");
  p.key(13);
  EXPECT_EQ(p.beeps(), 0u) << "Enter is refused without a beep";
  p.command("t", "edit:paste", tool::value(wide("b\r\nc\td")));
  EXPECT_EQ(ed->text(), tool::wchars(u"abc\td"));
}

TEST(TextareaFilter, SetTextDropsRefusedCharactersSilently) {
  editor_page p(page_with("filter='0~9'", ""));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  ed->set_text(p.view, p.el("t"), tool::wchars(u"1a2b"));
  EXPECT_EQ(p.text("t"), "12");
  EXPECT_EQ(p.beeps(), 0u);
}

// An editor page whose text is shaped (ten pixels a character), so its text block has runs to
// check and carets to place.
struct shaped_page : layout_test::fake_app_holder, editor_page {
  explicit shaped_page(const std::string& body) : editor_page(body) {
    view->graphics_app = &app;
    if (html::element* t = el("t")) t->reset_layout(view);
    lay();
  }
};

// ---- Compositions

struct composing_page : shaped_page {
  using shaped_page::shaped_page;
  void compose(const char16_t* s, int32_t caret = int32_t(0x80000000u)) {
    view->on_ime_text(0, tool::wchars(s), 0, -1, caret);
    lay();
  }
  void commit(const char16_t* s) {
    view->on_ime_text(1, tool::wchars(s), 0, -1, int32_t(0x80000000u));
    lay();
  }
};

TEST(TextareaComposition, TheProvisionalTextIsShownUnrecordedAndTheResultIsOneStep) {
  composing_page p(page_with("", "ab"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  p.focus("t");
  ed->select_range(p.view, 1, 1);
  p.take_changes();

  p.compose(u"x");
  EXPECT_EQ(p.text("t"), "axb");
  p.compose(u"xy");
  EXPECT_EQ(p.text("t"), "axyb");
  EXPECT_EQ(textarea_ctl::char_index(ed->caret()), 3) << "without an offset the caret ends the string";
  EXPECT_FALSE(ed->can_undo());
  EXPECT_TRUE(p.take_changes().empty());

  p.commit(u"XYZ");
  EXPECT_EQ(p.text("t"), "aXYZb");
  EXPECT_FALSE(ed->composition.caret.valid());
  EXPECT_EQ(p.take_changes(), (strings{"changing 1", "changing 0", "changed 0", "changed 1"}));
  ASSERT_TRUE(ed->undo(p.view));
  EXPECT_EQ(p.text("t"), "ab");
  EXPECT_FALSE(ed->can_undo());
}

TEST(TextareaComposition, TheCaretOffsetCountsCharactersFromTheStart) {
  struct offset_case {
    int32_t offset;
    int32_t caret;
  };
  const offset_case cases[] = {
      {int32_t(0x80000000u), 4},  // none: behind the string
      {int32_t(0x80000001u), 1},  // counts as 0
      {0, 1},
      {1, 3},  // a pair is one character
      {2, 4},
      {9, 4},  // not past the string's end
  };
  for (const offset_case& c : cases) {
    SCOPED_TRACE(c.offset);
    composing_page p(page_with("", "ab"));
    textarea_ctl* ed = p.editor("t");
    ASSERT_NE(ed, nullptr);
    p.focus("t");
    ed->select_range(p.view, 1, 1);
    p.compose(u"\U0001F600k", c.offset);
    EXPECT_EQ(textarea_ctl::char_index(ed->caret()), c.caret);
    EXPECT_EQ(textarea_ctl::char_index(ed->anchor()), c.caret);
  }
}

TEST(TextareaComposition, AnEmptyUpdateRemovesTheStringAndTypingEndsIt) {
  composing_page p(page_with("", "ab"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  p.focus("t");
  ed->select_range(p.view, 2, 2);
  p.compose(u"q");
  p.compose(u"");
  EXPECT_EQ(p.text("t"), "ab");
  p.compose(u"q");
  p.type(u"z");
  EXPECT_EQ(p.text("t"), "abz");
  EXPECT_FALSE(ed->composition.caret.valid());
}

TEST(TextareaComposition, AResultThatInsertsNothingLeavesTheLastEditAsItWas) {
  // The last record is a deletion at the start; the caret moves away before the result comes.
  // Undoing puts the deleted text back where the deletion left the caret, not where the caret
  // stood when the result came.
  const struct {
    const char* attrs;
    const char16_t* result;
    const char* text;
  } cases[] = {{"", u"", "ab"}, {"filter='0~9'", u"x", "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    composing_page p(page_with(c.attrs, c.text));
    textarea_ctl* ed = p.editor("t");
    ASSERT_NE(ed, nullptr);
    p.focus("t");
    ed->select_range(p.view, 0, 1);
    p.command("t", "edit:delete-prev");
    ed->select_range(p.view, 1, 1);
    p.commit(c.result);
    EXPECT_EQ(p.text("t"), std::string(c.text).substr(1));
    ASSERT_TRUE(ed->undo(p.view));
    EXPECT_EQ(p.text("t"), c.text);
  }
}

TEST(TextareaComposition, UndoTakesTheProvisionalStringAwayFirst) {
  composing_page p(page_with("", "ab"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  p.focus("t");
  ed->select_range(p.view, 1, 1);
  p.type(u"x");
  p.compose(u"QQ");
  EXPECT_EQ(p.text("t"), "axQQb");
  ASSERT_TRUE(ed->undo(p.view));
  EXPECT_EQ(p.text("t"), "ab");
  EXPECT_FALSE(ed->composition.caret.valid());
}

TEST(TextareaComposition, DeletingTakesTheProvisionalStringAwayFirst) {
  // Backspace removes the character before the string, never the string as text.
  composing_page p(page_with("", "abc"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  p.focus("t");
  ed->select_range(p.view, 3, 3);
  p.compose(u"q");
  p.command("t", "edit:delete-prev");
  EXPECT_EQ(p.text("t"), "ab");
  EXPECT_FALSE(ed->composition.caret.valid());
  ASSERT_TRUE(ed->undo(p.view));
  EXPECT_EQ(p.text("t"), "abc") << "the provisional string never enters the history";
}

TEST(TextareaComposition, ReadOnlyAndNoimeEditorsSwallowCompositions) {
  for (const char* attrs : {"noime", "readonly"}) {
    SCOPED_TRACE(attrs);
    composing_page p(page_with(attrs, "ab"));
    textarea_ctl* ed = p.editor("t");
    ASSERT_NE(ed, nullptr);
    p.focus("t");
    EXPECT_FALSE(ed->allows_ime(p.el("t"))) << "the focus keeps the input method off";
    p.compose(u"x");
    p.commit(u"y");
    EXPECT_EQ(p.text("t"), "ab");
    EXPECT_TRUE(p.take_changes().empty());
  }
  composing_page p(page_with("", "ab"));
  EXPECT_TRUE(p.editor("t")->allows_ime(p.el("t")));
  for (const char* attrs : {"", "noime"}) {
    composing_page q(page_with(attrs, "ab"));
    html::event_focus got(q.el("t"), html::GOT_FOCUS, 0, false);
    q.editor("t")->on_focus(q.view, q.el("t"), got);
    EXPECT_EQ(got.wants_input_method, *attrs ? 0 : 1) << "the focus asks for the input method: " << attrs;
  }
}

// ---- Spelling

class TextareaSpelling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling"); }

  static bool marked(textarea_ctl* ed, int index) {
    html::text* n = ed->first_text_node();
    return n && n->has_mark(index, tool::chars("misspell"));
  }
  static std::string marks(textarea_ctl* ed) {
    std::string out;
    for (size_t i = 0; i < ed->text().length; ++i) out += marked(ed, int(i)) ? '^' : '.';
    return out;
  }
  static const html::view::timer_record* spell_timer(editor_page& p) {
    for (const html::view::timer_record& t : p.view->timers)
      if (t.element.ptr() == p.el("t") && t.user_id == 6 && t.kind == 1) return &t;
    return nullptr;
  }
};

TEST_F(TextareaSpelling, MisspelledWordsAreMarkedInTheInputLanguage) {
  shaped_page p(page_with("", "the cat sta on teh mat"));
  p.view->set_language(tool::wchars(u"en-ZZ"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  const html::view::timer_record* timer = spell_timer(p);
  ASSERT_NE(timer, nullptr) << "attaching schedules a check";
  EXPECT_EQ(timer->period, 400u);
  ed->run_spellcheck(p.view);
  EXPECT_EQ(marks(ed), "........^^^....^^^....");
}

TEST_F(TextareaSpelling, TheAttributeTurnsCheckingOff) {
  shaped_page p(page_with("spellcheck=no", "teh"));
  p.view->set_language(tool::wchars(u"en-ZZ"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(spell_timer(p), nullptr);
  ed->run_spellcheck(p.view);
  EXPECT_EQ(marks(ed), "...");
}

TEST_F(TextareaSpelling, TheSingleLineEditorChecksOnlyWhenAsked) {
  html::behavior::register_edit_makers();
  for (const char* attrs : {"", "spellcheck=off", "spellcheck=true"}) {
    SCOPED_TRACE(attrs);
    shaped_page p(std::string("<input id=t value='teh cat' ") + attrs +
                  " style='behavior:edit; white-space:pre; display:inline-block; width:200px'>");
    p.view->set_language(tool::wchars(u"en-ZZ"));
    textarea_ctl* ed = p.editor("t", "edit");
    ASSERT_NE(ed, nullptr);
    ed->run_spellcheck(p.view);
    EXPECT_EQ(marks(ed), std::string(attrs) == "spellcheck=true" ? "^^^...." : ".......");
  }
}

TEST_F(TextareaSpelling, TheTimerChecksAfterItsDelay) {
  shaped_page p(page_with("", "teh cat"));
  p.view->set_language(tool::wchars(u"en-ZZ"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  p.view->set_clock(1000);
  ed->schedule_spellcheck(p.view);
  p.view->advance(399);
  EXPECT_EQ(marks(ed), ".......");
  p.view->advance(1);
  EXPECT_EQ(marks(ed), "^^^....");
  EXPECT_EQ(spell_timer(p), nullptr) << "one check per request";
}

TEST_F(TextareaSpelling, LettersRescheduleOnlyInsideAMisspelledWord) {
  shaped_page p(page_with("", "teh cat"));
  p.view->set_language(tool::wchars(u"en-ZZ"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  ed->run_spellcheck(p.view);
  p.focus("t");
  p.view->kill_timer(p.el("t"), 6, 1);
  ed->select_range(p.view, 7, 7);
  p.type(u"s");  // "cats": a letter outside a mark
  EXPECT_EQ(spell_timer(p), nullptr);
  p.type(u" ");  // a separator always
  EXPECT_NE(spell_timer(p), nullptr);
  p.view->kill_timer(p.el("t"), 6, 1);
  ed->select_range(p.view, 2, 2);
  p.type(u"x");  // inside "teh"
  EXPECT_NE(spell_timer(p), nullptr);
}

TEST_F(TextareaSpelling, TheLanguageChangeChecksWithTheNewLanguage) {
  shaped_page p(page_with("", "na\u00EFve cat"));
  p.view->set_language(tool::wchars(u"en-ZZ"));
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  ed->run_spellcheck(p.view);
  EXPECT_EQ(marks(ed), "^^^^^....");
  p.focus("t");
  p.view->set_language(tool::wchars(u"en-YY"));  // queues the change to the focus
  p.take_changes();
  EXPECT_EQ(marks(ed), ".........");
}

struct menu_page : shaped_page {
  menu_page()
      : shaped_page(std::string("<textarea id=t ") + plain +
                    ">the cat sta on teh mat</textarea><menu id=m><li id=own>Copy</li></menu>") {
    view->set_language(tool::wchars(u"en-ZZ"));
  }
  tool::value setup(bool from_keyboard) {
    html::event_behavior evt(el("m"), el("t"), html::CONTEXT_MENU_SETUP, 0);
    tool::value data = tool::value::make_map();
    if (!from_keyboard) {
      data.set_item(tool::value::symbol("x"), tool::value(int32_t(5)));
      data.set_item(tool::value::symbol("y"), tool::value(int32_t(6)));
    }
    evt.set_data(data);
    view->send_event(evt);
    lay();
    return evt.data();
  }
  std::vector<std::string> menu_items() {
    std::vector<std::string> out;
    html::element* m = el("m");
    const int class_id = html::attribute_name_to_id(tool::chars("class"));
    for (int i = 0; i < m->child_count(); ++i) {
      html::node* n = m->child(i);
      if (!n->is_element()) continue;
      html::element* c = static_cast<html::element*>(n);
      std::string tag = c->tag_id() == html::tag::t_hr ? "hr" : "li";
      out.push_back(tag + "." + narrow(c->attributes.get(class_id).view()) + ":" + narrow(c->text().view()));
    }
    return out;
  }
};

TEST_F(TextareaSpelling, TheMenuOnAMisspelledWordOffersItsSuggestionsFirst) {
  menu_page p;
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  ed->run_spellcheck(p.view);
  p.focus("t");
  ed->select_range(p.view, 17, 17);
  p.setup(false);
  int32_t lo, hi;
  ed->selection_indices(lo, hi);
  EXPECT_EQ(lo, 15);
  EXPECT_EQ(hi, 18) << "the word is selected";
  std::vector<std::string> items = p.menu_items();
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items.front(), "li.replacement:the");
  EXPECT_EQ(items[items.size() - 2], "hr.:");
  EXPECT_EQ(items.back(), "li.:Copy");
  for (size_t i = 0; i + 2 < items.size(); ++i) EXPECT_EQ(items[i].rfind("li.replacement:", 0), 0u) << items[i];

  // Choosing the suggestion replaces the word.
  html::element* first = static_cast<html::element*>(p.el("m")->child(0));
  html::event_behavior click(first, p.el("t"), html::MENU_ITEM_CLICK, 0);
  EXPECT_TRUE(p.view->send_event(click));
  p.lay();
  EXPECT_EQ(p.text("t"), "the cat sta on the mat");
  ASSERT_TRUE(ed->undo(p.view));
  EXPECT_EQ(p.text("t"), "the cat sta on teh mat");

  // An item of the menu's own is not a replacement.
  html::event_behavior other(p.el("own"), p.el("t"), html::MENU_ITEM_CLICK, 0);
  p.view->send_event(other);
  EXPECT_EQ(p.text("t"), "the cat sta on teh mat");
}

TEST_F(TextareaSpelling, AKeyboardMenuOpensAtTheCaretAndACorrectWordAddsNothing) {
  menu_page p;
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  ed->run_spellcheck(p.view);
  p.focus("t");
  ed->select_range(p.view, 5, 5);  // in "cat"
  tool::value data = p.setup(true);
  gool::geom::rect_t<int> caret;
  ASSERT_TRUE(ed->get_caret_rect(p.view, p.el("t"), caret));
  gool::geom::point_t<int> origin = p.el("t")->view_position(p.view);
  EXPECT_EQ(data.get_item("x").get_int(), caret.right + origin.x);
  EXPECT_EQ(data.get_item("y").get_int(), caret.bottom + origin.y);
  EXPECT_EQ(p.menu_items(), (std::vector<std::string>{"li.:Copy"}));
  int32_t lo, hi;
  ed->selection_indices(lo, hi);
  EXPECT_EQ(lo, hi);

  tool::value pointed = p.setup(false);
  EXPECT_EQ(pointed.get_item("x").get_int(), 5) << "a pointer's point stays";
}

TEST_F(TextareaSpelling, AKeyboardMenuOnAnEmptyEditorOpensAtItsCaret) {
  // The empty text node makes no span of the flow: its caret stands at the line-end node's start.
  shaped_page p(std::string("<textarea id=t ") + plain + "></textarea><menu id=m><li>Paste</li></menu>");
  textarea_ctl* ed = p.editor("t");
  ASSERT_NE(ed, nullptr);
  p.focus("t");
  gool::geom::rect_t<int> caret;
  ASSERT_TRUE(ed->get_caret_rect(p.view, p.el("t"), caret));
  html::event_behavior evt(p.el("m"), p.el("t"), html::CONTEXT_MENU_SETUP, 0);
  evt.set_data(tool::value::make_map());
  p.view->send_event(evt);
  gool::geom::point_t<int> origin = p.el("t")->view_position(p.view);
  EXPECT_EQ(evt.data().get_item("x").get_int(), caret.right + origin.x);
  EXPECT_EQ(evt.data().get_item("y").get_int(), caret.bottom + origin.y);
}

}  // namespace
