// Window handles, creation and destruction, direct sends, slots and the default procedure.
#include <set>
#include <thread>

#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

using lifetime = window_test;

TEST_F(lifetime, HandlesAreDistinctAndNeverReused) {
  window_handle previous = 0;
  std::set<window_handle> seen;
  for (int i = 0; i < 100000; ++i) {
    window_handle w = make();
    ASSERT_NE(w, 0u);
    ASSERT_GT(w, previous);
    seen.insert(w);
    previous = w;
    ASSERT_TRUE(destroy_window(w));
    ASSERT_FALSE(is_window(w));
  }
  made.clear();
  EXPECT_EQ(seen.size(), 100000u);
}

TEST_F(lifetime, CreationFailures) {
  create_window_params p;
  p.class_name = u"no-such-class";
  EXPECT_EQ(create_window(p), 0u);

  window_handle parent = make();
  ASSERT_TRUE(destroy_window(parent));
  EXPECT_EQ(make(0, 0, 10, 10, parent), 0u);  // a dead parent

  // WM_CREATE answering -1 destroys the window, which hears WM_DESTROY.
  hook = [](window_handle, uint32_t code, uintptr_t, intptr_t, intptr_t& result) {
    if (code != WM_CREATE) return false;
    result = -1;
    return true;
  };
  heard.clear();
  EXPECT_EQ(make(), 0u);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, WM_CREATE);
  EXPECT_EQ(heard[1].code, WM_DESTROY);
  EXPECT_FALSE(is_window(heard[0].window));
}

TEST_F(lifetime, CreateCarriesParametersAndClampsGeometry) {
  int marker = 0;
  create_window_params p;
  p.class_name = recording_class;
  p.x = -50000, p.y = 40000, p.width = 100000, p.height = 0;
  p.create_param = &marker;
  hook = [&](window_handle w, uint32_t code, uintptr_t, intptr_t lp, intptr_t&) {
    if (code == WM_CREATE) {
      auto* cs = reinterpret_cast<const create_struct*>(lp);
      EXPECT_EQ(cs->params->create_param, &marker);
      EXPECT_EQ(cs->window, w);
    }
    return false;
  };
  window_handle w = create_window(p);
  ASSERT_NE(w, 0u);
  made.push_back(w);
  window_rect r;
  ASSERT_TRUE(window_bounds(w, r));
  // The width is kept to twice the default headless work area's 1920.
  EXPECT_EQ(r, (window_rect{-32767, 32767, -32767 + 3840, 32767 + 1}));
}

