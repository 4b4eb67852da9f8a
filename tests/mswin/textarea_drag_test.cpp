// Text dragged out of and dropped into textareas on an engine window, headless: the press inside
// the selection and the move past the drag distance start the window's drag, whose scripted steps
// drop within the same editor (a move, a copy with Control), onto the dragged selection itself
// (refused) or into another editor (a read-only source offers only a copy); and the pictures of a
// selection with its caret shown and of the drop caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/textarea_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/drop_target.h"
#include "mswin/window.h"
#include "pal/window/drag_drop.h"
#include "pal/window/focus.h"
#include "pal/window/window_geometry.h"
#include "pal/window/message_queue.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/gool/picture_compare.h"
#include "tests/mswin/backend_application.h"

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;
using html::behavior::textarea_ctl;

const char* const page =
    "<html style='background:#fff'><body style='margin:0; font:16px monospace'>"
    "<textarea id=a style='behavior:textarea; white-space:pre; display:block; margin:4px; width:200px; height:24px'>hello world</textarea>"
    "<textarea id=b style='behavior:textarea; white-space:pre; display:block; margin:4px; width:200px; height:24px'></textarea>"
    "<textarea id=ro readonly style='behavior:textarea; white-space:pre; display:block; margin:4px; width:200px; height:24px'>abc def</textarea>"
    "</body></html>";

std::string narrow(tool::wchars w) {
  std::string out;
  for (char16_t c : w) out += char(c);
  return out;
}

class textarea_drag : public ::testing::Test {
 protected:
  void SetUp() override {
    app = backend.start(3);
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    pal::set_headless_drag_steps({});
    for (auto& v : made)
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    made.clear();
    pump();
    backend.stop();
    app = nullptr;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  mswin::window* frame() {
    html::window_params p(html::window_frame);
    p.x = 100, p.y = 100, p.width = 240, p.height = 120;
    p.client = 1;
    std::string m(page);
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
    p.url = tool::string("about:textarea");
    tool::handle<html::view> v;
    app->create_frame(v, p);
    made.push_back(v);
    auto* w = dynamic_cast<mswin::window*>(v.ptr());
    if (w && w->hwnd()) pal::show_window(w->hwnd(), pal::SW_SHOW);
    pump();
    if (w) w->update_now();
    return w;
  }
  static html::element* el(mswin::window* w, const char* id) {
    tool::wstring s;
    for (const char* c = id; *c; ++c) s += char16_t(*c);
    return w->current_document()->element_by_id(s.view());
  }
  static textarea_ctl* editor(mswin::window* w, const char* id) {
    html::element* e = el(w, id);
    return e ? dynamic_cast<textarea_ctl*>(e->find_behavior(tool::chars("textarea"))) : nullptr;
  }
  static std::string text(mswin::window* w, const char* id) { return narrow(editor(w, id)->text()); }
  // A view point just inside the character at the index of the editor's text.
  static point at(mswin::window* w, const char* id, int32_t index) {
    html::element* e = el(w, id);
    gool::geom::rect_t<int> r = html::bookmark(e->child(0), index, false).caret_rect(w);
    EXPECT_FALSE(r.empty()) << id << " " << index;
    return {r.left + 2, (r.top + r.bottom) / 2};
  }
  // A view point inside the editor near its start: where an empty editor takes text.
  static point inside(mswin::window* w, const char* id) {
    point o = el(w, id)->view_position(w);
    return {o.x + 4, o.y + 12};
  }
  // Selects [from, to) of the editor, presses on its index `press`, and drags to the point with
  // the key state held; the drop releases the button there.
  static void drag(mswin::window* w, const char* id, int32_t from, int32_t to, int32_t press, point target,
                   uint32_t keys = 0) {
    textarea_ctl* ed = editor(w, id);
    ASSERT_TRUE(ed);
    w->set_focus_element(el(w, id), 1);
    ed->select_range(w, from, to);
    w->update_now();
    point down = at(w, id, press);
    point screen = mswin::window_to_screen(w->hwnd(), target, true);
    const uint32_t held = pal::MK_LBUTTON | keys;
    pal::set_headless_drag_steps(
        {{screen.x, screen.y, held}, {screen.x + 1, screen.y, held}, {screen.x + 1, screen.y, keys}});
    const uint32_t key_state = (keys & pal::MK_CONTROL) ? 1 : 0;
    w->on_mouse(html::MOUSE_DOWN, 1, key_state, down);
    w->on_mouse(html::MOUSE_MOVE, 1, key_state, {down.x + 12, down.y});
    w->on_mouse(html::MOUSE_UP, 1, key_state, {down.x + 12, down.y});
    w->update_now();
  }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::vector<tool::handle<html::view>> made;
};

TEST_F(textarea_drag, DropsWithinTheEditorMoveOrCopyAndTheOwnSelectionRefuses) {
  struct row {
    uint32_t keys;
    int32_t drop_at;
    const char* after;
  };
  // "world" dragged to the start: moved, copied with Control, refused inside itself.
  for (row r : {row{0, 0, "worldhello "}, row{pal::MK_CONTROL, 0, "worldhello world"}, row{0, 8, "hello world"}}) {
    mswin::window* w = frame();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w && editor(w, "a"));
    drag(w, "a", 6, 11, 7, at(w, "a", r.drop_at), r.keys);
    EXPECT_EQ(text(w, "a"), r.after) << r.keys << " " << r.drop_at;
    EXPECT_FALSE(editor(w, "a")->drop_caret.valid());
    EXPECT_FALSE(w->drag_in_progress);
  }
}

