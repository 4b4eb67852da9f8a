// The view's window: the root's window attributes read and applied in order (read from the test
// window's recorder), sizes kept in range, the icon from a "data:" URL, fitting a rectangle to the
// work area, the "window-state" reflection with its hover handling, and the paint wrapper.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "html/dom/attribute_names.h"
#include "html/dom/text.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "html/view/window_attributes.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

int32_t attr(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

void set(html::element* e, const char* name, const char* value) {
  e->attributes.set(attr(name), tool::wstring(tool::chars(value)));
}

struct row {
  std::vector<std::pair<const char*, const char*>> attributes;
  int32_t frame_kind;
  uint8_t resizable;
  int32_t blur;
};

TEST(ViewWindowAttributes, RecordReadFromTheRoot) {
  const row rows[] = {
      {{}, INT32_MIN, 255, INT32_MIN},
      {{{"window-frame", "extended"}, {"custom-frame", "solid"}}, 4, 255, INT32_MIN},
      {{{"window-frame", "default"}}, 0, 255, INT32_MIN},
      {{{"window-frame", "transparent"}}, 1, 255, INT32_MIN},
      {{{"window-frame", "solid-with-shadow"}}, 3, 255, INT32_MIN},
      {{{"window-frame", "Transparent"}}, 0, 255, INT32_MIN},  // exact case
      {{{"window-frame", "solid "}}, 0, 255, INT32_MIN},       // exact length
      {{{"custom-frame", "glassy"}}, 2, 255, INT32_MIN},
      {{{"custom-frame", ""}}, 1, 255, INT32_MIN},
      {{{"custom-frame", "none"}}, 0, 255, INT32_MIN},
      {{{"custom-frame", "false"}}, 0, 255, INT32_MIN},
      {{{"custom-frame", "sparkly"}}, 1, 255, INT32_MIN},
      {{{"window-resizable", "no"}}, INT32_MIN, 0, INT32_MIN},
      {{{"resizeable", "off"}}, INT32_MIN, 0, INT32_MIN},
      {{{"window-resizable", "yes"}, {"resizeable", "no"}}, INT32_MIN, 1, INT32_MIN},
      {{{"window-resizable", ""}}, INT32_MIN, 1, INT32_MIN},
      {{{"window-blurbehind", "dark"}}, INT32_MIN, 255, 2},
      {{{"window-blurbehind", "none"}}, INT32_MIN, 255, 0},
      {{{"window-blurbehind", "ultra-light"}}, INT32_MIN, 255, 4},
      {{{"window-blurbehind", "misty"}}, INT32_MIN, 255, 5},
  };
  for (const row& r : rows) {
    shown_page p;
    std::string label;
    for (auto& [n, v] : r.attributes) {
      set(p.doc, n, v);
      label += std::string(n) + "=" + v + " ";
    }
    html::window_attributes a;
    p.window->read_window_attributes(a);
    EXPECT_EQ(a.frame_kind, r.frame_kind) << label;
    EXPECT_EQ(a.resizable, r.resizable) << label;
    EXPECT_EQ(a.blur_behind, r.blur) << label;
    EXPECT_FALSE(a.width.is_set()) << label;
  }
}

TEST(ViewWindowAttributes, AppliedInOrderOnAFrameWindow) {
  shown_page p;
  p.window->window_type = html::WINDOW_TYPE_FRAME;
  set(p.doc, "window-frame", "extended");
  set(p.doc, "window-resizable", "no");
  set(p.doc, "window-blurbehind", "dark");
  set(p.doc, "window-width", "50%");
  set(p.doc, "window-height", "400px");
  html::element* head = p.add(p.doc, "head", html::tag::t_head);
  html::element* title = p.add(head, "title", html::tag::t_title);
  title->append(tool::handle<html::node>(new html::text(tool::wchars(u"Caption"))), p.window);
  p.window->window_calls.clear();

  p.window->apply_window_attributes(p.doc);
  strings calls;
  for (const std::string& c : p.window->window_calls)
    if (c != "screen_origin" && c.rfind("is_window", 0) != 0 && c.rfind("host_attach", 0) != 0) calls.push_back(c);
  // 50% of the 1920-pixel work area by 400, at the window's position (100, 50).
  EXPECT_EQ(calls, (strings{"set_frame_kind 4", "set_resizable 0", "set_minimizable 0", "set_maximizable 0",
                            "set_blur_behind 2", "move_to 100 50 1059 449", "set_caption Caption"}));
  EXPECT_FALSE(p.window->explicitly_placed);  // the size from attributes is no placement by code
  EXPECT_EQ(p.window->frame_kind, 4);
  EXPECT_FALSE(p.window->is_resizable());
  EXPECT_FALSE(p.window->set_blur_behind(2));  // the same mode again changes nothing
  // The frame kind put the frame's window handler in place, once; the standard frame removes it.
  ASSERT_TRUE(p.window->window_handlers);
  EXPECT_EQ(p.window->window_handlers->name(), tool::chars("window-frame"));
  p.window->set_frame_kind(3);
  EXPECT_FALSE(p.window->window_handlers->next);
  p.window->set_frame_kind(0);
  EXPECT_FALSE(p.window->window_handlers);
}

TEST(ViewWindowAttributes, OnlyPopupToolFrameAndDialogWindowsTakePart) {
  for (int32_t type : {0, 1, html::WINDOW_TYPE_POPUP, html::WINDOW_TYPE_TOOL, html::WINDOW_TYPE_CHILD,
                       html::WINDOW_TYPE_FRAME, html::WINDOW_TYPE_DIALOG, html::WINDOW_TYPE_PRINT}) {
    shown_page p;
    p.window->window_type = type;
    set(p.doc, "window-frame", "solid");
    p.window->window_calls.clear();
    p.window->apply_window_attributes(p.doc);
    bool applied = false;
    for (const std::string& c : p.window->window_calls) applied |= c == "set_frame_kind 2";
    bool expected = type == 2 || type == 3 || type == 5 || type == 6;
    EXPECT_EQ(applied, expected) << type;
  }
}

TEST(ViewWindowAttributes, SizesKeepToTheLargestWindowAndOnlyTogether) {
  struct size_row {
    const char* width;
    const char* height;
    const char* move;  // the expected move, "" for none
  } rows[] = {
      {"3000000000px", "200px", "move_to 100 50 65634 249"},
      {"0px", "-5px", "move_to 100 50 100 50"},  // at least one pixel each way
      {"300px", nullptr, ""},                     // width without height is ignored
      {"100%", "100%", "move_to 100 50 2019 1089"},
  };
  for (const size_row& r : rows) {
    shown_page p;
    p.window->window_type = html::WINDOW_TYPE_FRAME;
    set(p.doc, "window-width", r.width);
    if (r.height) set(p.doc, "window-height", r.height);
    p.window->window_calls.clear();
    p.window->apply_window_attributes(p.doc);
    std::string moved;
    for (const std::string& c : p.window->window_calls)
      if (c.rfind("move_to", 0) == 0) moved = c;
    EXPECT_EQ(moved, r.move) << r.width;
  }
}

TEST(ViewWindowAttributes, FitRectToMonitor) {
  shown_page p;
  p.window->work_area = {0, 0, 1919, 1039};
  struct fit_row {
    gool::geom::rect_t<int> in, out;
    bool inside;
  } rows[] = {
      {{10, 10, 109, 109}, {10, 10, 109, 109}, true},
      {{1900, 1000, 1999, 1099}, {1820, 940, 1919, 1039}, false},  // shifted back in
      {{-50, -50, 2999, 2999}, {0, 0, 1919, 1039}, false},         // larger: the work area's size
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1919, 1039}, false},
      {{INT_MAX - 10, 5, INT_MAX, 14}, {1909, 5, 1919, 14}, false},
  };
  for (const fit_row& r : rows) {
    gool::geom::rect_t<int> x = r.in;
    EXPECT_EQ(p.window->fit_rect_to_monitor(x), r.inside) << r.in.left;
    EXPECT_EQ(x, r.out) << r.in.left;
  }
}

