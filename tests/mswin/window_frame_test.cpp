// Custom frames and style switches of an engine window, read back from the window layer: the styles
// a frame kind writes, what comes back when the frame goes, what child windows and kind 4 keep, and
// whether a window is resizable by its type and root attributes.
#include <gtest/gtest.h>

#include "mswin/window_controls.h"
#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

uint32_t style_of(pal::window_handle h) { return uint32_t(pal::window_long(h, pal::GWL_STYLE)); }
uint32_t ex_style_of(pal::window_handle h) { return uint32_t(pal::window_long(h, pal::GWL_EXSTYLE)); }

constexpr uint32_t frame_style = pal::WS_OVERLAPPEDWINDOW | pal::WS_CLIPSIBLINGS;
constexpr uint32_t frame_ex_style = pal::WS_EX_TOPMOST | pal::WS_EX_WINDOWEDGE | pal::WS_EX_APPWINDOW;
// A document that paints its whole window: its window is not made layered for transparency.
constexpr const char* opaque_page = "<html style='background: white'><body>x</body></html>";

TEST_F(engine_window, CustomFrameKindsWriteTheirStyles) {
  struct row {
    int32_t type;
    int32_t kind;
    const char* markup;
    uint32_t style;
    uint32_t ex_style;
    uint8_t transparent_frame;
  };
  const char* plain = opaque_page;
  const char* boxes =
      "<html style='background: white'><body><b role='window-maximize'/><i role='window-min'/></body></html>";
  const uint32_t popup = pal::WS_POPUP | pal::WS_CLIPSIBLINGS;
  const uint32_t kept_ex = pal::WS_EX_TOPMOST | pal::WS_EX_APPWINDOW;
  const row rows[] = {
      {html::WINDOW_TYPE_FRAME, 1, plain, popup, kept_ex | pal::WS_EX_LAYERED, 1},
      {html::WINDOW_TYPE_FRAME, 2, plain, popup, kept_ex, 0},
      {html::WINDOW_TYPE_DIALOG, 3, plain, popup, kept_ex, 0},
      {html::WINDOW_TYPE_TOOL, 2, plain, popup, kept_ex | pal::WS_EX_TOOLWINDOW, 0},
      {html::WINDOW_TYPE_FRAME, 2, boxes, popup | pal::WS_MAXIMIZEBOX | pal::WS_MINIMIZEBOX, kept_ex, 0},
      // Kind 4 keeps the native styles.
      {html::WINDOW_TYPE_FRAME, 4, plain, frame_style, frame_ex_style, 255},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("type " + std::to_string(r.type) + " kind " + std::to_string(r.kind));
    recording_window* w = make(r.type, frame_style, r.markup, {10, 10, 209, 109}, frame_ex_style);
    pal::window_handle h = w->hwnd();
    EXPECT_TRUE(w->change_frame_kind(r.kind));
    EXPECT_EQ(w->current_frame_kind(), r.kind);
    EXPECT_EQ(style_of(h), r.style);
    EXPECT_EQ(ex_style_of(h), r.ex_style);
    EXPECT_EQ(w->transparent_frame, r.transparent_frame);
    // The frame answers the document's hit test through the window-level chain.
    ASSERT_TRUE(w->controls);
    EXPECT_EQ(w->window_handlers.ptr(), static_cast<html::ctl*>(w->controls.ptr()));
  }
}

TEST_F(engine_window, RemovingAFrameRestoresTheSavedStylesWithTheCurrentVisibility) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, frame_style, opaque_page, {10, 10, 209, 109}, frame_ex_style);
  pal::window_handle h = w->hwnd();
  ASSERT_TRUE(w->change_frame_kind(1));
  pal::show_window(h, pal::SW_SHOW);  // shown while the frame was custom
  ASSERT_TRUE(w->change_frame_kind(0));
  EXPECT_EQ(style_of(h), frame_style | pal::WS_VISIBLE);
  EXPECT_EQ(ex_style_of(h), frame_ex_style);
  EXPECT_EQ(w->transparent_frame, 255);
  EXPECT_FALSE(w->controls);
  EXPECT_EQ(w->current_frame_kind(), 0);
  EXPECT_FALSE(w->window_handlers);

  // One frame replacing another restores the first one's saved styles before saving again.
  ASSERT_TRUE(w->change_frame_kind(2));
  ASSERT_TRUE(w->change_frame_kind(3));
  ASSERT_TRUE(w->change_frame_kind(0));
  EXPECT_EQ(style_of(h), frame_style | pal::WS_VISIBLE);
  EXPECT_EQ(ex_style_of(h), frame_ex_style);
}

