// The view's scroll-to of an element: at once, or animated by a glide of the element's scroll
// animator (a new one, or the running one given the new target); on request the popups the
// scroll would leave behind close first.
#include <cstring>

#include "html/dom/element.h"
#include "html/paint/scroll_animator.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

bool is_scroll_animator(html::animation* a) { return a && std::strcmp(a->name(), "scroll") == 0; }

html::scroll_animator* running_scroll_animator(html::element* e) {
  for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr())
    if (is_scroll_animator(a)) return static_cast<html::scroll_animator*>(a);
  return nullptr;
}

}  // namespace

bool view::scroll_to(gool::geom::point_t<int> pt, html::element* e, int mode, bool close_popups, int extra) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  if (e->scroll_position() == pt) return true;
  if (mode == 0) mode = scroll_animation_enabled(this, e) ? 3 : 2;
  if (close_popups) {
    // A popup shown for or anchored inside the container would be left behind by the scroll.
    tool::array<tool::handle<html::popup>> shown;
    for (size_t i = child_popups.size(); i-- > 0;) shown.push(child_popups[i]);
    for (const tool::handle<html::popup>& p : shown) {
      if (!p->of_popup_kind()) continue;
      html::element* root = p->root();
      html::element* anchor = p->anchor();
      if (root && (root->is_inside(e, true) || (anchor && anchor->is_inside(e, true)))) close_popup(root, false);
    }
  }
  if ((mode == 3 || mode == 4) && smooth_scrolling) {
    if (html::scroll_animator* running = running_scroll_animator(e)) {
      running->retarget(pt);
      return true;
    }
    tool::handle<html::scroll_animator> a(new html::scroll_animator(html::scroll_animator::glide, pt));
    if (start_animation(e, a, nullptr, nullptr)) return true;
    // Refused (animations stopping, minimised window): the scroll happens at once instead.
  }
  if (e->rare().animations) stop_animations_if(e, is_scroll_animator);
  if (!e->is_laid_out(this)) e->relayout_in_place(this);
  e->set_scroll_position(this, pt, extra != 0);
  refresh_element(e, whole_element);
  recheck_mouse(false);
  update_element_window(e);
  return true;
}

}  // namespace html