TEST(ViewWindowAttributes, IconFromADataUrlReachesSetIcon) {
  shown_page p;
  p.window->window_type = html::WINDOW_TYPE_DIALOG;
  // A 1 x 1 GIF.
  set(p.doc, "window-icon", "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
  p.window->apply_window_attributes(p.doc);
  EXPECT_EQ(p.window->icon_width, 1);

  shown_page q;  // bytes no reader takes set no icon
  q.window->window_type = html::WINDOW_TYPE_DIALOG;
  set(q.doc, "window-icon", "data:image/gif;base64,AAAAAAAAAAAA");
  q.window->apply_window_attributes(q.doc);
  EXPECT_EQ(q.window->icon_width, -1);
}

TEST(ViewWindowAttributes, RelativeIconResolvesAgainstTheDocument) {
  // The same 1 x 1 GIF in a file beside the document, named relatively.
  static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c,
                                      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x44, 0x00, 0x3b};
  char dir[] = "/tmp/window-icon-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string folder = std::string(dir) + "/images";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::string file = folder + "/icon.gif";
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(gif, 1, sizeof gif, f);
  fclose(f);
  shown_page p;
  p.window->window_type = html::WINDOW_TYPE_DIALOG;
  std::string doc_url = "file://" + std::string(dir) + "/index.htm";
  p.doc->url_ = tool::url(tool::chars(doc_url.c_str()));
  set(p.doc, "window-icon", "images/icon.gif");
  p.window->apply_window_attributes(p.doc);
  EXPECT_EQ(p.window->icon_width, 1);
  unlink(file.c_str());
  rmdir(folder.c_str());
  rmdir(dir);
}

