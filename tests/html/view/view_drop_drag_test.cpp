// Data dragged over a view as the window's drop target drives it: the drop-target query, leave and
// enter pairs when the accepting element changes, drag-over set and cleared, the answers of the
// five drag calls and the effect handed back; and the drag sources' calls into the window.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/block.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "html/view/clipboard_data.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "tests/html/view/event_log.h"

namespace {

using test_log::events;
using test_log::hex;
using test_log::id_of;
using test_log::strings;
using point = gool::geom::point_t<int>;

// How a recorded element answers exchange events: true for the codes it takes, the refusal for
// the codes it refuses, and a drag mode it writes into events it takes.
struct answer {
  std::vector<uint32_t> takes, refuses;
  uint32_t mode = 0;
};
std::map<std::string, answer>& answers() {
  static std::map<std::string, answer> all;
  return all;
}
// An action run at each exchange event an element receives, by id.
using action = std::function<void(html::view*, html::element*, html::event_exchange&)>;
std::map<std::string, action>& actions() {
  static std::map<std::string, action> all;
  return all;
}

// A block that records "<id> <code word>" for each exchange event, answers from the table, and
// then hands the event to its behaviours (which set and clear drag-over).
class exchange_block : public html::block_class {
 public:
  static const exchange_block& instance() {
    static const exchange_block cls;
    return cls;
  }
  bool on_exchange(html::element* self, html::view* v, html::event_exchange& evt) const override {
    std::string id = id_of(self);
    events().push_back(id + " " + hex(evt.code_word & 0xFFFF));
    answer& a = answers()[id];
    if (actions().count(id)) actions()[id](v, self, evt);
    bool taken = false;
    for (uint32_t c : a.takes) taken = taken || c == evt.code();
    for (uint32_t c : a.refuses)
      if (c == evt.code()) evt.set_result(tool::value(false));
    if (taken && a.mode) evt.set_drag_mode(a.mode);
    return html::deliver_exchange(v, self, evt) || taken;
  }
};

// A behaviour that takes the drag enter, so that its element gets drag-over.
class enter_taker : public html::ctl {
 public:
  tool::chars name() const override { return tool::chars("enter-taker"); }
  bool on_exchange(html::view*, html::element*, html::event_exchange& evt) override { return evt.code() == 0; }
};

// The window side of a drag: what its drag loop was handed.
class drag_window : public html::offscreen_view {
 public:
  drag_window() : offscreen_view(nullptr, {400, 300}, {96, 96}) {}
  struct drag_call {
    tool::handle<html::clipboard::data> data;
    uint32_t modes = 0;
    tool::handle<html::element> source;
    tool::handle<gool::image> image;
    point hot_spot{0, 0};
    bool cursor_suspended = false;
  };
  std::vector<drag_call> drags;
  bool drag_answer = true;
  bool do_drag(html::clipboard::data* data, uint32_t& modes, html::element* source, gool::image* img,
               point hot_spot) override {
    drags.push_back({data, modes, source, img, hot_spot, drag_in_progress});
    return drag_answer;
  }
};

const char* page_markup =
    "<html><body style='margin:0'>"
    "<div id=a style='height:100px'><div id=a1 style='height:50px'></div></div>"
    "<div id=b style='height:100px'><div id=b1 style='height:50px'></div></div>"
    "<div id=z style='height:0'></div>"
    "</body></html>";

constexpr point at_a{10, 75}, at_a1{10, 10}, at_b{10, 175}, at_b1{10, 110};
constexpr uint32_t S = 0x8000;  // SINKING

struct drop_page {
  tool::handle<drag_window> view{new drag_window()};
  tool::handle<html::clipboard::data> data{new html::clipboard::data()};

  drop_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = page_markup;
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/drop.htm")));
    for (const char* id : {"a", "a1", "b", "b1"}) el(id)->retype(exchange_block::instance());
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
    data->set_item(new html::clipboard::text_item(u"dragged"));
    answers().clear();
    actions().clear();
    events().clear();
  }
  ~drop_page() { actions().clear(); }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return view->current_document()->element_by_id(w.view());
  }
  // The recorded events, then the log cleared.
  strings take() {
    strings out = events();
    events().clear();
    return out;
  }
};

TEST(ViewDrop, DropTargetQuerySinksThenBubblesAndARefusalMeansNone) {
  drop_page p;
  tool::handle<html::element> a1(p.el("a1"));
  struct row {
    const char* name;
    std::map<std::string, answer> answers;
    const char* expected;  // the drop target, "null" for none
  };
  const row rows[] = {
      {"nobody takes it", {}, "null"},
      {"the ancestor takes it sinking", {{"a", {{7}, {}, 0}}}, "a"},
      {"both take it: the first in pass order", {{"a", {{7}, {}, 0}}, {"a1", {{7}, {}, 0}}}, "a"},
      {"a refusal below an ancestor that took it", {{"a", {{7}, {}, 0}}, {"a1", {{}, {7}, 0}}}, "null"},
  };
  for (const row& r : rows) {
    answers() = r.answers;
    events().clear();
    html::event_exchange query(a1, 0, 2, p.data, at_a1, nullptr);
    tool::handle<html::element> t = p.view->drop_target_for(a1, query);
    EXPECT_EQ(id_of(t), r.expected) << r.name;
    // Sinking from the outermost element down to a1, then bubbling back up.
    strings seen = p.take();
    EXPECT_EQ(seen, (strings{"a " + hex(S | 7), "a1 " + hex(S | 7), "a1 7", "a 7"})) << r.name;
  }
}

