// The virtual list over a native data source (a second behaviour of the list answering
// "contentrequired"): the answer's counts, trimming the buffer without moving the items on
// screen, the rubber band of precise input and its settling back, lists too low for a quarter of
// their height, and which wheel input the list takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/behaviors/vlist_ctl.h"
#include "html/dom/element.h"
#include "html/dom/text.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::vlist_ctl;

// Items "0" .. total-1, 20 px high, given the way a page's handler gives them.
class data_source : public html::ctl {
 public:
  explicit data_source(int32_t n) : total(n) {}
  bool on_behavior_event(html::view* v, html::element* list, html::event_behavior& evt) override {
    if (evt.code() != html::CONTENT_REQUIRED || evt.is_sinking()) return false;
    ++requests;
    tool::value r = evt.data();
    int32_t length = r.get_item("length").get_int(0), where = r.get_item("where").get_int(0);
    tool::value start = r.get_item("start");
    tool::value answer = tool::value::make_map();
    if (where == 1) {
      int32_t first = start.is_undefined() ? 0 : start.get_int(0);
      int32_t n = std::max(0, std::min(length, total - first));
      for (int32_t i = 0; i < n; ++i) add(v, list, first + i, false);
      answer.set_item(tool::value::symbol("moreafter"), tool::value(total - first - n));
    } else if (where == -1) {
      int32_t end = start.is_undefined() ? total - 1 : start.get_int(0);
      int32_t first = std::max(0, end - length + 1);
      for (int32_t i = end; i >= first; --i) add(v, list, i, true);
      answer.set_item(tool::value::symbol("morebefore"), tool::value(first));
    }
    evt.set_data(answer);
    return true;
  }
  void add(html::view* v, html::element* list, int32_t i, bool front) {
    tool::handle<html::element> item(new html::element(uint32_t(html::tag::t_div)));
    item->append(tool::handle<html::node>(new html::text(wide(std::to_string(i).c_str()))), nullptr);
    if (front) list->insert(0, item, v);
    else list->append(item, v);
  }
  int32_t total;
  int32_t requests = 0;
};

struct vlist_page : editor_page {
  vlist_ctl* list = nullptr;
  tool::handle<data_source> source;
  uint32_t now = 1000;

  vlist_page(int32_t total, int height)
      : editor_page((html::behavior::register_vlist_maker(),
                     "<style>#l > div { height: 20px }</style><div id=l style='behavior:virtual-list; overflow-y:auto; width:200px; height:" +
                         std::to_string(height) + "px'></div>")) {
    view->set_clock(now);
    html::element* e = el("l");
    source = new data_source(total);
    e->attach_behavior(view, source);
    list = dynamic_cast<vlist_ctl*>(e->find_behavior(tool::chars("virtual-list")));
    view->do_idle_now();  // the posted first fill
    lay();
  }
  html::element* e() { return el("l"); }
  int y() { return e()->scroll_position().y; }
  std::string first_text() {
    html::element* f = list->first_visible(view);
    return f ? narrow(f->text().view()) : "none";
  }
  // The first visible item's top on screen, relative to the list's content box.
  int first_on_screen() {
    html::element* f = list->first_visible(view);
    return f->border_box(view, 4).top - e()->content_box(view, 4).top;
  }
  bool wheel(int dy, uint32_t keys = 0, int dx = 0) {
    html::event_mouse evt(e(), {10, 10}, uint32_t(uint16_t(int16_t(dy))) | uint32_t(uint16_t(int16_t(dx))) << 16, keys);
    evt.code_word = html::MOUSE_WHEEL;
    return list->on_mouse(view, e(), evt);
  }
  void tick(uint32_t ms) {
    now += ms;
    view->set_clock(now);
    view->animation_tick(now);
  }
};

TEST(VirtualList, ThirtyItemsFillTheListOnce) {
  vlist_page p(30, 100);
  ASSERT_NE(p.list, nullptr);
  EXPECT_EQ(p.list->child_count(), 30);
  EXPECT_EQ(p.list->items_before, 0);
  EXPECT_EQ(p.list->items_after, 0);
  EXPECT_EQ(p.source->requests, 1);
  EXPECT_TRUE(p.e()->flags & html::flag_vscroll_managed);
  // The counts change only to another value.
  EXPECT_FALSE(p.list->set_items_after(p.view, 0));
  EXPECT_TRUE(p.list->set_items_after(p.view, 5));
}