TEST(ViewWindowAttributes, RelativeIconResolvesAgainstTheRootsOwnDocument) {
  // A 1 x 1 GIF beside a document in a folder other than the view's current document's.
  static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                      0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01,
                                      0x44, 0x00, 0x3B};
  char folder[] = "/tmp/lx_icon_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir(folder);
  ASSERT_EQ(mkdir((dir + "/images").c_str(), 0700), 0);
  {
    std::FILE* f = std::fopen((dir + "/images/icon.gif").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(gif, 1, sizeof gif, f);
    std::fclose(f);
  }
  shown_page p;  // its current document lies in file:///t/
  p.window->window_type = html::WINDOW_TYPE_DIALOG;
  const std::string url = "file://" + dir + "/views/editor.htm";
  tool::handle<html::document> d(new html::document(tool::chars(url.c_str()), html::tag::t_html));
  set(d.ptr(), "window-icon", "../images/icon.gif");
  p.window->apply_window_attributes(d.ptr());
  EXPECT_EQ(p.window->icon_width, 1);
  std::remove((dir + "/images/icon.gif").c_str());
  rmdir((dir + "/images").c_str());
  rmdir(dir.c_str());
}

TEST(ViewWindowAttributes, WindowStateIsReflectedAndHoverLeftWhenHidden) {
  struct state_row {
    int32_t state;
    const char* text;
    bool leaves;
  } rows[] = {{0, "hidden", true},    {1, "shown", false},  {2, "minimized", true},
              {3, "maximized", false}, {4, "hidden", true}, {5, "full-screen", false}};
  for (const state_row& r : rows) {
    shown_page p;
    html::element* a = p.add(p.doc, "a");
    p.window->hover_element = a;
    a->state |= html::state_hover;
    p.window->state = r.state;
    int checks = p.window->hover_checks;
    p.window->on_window_state_changed();
    EXPECT_EQ(std::string(tool::string(p.doc->attributes.get(attr("window-state")).view()).c_str()), r.text);
    bool left = false;
    for (const std::string& s : log()) left |= s == "a mouse 1";
    EXPECT_EQ(left, r.leaves) << r.state;
    if (!r.leaves) {
      EXPECT_GT(p.window->hover_checks, checks) << r.state;
    }
  }
}

TEST(ViewWindowAttributes, PaintWrapperPaintsTheWholeClientOfALayeredWindow) {
  shown_page p;
  p.window->window_calls.clear();
  EXPECT_TRUE(p.window->paint_window({5, 6, 7, 8}));
  p.window->layered = 1;
  EXPECT_TRUE(p.window->paint_window({5, 6, 7, 8}));
  strings paints;
  for (const std::string& c : p.window->window_calls)
    if (c.rfind("paint_area", 0) == 0) paints.push_back(c);
  EXPECT_EQ(paints, (strings{"paint_area 5 6 7 8", "paint_area 0 0 399 299"}));
}

}  // namespace

