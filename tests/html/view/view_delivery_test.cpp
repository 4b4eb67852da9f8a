// Cross-thread calls into a view and request delivery: calls on the UI thread run at once, calls
// from a worker wait for the idle pass (or the lowered limit), a closed view refuses at once and
// releases callers it dropped, and deliver's steps in order for each kind of request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "tests/html/view/test_window.h"
#include "tool/async/clock.h"
#include "tool/async/function_functor.h"
#include "tool/async/request.h"
#include "tool/async/wake_ui.h"

namespace {

using namespace view_test;

// Lowers the cross-thread limit for one test.
struct limit_scope {
  uint32_t saved;
  explicit limit_scope(uint32_t ms) : saved(html::view::ui_call_limit_ms.exchange(ms)) {}
  ~limit_scope() { html::view::ui_call_limit_ms.store(saved); }
};

// Runs idle passes on this (the UI) thread until the flag is set, at most ~5 s.
void pump_until(html::view* v, const std::atomic<bool>& flag) {
  for (int i = 0; i < 5000 && !flag.load(); ++i) {
    v->do_idle_now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(FunctionFunctor, CallMarksRanAndDropOnlyMarksUnrun) {
  tool::handle<tool::function_functor> f(new tool::function_functor([] { return false; }));
  EXPECT_EQ(f->state(), tool::function_functor::pending);
  EXPECT_FALSE(f->call());  // the closure's own answer
  EXPECT_EQ(f->state(), tool::function_functor::ran);
  f->drop();  // too late: it ran
  EXPECT_EQ(f->state(), tool::function_functor::ran);

  tool::handle<tool::function_functor> g(new tool::function_functor([] { return true; }));
  g->drop();
  EXPECT_EQ(g->state(), tool::function_functor::dropped);

  tool::handle<tool::function_functor> empty(new tool::function_functor(std::function<bool()>()));
  EXPECT_THROW(empty->call(), std::bad_function_call);
}

TEST(CrossThread, OnTheUiThreadCallsRunAtOnceWithTheirOwnAnswer) {
  tool::handle<test_window> w(new test_window());
  int runs = 0;
  EXPECT_TRUE(w->exec_on_ui_thread([&] { return ++runs, true; }));
  EXPECT_FALSE(w->exec_on_ui_thread([&] { return ++runs, false; }));
  // A waited post here would wait for a closure only this thread can run: it runs at once.
  w->post([&] { return ++runs, true; }, true);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(w->posted_closures.is_empty());
  w->post([&] { return ++runs, true; }, false);  // without wait it is queued
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(w->posted_closures.size(), 1u);
  w->do_idle_now();
  EXPECT_EQ(runs, 4);
}

TEST(CrossThread, FromAWorkerTrueOnceItRanWhateverItAnswered) {
  tool::handle<test_window> w(new test_window());
  std::atomic<bool> finished{false};
  std::atomic<int> answer{-1};
  std::atomic<bool> ran_on_ui{false};
  std::thread::id ui = std::this_thread::get_id();
  std::thread worker([&] {
    answer = w->exec_on_ui_thread([&ran_on_ui, ui] {
      ran_on_ui = std::this_thread::get_id() == ui;
      return false;
    });
    finished = true;
  });
  pump_until(w, finished);
  worker.join();
  EXPECT_EQ(answer.load(), 1);
  EXPECT_TRUE(ran_on_ui.load());
}

TEST(CrossThread, AtTheLimitFalseAndTheClosureStillRunsLater) {
  limit_scope limit(30);
  tool::handle<test_window> w(new test_window());
  auto ran = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> answer{true};
  std::thread worker([&] { answer = w->exec_on_ui_thread([ran] { return *ran = true, true; }); });
  worker.join();  // the UI thread ran no idle pass meanwhile
  EXPECT_FALSE(answer.load());
  EXPECT_FALSE(ran->load());
  w->do_idle_now();
  EXPECT_TRUE(ran->load());
}

TEST(CrossThread, PostWithoutWaitReturnsWhileTheUiThreadIsBusy) {
  tool::handle<test_window> w(new test_window());
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    w->post([] { return true; }, false);
    returned = true;
  });
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(w->posted_closures.size(), 1u);
}

TEST(CrossThread, AClosedViewRefusesAtOnceAndReleasesTheCallersItDropped) {
  limit_scope limit(20000);  // a caller still waiting at the end would show as a timeout
  tool::handle<test_window> w(new test_window());
  std::atomic<bool> queued_answer{true};
  std::atomic<bool> queued_done{false};
  std::thread waiting([&] {
    queued_answer = w->exec_on_ui_thread([] { return true; });
    queued_done = true;
  });
  for (int i = 0; i < 5000; ++i) {  // until the worker's closure is queued
    {
      std::lock_guard<std::recursive_mutex> lock(w->view_lock);
      if (!w->posted_closures.is_empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  uint32_t start = tool::async::ms_clock();
  w->close();
  waiting.join();
  EXPECT_FALSE(queued_answer.load());
  EXPECT_LT(tool::async::ms_clock() - start, 5000u);

  // After close: refused at once from another thread and on the UI thread; nothing runs.
  std::atomic<bool> ran{false};
  std::atomic<bool> later_answer{true};
  start = tool::async::ms_clock();
  std::thread late([&] {
    later_answer = w->exec_on_ui_thread([&ran] { return ran = true, true; });
    w->post([&ran] { return ran = true, true; }, true);
  });
  late.join();
  EXPECT_LT(tool::async::ms_clock() - start, 5000u);
  EXPECT_FALSE(later_answer.load());
  EXPECT_FALSE(w->exec_on_ui_thread([&ran] { return ran = true, true; }));
  w->post([&ran] { return ran = true, true; }, true);
  EXPECT_FALSE(w->post_closure(new html::view_closure([&ran] { ran = true; }), false));
  EXPECT_FALSE(ran.load());
}

TEST(CrossThread, ClosuresLeftInARoundAfterCloseAreDroppedUnrun) {
  tool::handle<test_window> w(new test_window());
  bool second = false;
  w->post_closure(new html::view_closure([&] { w->close(); }), false);
  w->post_closure(new html::view_closure([&] { second = true; }), false);
  w->deliver_queues(true);
  EXPECT_FALSE(second);
}

// ---- Request delivery

// Elements and documents that log the arrival of a request.
template <typename Base>
class arrival_class : public recording_class<Base> {
 public:
  static const arrival_class& instance() {
    static const arrival_class cls;
    return cls;
  }
  void request_done(html::element* self, html::view*, html::request*) const override {
    log().push_back(name_of(self) + " arrived");
  }
};

// A window whose loading hooks log their turn.
class delivery_window : public test_window {
 public:
  bool host_takes = false;
  bool load_answer = true;
  bool mount_zip(html::request*) override {
    log().push_back("mount");
    return false;
  }
  bool on_request_done(html::request* rq) override {
    log().push_back("done");
    test_window::on_request_done(rq);
    return host_takes;
  }
  bool load_document(tool::handle<html::request>& rq) override {
    log().push_back("load");
    rq = nullptr;
    return load_answer;
  }
};

struct delivery_page {
  tool::handle<delivery_window> window{new delivery_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  eh item;
  delivery_page() {
    doc->attach_view(window);
    window->root_element = doc.ptr();
    doc->retype(arrival_class<html::document_class>::instance());
    doc->attributes.set(4, tool::wstring(u"root"));
    item = new html::element(html::tag::t_div);
    item->retype(arrival_class<html::element_class>::instance());
    item->attributes.set(4, tool::wstring(u"item"));
    doc->append(item, window);
    log().clear();
  }
};

TEST(Deliver, StepsForEachKindOfRequest) {
  struct row {
    const char* what;
    int32_t type;
    bool to_item, consumed, callback_takes, host_takes, detached, with_data;
    bool answer;
    strings steps;
  };
  const row rows[] = {
      {"already handled", html::DATA_IMAGE, true, true, false, false, false, true, true, {}},
      {"raw to an element", html::DATA_RAW, true, false, false, false, false, true, false,
       {"mount", "callback", "done", "item arrived"}},
      {"a callback consumes it", html::DATA_IMAGE, true, false, true, false, false, true, false,
       {"mount", "callback"}},
      {"the host takes it", html::DATA_IMAGE, true, false, false, true, false, true, false,
       {"mount", "callback", "done"}},
      {"element in no view", html::DATA_IMAGE, true, false, false, false, true, true, false,
       {"mount", "callback", "done"}},
      {"html without element", html::DATA_HTML, false, false, false, false, false, true, true,
       {"mount", "callback", "done", "load"}},
      {"image without element", html::DATA_IMAGE, false, false, false, false, false, true, false,
       {"mount", "callback", "done", "root arrived"}},
  };
  for (const row& r : rows) {
    delivery_page p;
    p.window->host_takes = r.host_takes;
    eh loose(new html::element(html::tag::t_div));  // in no document, so in no view
    loose->retype(arrival_class<html::element_class>::instance());
    tool::handle<html::request> rq(new html::request(tool::chars("file:///t/x"), r.type));
    if (r.to_item) rq->destination = r.detached ? loose.ptr() : p.item.ptr();
    if (r.consumed) rq->consumed = 1;
    if (r.with_data) rq->append_data(tool::bytes((const tool::byte*)"abc", 3));
    bool takes = r.callback_takes;
    rq->add_callback([takes](html::request*) {
      log().push_back("callback");
      return takes;
    });
    tool::handle<html::request> passed = rq;
    EXPECT_EQ(p.window->deliver(passed), r.answer) << r.what;
    EXPECT_TRUE(passed.is_null()) << r.what;
    EXPECT_EQ(log(), r.steps) << r.what;
    // Every exit records the view (a null element) as a consumer, once.
    ASSERT_EQ(rq->consumers.size(), 1u) << r.what;
    EXPECT_EQ(rq->consumers[0], nullptr) << r.what;
  }
}

TEST(Deliver, ARawRequestClearsBusyBeforeItsCallbacksRunAndIncompleteOnlyWithData) {
  for (bool with_data : {false, true}) {
    delivery_page p;
    html::set_state(p.item, p.window, html::state_busy | html::state_incomplete);
    tool::handle<html::request> rq(new html::request(tool::chars("file:///t/x"), html::DATA_RAW));
    rq->destination = p.item.ptr();
    if (with_data) rq->append_data(tool::bytes((const tool::byte*)"a", 1));
    uint64_t seen = 0;
    html::element* item = p.item;
    rq->add_callback([&seen, item](html::request*) {
      seen = item->state;
      return false;
    });
    p.window->deliver(rq);
    EXPECT_FALSE(seen & html::state_busy);
    EXPECT_EQ(bool(seen & html::state_incomplete), !with_data);
  }
}

TEST(Deliver, ARequestOfAnotherViewGoesOnToIt) {
  delivery_page p, other;
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/x"), html::DATA_HTML));
  rq->target_view = other.window.ptr();
  EXPECT_TRUE(p.window->deliver(rq));  // the other view's load answers true
  EXPECT_EQ(log(), (strings{"mount", "done", "load"}));
}

TEST(Deliver, AClosedViewHandsNothingOn) {
  delivery_page p;
  p.window->close();
  log().clear();
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/x"), html::DATA_HTML));
  rq->add_callback([](html::request*) {
    log().push_back("callback");
    return false;
  });
  EXPECT_FALSE(p.window->deliver(rq));
  EXPECT_TRUE(log().empty());
}

TEST(Deliver, ACompletionReachesTheViewThroughItsPump) {
  delivery_page p;
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/x"), html::DATA_IMAGE));
  p.window->add_request(rq);
  std::thread worker([rq] { rq->done(200); });
  worker.join();
  EXPECT_EQ(p.window->pending_count(), 1u);  // still listed until delivered on the UI thread
  p.window->do_idle_now();
  EXPECT_EQ(p.window->pending_count(), 0u);
  EXPECT_EQ(log(), (strings{"mount", "done", "root arrived"}));
}

TEST(WakeUi, TheNewestRegisteredViewsTopViewIsAskedForAPass) {
  tool::handle<test_window> top(new test_window()), owned(new test_window()), older(new test_window());
  older->register_window(0x7101);
  top->register_window(0x7102);
  owned->set_parent_view(top);
  owned->register_window(0x7103);
  for (test_window* w : {top.ptr(), owned.ptr(), older.ptr()}) w->idle_pending = w->idle_schedules = 0;
  std::thread worker([] { html::wake_ui(); });
  worker.join();
  EXPECT_EQ(top->idle_schedules, 1);
  EXPECT_EQ(owned->idle_schedules, 0);
  EXPECT_EQ(older->idle_schedules, 0);
  for (test_window* w : {owned.ptr(), top.ptr(), older.ptr()}) w->unregister_window();
  html::wake_ui();  // nothing registered: nothing happens
}

}  // namespace
