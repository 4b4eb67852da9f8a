// The rich-text editor as a control: attaching, emptiness, replacing and reading its content,
// typed characters, compositions, cut and paste, drops, focus, the caret's states and colour,
// spelling's schedule and the selected cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "gool/image_writer.h"
#include "html/behaviors/button_makers.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/text_actions.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/clipboard_data.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "mswin/clipboard.h"
#include "mswin/desktop_services.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::strings;
using editor_test::narrow;
using point = gool::geom::point_t<int>;

constexpr uint32_t control = 1, shift = 2;
constexpr uint32_t vk_back = 8;

// The page with the in-process clipboard emptied and the focus in the editor.
struct focused_page : richtext_page {
  explicit focused_page(const std::string& content) : richtext_page(content) {
    mswin::install_desktop_services();
    html::clipboard::set_text(u"");
    view->set_focus_element(root(), 0);
    lay();
    take_events();
    EXPECT_EQ(view->focus_element.ptr(), root()) << (view->focus_element ? view->focus_element->tag_id() : -1);
  }
  void type(const std::u16string& units) {
    for (char16_t c : units) view->on_key(html::KEY_CHAR, c, 0);
    lay();
  }
  bool key(uint32_t code, uint32_t state = 0) {
    bool handled = view->on_key(html::KEY_DOWN, code, state);
    view->on_key(html::KEY_UP, code, state);
    lay();
    return handled;
  }
  void compose(const char16_t* s, int32_t caret = INT_MIN) {
    view->on_ime_text(0, tool::wchars(s), 0, -1, caret);
    lay();
  }
  void commit(const char16_t* s) {
    view->on_ime_text(1, tool::wchars(s), 0, -1, INT_MIN);
    lay();
  }
  void put(int caret_mark, int anchor_mark = -1) {
    ed->set_selection(view, marks.at(size_t(caret_mark)), anchor_mark < 0 ? html::bookmark() : marks.at(size_t(anchor_mark)));
    lay();
  }
  // The middle of a mark's caret box, in view coordinates.
  point at(int mark) {
    gool::geom::rect_t<int> r = marks.at(size_t(mark)).caret_rect(view);
    EXPECT_FALSE(r.empty());
    return {(r.left + r.right) / 2 + 1, (r.top + r.bottom) / 2};
  }
  bool exchange(uint32_t code, point pt, html::clipboard::data* data, html::element* source, uint32_t mode = 2) {
    html::event_exchange evt(root(), code, mode, data, pt, source);
    bool answer = ed->on_exchange(view, root(), evt);
    lay();
    refused = (evt.code_word & html::EVENT_REFUSED) != 0;
    return answer;
  }
  bool refused = false;
};

tool::handle<html::clipboard::data> text_data(const char16_t* s) {
  tool::handle<html::clipboard::data> d(new html::clipboard::data());
  d->set_item(new html::clipboard::text_item(tool::wchars(s)));
  return d;
}

// ---- Attaching and queries

TEST(richtext_control, attach_takes_the_content_as_editable_and_detach_gives_it_back) {
  richtext_page page("<p>ab</p>");
  html::element* e = page.root();
  EXPECT_TRUE(e->state & html::state_content_editable);
  EXPECT_EQ(page.ed->control_kind(), 20);
  // The caret starts at the content's start.
  EXPECT_EQ(page.ed->caret().node.ptr(), page.text());
  EXPECT_EQ(page.ed->caret().index(), 0);
  e->detach_behavior(page.view, page.ed);
  EXPECT_FALSE(e->state & html::state_content_editable);
  page.root()->attach_behavior(page.view, page.ed);
}

TEST(richtext_control, emptiness_by_the_elements_own_children) {
  const struct {
    const char* content;
    bool empty;
  } rows[] = {{"<p></p>", true}, {" \t ", true}, {"&nbsp;", false}, {"<p></p><p></p>", false}, {"", true},
              {"<p>x</p>", false}};
  for (const auto& r : rows) {
    richtext_page page("<p>x</p>");
    page.ed->set_html(page.view, page.root(), tool::bytes(reinterpret_cast<const tool::byte*>(r.content), strlen(r.content)));
    // set_html gives an empty editor its line element: take it out again for the empty rows.
    if (!*r.content) page.root()->clear_children(page.view);
    bool out = !r.empty;
    EXPECT_TRUE(page.ed->is_empty(page.root(), out));
    EXPECT_EQ(out, r.empty) << r.content;
  }
}

