// Navigation history: records pushed by a frame's loads, back and forward swapping documents
// without reloading them, go in steps with one notice each, the Alt+arrow keys and the by-name
// calls.
#include <gtest/gtest.h>

#include "html/behaviors/history_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/view/event_constants.h"
#include "tests/html/behaviors/frame_page.h"

namespace {

using frame_test::frame_page;
using frame_test::strings;
using html::behavior::history_ctl;

const std::vector<std::pair<std::string, std::string>> pages = {
    {"a.htm", "<p>A</p>"}, {"b.htm", "<p>B</p>"}, {"c.htm", "<p>C</p>"}, {"d.htm", "<p>D</p>"}};

struct history_page : frame_page {
  history_page()
      : frame_page(pages, "<style>iframe[history] { behavior: history frame }</style>"
                          "<iframe id=f history src='a.htm'></iframe>") {
    load_url("b.htm");
    load_url("c.htm");
    events->watched = {html::HISTORY_STATE_CHANGED};
    take_events();
  }
  history_ctl* h() { return dynamic_cast<history_ctl*>(el("f")->find_behavior(tool::chars("history"))); }
  void load_url(const char* name) {
    frame("f")->set_value(view, el("f"), tool::value(editor_test::wide(name)));
    lay();
  }
  // The file names of the recorded documents, oldest first.
  strings recorded() {
    strings out;
    for (int i = 0; i < h()->count(); ++i) {
      html::element* d = h()->at(i).document.ptr();
      std::string u = d ? static_cast<html::document*>(d)->url().source.c_str() : "-";
      out.push_back(u.substr(u.rfind('/') + 1));
    }
    return out;
  }
};

TEST(History, LoadsAreRecordedAndSwappedBackAndForth) {
  history_page page;
  ASSERT_NE(page.h(), nullptr);
  EXPECT_EQ(page.recorded(), (strings{"a.htm", "b.htm"}));
  EXPECT_EQ(page.h()->position, 2);
  tool::handle<html::document> c(page.nested("f"));

  ASSERT_TRUE(page.h()->back(page.view));
  EXPECT_EQ(page.shown("f"), "b.htm");
  EXPECT_EQ(page.recorded(), (strings{"a.htm", "c.htm"})) << "the record holds what the frame gave up";
  EXPECT_EQ(page.h()->position, 1);

  ASSERT_TRUE(page.h()->forward(page.view));
  EXPECT_EQ(page.nested("f"), c.ptr()) << "the same document, not a reload";
  EXPECT_EQ(page.h()->position, 2);

  // A new load at position 1 cuts the forward record first.
  ASSERT_TRUE(page.h()->back(page.view));
  page.load_url("d.htm");
  EXPECT_EQ(page.recorded(), (strings{"a.htm", "b.htm"}));
  EXPECT_EQ(page.h()->position, 2);
  EXPECT_EQ(page.shown("f"), "d.htm");
  EXPECT_FALSE(page.h()->forward(page.view));
}

TEST(History, GoStepsOneSwapAndOneNoticeAtATime) {
  history_page page;
  EXPECT_TRUE(page.h()->go(page.view, -2));
  EXPECT_EQ(page.shown("f"), "a.htm");
  EXPECT_EQ(page.take_events(), (strings{"historystatechange 0", "historystatechange 0"}));
  EXPECT_TRUE(page.h()->go(page.view, 1));
  EXPECT_EQ(page.shown("f"), "b.htm");
  EXPECT_EQ(page.take_events(), (strings{"historystatechange 0"}));
  EXPECT_TRUE(page.h()->go(page.view, 5)) << "moves as far as it can";
  EXPECT_EQ(page.shown("f"), "c.htm");
  EXPECT_FALSE(page.h()->go(page.view, 0));
  EXPECT_FALSE(page.h()->go(page.view, 1));
}

TEST(History, AltArrowsOnlyWithAltAlone) {
  history_page page;
  html::element* f = page.el("f");
  struct row {
    uint32_t key, state;
    const char* shown;
  } rows[] = {
      {history_ctl::key_left, history_ctl::alt_state | 0x1, "c.htm"},  // with Ctrl held: nothing
      {history_ctl::key_left, history_ctl::alt_state | 0x2, "c.htm"},  // with Shift: nothing
      {history_ctl::key_left, 0, "c.htm"},
      {history_ctl::key_left, history_ctl::alt_extended_state, "b.htm"},
      {history_ctl::key_left, history_ctl::alt_state, "a.htm"},
      {history_ctl::key_right, history_ctl::alt_extended_state, "b.htm"},
  };
  for (const row& r : rows) {
    html::event_key down(f, html::KEY_DOWN, r.key, r.state);
    page.h()->on_key(page.view, f, down);
    page.lay();
    EXPECT_EQ(page.shown("f"), r.shown) << r.key << " " << r.state;
  }
}

TEST(History, ByNameCallsTakeNoArguments) {
  history_page page;
  tool::value result, one(1);
  EXPECT_TRUE(page.h()->on_script_call(page.view, page.el("f"), tool::chars("canGoBack"), 0, nullptr, result));
  EXPECT_TRUE(result.get_bool());
  EXPECT_TRUE(page.h()->on_script_call(page.view, page.el("f"), tool::chars("canGoForward"), 0, nullptr, result));
  EXPECT_FALSE(result.get_bool());
  EXPECT_FALSE(page.h()->on_script_call(page.view, page.el("f"), tool::chars("canGoBack"), 1, &one, result));
  EXPECT_TRUE(page.h()->on_script_call(page.view, page.el("f"), tool::chars("goBack"), 0, nullptr, result));
  EXPECT_TRUE(result.get_bool());
  EXPECT_EQ(page.shown("f"), "b.htm");
}

TEST(History, OutOfRangeReadsTheSharedEmptyRecord) {
  history_page page;
  EXPECT_EQ(page.h()->at(-1).document.ptr(), nullptr);
  EXPECT_EQ(page.h()->at(99).target.ptr(), nullptr);
  EXPECT_EQ(&page.h()->at(-1), &page.h()->at(99));
}

TEST(History, AFragmentPushIsScrolledBackWithoutASwap) {
  const char* long_page =
      "<html><body id=body style='margin:0; height: 200px; overflow: auto'><a id=down href='#far'>down</a>"
      "<div style='height:2000px'></div><p id=far>far</p></body></html>";
  frame_page page({{"long.htm", long_page}}, "<style>iframe[history] { behavior: history frame }</style>"
                                             "<iframe id=f history src='long.htm'></iframe>");
  auto* h = dynamic_cast<history_ctl*>(page.el("f")->find_behavior(tool::chars("history")));
  tool::handle<html::document> d(page.nested("f"));
  page.click_link(page.inner("f", "down"));
  ASSERT_EQ(h->count(), 1);
  EXPECT_EQ(h->at(0).document.ptr(), d.ptr());
  EXPECT_GT(page.inner("f", "body")->scroll_position().y, 1000);
  ASSERT_TRUE(h->back(page.view));
  EXPECT_EQ(page.nested("f"), d.ptr());
  EXPECT_EQ(d->scroll_position().y, 0);
}

TEST(History, NamedTargetsAreFoundUnderTheHistoryElement) {
  frame_page page({{"menu.htm", "<a id=go target=main href='b.htm'>go</a>"}, {"b.htm", "<p>B</p>"}},
                  "<style>div[history] { behavior: history }</style>"
                  "<div history><iframe id=menu src='menu.htm'></iframe><iframe id=main name=main></iframe></div>");
  page.click_link(page.inner("menu", "go"));
  EXPECT_EQ(page.shown("main"), "b.htm");
  EXPECT_EQ(page.shown("menu"), "menu.htm");
}

}  // namespace

