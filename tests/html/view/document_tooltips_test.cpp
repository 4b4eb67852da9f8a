// Tooltips of a resting pointer: the "title" as text, "tooltip" as markup, "titleid" as an element
// of the page, a TOOLTIP_REQUEST handler's element or text or refusal, an element's own text when
// it is cut off, and the parent's tooltip for an element without one; placed below the pointer by a
// resolution-scaled offset. Moving away hides the tooltip and drops what was made for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "tests/html/layout/text_block_fixture.h"
#include "tests/html/view/test_window.h"

namespace {

using strings = std::vector<std::string>;
using eh = tool::handle<html::element>;
using point = gool::geom::point_t<int>;
using namespace html::attribute_names;

std::string narrow(tool::wchars w) {
  std::string out;
  for (char16_t c : w) out += char(c);
  return out;
}

// Notes every popup shown: "<role> '<text>' <anchor> <placement> <x>,<y>".
class tip_window : public view_test::test_window {
 public:
  strings shown;
  bool show_popup(html::element* popup, html::element* anchor, int mode, uint32_t placement, point pt,
                  int kind) override {
    shown.push_back(narrow(popup->attributes.get(a_role).view()) + " '" + narrow(popup->text().view()) + "' " +
                    view_test::name_of(anchor) + " " + std::to_string(placement) + " " + std::to_string(pt.x) + "," +
                    std::to_string(pt.y));
    return test_window::show_popup(popup, anchor, mode, placement, pt, kind);
  }
};

// Answers TOOLTIP_REQUEST by the mode: 0 not at all, 1 with a text, 2 with an element, 3 refusing.
class tip_request : public html::ctl {
 public:
  int mode = 0;
  html::element* given = nullptr;
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.code() != html::REQUEST_TOOLTIP || mode == 0) return false;
    if (mode == 1) evt.set_data(tool::value(tool::wstring(u"From handler")));
    if (mode == 2) evt.set_source(given);
    return true;
  }
};

const char* tip_markup =
    "<html><body style='margin:0'>"
    "<div id=both title=Title tooltip='<b>no</b>' style='height:20px'>both</div>"
    "<div id=markup tooltip='<b>bold</b> text' style='height:20px'>markup</div>"
    "<div id=byid titleid=help style='height:20px'>by id</div>"
    "<div id=nohelp titleid=nothing style='height:20px'>no help</div>"
    "<div id=req title=Ignored style='height:20px'>request</div>"
    "<div id=cut style='height:20px; width:30px; overflow:hidden; white-space:nowrap; text-overflow:ellipsis'>"
    "a line far too long</div>"
    "<div id=rtl style='height:20px; width:30px; overflow:hidden; white-space:nowrap; text-overflow:ellipsis; "
    "direction:rtl'>a line far too long</div>"
    "<div id=tall style='height:20px; width:60px; overflow-y:hidden; text-overflow:ellipsis'>"
    "one two three four five six seven eight</div>"
    "<div id=rtltall style='height:20px; width:60px; overflow-y:hidden; text-overflow:ellipsis; direction:rtl'>"
    "one two three four five six seven eight</div>"
    "<div id=outer title=Outer style='height:20px'><div id=plain style='height:20px'>plain</div></div>"
    "<div id=owner title=Owner style='height:20px'>owner</div>"
    "<div id=help style='height:20px'>help text</div>"
    "<div id=empty style='height:20px'>nothing</div>"
    "</body></html>";

// Text measured by the fake analysis: every character 10 px wide. It outlives the page's view.
struct tip_app_holder {
  layout_test::fake_analysis_app app;
};

struct tip_page : tip_app_holder {
  tool::handle<tip_window> view{new tip_window()};
  tool::handle<tip_request> request{new tip_request()};

