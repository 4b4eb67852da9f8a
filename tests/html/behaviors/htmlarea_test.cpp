// The "htmlarea" behaviour: a read-only document with a caret. Mouse selection (press, shift,
// drag, right button, double and triple click), keys sent as navigation commands, the commands
// themselves, copying through the clipboard, dragging the selection out, focus and the caret's fade.
#include <gtest/gtest.h>

#include <string>

#include "gool/image.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/dom/range_bounds.h"
#include "html/dom/text.h"
#include "html/view/behavior_makers.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "mswin/clipboard.h"
#include "mswin/desktop_services.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using namespace editor_test;
using point = gool::geom::point_t<int>;
using html::behavior::htmlarea_ctl;

constexpr uint32_t left = 1, right = 2;
constexpr uint32_t control = 1, shift = 2, alt = 4, extended = 0x20;
constexpr uint32_t vk_left = 37, vk_right = 39, vk_down = 40, vk_c = 67;

layout_test::fake_analysis_app& ten_pixel_glyphs() {
  static layout_test::fake_analysis_app app;
  return app;
}

// What the window's drag loop was given; it answers with `chosen` as the drop's effect.
struct drag_record {
  int drags = 0;
  std::string text, html;
  uint32_t allowed = 0;
  point picture{0, 0};
  point hot_spot{0, 0};
  bool dragging_flag = false;
  uint32_t chosen = 1;
};

class dragging_view : public html::offscreen_view {
 public:
  explicit dragging_view(drag_record& r) : html::offscreen_view(backend(), {400, 300}, {96, 96}), rec(r) {}
  bool do_drag(html::clipboard::data* data, uint32_t& modes, html::element*, gool::image* img, point hot) override {
    ++rec.drags;
    if (data && data->get_text_item()) rec.text = narrow(data->get_text_item()->text);
    if (data && data->get_html_item()) rec.html = data->get_html_item()->html.c_str();
    rec.allowed = modes;
    rec.picture = img ? img->size() : point{0, 0};
    rec.hot_spot = hot;
    rec.dragging_flag = drag_in_progress;
    modes = rec.chosen;
    return true;
  }
  drag_record& rec;
};

// Every character 10 px wide; "a" holds one paragraph per line. With a drag record the page's
// view records the drags it is asked to run, and measures and paints with the backend (the
// drag's picture needs a surface).
struct area_page : editor_page {
  explicit area_page(const char* body, drag_record* drags = nullptr) : editor_page("") {
    if (drags) {
      view->window_handlers = nullptr;
      view = new dragging_view(*drags);
      view->attach_window_handler(changes);
    }
    html::behavior::register_htmlarea_maker();
    if (!drags) view->graphics_app = &ten_pixel_glyphs();
    std::string m = std::string("<html><body style='margin:0'><div id=a style='behavior:htmlarea; font:16px monospace; "
                                "width:300px'>") +
                    body + "</div><div id=other tabindex=0>x</div></body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/area.htm")));
    lay();
    view->set_clock(10000);
  }
  htmlarea_ctl* area() {
    html::element* e = el("a");
    return e ? dynamic_cast<htmlarea_ctl*>(e->find_behavior(tool::chars("htmlarea"))) : nullptr;
  }
  // The text node of the element with the id (its first child).
  html::node* text_of(const char* id) { return el(id)->child(0); }
  point at(const char* id, int32_t index) {
    gool::geom::rect_t<int> r = html::bookmark(text_of(id), index, false).caret_rect(view);
    EXPECT_FALSE(r.empty()) << id << " " << index;
    return {r.left + 2, (r.top + r.bottom) / 2};
  }
  void mouse(uint32_t code, uint32_t buttons, uint32_t keys, point pt) {
    view->on_mouse(code, buttons, keys, pt);
    lay();
  }
  void click(const char* id, int32_t index, uint32_t keys = 0, uint32_t button = left) {
    point pt = at(id, index);
    mouse(html::MOUSE_DOWN, button, keys, pt);
    mouse(html::MOUSE_UP, button, keys, pt);
    view->advance(1000);  // the next press is no double click
  }
  // A position as "id:index" (the node's parent id), "-" for none.
  std::string where(const html::bookmark& b) {
    if (!b.valid()) return "-";
    html::element* e = b.node->is_element() ? static_cast<html::element*>(b.node.ptr()) : b.node->parent();
    std::string id = e ? narrow(e->attributes.get(html::attribute_name_to_id(tool::chars("id")))) : "?";
    return id + ":" + std::to_string(b.index() + (b.after ? 1 : 0));
  }
  std::string ends() { return where(area()->anchor()) + ".." + where(area()->caret()); }
  void select(const char* anchor_id, int a, const char* caret_id, int c) {
    area()->set_selection(view, html::bookmark(text_of(caret_id), c, false), html::bookmark(text_of(anchor_id), a, false));
    lay();
  }
};

