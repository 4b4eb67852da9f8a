// The rich-text editor's spelling menu with the en-US dictionary: the misspelled word selected and
// its suggestions in the checker's order before ".suggestions"' content (or atop the menu over a
// new separator), a suggestion chosen as one undoable step, and the table-operations item enabled
// only where table commands apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/application.h"
#include "html/view/event_classes.h"
#include "html/view/view_markup.h"
#include "pal/spelling.h"
#include "tests/html/behaviors/richtext_page.h"
#include "tool/async/spell_checker.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
namespace tag = html::tag;

int id_of(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

class RichSpellMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling"); }
};

struct menu_page : richtext_page {
  tool::handle<html::element> menu;
  explicit menu_page(const std::string& content, const std::string& menu_markup) : richtext_page(content) {
    menu = new html::element(uint32_t(tag::t_menu));
    root()->parent()->append(menu, view);
    std::string m = menu_markup;
    tool::handle<html::element> target(menu);
    html::set_element_html(view, target, tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), 0, tool::chars());
    ed->spell_checker = html::application::get_spell_checker(tool::wchars(u"en-US")).ptr();
    lay();
    ed->run_spell_check(view);
  }
  void setup() {
    html::event_behavior evt(menu, root(), html::CONTEXT_MENU_SETUP, 0);
    evt.set_data(tool::value::make_map());
    ed->on_behavior_event(view, root(), evt);
  }
  std::vector<std::string> items(html::element* holder = nullptr) {
    std::vector<std::string> out;
    html::element* m = holder ? holder : menu.ptr();
    for (int i = 0; i < m->child_count(); ++i) {
      if (!m->child(i)->is_element()) continue;
      auto* c = static_cast<html::element*>(m->child(i));
      std::string t = c->tag_id() == tag::t_hr ? "hr" : c->tag_id() == tag::t_li ? "li" : "div";
      out.push_back(t + "." + editor_test::narrow(c->attributes.get(id_of("class")).view()) + ":" +
                    editor_test::narrow(c->text().view()));
    }
    return out;
  }
  std::vector<std::string> suggested(const char16_t* word) {
    std::vector<std::string> out;
    auto* checker = dynamic_cast<tool::spell_checker*>(ed->spell_checker.ptr());
    for (const tool::wstring& s : checker->suggest(tool::wchars(word))) out.push_back("li.replacement:" + editor_test::narrow(s.view()));
    return out;
  }
};

TEST_F(RichSpellMenu, SuggestionsGoAtopTheMenuOverASeparatorAndAChoiceIsOneStep) {
  menu_page p("<p>the cat sat on teh| mat</p>", "<li>Copy</li>");
  ASSERT_NE(p.ed->spell_checker.ptr(), nullptr);
  html::node* t = p.text(0);
  p.ed->set_selection(p.view, html::bookmark(t, 17, false), html::bookmark());
  p.setup();
  EXPECT_EQ(where(p.ed->anchor()), "'the cat sat on teh mat'@15");
  EXPECT_EQ(where(p.ed->caret()), "'the cat sat on teh mat'@18");
  EXPECT_TRUE(p.menu->attributes.has(id_of("has-misspells")));
  std::vector<std::string> expected = p.suggested(u"teh");
  ASSERT_FALSE(expected.empty());
  expected.push_back("hr.:");
  expected.push_back("li.:Copy");
  EXPECT_EQ(p.items(), expected);

  html::element* first = static_cast<html::element*>(p.menu->child(0));
  const std::string word = editor_test::narrow(first->text().view());
  html::event_behavior click(first, p.root(), html::MENU_ITEM_CLICK, 0);
  EXPECT_TRUE(p.ed->on_behavior_event(p.view, p.root(), click));
  EXPECT_EQ(p.bytes(), "<p>the cat sat on " + word + " mat</p>");
  p.expect_one_step("<p>the cat sat on teh mat</p>", "<p>the cat sat on " + word + " mat</p>");
  EXPECT_EQ(p.ed->top_action()->name.view(), tool::wchars(u"insert text"));
}

TEST_F(RichSpellMenu, SuggestionsReplaceTheContentOfTheSuggestionsHolder) {
  menu_page p("<p>teh</p>", "<div class=\"suggestions\"><li>stale</li></div><li>Copy</li>");
  p.ed->set_selection(p.view, html::bookmark(p.text(0), 1, false), html::bookmark());
  p.setup();
  html::element* holder = static_cast<html::element*>(p.menu->child(0));
  EXPECT_EQ(p.items(holder), p.suggested(u"teh"));
  EXPECT_EQ(p.items(), (std::vector<std::string>{"div.suggestions:" + editor_test::narrow(holder->text().view()), "li.:Copy"}));

  // A correct word changes nothing; without a checker the menu loses its mark.
  menu_page q("<p>cat</p>", "<li>Copy</li>");
  q.ed->set_selection(q.view, html::bookmark(q.text(0), 1, false), html::bookmark());
  q.setup();
  EXPECT_EQ(q.items(), (std::vector<std::string>{"li.:Copy"}));
  q.menu->set_attribute(id_of("has-misspells"), tool::wstring());
  q.ed->spell_checker = nullptr;
  q.setup();
  EXPECT_FALSE(q.menu->attributes.has(id_of("has-misspells")));
}

TEST_F(RichSpellMenu, TableOperationsNeedAnEditableCell) {
  struct row {
    bool read_only;
    bool in_cell;
    bool disabled;
  };
  const row rows[] = {{false, true, false}, {true, true, true}, {false, false, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.read_only) + std::to_string(r.in_cell));
    menu_page p("<p>out</p><table><tr><td>cell</td></tr></table>", "<li class=\"table-operations\">Table</li>");
    if (r.read_only) p.root()->set_attribute(html::attribute_names::a_readonly, tool::wstring(), p.view);
    html::node* where_caret = r.in_cell ? p.find(tag::t_td)->child(0) : p.find(tag::t_p)->child(0);
    p.ed->set_selection(p.view, html::bookmark(where_caret, 1, false), html::bookmark());
    p.setup();
    html::element* item = static_cast<html::element*>(p.menu->child(0));
    EXPECT_EQ((item->state & html::state_disabled) != 0, r.disabled);
  }
}

}  // namespace

namespace {

TEST_F(RichSpellMenu, ALoadedDocumentIsCheckedAndOffersItsSuggestions) {
  menu_page p("", "<li>Copy</li>");
  const std::string markup = "<p>the cat sat on teh mat</p>";
  ASSERT_TRUE(p.ed->load_content(p.view, p.root(), tool::chars("file:///t/loaded.htm"),
                                 tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                                 tool::chars()));
  p.lay();
  p.ed->run_spell_check(p.view);
  html::node* t = p.find(tag::t_p)->child(0);
  EXPECT_TRUE(t->has_mark(16, tool::chars("misspell")));
  p.ed->set_selection(p.view, html::bookmark(t, 16, false), html::bookmark());
  p.setup();
  EXPECT_EQ(p.items().front(), p.suggested(u"teh").front());
}

}  // namespace