  explicit tip_page(point ppi = {96, 96}) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_pixels_per_inch(ppi);
    view->graphics_app = &app;
    std::string m = tip_markup;
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/tips.htm")));
    view->record_view = false;
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 400});
    el("req")->insert_behavior(view, request);
    request->given = el("help");
  }
  html::document* doc() { return view->current_document(); }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return doc()->element_by_id(w.view());
  }
  // A point inside the element, in view coordinates.
  point over(const char* id) {
    gool::geom::rect_t<int> r = el(id)->border_box(view, 4);
    return {r.left + 2, r.top + 3};
  }
  // The window's mouse entry.
  bool mouse(uint32_t code, point pt) {
    html::view* v = view;
    return v->on_mouse(code, 0, 0, pt);
  }
  bool rest(point pt) {
    mouse(html::MOUSE_MOVE, pt);
    return mouse(html::MOUSE_IDLE, pt);
  }
  void move(point pt) { mouse(html::MOUSE_MOVE, pt); }
};

TEST(DocumentTooltips, TheElementUnderTheRestingPointerShowsItsTooltip) {
  struct row {
    const char* over;
    int request_mode;
    bool answer;
    const char* owner;
    const char* shown;  // placement 32 gets the pointer's point plus the offset appended
  };
  const row rows[] = {
      {"both", 0, true, "both", "tooltip 'Title' both 32"},
      {"markup", 0, true, "markup", "tooltip 'bold text' markup 32"},
      {"byid", 0, true, "byid", "tooltip 'help text' byid 32"},
      {"nohelp", 0, true, "null", nullptr},
      {"req", 0, true, "req", "tooltip 'Ignored' req 32"},
      {"req", 1, true, "req", "tooltip 'From handler' req 32"},
      {"req", 2, true, "req", "tooltip 'help text' req 32"},
      {"req", 3, true, "null", nullptr},
      {"cut", 0, true, "cut", "overflow-tooltip 'a line far too long' cut 4 0,0"},
      {"rtl", 0, true, "rtl", "overflow-tooltip 'a line far too long' rtl 6 0,0"},
      {"tall", 0, true, "tall", "overflow-multiline-tooltip 'one two three four five six seven eight' tall 7 0,0"},
      {"rtltall", 0, true, "rtltall",
       "overflow-multiline-tooltip 'one two three four five six seven eight' rtltall 9 0,0"},
      {"plain", 0, true, "outer", "tooltip 'Outer' outer 32"},
      {"empty", 0, false, "null", nullptr},
  };
  for (const row& r : rows) {
    tip_page p;
    p.request->mode = r.request_mode;
    point pt = p.over(r.over);
    EXPECT_EQ(p.rest(pt), r.answer) << r.over;
    strings expected;
    if (r.shown) {
      std::string s = r.shown;
      if (s.compare(s.size() - 3, 3, " 32") == 0) s += " " + std::to_string(pt.x) + "," + std::to_string(pt.y + 24);
      expected.push_back(s);
    }
    EXPECT_EQ(p.view->shown, expected) << r.over;
    EXPECT_EQ(view_test::name_of(p.view->tooltip_owner.ptr()), r.owner) << r.over;
  }
}

TEST(DocumentTooltips, MadeTooltipsAreAnchoredPopupsAndElementsByIdStayInPlace) {
  tip_page p;
  size_t before = p.doc()->popups.size();
  ASSERT_TRUE(p.rest(p.over("markup")));
  ASSERT_EQ(p.doc()->popups.size(), before + 1);
  html::element* tip = p.doc()->popups[before];
  EXPECT_EQ(tip->tag_id(), html::tag::t_popup);
  EXPECT_EQ(tip->parent(), p.el("markup"));
  EXPECT_EQ(tip->node_index(), -2);
  ASSERT_GT(tip->child_count(), 0);
  ASSERT_TRUE(tip->child(0)->is_element());
  EXPECT_EQ(static_cast<html::element*>(tip->child(0))->tag_id(), html::tag::t_b);

  tip_page q;
  html::element* help = q.el("help");
  html::element* parent = help->parent();
  int index = help->node_index();
  ASSERT_TRUE(q.rest(q.over("byid")));
  EXPECT_EQ(help->parent(), parent);
  EXPECT_EQ(help->node_index(), index);
  EXPECT_EQ(q.doc()->popups.size(), before);
  EXPECT_EQ(narrow(help->attributes.get(a_role).view()), "tooltip");
}

