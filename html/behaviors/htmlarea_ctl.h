// html::behavior::htmlarea_ctl: "htmlarea", an element's content as a selectable read-only
// document with a caret. Mouse and keys move an anchor and a caret over any positions inside the
// element; keys become "navigate:" commands sent to the caret's element, so script and enclosing
// behaviours see them first; "edit:copy" puts the selection's text and HTML on the clipboard, and a
// press inside a text selection that turns into a drag carries both out with a picture of the
// selection. The caret shows at full opacity and fades out over about a second.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/bookmark.h"
#include "html/layout/selection_ctx.h"
#include "html/view/ctl.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html {
class event_behavior;
class event_command;
class event_focus;
class event_key;
class event_mouse;
}  // namespace html

namespace html::behavior {

// Navigation units of the element's caret hook.
enum nav_unit : int {
  nav_left = 0,
  nav_right = 1,
  nav_line_up = 4,
  nav_line_down = 5,
  nav_word_start = 6,
  nav_word_end = 7,
  nav_line_start = 8,
  nav_line_end = 9,
  nav_content_start = 10,
  nav_content_end = 11,
};

inline constexpr uint64_t caret_fade_timer_id = 0;
inline constexpr uint32_t caret_fade_timer_kind = 1;
inline constexpr uint32_t caret_fade_period_ms = 20;
inline constexpr int32_t caret_fade_step = 5;
// At or below this opacity the fading caret is hidden.
inline constexpr int32_t caret_fade_floor = 10;
inline constexpr int32_t caret_opaque = 255;
// How far around the caret box a caret repaint reaches.
inline constexpr int32_t caret_refresh_margin = 3;

class htmlarea_ctl : public html::ctl, public html::selection_ctx {
 public:
  enum : int32_t { press_idle = 255, press_outside = 0, press_inside = 1 };

  htmlarea_ctl() = default;
  ~htmlarea_ctl() override = default;
  tool::chars type_name() const override { return tool::chars("html::behavior::htmlarea_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("htmlarea"); }
  int control_kind() override { return 12; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) override;
  bool is_readonly(html::element*) override { return true; }
  bool is_focusable(html::element* e) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool get_caret_rect(html::view* v, html::element* e, gool::geom::rect_t<int>& out) override;

  // ---- html::event_handler
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // ---- Own operations, in slot order; the rich-text editors override them
  virtual bool on_shortcut_key(html::view* v, html::element* e, html::event_key& evt);
  virtual bool on_char(html::view*, html::element*, html::event_key&) { return false; }
  virtual bool on_ime_composition(html::view*, html::element*, html::event_key&) { return false; }
  virtual bool on_ime_result(html::view*, html::element*, html::event_key&) { return false; }
  virtual bool select_all(html::view* v);
  virtual bool has_selection() const;
  virtual bool copy_selection(html::view* v);
  virtual void show_caret(html::view* v, bool on);
  virtual void refresh_caret(html::view* v);
  virtual bool move_caret(html::view* v, int unit, bool extend);
  virtual bool scroll_to_caret(html::view* v);
  // Drags the selection out through the window's drag loop: its text and HTML, a picture of the
  // selected part, copy allowed (and move when the element is editable). True only when the drop
  // moved it, so that an editor deletes what left.
  virtual bool start_drag(html::view* v, html::element* e, html::event_mouse& evt);

  // ---- html::selection_ctx
  uint32_t selection_back_color() override;
  uint32_t selection_back_color_dimmed() override;
  uint32_t selection_text_color() override;
  uint32_t caret_color() override;
  bool is_selectable_node(html::node* n) override;
  bool draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos) override;
  void draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) override;
  uint32_t background_color(html::view* v) const override;
  uint32_t overlay_color(html::view* v) const override;
  uint32_t text_color(html::view* v) const override;
  bool set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) override;
  html::element* root_element() override { return element_; }

  // The caret box of a position inside the element, in the element's coordinates and grown by
  // caret_refresh_margin; false for a position that is not live or lies outside.
  bool caret_refresh_rect(html::view* v, const html::bookmark& pos, gool::geom::rect_t<int>& out);
  // Whether the position is live and inside the element.
  bool is_inside_element(const html::bookmark& pos) const;

  html::element* element_ = nullptr;  // not counted; set while attached
  int32_t caret_alpha = 0;
  int32_t press_mode = press_idle;
  // Set when the drag loop ended the press, until the next press or release: the move the view
  // sends on after the drag request leaves the selection as it is.
  bool drag_ended = false;

 private:
  // A copy of `pos` moved by the unit inside the element; false (pos kept) when the hook fails
  // or the new position leaves the element.
  bool step(html::view* v, html::bookmark& pos, int unit, gool::geom::point_t<int> pt);
  // The element's start and end positions as the selection.
  void select_element(html::view* v, html::element* e);
  bool execute_navigation(html::view* v, const tool::wstring& name, bool extend, bool& known);
};

tool::handle<html::ctl> make_htmlarea(html::element* e);
// Sets the maker of "htmlarea".
void register_htmlarea_maker();

}  // namespace html::behavior