TEST_F(textarea_drag, AMoveToAnotherEditorTakesTheTextAndAReadOnlySourceOnlyCopies) {
  mswin::window* w = frame();
  ASSERT_TRUE(w && editor(w, "b"));
  point into_b = inside(w, "b");
  drag(w, "a", 0, 5, 2, into_b);
  EXPECT_EQ(w->drop_state().current_effect, pal::DROPEFFECT_MOVE);  // what the drop was told
  EXPECT_EQ(text(w, "b"), "hello");
  EXPECT_EQ(text(w, "a"), " world");
  // The read-only editor offers a copy alone, so a plain drag copies.
  drag(w, "ro", 4, 7, 5, at(w, "b", 0));
  EXPECT_EQ(text(w, "ro"), "abc def");
  EXPECT_EQ(text(w, "b"), "defhello");
  EXPECT_EQ(w->drop_state().current_effect, pal::DROPEFFECT_COPY);
  // Nothing drops into the read-only one.
  drag(w, "a", 0, 6, 2, at(w, "ro", 0));
  EXPECT_EQ(text(w, "ro"), "abc def");
  EXPECT_EQ(text(w, "a"), " world");
}

png_io::picture shot_of(mswin::window* w) {
  w->update_now();
  pal::pixel_image f;
  EXPECT_TRUE(pal::window_frame(w->hwnd(), f));
  png_io::picture p;
  p.width = f.width, p.height = f.height;
  p.pixels = f.pixels;
  return p;
}

std::string reference(const char* name) { return std::string(LX_SOURCE_DIR) + "/tests/mswin/pictures/" + name + ".png"; }

TEST_F(textarea_drag, PicturesOfASelectionWithItsCaretAndOfADropCaret) {
  mswin::window* w = frame();
  ASSERT_TRUE(w && editor(w, "a"));
  w->set_focus_element(el(w, "a"), 1);
  textarea_ctl* ed = editor(w, "a");
  ed->select_range(w, 2, 7);
  ASSERT_EQ(ed->blink_phase, 2);
  EXPECT_TRUE(gool_test::picture_matches_file(shot_of(w), reference("textarea_selection"), "textarea_selection"));

  // Text from elsewhere over the empty editor shows where it would go.
  tool::handle<html::clipboard::data> d(new html::clipboard::data());
  d->set_item(new html::clipboard::text_item(tool::wchars(u"xyz")));
  point over = at(w, "a", 9);
  uint32_t effect = 1;
  w->on_drag_enter(&effect, d, over, nullptr);
  effect = 1;
  EXPECT_TRUE(w->on_drag_over(&effect, d, over, nullptr));
  EXPECT_EQ(textarea_ctl::char_index(ed->drop_caret), 9);
  w->set_focus_element(el(w, "b"), 1);  // the drop caret shows without the editor's own caret
  EXPECT_TRUE(gool_test::picture_matches_file(shot_of(w), reference("textarea_drop_caret"), "textarea_drop_caret"));
  w->on_drag_leave(nullptr);
  EXPECT_FALSE(ed->drop_caret.valid());
}

}  // namespace