TEST(DocumentTooltips, NoTooltipOverPopupsOrTheirOwners) {
  for (uint64_t bit : {html::state_owns_popup, html::state_popup}) {
    tip_page p;
    p.el("owner")->state |= bit;
    EXPECT_FALSE(p.rest(p.over("owner"))) << bit;
    EXPECT_TRUE(p.view->shown.empty()) << bit;
    EXPECT_EQ(p.view->tooltip_owner.ptr(), nullptr) << bit;
  }
}

TEST(DocumentTooltips, TooltipsOfAnOwnerThatWentAwayAreDroppedAtTheNextMove) {
  tip_page p;
  size_t before = p.doc()->popups.size();
  ASSERT_TRUE(p.rest(p.over("markup")));
  ASSERT_EQ(p.doc()->tooltips.size(), 1u);
  p.view->tooltip_owner = nullptr;  // as when the owner element is freed
  p.move(p.over("empty"));
  EXPECT_TRUE(p.doc()->tooltips.is_empty());
  EXPECT_EQ(p.doc()->popups.size(), before);
  EXPECT_TRUE(p.view->child_popups.is_empty());
}

TEST(DocumentTooltips, TheOffsetFollowsTheResolution) {
  for (int ppi : {96, 144}) {
    tip_page p({ppi, ppi});
    point pt = p.over("both");
    ASSERT_TRUE(p.rest(pt));
    ASSERT_EQ(p.view->shown.size(), 1u);
    std::string at = std::to_string(pt.x) + "," + std::to_string(pt.y + (ppi == 96 ? 24 : 36));
    EXPECT_EQ(p.view->shown[0], "tooltip 'Title' both 32 " + at) << ppi;
  }
}

TEST(DocumentTooltips, OneTooltipAtATimeUntilThePointerLeavesItsOwner) {
  tip_page p;
  ASSERT_TRUE(p.rest(p.over("plain")));
  ASSERT_EQ(p.view->tooltip_owner.ptr(), p.el("outer"));
  ASSERT_EQ(p.view->child_popups.size(), 1u);
  // Still inside the owner: it stays, and resting again shows nothing new.
  p.rest(p.over("outer"));
  EXPECT_EQ(p.view->shown.size(), 1u);
  EXPECT_EQ(p.view->child_popups.size(), 1u);
  // Elsewhere: hidden and dropped; resting there shows that element's tooltip.
  p.move(p.over("empty"));
  EXPECT_EQ(p.view->tooltip_owner.ptr(), nullptr);
  EXPECT_TRUE(p.view->child_popups.is_empty());
  EXPECT_TRUE(p.doc()->tooltips.is_empty());
  ASSERT_TRUE(p.rest(p.over("both")));
  EXPECT_EQ(p.view->shown.size(), 2u);
  // Leaving for a point over another element hides it as well.
  p.mouse(html::MOUSE_LEAVE, p.over("empty"));
  EXPECT_EQ(p.view->tooltip_owner.ptr(), nullptr);
  EXPECT_TRUE(p.view->child_popups.is_empty());
}

TEST(DocumentTooltips, ShowingAndHidingAThousandTimesLeavesThePopupsAsTheyWere) {
  tip_page p;
  // A popup another part added, and an element shown by id, stay.
  eh kept(new html::element(html::tag::t_div));
  p.doc()->add_popup(p.view, kept);
  EXPECT_EQ(kept->parent(), p.doc());
  EXPECT_EQ(kept->node_index(), -2);
  size_t before = p.doc()->popups.size();
  const char* over[] = {"both", "markup", "cut", "byid"};
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(p.rest(p.over(over[i % 4]))) << i;
    p.move(p.over("empty"));
    ASSERT_EQ(p.doc()->popups.size(), before) << i;
    ASSERT_TRUE(p.view->child_popups.is_empty()) << i;
  }
  EXPECT_EQ(p.view->shown.size(), 1000u);
  EXPECT_EQ(p.doc()->popups[before - 1].ptr(), kept.ptr());
  EXPECT_NE(p.el("help")->parent(), nullptr);
}

}  // namespace
