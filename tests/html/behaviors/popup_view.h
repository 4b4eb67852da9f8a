// An offscreen view whose popup windows join the popup list and are placed at once, on a work
// area of 1920 × 1040, and a page on it: the behaviours that open popups run without a window.
#pragma once

#include <functional>
#include <string>

#include "html/dom/attribute_names.h"
#include "html/view/offscreen_view.h"
#include "html/view/popup.h"
#include "tests/html/behaviors/editor_page.h"

namespace editor_test {

// The element's id, else its tag name; "-" for none.
inline std::string id_of(html::element* e) {
  if (!e) return "-";
  tool::wstring id = e->attributes.get(html::attribute_names::a_id);
  return id.is_empty() ? std::string(e->node_name().c_str()) : narrow(id.view());
}

class popup_view : public html::offscreen_view {
 public:
  popup_view() : offscreen_view(backend(), {400, 300}, {96, 96}) {}
  html::popup* create_popup_window(html::element* e, html::element* anchor, int mode,
                                   std::function<gool::geom::rect_t<int>()> place, int) override {
    tool::handle<html::popup> p(new html::popup());
    p->window_type = mode;
    p->set_root(e);
    p->set_anchor(anchor);
    p->set_return_focus(focus_element);
    child_popups.push(p);
    place();
    return p;
  }
  gool::geom::rect_t<int> monitor_work_area(const gool::geom::rect_t<int>&) override { return {0, 0, 1919, 1039}; }
};

// The markup (a sheet and a body) loaded on a popup view at the clock's time, with a window-level
// handler that hears the behaviour events.
struct popup_page {
  tool::handle<popup_view> view{new popup_view()};

  popup_page(const std::string& markup, html::ctl* handler, uint32_t clock) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_clock(clock);
    std::string m = "<html><body style='margin:0; font: 16px sans-serif'>" + markup + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/popup.htm")));
    handler->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(handler);
    lay();
  }
  ~popup_page() { view->window_handlers = nullptr; }

  void lay() {
    view->do_idle_now();
    view->update_layout_now(false);
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(wide(id).view()); }
  gool::geom::point_t<int> middle(html::element* e) {
    gool::geom::point_t<int> at = e->view_position(view);
    gool::geom::rect_t<int> box = e->border_box(view, 0);
    return {at.x + (box.left + box.right) / 2, at.y + (box.top + box.bottom) / 2};
  }
  void key(uint32_t code, uint32_t state = 0) {
    view->on_key(html::KEY_DOWN, code, state);
    view->on_key(html::KEY_UP, code, state);
    lay();
  }
};

}  // namespace editor_test