const char* const three_lines = "<p id=p1>one two three</p><p id=p2>ab</p><p id=p3>four five six</p>";

TEST(HtmlArea, IsAReadOnlyFocusableDocumentMadeByItsName) {
  area_page p("<p id=p1>one</p>");
  htmlarea_ctl* a = p.area();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->is_readonly(p.el("a")));
  EXPECT_FALSE(a->is_editable(p.el("a")));
  EXPECT_TRUE(a->is_focusable(p.el("a")));
  EXPECT_EQ(a->control_kind(), 12);
  EXPECT_EQ(a->root_element(), p.el("a"));
}

TEST(HtmlArea, ClicksShiftClicksAndDragsSelect) {
  area_page p(three_lines);
  p.click("p1", 2);
  EXPECT_EQ(p.ends(), "p1:2..p1:2");
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("a"));
  p.click("p3", 4, shift);
  EXPECT_EQ(p.ends(), "p1:2..p3:4");
  // A press outside the selection and a move select from the press.
  p.mouse(html::MOUSE_DOWN, left, 0, p.at("p3", 9));
  EXPECT_EQ(p.area()->press_mode, htmlarea_ctl::press_outside);
  p.mouse(html::MOUSE_MOVE, left, 0, p.at("p1", 4));
  p.mouse(html::MOUSE_UP, left, 0, p.at("p1", 4));
  EXPECT_EQ(p.ends(), "p3:9..p1:4");
  EXPECT_EQ(p.area()->press_mode, htmlarea_ctl::press_idle);
  EXPECT_EQ(p.area()->selection_kind(p.view), html::view_selection::kind_text);
}

TEST(HtmlArea, APressInsideTheSelectionWaitsThenCollapsesWhereReleased) {
  area_page p(three_lines);
  p.select("p1", 1, "p1", 9);
  p.mouse(html::MOUSE_DOWN, left, 0, p.at("p1", 4));
  EXPECT_EQ(p.area()->press_mode, htmlarea_ctl::press_inside);
  p.mouse(html::MOUSE_MOVE, left, 0, p.at("p1", 6));
  EXPECT_EQ(p.ends(), "p1:1..p1:9") << "a press inside does not drag-extend";
  p.mouse(html::MOUSE_UP, left, 0, p.at("p1", 6));
  EXPECT_EQ(p.ends(), "p1:6..p1:6");
}

TEST(HtmlArea, TheRightButtonKeepsASelectionItHitsAndMovesOtherwise) {
  area_page p(three_lines);
  p.select("p1", 1, "p1", 9);
  p.click("p1", 4, 0, right);
  EXPECT_EQ(p.ends(), "p1:1..p1:9");
  p.click("p3", 2, shift, right);
  EXPECT_EQ(p.ends(), "p1:1..p3:2");
  p.click("p3", 8, 0, right);
  EXPECT_EQ(p.ends(), "p3:8..p3:8");
}

TEST(HtmlArea, DoubleClickSelectsTheWordOrTheLineAndTripleClickTheBlock) {
  struct row {
    uint32_t keys;
    bool triple;
    int32_t at;
    const char* ends;  // anchor..caret: a word has its caret at the start
  };
  for (row r : {row{0, false, 5, "p1:7..p1:4"}, row{control, false, 5, "p1:13..p1:0"},
                row{0, true, 5, "p1:13..p1:0"}, row{0, false, 9, "p1:13..p1:8"}}) {
    area_page p(three_lines);
    point pt = p.at("p1", r.at);
    p.mouse(html::MOUSE_DOWN, left, r.keys, pt);
    p.mouse(html::MOUSE_UP, left, r.keys, pt);
    p.mouse(html::MOUSE_DCLICK, left, r.keys, pt);
    p.mouse(html::MOUSE_UP, left, r.keys, pt);
    if (r.triple) {
      p.view->advance(50);
      p.mouse(html::MOUSE_DOWN, left, r.keys, pt);
      p.mouse(html::MOUSE_UP, left, r.keys, pt);
    }
    EXPECT_EQ(p.ends(), r.ends) << r.at << " keys " << r.keys << " triple " << r.triple;
  }
}