namespace {

TEST(ViewWindowInterface, EmptyInvalidationRepaintsTheWholeClientArea) {
  shown_page p;
  p.window->invalidated.clear();
  const gool::geom::rect_t<int> rows[] = {{0, 0, -1, -1}, {10, 10, 9, 20}, {10, 10, 20, 9}};
  for (const auto& r : rows) p.window->invalidate_rect(r);
  p.window->invalidate_rect({5, 6, 7, 8});
  ASSERT_EQ(p.window->invalidated.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.window->invalidated[size_t(i)], (gool::geom::rect_t<int>{0, 0, 399, 299}));
  EXPECT_EQ(p.window->invalidated[3], (gool::geom::rect_t<int>{5, 6, 7, 8}));
}

TEST(ViewWindowInterface, SettingTheWindowHandleRegistersTheView) {
  tool::handle<html::view> v(new html::view());
  int token = 0;
  uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(&token));
  v->set_window_handle(&token);
  EXPECT_EQ(v->window_handle(), &token);
  EXPECT_EQ(html::view::from_hwnd(key), v.ptr());
  v->set_window_handle(nullptr);
  EXPECT_EQ(v->window_handle(), nullptr);
  EXPECT_EQ(html::view::from_hwnd(key), nullptr);
  v->set_window_handle(nullptr);  // nothing stored: nothing to unregister
  EXPECT_EQ(html::view::from_hwnd(key), nullptr);
}

// A test window that counts the media refreshes it runs.
class media_window : public test_window {
 public:
  int media_changes = 0;
  bool on_media_change() override {
    ++media_changes;
    return test_window::on_media_change();
  }
};

TEST(ViewWindowInterface, WindowHooksAsGiven) {
  using rect = gool::geom::rect_t<int>;
  struct hook_row {
    const char* name;
    std::function<bool(media_window&)> holds;
  };
  const hook_row rows[] = {
      {"resolution: stored, then the media refreshed",
       [](media_window& v) {
         v.on_resolution_changed(120, 144);
         return v.pixels_per_inch() == gool::geom::point_t<int>{120, 144} && v.media_changes == 1;
       }},
      {"refresh_frame: media refreshed and the view sized again",
       [](media_window& v) {
         int refreshes = v.whole_refreshes;
         v.refresh_frame();
         return v.media_changes == 1 && v.whole_refreshes == refreshes + 1;
       }},
      {"activation repaints the whole window and answers false",
       [](media_window& v) {
         int refreshes = v.whole_refreshes;
         return !v.on_activate(true) && v.whole_refreshes == refreshes + 1;
       }},
      {"size-move byte",
       [](media_window& v) {
         v.on_enter_size_move();
         bool in = v.in_size_move;
         v.on_exit_size_move();
         return in && !v.in_size_move;
       }},
      {"window_rect: position and outer size, inclusive",
       [](media_window& v) { return v.window_rect() == rect{100, 50, 499, 349}; }},
      {"client_rect_on_screen: client origin and size, inclusive",
       [](media_window& v) {
         v.origin = {10, 20};
         return v.client_rect_on_screen() == rect{10, 20, 409, 319};
       }},
      {"is_layered: set and not 0",
       [](media_window& v) {
         bool unset = v.is_layered();
         v.layered = 0;
         bool off = v.is_layered();
         v.layered = 1;
         return !unset && !off && v.is_layered();
       }},
      {"blur-behind stored once per mode",
       [](media_window& v) {
         bool first = v.set_blur_behind(3);
         bool again = v.set_blur_behind(3);
         return first && !again && v.blur_behind_mode() == 3 && v.media_changes == 1;
       }},
  };
  for (const hook_row& r : rows) {
    tool::handle<media_window> w(new media_window());
    tool::handle<html::document> doc(new html::document(tool::chars("file:///t/hooks.htm"), html::tag::t_html));
    doc->attach_view(w);
    w->root_element = doc.ptr();
    EXPECT_TRUE(r.holds(*w)) << r.name;
    w->root_element = nullptr;
  }
}

}  // namespace
