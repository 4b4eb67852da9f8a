// Closing a view: a main window closes every view it owns (unowned ones too), each exactly once,
// and leaves the registry empty with no platform timer armed; an ordinary view leaves its unowned
// views open; owned views that want it are swept; the pump's pending requests complete as failed
// and a stopped page loads nothing; closures an unload empties are dropped.
#include <gtest/gtest.h>

#include <map>

#include "tests/html/view/loading_window.h"
#include "tests/html/view/test_window.h"
#include "tool/async/request.h"

namespace {

using namespace view_test;

// A window that counts its closes and arms a timer of its own.
class closing_window : public test_window {
 public:
  explicit closing_window(std::string n) : label(std::move(n)) {}
  std::string label;
  bool sweep = false;
  void close() override {
    log().push_back("close " + label);
    test_window::close();
  }
  bool wants_sweep_close() override { return sweep; }
};

using wh = tool::handle<closing_window>;

wh make(const char* name, closing_window* owner, uint64_t handle, bool unowned = false) {
  wh w(new closing_window(name));
  if (owner) w->set_parent_view(owner);
  w->unowned = unowned;
  w->register_window(handle);
  w->set_timer(nullptr, 50, 1, 0);
  return w;
}

bool registered(uint64_t handle) { return html::view::from_hwnd(handle) != nullptr; }

TEST(ViewClose, AMainWindowClosesEveryViewItOwnsOnceLeavingNoTimerArmed) {
  log().clear();
  wh main = make("main", nullptr, 0x8101);
  main->main_window = true;
  wh a = make("a", main, 0x8102);
  wh b = make("b", main, 0x8103, true);  // unowned: a main window closes it all the same
  wh a1 = make("a1", a, 0x8104);
  wh a2 = make("a2", a, 0x8105);
  wh b1 = make("b1", b, 0x8106);
  std::vector<wh> all{main, a, b, a1, a2, b1};
  main->close_window();

  // Newest first at each level; an owned view closes its own views before its owner goes on.
  EXPECT_EQ(log(), (strings{"close main", "close b", "close b1", "close a", "close a2", "close a1"}));
  for (const wh& w : all) {
    EXPECT_TRUE(w->closed) << w->label;
    EXPECT_TRUE(w->timers.is_empty()) << w->label;
    EXPECT_TRUE(w->platform_timers.empty()) << w->label;
  }
  for (uint64_t h = 0x8101; h <= 0x8106; ++h) EXPECT_FALSE(registered(h)) << h;
}

TEST(ViewClose, AnOrdinaryViewLeavesItsUnownedViewsOpen) {
  log().clear();
  wh owner = make("owner", nullptr, 0x8201);
  wh kept = make("kept", owner, 0x8202, true);
  wh gone = make("gone", owner, 0x8203);
  owner->close_window();
  EXPECT_EQ(log(), (strings{"close owner", "close gone"}));
  EXPECT_FALSE(kept->closed);
  EXPECT_TRUE(registered(0x8202));
  EXPECT_FALSE(registered(0x8203));
  kept->close_window();
}

TEST(ViewClose, TheSweepClosesOnlyUnownedViewsThatWantIt) {
  log().clear();
  wh owner = make("owner", nullptr, 0x8301);
  wh stays = make("stays", owner, 0x8302, true);
  wh swept = make("swept", owner, 0x8303, true);
  swept->sweep = true;
  owner->close_window();
  EXPECT_EQ(log(), (strings{"close owner", "close swept"}));
  EXPECT_FALSE(stays->closed);
  stays->close_window();
}

TEST(ViewClose, DropsTheViewStateAndFailsPendingRequests) {
  shown_page p;
  html::element* e = p.add(p.doc, "e");
  p.window->focus_element = e;
  p.window->hover_element = e;
  p.window->variables[tool::string("custom")] = tool::value(true);
  html::event_behavior evt(e, e, html::CLICK, 0);
  p.window->queue_event(evt, false);
  tool::handle<html::request> rq(new html::request(tool::chars("http://127.0.0.1:1/x"), html::DATA_IMAGE));
  bool failed_seen = false;
  rq->add_callback([&failed_seen](html::request* r) {
    failed_seen = r->is_done() && r->succeeded == 0 && r->status == 0;
    return true;
  });
  p.window->add_request(rq);

  p.window->close();
  EXPECT_TRUE(failed_seen);
  EXPECT_FALSE(p.window->is_open());
  EXPECT_EQ(p.window->pending_count(), 0u);
  EXPECT_TRUE(p.window->root_element.is_null());
  EXPECT_TRUE(p.window->focus_element.is_null());
  EXPECT_TRUE(p.window->hover_element.is_null());
  EXPECT_TRUE(p.window->posted_events.is_empty());
  EXPECT_EQ(p.window->variables.find(tool::string("custom").view()), nullptr);
}

// A page transfer still in flight when the view closes completes as failed, loads nothing and
// asks nothing of the document the close unloads.
TEST(ViewClose, AStoppedPageLoadsNothingWhileTheViewCloses) {
  loading_test::loading_window w;
  ASSERT_TRUE(w.load("<p id=old>old</p>", "file:///close/old.htm"));
  w.notices();
  for (bool partial : {false, true}) {
    SCOPED_TRACE(partial);
    tool::handle<html::request> page(new html::request(tool::chars("http://127.0.0.1:1/page.htm"), html::DATA_HTML));
    if (partial) page->append_data(tool::bytes(reinterpret_cast<const tool::byte*>("<p id=new>"), 10));
    w.v->add_request(page);
  }
  loading_test::strings seen;
  w.log->act = [&](html::event_behavior& evt) { seen.push_back(std::to_string(evt.code())); };
  w.v->close();
  for (const std::string& code : seen) {
    EXPECT_NE(code, "193");  // no close request: the close unloads unasked
    EXPECT_NE(code, "192");  // no new document
  }
  EXPECT_EQ(w.v->pending_count(), 0u);
  EXPECT_TRUE(w.v->root_element.is_null());
}

// A closure that posts its successor each time it runs, counting runs and drops.
class chain_closure : public html::view_closure {
 public:
  chain_closure(html::view* v, int* ran, int* dropped) : view_closure(nullptr), v(v), ran(ran), dropped(dropped) {}
  bool run() override {
    ++*ran;
    v->post_closure(new chain_closure(v, ran, dropped), false);
    return true;
  }
  void drop() override { ++*dropped; }
  html::view* v;
  int* ran;
  int* dropped;
};

// The unload empties the closure queue after its deliveries: what it empties is dropped, so a
// caller waiting for it returns at once instead of at its time limit.
TEST(ViewClose, ClosuresTheUnloadEmptiesAreDropped) {
  loading_test::loading_window w;
  ASSERT_TRUE(w.load("<p>x</p>", "file:///close/chain.htm"));
  int ran = 0, dropped = 0;
  w.v->post_closure(new chain_closure(w.v, &ran, &dropped), false);
  ASSERT_TRUE(w.v->unload_document(false));
  EXPECT_TRUE(w.v->posted_closures.is_empty());
  EXPECT_GT(ran, 0);
  EXPECT_EQ(dropped, 1);  // every closure posted either ran or was dropped
}

TEST(ViewClose, WeakHandlesKeepWorkingAfterCloseUntilTheLastReferenceGoes) {
  tool::handle<test_window> w(new test_window());
  tool::weak_handle<html::view> weak(w.ptr());
  w->close_window();
  EXPECT_EQ(weak.ptr(), w.ptr());
  w = nullptr;
  EXPECT_EQ(weak.ptr(), nullptr);
}

}  // namespace