TEST(ViewDrop, EnterAnswersFalseAndTheFollowingDragReportsAcceptance) {
  drop_page p;
  answers()["a1"] = {{7, 0, 2}, {}, 0};
  uint32_t effect = 3;
  EXPECT_FALSE(p.view->on_drag_enter(&effect, p.data, at_a1, nullptr));
  EXPECT_EQ(id_of(p.view->drop_target.ptr()), "a1");
  EXPECT_EQ(p.take(), (strings{"a " + hex(S | 7), "a1 " + hex(S | 7), "a1 7", "a 7",  // query
                               "a " + hex(S), "a1 " + hex(S), "a1 0", "a 0"}));       // enter pair
  EXPECT_TRUE(p.view->on_drag_over(&effect, p.data, at_a1, nullptr));
  strings seen = p.take();
  ASSERT_EQ(seen.size(), 8u);  // the query, then the drag through the full phases
  EXPECT_EQ(strings(seen.begin() + 4, seen.end()), (strings{"a " + hex(S | 2), "a1 " + hex(S | 2), "a1 2", "a 2"}));
}

TEST(ViewDrop, MovingToAnElementThatAcceptsNothingLeavesAndClears) {
  drop_page p;
  answers()["a"] = {{7, 2}, {}, 0};
  uint32_t effect = 2;
  p.view->on_drag_enter(&effect, p.data, at_a1, nullptr);
  ASSERT_EQ(id_of(p.view->drop_target.ptr()), "a");
  // The hovered element is the one under the point, so the leave pair runs from the outermost
  // element down to a and back.
  p.view->hover_element = p.el("b1");
  p.take();
  EXPECT_FALSE(p.view->on_drag_over(&effect, p.data, at_b1, nullptr));
  EXPECT_EQ(p.view->drop_target.ptr(), nullptr);
  strings seen = p.take();
  ASSERT_GE(seen.size(), 4u);
  strings leave(seen.end() - 2, seen.end());
  EXPECT_EQ(leave, (strings{"a " + hex(S | 1), "a 1"}));
  // The next drag over the same place answers false again and sends nothing to a.
  EXPECT_FALSE(p.view->on_drag_over(&effect, p.data, at_b1, nullptr));
  for (const std::string& e : p.take()) EXPECT_NE(e.substr(0, 2), "a ") << e;
}

TEST(ViewDrop, ChangingTargetsSendsLeaveThenEnterBelowTheCommonAncestor) {
  drop_page p;
  answers()["a1"] = {{7}, {}, 0};
  answers()["a"] = {{}, {}, 0};
  uint32_t effect = 2;
  p.view->on_drag_enter(&effect, p.data, at_a1, nullptr);
  // Now a takes the query at its own area (a1 no longer does); hover is inside a.
  answers()["a1"] = {};
  answers()["a"] = {{7}, {}, 0};
  p.view->hover_element = p.el("a1");
  p.take();
  p.view->on_drag_over(&effect, p.data, at_a, nullptr);
  EXPECT_EQ(id_of(p.view->drop_target.ptr()), "a");
  strings seen = p.take();
  // The query on a, then the pairs: a1 leaves below the common ancestor a, and a itself gets no
  // enter pair (it is the stop element); then the drag through the full phases to a.
  ASSERT_EQ(seen.size(), 2u + 2u + 2u);
  EXPECT_EQ(strings(seen.begin() + 2, seen.begin() + 4), (strings{"a1 " + hex(S | 1), "a1 1"}));
  EXPECT_EQ(strings(seen.begin() + 4, seen.end()), (strings{"a " + hex(S | 2), "a 2"}));
}

TEST(ViewDrop, DragOverStateSetOnEnterAndClearedOnLeave) {
  drop_page p;
  answers()["b1"] = {{7}, {}, 0};
  html::element* b1 = p.el("b1");
  b1->insert_behavior(p.view, new enter_taker());
  uint32_t effect = 2;
  p.view->on_drag_enter(&effect, p.data, at_b1, nullptr);
  EXPECT_TRUE(b1->state & 0x100000);
  p.view->on_drag_leave(nullptr);
  EXPECT_FALSE(b1->state & 0x100000);
  EXPECT_EQ(p.view->drop_target.ptr(), nullptr);
}