TEST_F(lifetime, DestroyTellsTheWindowThenItsChildrenAndForgetsThemAll) {
  window_handle root = make();
  window_handle a = make(0, 0, 10, 10, root);
  window_handle a1 = make(0, 0, 5, 5, a);
  window_handle b = make(0, 0, 10, 10, root);
  heard.clear();
  ASSERT_TRUE(destroy_window(root));
  std::vector<recorded> expected{{root, WM_DESTROY, 0, 0}, {a, WM_DESTROY, 0, 0},
                                 {a1, WM_DESTROY, 0, 0}, {b, WM_DESTROY, 0, 0}};
  EXPECT_EQ(heard, expected);
  for (window_handle w : {root, a, a1, b}) {
    EXPECT_FALSE(is_window(w));
    EXPECT_FALSE(post_message(w, WM_USER, 0, 0));
    EXPECT_FALSE(set_timer(w, 1, 10, nullptr));
    EXPECT_EQ(set_window_long(w, GWLP_USERDATA, 5), 0);
  }
  heard.clear();
  EXPECT_EQ(send_message(a, WM_USER, 0, 0), 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(destroy_window(root));
}

TEST_F(lifetime, DestroyingAChildLeavesTheParent) {
  window_handle parent = make();
  window_handle child = make(0, 0, 10, 10, parent);
  ASSERT_TRUE(destroy_window(child));
  EXPECT_TRUE(is_window(parent));
  heard.clear();
  ASSERT_TRUE(destroy_window(parent));
  EXPECT_EQ(heard.size(), 1u);  // the dead child hears nothing more
}

TEST_F(lifetime, DestroyFromInsideWmDestroyIsRefused) {
  window_handle w = make();
  bool again = true;
  hook = [&](window_handle h, uint32_t code, uintptr_t, intptr_t, intptr_t&) {
    if (code == WM_DESTROY) again = destroy_window(h);
    return false;
  };
  ASSERT_TRUE(destroy_window(w));
  EXPECT_FALSE(again);
  EXPECT_EQ(codes_of(w), (std::vector<uint32_t>{WM_CREATE, WM_NCCALCSIZE, WM_GETMINMAXINFO, WM_SIZE, WM_MOVE, WM_DESTROY}));
}

TEST_F(lifetime, SendsAnswerWithTheProcedureResult) {
  window_handle w = make();
  hook = [](window_handle, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t& result) {
    if (code != WM_USER + 7) return false;
    result = intptr_t(wp) * 1000 + lp;
    return true;
  };
  EXPECT_EQ(send_message(w, WM_USER + 7, 4, 2), 4002);
}

TEST_F(lifetime, OtherThreadsCannotSendOrCreate) {
  window_handle w = make();
  heard.clear();
  intptr_t answer = 99;
  window_handle created = 99;
  message quit;
  bool got = true;
  std::thread([&] {
    answer = send_message(w, WM_USER, 0, 0);
    create_window_params p;
    p.class_name = recording_class;
    created = create_window(p);
    got = get_message(quit);
  }).join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(created, 0u);
  EXPECT_FALSE(got);
  EXPECT_EQ(quit.code, WM_QUIT);
  EXPECT_EQ(intptr_t(quit.wparam), -1);
  EXPECT_TRUE(heard.empty());
}

TEST_F(lifetime, WindowSlots) {
  window_handle w = make();
  EXPECT_EQ(set_window_long(w, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(set_window_long(w, GWLP_USERDATA, -8), 1234);
  EXPECT_EQ(window_long(w, GWLP_USERDATA), -8);
  EXPECT_EQ(uint32_t(window_long(w, GWL_STYLE)), WS_OVERLAPPEDWINDOW);
  set_window_long(w, GWL_EXSTYLE, WS_EX_TOPMOST);
  EXPECT_EQ(uint32_t(window_long(w, GWL_EXSTYLE)), WS_EX_TOPMOST);
  EXPECT_EQ(window_long(w, 12345), 0);
}

TEST_F(lifetime, DefaultProcedure) {
  window_handle top = make(100, 200, 300, 300);
  window_handle child = make(10, 20, 50, 40, top);
  window_rect r;
  ASSERT_TRUE(window_bounds(child, r));
  EXPECT_EQ(r, (window_rect{110, 220, 160, 260}));
  ASSERT_TRUE(client_rect(child, r));
  EXPECT_EQ(r, (window_rect{0, 0, 50, 40}));
  struct {
    int x, y;
    intptr_t hit;
  } cases[] = {{110, 220, HTCLIENT}, {159, 259, HTCLIENT}, {160, 240, HTNOWHERE}, {109, 240, HTNOWHERE},
               {120, 219, HTNOWHERE}};
  for (auto& c : cases)
    EXPECT_EQ(send_message(child, WM_NCHITTEST, 0, point_lparam(c.x, c.y)), c.hit) << c.x << "," << c.y;

  EXPECT_EQ(send_message(child, WM_SETCURSOR, child, make_long(HTCLIENT, WM_MOUSEMOVE)), 1);
  EXPECT_EQ(current_cursor().theme_name, "pointer");

  EXPECT_EQ(send_message(top, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(is_window(top));
  EXPECT_FALSE(is_window(child));
}

TEST_F(lifetime, RegisteredMessagesAndParameterPacking) {
  uint32_t a = register_message(u"lx-test-message-a");
  uint32_t b = register_message(u"lx-test-message-b");
  EXPECT_GE(a, first_registered_message);
  EXPECT_GE(b, first_registered_message);
  EXPECT_NE(a, b);
  EXPECT_EQ(register_message(u"lx-test-message-a"), a);
  EXPECT_EQ(register_message(u""), 0u);

  intptr_t l = point_lparam(-5, 32767);
  EXPECT_EQ(lparam_x(l), -5);
  EXPECT_EQ(lparam_y(l), 32767);
  EXPECT_EQ(uint32_t(l), 0x7FFFFFFBu);
  EXPECT_EQ(hiword(make_long(1, uint16_t(-120))), 0xFF88);
}

}  // namespace
}  // namespace pal::testing