TEST(HtmlArea, KeysMoveTheCaretThroughTheNavigationCommands) {
  struct row {
    uint32_t key, keys;
    const char* ends;
  };
  // From a caret at p1:5 ("one t|wo three"). A word move steps once first, so from inside "two"
  // the word start is sought from its first letter and the run of spaces before it is a word.
  for (row r : {row{vk_right, 0, "p1:6..p1:6"}, row{vk_left, 0, "p1:4..p1:4"}, row{vk_left, shift, "p1:5..p1:4"},
                row{vk_left, control, "p1:3..p1:3"}, row{vk_left, alt, "p1:3..p1:3"},
                row{vk_left, alt | extended, "p1:3..p1:3"}, row{vk_right, control, "p1:7..p1:7"},
                // ALT with SHIFT is not exactly ALT: one position, extending.
                row{vk_left, alt | shift, "p1:5..p1:4"}, row{36, 0, "p1:0..p1:0"}, row{35, 0, "p1:13..p1:13"},
                row{35, control, "p3:13..p3:13"}, row{36, control | shift, "p1:5..p1:0"}}) {
    area_page p(three_lines);
    p.click("p1", 5);
    ASSERT_EQ(p.ends(), "p1:5..p1:5");
    EXPECT_TRUE(p.key(r.key, r.keys)) << r.key << " " << r.keys;
    EXPECT_EQ(p.ends(), r.ends) << r.key << " keys " << r.keys;
  }
}

TEST(HtmlArea, ForwardAndBackwardCollapseASelectionFirst) {
  area_page p(three_lines);
  p.click("p1", 0);
  p.select("p1", 6, "p1", 2);  // the caret before the anchor
  EXPECT_TRUE(p.key(vk_right));
  EXPECT_EQ(p.ends(), "p1:6..p1:6");
  p.select("p1", 6, "p1", 2);
  EXPECT_TRUE(p.key(vk_left));
  EXPECT_EQ(p.ends(), "p1:2..p1:2");
  p.select("p1", 2, "p1", 6);
  EXPECT_TRUE(p.key(vk_right, shift));
  EXPECT_EQ(p.ends(), "p1:2..p1:7");
}

TEST(HtmlArea, RepeatedDownKeepsTheColumnAcrossAShortLine) {
  area_page p(three_lines);
  p.click("p1", 9);
  EXPECT_TRUE(p.key(vk_down));
  EXPECT_EQ(p.where(p.area()->caret()), "p2:2") << "the short line ends before the column";
  EXPECT_TRUE(p.key(vk_down));
  EXPECT_EQ(p.where(p.area()->caret()), "p3:9");
}

TEST(HtmlArea, CommandQueriesAndFailedMovesChangeNothing) {
  area_page p(three_lines);
  EXPECT_FALSE(p.command("a", "navigate:forward")) << "no caret yet";
  p.click("p3", 13);
  EXPECT_FALSE(p.key(vk_right)) << "no position after the content's end";
  EXPECT_EQ(p.ends(), "p3:13..p3:13");
  EXPECT_TRUE(p.command("a", "edit:selectall"));
  EXPECT_EQ(p.ends(), "p1:0..p3:13");
  EXPECT_TRUE(p.command("a", "navigate:start", tool::value(true)));
  EXPECT_EQ(p.ends(), "p1:0..p1:0");
  EXPECT_FALSE(p.command("a", "navigate:nowhere"));
}

TEST(HtmlArea, CopyPutsTheSelectionsTextAndHtmlOnTheClipboard) {
  area_page p(three_lines);
  mswin::install_desktop_services();
  ASSERT_TRUE(html::clipboard::set_text(u"before"));
  p.click("p1", 4);
  EXPECT_FALSE(p.area()->copy_selection(p.view)) << "a collapsed selection copies nothing";
  EXPECT_FALSE(p.key(vk_c, control)) << "and its query answers disabled";
  tool::handle<html::clipboard::data> now = html::clipboard::get(0xFF);
  ASSERT_TRUE(now && now->get_text_item());
  EXPECT_EQ(now->get_text_item()->text, u"before");

  p.select("p1", 4, "p1", 7);
  EXPECT_TRUE(p.command("a", "edit:copy"));
  now = html::clipboard::get(0xFF);
  ASSERT_TRUE(now && now->get_text_item() && now->get_html_item());
  EXPECT_EQ(now->get_text_item()->text, u"two");
  EXPECT_NE(std::string(now->get_html_item()->html.c_str()).find("two"), std::string::npos);

  // A clipboard that cannot be written is a failed copy.
  html::install_desktop_services(html::desktop_services{});
  EXPECT_FALSE(p.area()->copy_selection(p.view));
}