namespace {

// A clipped container laying its frames out side by side: a load that history keeps and a swap
// back relayout the changed frame only, and every pane stays where the row put it.
TEST(History, LoadsAndSwapsInAClippedRowKeepThePanesInPlace) {
  frame_page page(pages,
                  "<style>#row { behavior: history; display: block; flow: horizontal; width: 400px; height: 200px;"
                  " overflow: hidden } #row > iframe { width: *; height: 200px } #nav { width: 100px }</style>"
                  "<section id=row><iframe id=nav src='d.htm'></iframe><iframe id=f src='a.htm'></iframe></section>");
  auto x = [&](const char* id) { return page.el(id)->view_position(page.view).x; };
  ASSERT_EQ(x("f"), 100);
  page.frame("f")->set_value(page.view, page.el("f"), tool::value(editor_test::wide("b.htm")));
  page.lay();
  EXPECT_EQ(page.shown("f"), "b.htm");
  EXPECT_EQ(x("f"), 100) << "a load kept by history";
  auto* h = dynamic_cast<history_ctl*>(page.el("row")->find_behavior(tool::chars("history")));
  ASSERT_TRUE(h && h->back(page.view));
  page.lay();
  EXPECT_EQ(page.shown("f"), "a.htm");
  EXPECT_EQ(x("f"), 100) << "a swap back";
  EXPECT_EQ(page.view->element_at({150, 20})->document(), page.nested("f")) << "the pointer finds the shown pane";
}

}  // namespace
