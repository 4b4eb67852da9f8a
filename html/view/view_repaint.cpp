// Repainting an element's area in the window that shows it (clipped by the ancestors that clip
// their overflow, the whole window when a transform is in the way or the window always repaints
// whole; a native popup window repaints in its own coordinates), and updating the window of an
// element at once.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/view/ctl.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;

rect unite(const rect& a, const rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool has_own_window(html::element* e, html::view* v) { return v->popup_window_of(e) != nullptr; }

// Displayed and visible, or a popup.
bool visible(html::view* v, html::element* e) { return e->is_visible(v) || (e->state & state_popup); }

bool clips_overflow(html::view* v, html::element* e) {
  const html::style* s = e->used_style(v, nullptr, 1);
  return enum_value(s->overflow_x) > 0 || enum_value(s->overflow_y) > 0;
}

bool has_transform(html::view* v, html::element* e) {
  const html::style* s = e->used_style(v, nullptr, 1);
  return s && s->transform_list;
}

}  // namespace

void view::refresh_element(html::element* e, const rect& area) {
  if (closed || !shows(e)) return;
  // Not shown when it or an ancestor is undisplayed or hidden.
  for (html::element* x = e; x; x = x->parent())
    if (!visible(this, x)) return;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> target(e);
  rect r = area;
  if (r.empty()) {
    target = e->layout_root(this);
    r = unite(html::hit_box(this, target, 4), html::ink_box(this, target, 4));
  } else {
    gool::geom::point_t<int> at = target->view_position(this);
    r = {r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y};
  }
  if (r.empty()) return;

  // Elements that paint themselves whole (through a cached picture) hear of the area.
  for (html::element* x = e; x; x = x->parent())
    if (x->flags & flag_whole_paint)
      if (html::ctl* b = x->first_behavior()) b->on_invalidate(x, r);

  bool full = always_full_repaint();
  for (html::element* x = target; x; x = x->parent()) {
    if (!visible(this, x)) return;
    if (x != target.ptr() && clips_overflow(this, x)) r = r & x->content_box(this, 4);
    // Rectangles are in view coordinates already; what a transform moves is not followed, so a
    // transformed ancestor repaints the whole window.
    if (has_transform(this, x)) full = true;
    if (has_own_window(x, this)) break;
  }
  if (r.empty() && !full) return;

  for (html::element* x = target; x; x = x->parent()) {
    if (html::popup* p = popup_window_of(x)) {
      // A native popup window shows it: the area moves into that window's coordinates.
      const gool::geom::point_t<int> origin = popup_window_origin(this, x);
      if (p->repaint_window({r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y}, full))
        return;
      break;
    }
    if (!visible(this, x)) return;
  }

  bool shown = is_shown();
  if (shown_state == 255 || bool(shown_state) != shown) {
    shown_state = shown ? 1 : 0;
    animation_switch(shown);
  }
  if (!shown) return;
  if (full)
    refresh();
  else
    invalidate_rect(r);
}

void view::update_element_window(html::element* e) {
  tool::handle<html::view> hold(this);
  flush_updates_now();
  // The window of the nearest element up the owner chain that has one, else this view's.
  for (html::element* x = e; x; x = x->owner_or_parent())
    if (html::popup* p = popup_window_of(x)) {
      tool::handle<html::popup> hold_popup(p);
      if (p->update_window()) return;
      break;
    }
  update_now();
}

void view::update_layout_now(bool repaint) {
  tool::handle<html::view> hold(this);
  flush_updates_now();
  if (tool::handle<html::element> root = root_element) root->ensure_measured(this);
  if (repaint) update_now();
}

}  // namespace html