TEST(richtext_control, the_selected_cell) {
  richtext_page page("<table><tr><td>|a|b</td><td>|c</td></tr></table>");
  page.ed->set_selection(page.view, page.marks[1], html::bookmark());
  EXPECT_EQ(page.ed->selected_cell(), page.find(html::tag::t_td, 0));
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  EXPECT_EQ(page.ed->selected_cell(), page.find(html::tag::t_td, 0));
  page.ed->set_selection(page.view, page.marks[2], page.marks[0]);
  EXPECT_EQ(page.ed->selected_cell(), nullptr);
  page.ed->set_selection(page.view, html::bookmark(), html::bookmark());
  EXPECT_EQ(page.ed->selected_cell(), nullptr);
}

// ---- Replacing and reading the content

TEST(richtext_control, set_text_makes_one_line_element_per_line) {
  const struct {
    const char16_t* text;
    const char* bytes;
  } rows[] = {{u"a\r\nb\n", "<text>a</text><text>b</text>"},
              {u"a\n\nb", "<text>a</text><text></text><text>b</text>"},
              {u"a\rb", "<text>a</text><text>b</text>"},
              {u"", "<text></text>"}};
  for (const auto& r : rows) {
    richtext_page page("<p>x</p>");
    EXPECT_TRUE(page.ed->set_text(page.view, page.root(), tool::wchars(r.text)));
    EXPECT_EQ(page.bytes(), r.bytes);
    EXPECT_TRUE(page.ed->caret().is_within_node(page.root()));
  }
  richtext_page page("<p>x</p>");
  page.ed->set_text(page.view, page.root(), tool::wchars(u"a\nb"));
  tool::wstring text;
  EXPECT_TRUE(page.ed->get_text(page.view, page.root(), text));
  EXPECT_EQ(narrow(text.view()), "ab");
}