TEST(VirtualList, TrimmingKeepsTheItemsWhereTheyAreOnScreen) {
  vlist_page p(1000, 100);
  // Down to the end of the first 80, then past it: every step a fetch.
  for (int i = 0; i < 400 && p.list->items_before == 0; ++i) {
    std::string before_text = p.first_text();
    int before_at = p.first_on_screen();
    p.list->scroll_down(p.view, 7, tool::value());
    p.lay();
    if (p.list->items_before > 0) {
      // The trim took 40 items off the top; a scroll of 7 px moved the same item 7 px (or the
      // next one became first).
      EXPECT_EQ(p.list->child_count(), 80);
      EXPECT_EQ(p.list->items_before, 40);
      std::string after_text = p.first_text();
      int after_at = p.first_on_screen();
      if (after_text == before_text) EXPECT_EQ(after_at, before_at - 7);
      else EXPECT_EQ(std::stoi(after_text), std::stoi(before_text) + 1);
    }
    EXPECT_LE(p.list->child_count(), vlist_ctl::buffer_limit);
  }
  EXPECT_EQ(p.list->items_before, 40);
  EXPECT_EQ(p.list->items_before + p.list->child_count() + p.list->items_after, 1000);
  // And back up: the trimmed items come back before, the end trimmed instead.
  for (int i = 0; i < 400 && (p.list->items_before > 0 || p.y() > 0); ++i) p.list->scroll_up(p.view, 9, tool::value());
  EXPECT_EQ(p.list->items_before, 0);
  EXPECT_LE(p.list->child_count(), vlist_ctl::buffer_limit);
  EXPECT_EQ(p.list->items_before + p.list->child_count() + p.list->items_after, 1000);
  EXPECT_EQ(p.first_text(), "0");
}

TEST(VirtualList, WhichWheelInputTheListTakes) {
  vlist_page p(1000, 100);
  struct row {
    int dy, dx;
    uint32_t keys;
    bool handled, moves;
  } rows[] = {
      {-120, 0, 0, true, true},      // a notch
      {-240, 0, 0, true, false},     // two at once without the precise bit: swallowed
      {-120, 0, 1, false, false},    // Ctrl
      {-30, 0, 0x40, true, true},    // precise
      {0, -120, 2, true, true},      // Shift turns a horizontal notch vertical
  };
  for (const row& r : rows) {
    p.view->stop_animations(p.e());
    int before = p.y();
    EXPECT_EQ(p.wheel(r.dy, r.keys, r.dx), r.handled) << r.dy << " " << r.keys;
    for (int i = 0; i < 20; ++i) p.tick(16);
    EXPECT_EQ(p.y() > before, r.moves) << r.dy << " " << r.keys;
  }
}

TEST(VirtualList, APreciseOverscrollStretchesAQuarterAndSettlesBack) {
  vlist_page p(1000, 100);
  // Precise input upward at the start of the data: the content follows less and less.
  int lowest = 0;
  for (int i = 0; i < 20; ++i) {
    p.now += 10;
    p.view->set_clock(p.now);
    p.wheel(20, 0x40);
    lowest = std::min(lowest, p.y());
  }
  EXPECT_LT(lowest, 0);
  EXPECT_GE(lowest, -25);  // a quarter of 100
  EXPECT_TRUE(std::isfinite(p.list->vy));
  html::event_mouse end(p.e(), {10, 10}, 0, 0);
  end.code_word = 253 | html::SINKING;
  p.list->on_mouse(p.view, p.e(), end);
  for (int i = 0; i < 200; ++i) p.tick(16);
  EXPECT_EQ(p.y(), 0);
  EXPECT_EQ(p.list->settle, vlist_ctl::settle_none);
}

TEST(VirtualList, AListTooLowForAQuarterNeverScrollsByNaN) {
  for (int height : {0, 3}) {
    vlist_page p(1000, height);
    for (int i = 0; i < 5; ++i) p.wheel(30, 0x40);
    EXPECT_TRUE(std::isfinite(p.list->vy)) << height;
    EXPECT_EQ(p.y(), 0) << height;
    for (int i = 0; i < 50; ++i) p.tick(16);
    EXPECT_TRUE(std::isfinite(p.list->vy)) << height;
  }
}

}  // namespace
