// The scroll-bar control: attachment free-standing or bound to the "-for" element, the range taken
// from a hidden-scroll buddy's scroll geometry, the bar's commands handed to the buddy's scrolling
// or dispatched as the element's scroll events, drawing, sizes, value and the "scrollbar" passport.
#include "html/behaviors/scrollbar_ctl.h"

#include <algorithm>

#include "html/behaviors/element_param.h"
#include "html/behaviors/script_face.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/view/behavior_makers.h"
#include "html/view/element_scrolling.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::in_of;
using script_face::out_of;

using rect = gool::geom::rect_t<int>;

constexpr uint32_t all_groups = 0xFFFFFFFFu;
constexpr int32_t free_min = 0, free_max = 100, free_page = 25, free_step = 10;
constexpr uint32_t relayout_level = 3;
constexpr int own_box = 0;  // a box in the element's own coordinates
const rect whole_element{0, 0, -1, -1};

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A value as an integer; 0 when it is not a number.
int32_t integer_of(const tool::value& v) {
  if (v.is_int()) return v.get_int(0);
  if (v.is_float()) {
    double d = v.get_double(0);
    return d == d ? clamp_i32(int64_t(std::clamp(d, -2147483648.0, 2147483647.0))) : 0;
  }
  if (v.is_string()) {
    // Text that reads as a number counts as that number; parsed once, never again.
    tool::value n = tool::value::parse_auto(v.get_chars());
    return n.is_int() || n.is_float() ? integer_of(n) : 0;
  }
  return 0;
}

bool is_vertical(html::element* e) {
  return e && e->attributes.get(attribute_names::a_type) == tool::wstring(u"vscrollbar");
}

}  // namespace

scrollbar_ctl::scrollbar_ctl() : bar(new control_scrollbar(false)) { subscriptions = all_groups; }

scrollbar_ctl::~scrollbar_ctl() {
  if (bar) bar->reset_styles();
  buddy = nullptr;
}

html::view* scrollbar_ctl::view_of() const {
  html::document* d = element_ ? element_->document() : nullptr;
  return d ? d->view() : nullptr;
}

void scrollbar_ctl::fill_element(html::view* v) {
  if (!element_) return;
  // The laid-out border box (empty before the first layout), from the element's origin.
  const rect box = element_->border_box(v, own_box);
  bar->set_rect({0, 0, box.right - box.left, box.bottom - box.top});
  bar->layout(v, element_);
}

void scrollbar_ctl::bind(html::view* v, html::element* to) {
  buddy = to;
  to->used_style(v, nullptr, 1);
  lend_bar();
}

void scrollbar_ctl::lend_bar() {
  // The buddy may have no layout data of its own yet, or get fresh data when it is laid out anew:
  // the bar goes into its slot whenever the slot does not hold it.
  html::layout_data* d = buddy ? buddy->ldata.ptr() : nullptr;
  if (!d || d->is_shared_default()) return;
  tool::handle<html::scrollbar>& slot = bar->vertical ? d->vbar : d->hbar;
  if (slot.ptr() == bar.ptr()) return;
  slot = bar.ptr();
  d->scroll_state &= ~layout_data::scroll_laid_out;
}

bool scrollbar_ctl::attached(html::view* v, html::element* e) {
  if (element_) return true;
  if (!e) return false;
  element_ = e;
  bar->vertical = is_vertical(e);
  html::element* target = html::param_target(e, v);
  if (target && target != e) {
    bind(v, target);
    return true;
  }
  bar->set_range(v, e, free_min, free_max, free_page, free_step);
  bar->set_pos(v, e, 0, false);
  fill_element(v);
  return true;
}

void scrollbar_ctl::detached(html::view*, html::element*) {
  if (!buddy) return;
  html::layout_data* d = buddy->ldata.ptr();
  if (d && !d->is_shared_default()) {
    tool::handle<html::scrollbar>& slot = bar->vertical ? d->vbar : d->hbar;
    if (slot.ptr() == bar.ptr()) slot = nullptr;
    d->scroll_state &= ~layout_data::scroll_laid_out;
  }
  buddy = nullptr;
}

void scrollbar_ctl::on_style_reset(html::element*) { bar->reset_styles(); }

bool scrollbar_ctl::on_size(html::view* v, html::element* e) {
  if (!e || e != element_) return false;
  tool::handle<html::element> held(buddy);
  if (held) lend_bar();
  if (held && v) {
    const bool vertical = bar->vertical;
    int overflow = vertical ? element_scrolling::overflow_y(held, v) : element_scrolling::overflow_x(held, v);
    element_scrolling::geometry g;
    if (overflow == html::overflow_hidden_scroll && element_scrolling::geometry_of(held, v, g)) {
      // The end is one past the content's last pixel, as for the element's own bars, so that
      // the last position shows that pixel.
      int32_t lo = vertical ? g.content.top : g.content.left;
      int32_t end = clamp_i32(int64_t(vertical ? g.content.bottom : g.content.right) + 1);
      int32_t page = vertical ? g.viewport.y : g.viewport.x;
      bar->set_range(v, e, lo, end, page, page / 10);
      bar->set_pos(v, e, vertical ? g.scroll.y : g.scroll.x, false);
    }
  }
  fill_element(v);
  if (held && v) v->request_update(held, relayout_level);
  return true;
}