TEST(ViewDrop, DropHandsBackTheChosenEffectAndNothingUnderThePointAnswersFalse) {
  drop_page p;
  answers()["b"] = {{7, 2, 3}, {}, 1};
  uint32_t effect = 3;
  p.view->on_drag_enter(&effect, p.data, at_b, nullptr);
  EXPECT_TRUE(p.view->on_drop(&effect, p.data, at_b, nullptr));
  EXPECT_EQ(effect, 1u);

  // Nothing under the point (a window without a document): false, no events, the effect kept.
  tool::handle<drag_window> empty(new drag_window());
  ASSERT_EQ(empty->element_at(at_b), nullptr);
  p.take();
  effect = 3;
  EXPECT_FALSE(empty->on_drop(&effect, p.data, at_b, nullptr));
  EXPECT_TRUE(p.take().empty());
  EXPECT_EQ(effect, 3u);
}

TEST(ViewDrop, CancelLeavesTheDropTargetAndClearsIt) {
  drop_page p;
  answers()["a1"] = {{7, 6}, {}, 0};
  uint32_t effect = 2;
  p.view->on_drag_enter(&effect, p.data, at_a1, nullptr);
  p.take();
  // A cancel has no element under the point: the accepting element is told it was left.
  EXPECT_FALSE(p.view->on_drag_cancel(nullptr));
  EXPECT_EQ(p.view->drop_target.ptr(), nullptr);
  EXPECT_EQ(p.take(), (strings{"a " + hex(S | 1), "a1 " + hex(S | 1), "a1 1", "a 1"}));
}

TEST(ViewDrop, ARemovedDropTargetIsNotSentTo) {
  drop_page p;
  answers()["a1"] = {{7}, {}, 0};
  uint32_t effect = 2;
  p.view->on_drag_enter(&effect, p.data, at_a1, nullptr);
  tool::handle<html::element> a1(p.el("a1"));
  a1->detach(false, p.view);
  p.view->flush_updates_now();
  p.view->current_document()->layout_at_size(p.view, {400, 300});
  p.take();
  EXPECT_FALSE(p.view->on_drag_leave(nullptr));
  EXPECT_FALSE(p.view->on_drag_over(&effect, p.data, at_a, nullptr));
  for (const std::string& e : p.take()) EXPECT_NE(e.substr(0, 3), "a1 ") << e;
}

TEST(ViewDrop, HandlersRemovingElementsMidDragLeaveNothingDangling) {
  drop_page p;
  tool::handle<html::element> a(p.el("a")), a1(p.el("a1"));
  answers()["a1"] = {{7, 0, 2}, {}, 0};
  uint32_t effect = 2;
  p.view->on_drag_enter(&effect, p.data, at_a1, nullptr);
  // The drop target takes itself and its parent out of the document while the drag passes it.
  actions()["a1"] = [&](html::view* v, html::element* self, html::event_exchange& evt) {
    if (evt.code() == 2 && v->owns(self)) a->detach(false, v);
  };
  EXPECT_TRUE(p.view->on_drag_over(&effect, p.data, at_a1, nullptr));
  // a1 lives on (a script may hold it) in a subtree the view no longer shows.
  p.take();
  EXPECT_FALSE(p.view->on_drop(&effect, p.data, at_b1, nullptr));
  EXPECT_FALSE(p.view->on_drag_leave(nullptr));
  EXPECT_EQ(p.view->drop_target.ptr(), nullptr);
  strings seen = p.take();
  EXPECT_FALSE(seen.empty());  // b and b1 were asked
  for (const std::string& e : seen) EXPECT_NE(e.substr(0, 2), "a1") << e;
}

TEST(ViewDrag, StartDragWithImageHandsTheRootAndSuspendsCursorUpdates) {
  drop_page p;
  EXPECT_TRUE(p.view->start_drag_with_image(nullptr, {4, 5}, p.data, 3));
  ASSERT_EQ(p.view->drags.size(), 1u);
  const auto& d = p.view->drags[0];
  EXPECT_EQ(d.source.ptr(), p.view->root_element.ptr());
  EXPECT_EQ(d.modes, 3u);
  EXPECT_EQ(d.data.ptr(), p.data.ptr());
  EXPECT_EQ(d.hot_spot.x, 4);
  EXPECT_EQ(d.hot_spot.y, 5);
  EXPECT_TRUE(d.cursor_suspended);
  EXPECT_FALSE(p.view->drag_in_progress);
}

TEST(ViewDrag, AnElementWithAnEmptyRectangleStartsNoDrag) {
  drop_page p;
  html::element* z = p.el("z");
  EXPECT_FALSE(p.view->start_drag(z, p.data, 2));
  EXPECT_TRUE(p.view->drags.empty());
  EXPECT_FALSE(z->state & 0x1000000);
}

TEST(ViewDrag, MakeDragImagesUsesTheOneImage) {
  drop_page p;
  tool::handle<gool::image> img(new gool::bitmap({2, 2}, true)), move, copy, none;
  point hot{3, 4};
  p.view->make_drag_images(img, hot, move, copy, none);
  EXPECT_EQ(move.ptr(), img.ptr());
  EXPECT_EQ(copy.ptr(), img.ptr());
  EXPECT_EQ(none.ptr(), img.ptr());
  EXPECT_EQ(hot.x, 3);
}

}  // namespace