TEST(HtmlArea, APressInsideATextSelectionDragsItsTextAndHtmlOut) {
  drag_record rec;
  area_page p(three_lines, &rec);
  mswin::install_desktop_services();
  p.select("p1", 4, "p1", 7);
  point from = p.at("p1", 5);
  p.mouse(html::MOUSE_DOWN, left, 0, from);
  p.mouse(html::MOUSE_MOVE, left, 0, {from.x + 30, from.y + 20});
  ASSERT_EQ(rec.drags, 1);
  EXPECT_EQ(rec.text, "two");
  EXPECT_NE(rec.html.find("two"), std::string::npos) << rec.html;
  EXPECT_EQ(rec.html.find("three"), std::string::npos) << rec.html;
  EXPECT_EQ(rec.allowed, 1u) << "the area is not editable: copy only";
  EXPECT_TRUE(rec.dragging_flag);
  EXPECT_FALSE(p.view->drag_in_progress);
  // The picture spans the selected word; the hot spot is the requesting pointer against it.
  gool::geom::rect_t<int> r = html::range::bounding_rect(p.view, p.area()->anchor(), p.area()->caret());
  EXPECT_EQ(rec.picture.x, r.right - r.left + 1);
  EXPECT_EQ(rec.picture.y, r.bottom - r.top + 1);
  EXPECT_EQ(rec.hot_spot.x, from.x + 30 - r.left);
  EXPECT_EQ(rec.hot_spot.y, from.y + 20 - r.top);
  EXPECT_EQ(p.area()->press_mode, htmlarea_ctl::press_idle);
  EXPECT_EQ(p.view->current_selection.ptr(), nullptr) << "the painting selection is put back";
  EXPECT_EQ(p.ends(), "p1:4..p1:7") << "a copy leaves the selection";
  p.mouse(html::MOUSE_UP, left, 0, {from.x + 30, from.y + 20});
}

TEST(HtmlArea, NoDragStartsFromAPressOutsideOrWithoutAMove) {
  struct row {
    const char* name;
    int32_t press_at;  // in "one two three", the selection being "two"
    bool move;
  };
  for (row r : {row{"outside", 10, true}, row{"no move", 5, false}}) {
    drag_record rec;
    area_page p(three_lines, &rec);
    mswin::install_desktop_services();
    p.select("p1", 4, "p1", 7);
    point from = p.at("p1", r.press_at);
    p.mouse(html::MOUSE_DOWN, left, 0, from);
    if (r.move) p.mouse(html::MOUSE_MOVE, left, 0, {from.x + 30, from.y + 20});
    p.mouse(html::MOUSE_UP, left, 0, from);
    EXPECT_EQ(rec.drags, 0) << r.name;
  }
  // A move answered by the drop is reported so that an editor deletes what left.
  drag_record rec;
  rec.chosen = 2;
  area_page p(three_lines, &rec);
  mswin::install_desktop_services();
  p.select("p1", 4, "p1", 7);
  html::event_mouse evt(p.el("a"), p.at("p1", 5), left, 0);
  EXPECT_TRUE(p.area()->start_drag(p.view, p.el("a"), evt));
  // No drag data (no window layer): nothing starts.
  html::install_desktop_services(html::desktop_services{});
  EXPECT_FALSE(p.area()->start_drag(p.view, p.el("a"), evt));
  EXPECT_EQ(rec.drags, 1);
}

// Rows of 20 px; cells 50 px wide, their text from 0.
const char* const grid_of_cells =
    "<table id=t style='border-spacing:0'><tr><td id=c00 style='padding:0; width:50px; height:20px'>a1</td>"
    "<td id=c01 style='padding:0; width:50px'>b1</td><td id=c02 style='padding:0; width:50px'>c1</td></tr>"
    "<tr><td id=c10 style='padding:0; height:20px'>a2</td><td id=c11>b2</td><td id=c12>c2</td></tr>"
    "<tr><td id=c20 style='padding:0; height:20px'>a3</td><td id=c21>b3</td><td id=c22>c3</td></tr></table>";