bool scrollbar_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  if (!bar->vertical) return false;
  out = bar->get_width(v, e);
  return true;
}

bool scrollbar_ctl::get_intrinsic_height(html::view* v, html::element* e, int32_t& out) {
  if (bar->vertical) return false;
  out = bar->get_height(v, e);
  return true;
}

bool scrollbar_ctl::draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  if (!e || e != element_) return false;
  fill_element(v);
  const rect r = bar->get_rect();
  bar->draw(v, g, e, {at.x, at.y, at.x + r.right, at.y + r.bottom}, whole_element);
  return true;
}

bool scrollbar_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  bar->set_pos(v, e, integer_of(val), false);
  bar->layout(v, e);
  if (v && e) bar->refresh(v, e);
  return true;
}

bool scrollbar_ctl::get_value(html::view*, html::element*, tool::value& out) {
  out = tool::value(bar->value());
  return true;
}

bool scrollbar_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!e || e != element_) return false;
  tool::handle<html::ctl> hold(this);
  return bar->on_mouse(v, e, evt);
}

bool scrollbar_ctl::on_scroll(html::view* v, html::element* e, html::event_scroll& evt) {
  if (!v || !e || e != element_ || evt.is_sinking()) return false;
  tool::handle<html::ctl> hold(this);
  if (tool::handle<html::element> to = buddy) {
    html::event_scroll forwarded(to, evt.code(), evt.pos, evt.is_vertical(), evt.source_kind, evt.source_detail);
    if (to->on_scroll(v, forwarded)) {
      on_size(v, e);
      return true;
    }
  }
  if (dispatching) return false;
  dispatching = true;
  bool handled = html::event_dispatcher(v).send_scroll_event(e, evt);
  dispatching = false;
  return handled;
}

bool scrollbar_ctl::set_values(int32_t position, int32_t min, int32_t max, int32_t page, int32_t step) {
  html::view* v = view_of();
  if (!v) return false;
  bar->set_range(v, element_, min, max, page, step);
  bar->set_pos(v, element_, position, overscroll);
  bar->layout(v, element_);
  v->refresh_area(element_, whole_element);
  return true;
}

bool scrollbar_ctl::set_position(int32_t position) {
  html::view* v = view_of();
  if (!v) return false;
  bar->set_pos(v, element_, position, overscroll);
  bar->layout(v, element_);
  v->refresh_area(element_, whole_element);
  return true;
}

// ---- The "scrollbar" passport

namespace {

using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

const value* args_of(const VALUE* v) { return reinterpret_cast<const value*>(v); }

int32_t m_values(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  scrollbar_ctl* c = control_of<scrollbar_ctl>(a);
  if (!c) return 0;
  int32_t n[5] = {0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < argc && i < 5; ++i) n[i] = integer_of(args_of(argv)[i]);
  out_of(result) = value(c->set_values(n[0], n[1], n[2], n[3], n[4]));
  return 1;
}

int32_t get_position(vom_asset_t* a, VALUE* out) {
  scrollbar_ctl* c = control_of<scrollbar_ctl>(a);
  if (!c) return 0;
  out_of(out) = value(c->bar->value());
  return 1;
}
int32_t set_position(vom_asset_t* a, const VALUE* v) {
  scrollbar_ctl* c = control_of<scrollbar_ctl>(a);
  return c && c->set_position(integer_of(in_of(v))) ? 1 : 0;
}
int32_t get_overscroll(vom_asset_t* a, VALUE* out) {
  scrollbar_ctl* c = control_of<scrollbar_ctl>(a);
  if (!c) return 0;
  out_of(out) = value(c->overscroll);
  return 1;
}
int32_t set_overscroll(vom_asset_t* a, const VALUE* v) {
  scrollbar_ctl* c = control_of<scrollbar_ctl>(a);
  if (!c) return 0;
  c->overscroll = in_of(v).get_bool(false);
  return 1;
}
template <int32_t html::scrollbar::*field>
int32_t get_field(vom_asset_t* a, VALUE* out) {
  scrollbar_ctl* c = control_of<scrollbar_ctl>(a);
  if (!c) return 0;
  out_of(out) = value((*c->bar).*field);
  return 1;
}

passport_def scrollbar_passport("scrollbar",
                                {member_def("values", 5, &m_values),
                                 member_def("position", &get_position, &set_position),
                                 member_def("overscroll", &get_overscroll, &set_overscroll),
                                 member_def("min", &get_field<&html::scrollbar::min>),
                                 member_def("max", &get_field<&html::scrollbar::max>),
                                 member_def("page", &get_field<&html::scrollbar::page>),
                                 member_def("step", &get_field<&html::scrollbar::step>)});

}  // namespace

vom_passport_t* scrollbar_ctl::asset_get_passport() { return scrollbar_passport.get(); }

// ---- Makers

tool::handle<html::ctl> make_scrollbar(html::element*) { return tool::handle<html::ctl>(new scrollbar_ctl()); }

void register_scrollbar_maker() {
  html::set_behavior_maker(tool::chars("scroll-bar"), make_scrollbar);
  html::ensure_maker_factory(tool::chars("scroll-bar"));
}

}  // namespace html::behavior