TEST_F(engine_window, ChildWindowsKeepTheirStylesAndWindowsWithoutDocumentsTakeNoFrame) {
  recording_window* host = make(html::WINDOW_TYPE_FRAME, frame_style, nullptr);
  const uint32_t child_style = pal::WS_CHILD | pal::WS_VISIBLE;
  recording_window* child =
      make(html::WINDOW_TYPE_CHILD, child_style, "<html><body>x</body></html>", {0, 0, 99, 99}, 0, host->hwnd());
  EXPECT_TRUE(child->change_frame_kind(2));
  EXPECT_EQ(style_of(child->hwnd()) & ~pal::WS_VISIBLE, pal::WS_CHILD);
  EXPECT_EQ(child->current_frame_kind(), 2);

  EXPECT_FALSE(host->change_frame_kind(2));
  EXPECT_EQ(host->current_frame_kind(), 0);
  EXPECT_EQ(style_of(host->hwnd()), frame_style);
}

TEST_F(engine_window, ResizableByTypeAndRootAttributes) {
  struct row {
    int32_t type;
    const char* markup;
    bool resizable;
  };
  const row rows[] = {
      {html::WINDOW_TYPE_FRAME, "<html><body/></html>", true},
      {html::WINDOW_TYPE_TOOL, "<html><body/></html>", false},
      {html::WINDOW_TYPE_FRAME, "<html resizeable='false'><body/></html>", true},
      {html::WINDOW_TYPE_FRAME, "<html resizeable='false' window-resizable='false'><body/></html>", false},
      {html::WINDOW_TYPE_TOOL, "<html window-resizable='true'><body/></html>", true},
      {html::WINDOW_TYPE_TOOL, "<html resizeable><body/></html>", true},
      {html::WINDOW_TYPE_FRAME, nullptr, true},
      {html::WINDOW_TYPE_DIALOG, nullptr, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.markup ? r.markup : "no document");
    recording_window* w = make(r.type, frame_style, r.markup);
    w->resizable = 255;  // not asked yet (loading applied the root's attributes already)
    EXPECT_EQ(w->is_resizable(), r.resizable);
    EXPECT_EQ(w->resizable, r.resizable ? 1 : 0);  // the answer is kept
  }
}

TEST_F(engine_window, StyleSwitches) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_CAPTION, opaque_page);
  pal::window_handle h = w->hwnd();
  w->set_resizable(1);
  EXPECT_EQ(style_of(h), pal::WS_CAPTION | pal::WS_THICKFRAME | pal::WS_CLIPCHILDREN);
  EXPECT_TRUE(w->is_resizable());
  w->set_resizable(0);
  EXPECT_EQ(style_of(h), pal::WS_CAPTION | pal::WS_CLIPCHILDREN);
  EXPECT_FALSE(w->is_resizable());
  w->set_maximizable(true);
  EXPECT_TRUE(w->is_maximizable());
  EXPECT_FALSE(w->is_minimizable());

  // A layered window takes no WS_CLIPCHILDREN with a new bit.
  recording_window* layered = make(html::WINDOW_TYPE_FRAME, pal::WS_CAPTION, "<html/>", {0, 0, 99, 99},
                                   pal::WS_EX_LAYERED);
  layered->set_minimizable(true);
  EXPECT_EQ(style_of(layered->hwnd()), pal::WS_CAPTION | pal::WS_MINIMIZEBOX);
}

TEST_F(engine_window, ADocumentAsksForItsFrame) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW,
                             "<html window-frame='transparent'><body>x</body></html>");
  pal::window_handle h = w->hwnd();
  EXPECT_EQ(w->current_frame_kind(), 1);
  EXPECT_EQ(w->frame_kind, 1);
  EXPECT_EQ(uint32_t(pal::window_long(h, pal::GWL_STYLE)) & (pal::WS_CAPTION | pal::WS_POPUP), pal::WS_POPUP);
  EXPECT_TRUE(uint32_t(pal::window_long(h, pal::GWL_EXSTYLE)) & pal::WS_EX_LAYERED);
}

}  // namespace