TEST(HtmlArea, PressesInEveryTableRowAndADragAcrossCellsSelectsTheirBlock) {
  area_page p(grid_of_cells);
  for (const char* id : {"c00", "c11", "c22"}) {
    p.click(id, 1);
    EXPECT_EQ(p.ends(), std::string(id) + ":1.." + id + ":1");
  }
  p.mouse(html::MOUSE_DOWN, left, 0, p.at("c10", 1));
  p.mouse(html::MOUSE_MOVE, left, 0, p.at("c21", 1));
  p.mouse(html::MOUSE_UP, left, 0, p.at("c21", 1));
  htmlarea_ctl* a = p.area();
  ASSERT_EQ(a->selection_kind(p.view), html::view_selection::kind_cells);
  std::string covered;
  for (const char* id : {"c00", "c01", "c02", "c10", "c11", "c12", "c20", "c21", "c22"})
    if (a->covers_cell(p.view, p.el(id))) covered += std::string(id) + " ";
  EXPECT_EQ(covered, "c10 c11 c20 c21 ");
  // Painting draws the covered cells under the overlay: only while the area is the painting
  // selection, as it is when it draws its content.
  EXPECT_FALSE(html::view_selection().covers_cell(p.view, p.el("c10")));
}

TEST(HtmlArea, TabFocusPutsTheCaretAtTheStartAClickFocusDoesNot) {
  area_page p(three_lines);
  p.view->set_focus_element(p.el("a"), 2);
  p.lay();
  EXPECT_EQ(p.ends(), "p1:0..p1:0");
  EXPECT_EQ(p.area()->caret_alpha, html::behavior::caret_opaque);

  area_page q(three_lines);
  q.view->set_focus_element(q.el("a"), 1);
  q.lay();
  EXPECT_EQ(q.ends(), "-..-");
}

TEST(HtmlArea, TheCaretFadesOutInFiftyTicks) {
  area_page p(three_lines);
  p.click("p1", 3);
  p.area()->show_caret(p.view, false);
  p.area()->show_caret(p.view, true);
  htmlarea_ctl* a = p.area();
  ASSERT_EQ(a->caret_alpha, 255);
  html::element* e = p.el("a");
  int ticks = 0;
  while (a->on_timer_of_kind(p.view, e, html::behavior::caret_fade_timer_id, html::behavior::caret_fade_timer_kind))
    ++ticks;
  EXPECT_EQ(ticks + 1, 50);
  EXPECT_EQ(a->caret_alpha, 0);
  EXPECT_EQ(a->caret_color() >> 24, 0u);
  // Through the view's timers as well: nothing shows after a second.
  a->show_caret(p.view, true);
  p.view->advance(1000);
  EXPECT_EQ(a->caret_alpha, 0);
}

TEST(HtmlArea, ACaretRefreshCoversTheCaretBoxGrownByThree) {
  area_page p(three_lines);
  p.click("p1", 3);
  gool::geom::rect_t<int> r;
  ASSERT_TRUE(p.area()->caret_refresh_rect(p.view, p.area()->caret(), r));
  gool::geom::rect_t<int> box = p.area()->caret().caret_rect(p.view);
  point origin = p.el("a")->view_position(p.view);
  EXPECT_EQ(r.left, box.left - origin.x - 3);
  EXPECT_EQ(r.bottom, box.bottom - origin.y + 3);
  EXPECT_FALSE(p.area()->caret_refresh_rect(p.view, html::bookmark(p.text_of("other"), 0, false), r));
}

TEST(HtmlArea, AContentChangeMovingTheCaretOutClearsTheSelection) {
  area_page p(three_lines);
  p.select("p1", 1, "p1", 3);
  // p1 leaves the area but stays in the document.
  tool::handle<html::element> moved(p.el("p1"));
  p.el("a")->remove_child(moved);
  p.el("other")->append(moved, p.view);
  html::event_behavior evt(p.el("a"), p.el("a"), html::CONTENT_CHANGED, 0);
  EXPECT_FALSE(p.area()->on_behavior_event(p.view, p.el("a"), evt));
  EXPECT_EQ(p.ends(), "-..-");
}

}  // namespace