TEST(richtext_control, set_html_empties_the_history_and_leaves_the_editor_clean) {
  focused_page page("<p>|a</p>");
  page.type(u"x");
  ASSERT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 0"}));  // one code point typed
  const char markup[] = "<p>new</p>";
  EXPECT_TRUE(page.ed->set_html(page.view, page.root(), tool::bytes(reinterpret_cast<const tool::byte*>(markup), 10)));
  EXPECT_EQ(page.bytes(), "<p>new</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_FALSE(page.ed->is_modified());
  EXPECT_FALSE(page.ed->undo(page.view));
  // Modified before, clean now: the element hears it.
  EXPECT_EQ(page.take_events(), (strings{"modified 0"}));
  EXPECT_EQ(page.view->focus_element.ptr(), page.root());
  tool::value v;
  EXPECT_TRUE(page.ed->get_value(page.view, page.root(), v));
  EXPECT_EQ(narrow(v.to_string().view()), "<p>new</p>");
  // An undefined value empties it down to one line element.
  EXPECT_TRUE(page.ed->set_value(page.view, page.root(), tool::value()));
  // The line element is the editor's own: it is not written out.
  EXPECT_EQ(page.bytes(), "");
  ASSERT_EQ(page.root()->child_count(), 1);
  EXPECT_TRUE(page.find(html::tag::t_text)->state & html::state_synthetic);
  EXPECT_TRUE(page.take_events().empty());
}

// ---- Typing

TEST(richtext_control, typed_characters_each_go_in_as_an_undoable_step) {
  focused_page page("<p>a|b</p>");
  page.put(0);
  page.type(u"xy");
  EXPECT_EQ(page.bytes(), "<p>axyb</p>");
  // Control characters and DEL are commands, not text.
  page.type(u"\x01\x7F\x0D");
  EXPECT_EQ(page.bytes(), "<p>axyb</p>");
  html::event_key pair(page.root(), html::KEY_CHAR, 0x1F600, 0);
  EXPECT_TRUE(page.ed->on_char(page.view, page.root(), pair));
  EXPECT_EQ(std::u16string(page.text()->chars().start, page.text()->chars().length), u"axy\U0001F600b");
  const size_t steps = page.ed->stack_size();
  EXPECT_GE(steps, 1u);
  while (page.ed->undo(page.view)) {
  }
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  page.key('Y', control);
  EXPECT_EQ(page.ed->redo_count(), int(steps) - 1);
}

TEST(richtext_control, a_typed_character_replaces_the_selection_in_one_step) {
  focused_page page("<p>a|bc|d</p>");
  page.put(1, 0);
  page.type(u"X");
  EXPECT_EQ(page.bytes(), "<p>aXd</p>");
  EXPECT_EQ(page.ed->stack_size(), 1u);
  page.key('Z', control);
  EXPECT_EQ(page.bytes(), "<p>abcd</p>");
}

TEST(richtext_control, a_read_only_editor_takes_no_characters) {
  focused_page page("<p>a|b</p>");
  page.root()->state |= html::state_readonly;
  page.put(0);
  page.type(u"x");
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
}

// ---- Compositions

TEST(richtext_control, a_composition_shows_unrecorded_and_commits_as_one_step) {
  focused_page page("<p>a|b</p>");
  page.put(0);
  page.compose(u"x y");
  // A space shows as a no-break space while composing; nothing is recorded.
  EXPECT_EQ(page.bytes(), "<p>ax~yb</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  page.commit(u"x y");
  EXPECT_EQ(page.bytes(), "<p>ax yb</p>");
  EXPECT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 1"}));
  page.key('Z', control);
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
}

TEST(richtext_control, an_empty_composition_update_takes_the_text_away) {
  focused_page page("<p>a|b</p>");
  page.put(0);
  page.compose(u"xyz", 1);
  EXPECT_EQ(page.bytes(), "<p>axyzb</p>");
  EXPECT_EQ(page.ed->caret().index() + (page.ed->caret().after ? 1 : 0), 2);
  page.compose(u"");
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  EXPECT_EQ(page.ed->caret().index(), 1);
  // Typing ends a composition first.
  page.compose(u"q");
  page.type(u"z");
  EXPECT_EQ(page.bytes(), "<p>azb</p>");
  EXPECT_EQ(page.ed->stack_size(), 1u);
}

TEST(richtext_control, a_composition_in_an_empty_line_shows_and_leaves_no_trace) {
  focused_page page("<p>a</p>");
  ASSERT_TRUE(page.ed->set_value(page.view, page.root(), tool::value()));
  html::element* line = page.find(html::tag::t_text);
  ASSERT_NE(line, nullptr);
  // The place between children of an element that holds no text at all.
  while (line->child_count()) line->remove_child(line->child(0));
  page.lay();
  page.ed->set_selection(page.view, html::bookmark(line, 0, false), html::bookmark());
  page.compose(u"ab");
  EXPECT_EQ(narrow(line->text().view()), "ab");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  // Emptied, the text made for it goes too.
  page.compose(u"");
  EXPECT_EQ(narrow(line->text().view()), "");
  page.commit(u"xy");
  ASSERT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(narrow(line->text().view()), "xy");
  page.ed->undo(page.view);
  EXPECT_EQ(narrow(line->text().view()), "");
}

TEST(richtext_control, noime_refuses_compositions) {
  focused_page page("<p>a|b</p>");
  page.root()->set_attribute(html::attribute_name_to_id(tool::chars("noime")), tool::wstring(u""), page.view);
  page.put(0);
  page.compose(u"x");
  page.commit(u"y");
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
}

// ---- Clipboard

TEST(richtext_control, cut_deletes_only_what_reached_the_clipboard) {
  focused_page page("<p>a|bc|d</p>");
  page.put(1, 0);
  // Without a clipboard that takes the selection, nothing is cut.
  html::install_desktop_services(html::desktop_services{});
  EXPECT_FALSE(page.ed->cut(page.view));
  EXPECT_EQ(page.bytes(), "<p>abcd</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  mswin::install_desktop_services();
  page.key('X', control);
  EXPECT_EQ(page.bytes(), "<p>ad</p>");
  tool::wstring clip;
  ASSERT_TRUE(html::read_clipboard_text(clip));
  EXPECT_EQ(narrow(clip.view()), "bc");
  // What the paste reads comes from the same clipboard: the cut text goes back in.
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 3"}));
  page.key('V', control);
  EXPECT_EQ(page.bytes(), "<p>abcd</p>");
  page.key('Z', control);
  page.key('Z', control);
  EXPECT_EQ(page.bytes(), "<p>abcd</p>");
  EXPECT_FALSE(page.ed->is_modified());
}

TEST(richtext_control, backspace_over_a_selection_is_one_delete_range) {
  focused_page page("<p>a|b</p><p>c|d</p>");
  page.put(1, 0);
  page.key(vk_back);
  EXPECT_EQ(page.bytes(), "<p>ad</p>");
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 3"}));
  page.key('Z', control | shift);  // nothing to redo yet
  page.key('Z', control);
  EXPECT_EQ(page.bytes(), "<p>ab</p><p>cd</p>");
}

// ---- Drops

TEST(richtext_control, drops_go_in_at_the_point_but_never_into_the_dragged_selection) {
  focused_page page("<p>a|bc|d|e</p>");
  page.put(1, 0);
  // From this editor: inside the dragged range nothing happens.
  EXPECT_FALSE(page.exchange(html::X_DRAG, page.at(0), text_data(u"bc"), page.root()));
  EXPECT_FALSE(page.exchange(html::X_DROP, page.at(0), text_data(u"bc"), page.root()));
  EXPECT_EQ(page.bytes(), "<p>abcde</p>");
  // A copy right after the dragged range inserts there and keeps the original.
  // The view sends each drop sinking, then bubbling: only the bubbling one goes in.
  EXPECT_FALSE(page.exchange(html::SINKING | html::X_DROP, page.at(1), text_data(u"bc"), page.root(), 1));
  EXPECT_EQ(page.bytes(), "<p>abcde</p>");
  EXPECT_TRUE(page.exchange(html::X_DRAG, page.at(1), text_data(u"bc"), page.root()));
  EXPECT_TRUE(page.ed->drop_caret.valid());
  EXPECT_TRUE(page.exchange(html::X_DROP, page.at(1), text_data(u"bc"), page.root(), 1));
  EXPECT_FALSE(page.ed->drop_caret.valid());
  EXPECT_EQ(page.bytes(), "<p>abcbcde</p>");
  EXPECT_EQ(page.ed->stack_size(), 1u);
  page.ed->undo(page.view);
  EXPECT_EQ(page.bytes(), "<p>abcde</p>");
}

TEST(richtext_control, a_move_inside_the_editor_is_one_step_either_side) {
  focused_page page("<p>|a|bc|d|e</p>");
  const std::string start = "<p>abcde</p>";
  {
    page.put(2, 1);
    EXPECT_TRUE(page.exchange(html::X_DROP, page.at(3), text_data(u"bc"), page.root(), 2));
    EXPECT_EQ(page.bytes(), "<p>adbce</p>");
    EXPECT_EQ(page.ed->stack_size(), 1u);
    page.ed->undo(page.view);
    EXPECT_EQ(page.bytes(), start);
  }
  {
    page.put(2, 1);
    EXPECT_TRUE(page.exchange(html::X_DROP, page.at(0), text_data(u"bc"), page.root(), 2));
    EXPECT_EQ(page.bytes(), "<p>bcade</p>");
    page.ed->undo(page.view);
    EXPECT_EQ(page.bytes(), start);
  }
}

// What the editor's own drag carries (text and HTML); a move of it is one "insert html" step that
// takes the dragged range out wherever the point lies, and undoes to the bytes before.
TEST(richtext_control, a_move_of_dragged_html_is_one_insert_html_step) {
  struct drop_case {
    const char* name;
    const char* content;
    int caret, anchor, point;
    const char* after;
  };
  const char* run = "<p>|a|b<i>c</i>|d|e</p>";
  const char* word = "<p>|one <b>|two|</b>| three|</p>";
  const drop_case cases[] = {
      {"after it", run, 2, 1, 3, "<p>adb<i>c</i>e</p>"},
      {"before it", run, 2, 1, 0, "<p>b<i>c</i>ade</p>"},
      {"right after it", run, 2, 1, 2, "<p>ab<i>c</i>de</p>"},
      // The dragged text of a bold element keeps its bold where it lands; the emptied element
      // goes from where it was.
      {"a bold word right after it", word, 2, 1, 3, "<p>one <b>two</b> three</p>"},
      {"a bold word at the end", word, 2, 1, 4, "<p>one  three<b>two</b></p>"},
      {"a bold word at the start", word, 2, 1, 0, "<p><b>two</b>one  three</p>"},
  };
  for (const drop_case& c : cases) {
    focused_page page(c.content);
    const std::string start = page.bytes();
    page.put(c.caret, c.anchor);
    tool::handle<html::clipboard::data> dragged = html::selection_drag_data(page.view, *page.ed);
    ASSERT_TRUE(dragged && dragged->get_html_item()) << c.name;
    page.take_events();
    EXPECT_TRUE(page.exchange(html::X_DROP, page.at(c.point), dragged, page.root(), 2)) << c.name;
    EXPECT_EQ(page.bytes(), c.after) << c.name;
    EXPECT_EQ(page.ed->stack_size(), 1u) << c.name;
    EXPECT_EQ(narrow(page.ed->top_action()->name.view()), "insert html") << c.name;
    ASSERT_TRUE(page.ed->undo(page.view)) << c.name;
    EXPECT_EQ(page.bytes(), start) << c.name;
  }
}

TEST(richtext_control, only_text_html_and_images_are_accepted) {
  focused_page page("<p>|a</p>");
  tool::handle<html::clipboard::data> files(new html::clipboard::data());
  tool::array<tool::wstring> paths;
  paths.push(tool::wstring(u"/tmp/x"));
  files->set_item(new html::clipboard::file_item(paths));
  EXPECT_TRUE(page.exchange(html::SINKING | html::X_WILL_ACCEPT_DROP, page.at(0), files, nullptr));
  EXPECT_TRUE(page.refused);
  EXPECT_TRUE(page.exchange(html::X_WILL_ACCEPT_DROP, page.at(0), text_data(u"t"), nullptr));
  EXPECT_FALSE(page.refused);
  // A read-only editor takes no drop at all.
  page.root()->state |= html::state_readonly;
  EXPECT_FALSE(page.exchange(html::X_DROP, page.at(0), text_data(u"t"), nullptr));
  EXPECT_EQ(page.bytes(), "<p>a</p>");
}

// ---- Focus and the caret

TEST(richtext_control, a_click_on_an_embedded_control_keeps_the_focus_on_the_editor) {
  html::behavior::register_edit_makers();
  html::behavior::register_button_makers();
  richtext_page page("<p>a<input id=i style='behavior:edit; white-space:pre'><span style='behavior:clickable'>c</span>|</p>");
  html::element* input = page.find(html::tag::t_input);
  html::element* clickable = page.find(html::tag::t_span);
  ASSERT_EQ(input->control_kind_in(page.view), 2);
  ASSERT_EQ(clickable->control_kind_in(page.view), 4);
  html::event_focus request(input, html::FOCUS_REQUEST, 1, false);
  EXPECT_TRUE(page.ed->on_focus(page.view, page.root(), request));
  EXPECT_EQ(request.target.ptr(), page.root());
  // Type 4 and the editor itself pass on.
  html::event_focus other(clickable, html::FOCUS_REQUEST, 1, false);
  EXPECT_FALSE(page.ed->on_focus(page.view, page.root(), other));
  EXPECT_EQ(other.target.ptr(), clickable);
  html::event_focus own(page.root(), html::FOCUS_REQUEST, 1, false);
  EXPECT_FALSE(page.ed->on_focus(page.view, page.root(), own));
}

TEST(richtext_control, the_caret_blinks_while_focused_and_stays_off_without_focus) {
  richtext_page page("<p>|ab</p>");
  page.view->set_clock(10000);
  // Placed without the focus: shown as nothing.
  EXPECT_EQ(page.ed->caret_state, rich_caret_dark);
  page.view->set_focus_element(page.root(), 0);
  page.lay();
  EXPECT_EQ(page.ed->caret_state, rich_caret_lit);
  page.view->advance(500);
  EXPECT_EQ(page.ed->caret_state, rich_caret_dark);
  page.view->advance(500);
  EXPECT_EQ(page.ed->caret_state, rich_caret_lit);
  // A selection stops the blink on its next tick.
  page.ed->select_all(page.view);
  page.view->advance(500);
  EXPECT_EQ(page.ed->caret_state, rich_caret_off);
}

TEST(richtext_control, with_the_focus_inside_the_content_the_caret_stays_drawn) {
  focused_page page("<p>|ab <span id=s tabindex=0>in</span></p>");
  page.view->set_clock(10000);
  page.put(0);
  html::element* inner = page.find(html::tag::t_span);
  page.view->set_focus_element(inner, 0);
  page.lay();
  ASSERT_EQ(page.view->focus_element.ptr(), inner);
  for (int tick = 0; tick < 3; ++tick) {
    page.view->advance(500);
    EXPECT_EQ(page.ed->caret_state, rich_caret_steady) << tick;
  }
}

TEST(richtext_control, the_caret_colour_contrasts_with_the_background) {
  {
    richtext_page page("<p style='background:#101010'>|ab</p>");
    uint32_t c = page.ed->caret_color();
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_GT(c & 0xFF, 0x80u) << std::hex << c;  // light over dark
  }
  {
    richtext_page page("<p style='text-selection-caret-color:#ff0000; background:#101010'>|ab</p>");
    EXPECT_EQ(page.ed->caret_color(), 0xFFFF0000u);
  }
  {
    richtext_page page("<p>|ab</p>");
    EXPECT_EQ(page.ed->caret_color(), 0xFF000000u);
  }
}

// ---- Spelling

struct counting_editor : richtext_ctl {
  bool run_spell_check(html::view*) override {
    ++passes;
    return false;
  }
  int passes = 0;
};

TEST(richtext_control, the_spellcheck_attribute) {
  const struct {
    const char* value;
    bool on;
  } rows[] = {{nullptr, true}, {"yes", true}, {"off", false}, {"false", false}, {"no", false}, {"", true}};
  for (const auto& r : rows) {
    richtext_page page("<p>a</p>");
    if (r.value) page.root()->set_attribute(html::attribute_names::a_spellcheck, editor_test::wide(r.value), page.view);
    EXPECT_EQ(page.ed->spellcheck_enabled(), r.on) << (r.value ? r.value : "(absent)");
  }
}

TEST(richtext_control, rapid_requests_run_one_pass_after_the_last) {
  richtext_page page("<p>a</p>");
  page.root()->detach_behavior(page.view, page.ed);
  tool::handle<counting_editor> ed(new counting_editor());
  page.view->set_clock(10000);
  page.root()->attach_behavior(page.view, ed);
  page.view->advance(100);
  ed->schedule_spell_check(page.view);
  page.view->advance(399);
  EXPECT_EQ(ed->passes, 0);
  page.view->advance(1);
  EXPECT_EQ(ed->passes, 1);
  page.view->advance(2000);
  EXPECT_EQ(ed->passes, 1);
  page.root()->detach_behavior(page.view, ed);
  page.root()->attach_behavior(page.view, page.ed);
}

}  // namespace

namespace {

// Caret painting over the offscreen view's picture: the bar in a text, the marker beside an element
// box; LX_CARET_PNG names a file the picture is written to, for a look by eye.
struct painted_page : focused_page {
  // The marks left the texts after their first layout: lay them out again without them.
  explicit painted_page(const std::string& content) : focused_page(content) {
    for (html::node* n : nodes())
      if (n->is_text()) html::behavior::text_update(view, n, true);
    lay();
  }
  uint32_t at_pixel(int x, int y) {
    gool::bitmap* b = view->picture();
    return b->pixels()[size_t(y) * size_t(b->size().x) + size_t(x)];
  }
  bool dark(int x, int y) { return gool::pixel_red(at_pixel(x, y)) < 80 && gool::pixel_green(at_pixel(x, y)) < 80; }
  void paint() {
    ASSERT_TRUE(view->paint());
    if (const char* out = std::getenv("LX_CARET_PNG")) {
      tool::array<tool::byte> bytes;
      gool::png_writer(bytes).write(*view->picture(), 100);
      if (FILE* f = std::fopen(out, "wb")) {
        std::fwrite(bytes.head(), 1, bytes.size(), f);
        std::fclose(f);
      }
    }
  }
};

TEST(richtext_control, the_caret_is_a_bar_in_text_and_a_marker_beside_an_element_box) {
  const char* content = "<p style='margin:20px; width:120px'>ab|cd</p>";
  {
    painted_page page(content);
    page.put(0);
    page.paint();
    gool::geom::rect_t<int> bar = page.marks[0].caret_rect(page.view);
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(page.dark(bar.left, (bar.top + bar.bottom) / 2));
    // A bar only: nothing left of it.
    EXPECT_FALSE(page.dark(bar.left - 3, (bar.top + bar.bottom) / 2));
  }
  {
    // While text is dragged over the editor, the drop point shows a bar even with the caret off.
    painted_page page("<p style='margin:20px; width:120px'>a|bcd|e</p>");
    page.put(0);
    page.ed->show_caret(page.view, false);
    ASSERT_EQ(page.ed->caret_state, rich_caret_off);
    ASSERT_TRUE(page.exchange(html::X_DRAG, page.at(1), text_data(u"t"), nullptr));
    page.paint();
    gool::geom::rect_t<int> drop = page.ed->drop_caret.caret_rect(page.view);
    gool::geom::rect_t<int> own = page.marks[0].caret_rect(page.view);
    ASSERT_FALSE(drop.empty());
    EXPECT_TRUE(page.dark(drop.left, (drop.top + drop.bottom) / 2));
    EXPECT_FALSE(page.dark(own.left, (own.top + own.bottom) / 2 - 6)) << "the caret itself stays off";
    page.exchange(html::X_DRAG_LEAVE, page.at(1), nullptr, nullptr);
    EXPECT_FALSE(page.ed->drop_caret.valid());
  }
  // Beside an element box the caret is a marker: drawn straight onto a surface of its own.
  painted_page page(content);
  html::caret_metrics c;
  c.kind = 10;
  c.box_left = 20, c.box_top = 20, c.box_right = 30, c.box_bottom = 30;
  // The markers' shapes with their hot-spots on the box's left edge, at the top before the box and
  // at the bottom after it: the element marker (a stem x 0..2, y 0..12 and an arm x 2..9, y 5..7;
  // hot-spots (4, 9) and (4, 3)), the corner before (x 0..9, y 0..2 and x 0..2, y 0..9; (3, 3)) and
  // the corner after (x 0..9, y 7..9 and x 7..9, y 0..9; (-7, 6)).
  auto in = [](int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; };
  const struct {
    int kind;
    bool after;
    int x0, y0;  // where the shape's origin lands
    std::function<bool(int, int)> shape;
  } cases[] = {
      {10, false, 20 - 4, 20 - 9, [&](int x, int y) { return in(x, y, 0, 0, 2, 12) || in(x, y, 2, 5, 9, 7); }},
      {10, true, 20 - 4, 30 - 3, [&](int x, int y) { return in(x, y, 0, 0, 2, 12) || in(x, y, 2, 5, 9, 7); }},
      {2, false, 20 - 3, 20 - 3, [&](int x, int y) { return in(x, y, 0, 0, 9, 2) || in(x, y, 0, 2, 2, 9); }},
      {2, true, 20 + 7, 30 - 6, [&](int x, int y) { return in(x, y, 0, 7, 9, 9) || in(x, y, 7, 0, 9, 7); }},
  };
  for (const auto& k : cases) {
    tool::handle<gool::bitmap> b(new gool::bitmap({40, 40}, true));
    {
      tool::handle<gool::graphics> g = editor_test::backend()->create_bitmap_bits_graphics(b, 0xFFFFFFFFu, true);
      ASSERT_TRUE(g);
      c.after = k.after ? 1 : 0;
      c.kind = k.kind;
      page.ed->draw_caret(page.view, g, c);
    }
    std::string seen, wanted;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        wanted += k.shape(x - k.x0, y - k.y0) ? '#' : '.';
        seen += gool::pixel_red(b->pixels()[size_t(y) * 40 + size_t(x)]) < 128 ? '#' : '.';
      }
      wanted += '\n';
      seen += '\n';
    }
    EXPECT_EQ(seen, wanted) << "kind " << k.kind << (k.after ? " after" : " before");
  }
}

}  // namespace
