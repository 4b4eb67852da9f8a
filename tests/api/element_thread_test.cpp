// Element slots called from a worker thread: their work runs on the view's UI thread and they
// answer as they do there; a query callback or a sort comparator never runs once its caller gave
// up waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "api/function_table.h"
#include "api/message_loop.h"
#include "html/view/view.h"
#include "mswin/application.h"

namespace {

struct limit_scope {
  uint32_t saved = html::view::ui_call_limit_ms.load();
  explicit limit_scope(uint32_t ms) { html::view::ui_call_limit_ms = ms; }
  ~limit_scope() { html::view::ui_call_limit_ms = saved; }
};

class element_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::application::instance());
    t = api::function_table();
    hwnd = t->create_window(SW_TITLEBAR | SW_RESIZEABLE, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    static const char page[] =
        "<html><body><ul id='u'><li>c</li>t<li>a</li><li>b</li></ul><p id='p' title='x'>p</p></body></html>";
    ASSERT_TRUE(t->load_html(hwnd, reinterpret_cast<const uint8_t*>(page), sizeof page - 1, u"file:///t/el.htm"));
    for (int i = 0; i < 20; ++i) api::pump_messages(false);
    ASSERT_EQ(t->get_root_element(hwnd, &root), 0);
    ul = first(root, "#u");
    ASSERT_NE(ul, nullptr);
  }
  void TearDown() override {
    if (hwnd) t->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
  }
  HELEMENT first(HELEMENT from, const char* selector) {
    HELEMENT found = nullptr;
    t->select_elements(
        from, selector,
        [](HELEMENT he, void* p) {
          *static_cast<HELEMENT*>(p) = he;
          return 1;
        },
        &found);
    return found;
  }
  // Runs the calls on a worker while this thread pumps the view's queue.
  template <typename F>
  void from_worker(F&& calls) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      calls();
      done = true;
    });
    while (!done) {
      api::pump_messages(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
  }
  static std::string inner(const VelkinApi* t, HELEMENT he) {
    std::string s;
    t->get_element_html(
        he, 0, [](const uint8_t* b, uint32_t n, void* p) { static_cast<std::string*>(p)->assign((const char*)b, n); },
        &s);
    return s;
  }
  const VelkinApi* t = nullptr;
  HWINDOW hwnd = nullptr;
  HELEMENT root = nullptr, ul = nullptr;
};

TEST_F(element_window, marshalled_slots_answer_from_a_worker_as_on_the_ui_thread) {
  // The answers on the UI thread first.
  HELEMENT here_root = nullptr, here_closest = nullptr;
  EXPECT_EQ(t->get_root_element(hwnd, &here_root), 0);
  HELEMENT li = first(ul, "li");
  EXPECT_EQ(t->select_parent(li, "ul", 0, &here_closest), 0);
  EXPECT_EQ(here_closest, ul);

  HELEMENT there_root = nullptr, there_closest = nullptr, created = nullptr;
  int32_t codes[8] = {};
  std::thread::id callback_thread;
  from_worker([&] {
    codes[0] = t->get_root_element(hwnd, &there_root);
    codes[1] = t->select_parent(li, "ul", 0, &there_closest);
    codes[2] = t->select_elements(
        ul, "li",
        [](HELEMENT, void* p) {
          *static_cast<std::thread::id*>(p) = std::this_thread::get_id();
          return 1;
        },
        &callback_thread);
    codes[3] = t->create_element("li", u"d", &created);
    codes[4] = t->insert_element(created, ul, 1000);
    codes[5] = t->set_attribute_by_name(li, "title", u"w");
    codes[6] = t->sort_elements(
        ul, 0, 10,
        [](HELEMENT a, HELEMENT b, void* p) {
          return std::string(inner(static_cast<const VelkinApi*>(p), a))
              .compare(inner(static_cast<const VelkinApi*>(p), b));
        },
        const_cast<VelkinApi*>(t));
    codes[7] = t->set_element_html(li, reinterpret_cast<const uint8_t*>("<b>q</b>"), 8, 9);
  });
  for (int32_t c : codes) EXPECT_EQ(c, 0);
  EXPECT_EQ(there_root, here_root);
  EXPECT_EQ(there_closest, ul);
  EXPECT_EQ(callback_thread, std::this_thread::get_id());  // the callback ran on the UI thread
  EXPECT_EQ(inner(t, ul), "<li>a</li>t<li>b</li><li title=\"w\">c</li><li>d</li>");
  t->element_unuse(created);
}

TEST_F(element_window, callbacks_never_run_after_their_caller_gave_up) {
  limit_scope limit(20);
  std::atomic<int> callbacks{0}, comparisons{0};
  int32_t select_code = -1, sort_code = -1;
  // The UI thread does not pump while the worker waits: both calls time out.
  std::thread worker([&] {
    select_code = t->select_elements(
        ul, "li",
        [](HELEMENT, void* p) {
          ++*static_cast<std::atomic<int>*>(p);
          return 0;
        },
        &callbacks);
    sort_code = t->sort_elements(
        ul, 0, 3,
        [](HELEMENT, HELEMENT, void* p) {
          ++*static_cast<std::atomic<int>*>(p);
          return 0;
        },
        &comparisons);
  });
  worker.join();
  EXPECT_EQ(select_code, 0);
  EXPECT_EQ(sort_code, 0);
  for (int i = 0; i < 20; ++i) api::pump_messages(false);  // the abandoned jobs are skipped now
  EXPECT_EQ(callbacks.load(), 0);
  EXPECT_EQ(comparisons.load(), 0);
  EXPECT_EQ(inner(t, ul), "<li>c</li>t<li>a</li><li>b</li>");
}

}  // namespace
