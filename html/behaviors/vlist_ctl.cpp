// The virtual list: requests for items, the buffer kept within its limit while the view stays on
// the same items, the vertical bar in item units, scroll events, the wheel and pans with inertia,
// and the rubber band at the true ends of the data.
#include "html/behaviors/vlist_ctl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/element_scrollbars.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr rect whole_element{0, 0, -1, -1};
constexpr int32_t valign_bottom = 3;
constexpr uint32_t source_animator = 3;  // scroll events of the smooth-scroll animator
constexpr uint32_t key_control = 1, key_shift = 2;
constexpr uint32_t pan_start = 252, pan_end = 253;
constexpr int32_t min_dt_ms = 8;
constexpr float min_speed = 0.01f;

int32_t height_of(const rect& r) { return r.bottom - r.top + 1; }
int32_t width_of(const rect& r) { return r.right - r.left + 1; }

// A count the answer map gives: an integer, or an enumeration's number.
bool count_of(const tool::value& v, int32_t& out) {
  if (!v.is_int() && !v.is_enum()) return false;
  out = v.get_int(0);
  return true;
}

// How much of a move past an end of the data the content still follows, by the overshoot so far:
// 1 at none, falling to 0 at a quarter of the list's height. A list under 4 px has no quarter to
// stretch into and does not stretch.
float stretch(int32_t height, int32_t overshoot) {
  int32_t quarter = height / 4;
  if (quarter <= 0) return 0.0f;
  return float(std::max(quarter - std::abs(overshoot), 0)) / float(quarter);
}

// A key of the answer map, as a symbol or as a string.
tool::value answer_item(const tool::value& map, const char* name, const char16_t* text) {
  tool::value v = map.get_item(name);
  return v.is_undefined() ? map.get_item(tool::value(text)) : v;
}

void ensure_laid_out(html::view* v, html::element* e) {
  if (!e->is_laid_out(v)) e->relayout_in_place(v);
}

// Lays the list out again after its children changed: through the view's update queue, so that
// new children are styled and measured like any others.
void relayout(html::view* v, html::element* e) {
  v->request_update(e, html::update_relayout);
  v->flush_updates_now();
}

// The child's border box in the list's content coordinates (unscrolled).
rect child_box(html::view* v, html::element* c) { return c->border_box(v, 1); }

}  // namespace

// ---- The animation

int32_t vlist_ctl::animator::start(html::view* v, html::element*, const html::style*, const html::style*) {
  if (!list) return 0;
  list->running = true;
  list->last_sample_time = int32_t(v->ms_clock()) - step_ms;
  return step_ms;
}

int32_t vlist_ctl::animator::step(html::view* v, html::element*, int32_t now) {
  return list ? list->animation_step(v, now) : 0;
}

void vlist_ctl::animator::stop(html::view*, html::element*) {
  if (list) list->reset_motion();
}

// ---- Life

vlist_ctl::vlist_ctl() : motion(new animator(this)) { subscriptions = 0xFFFFFFFFu; }

vlist_ctl::~vlist_ctl() {
  if (motion) motion->list = nullptr;
}

bool vlist_ctl::attached(html::view* v, html::element* e) {
  element = e;
  if (!v || !e) return true;
  tool::handle<vlist_ctl> self(this);
  tool::handle<html::view> hold_view(v);
  v->post_closure(new html::view_closure([self, hold_view] {
                    if (self->element) self->initial_fill(hold_view);
                  }),
                  false);
  return true;
}

void vlist_ctl::detached(html::view* v, html::element* e) {
  if (v && e && running) v->stop_animation(e, motion);
  reset_motion();
  element = nullptr;
}

void vlist_ctl::reset_motion() {
  settle = settle_none;
  running = false;
  vx = vy = 0;
  settle_distance = settle_speed = 0;
  last_sample_time = 0;
  sample_count = 0;
  for (sample& s : samples) s = sample{};
}

void vlist_ctl::initial_fill(html::view* v) {
  html::element* e = element;
  if (!v || !e) return;
  tool::handle<html::element> hold(e);
  e->flags |= html::flag_vscroll_managed;
  html::style* s = e->current_style() ? e->current_style() : e->used_style(v, nullptr, 0);
  bottom_anchored = s && s->vertical_align == valign_bottom;
  if (!bottom_anchored) {
    scroll_down(v, 0, tool::value());
    return;
  }
  scroll_up(v, 0, tool::value());
  int32_t over = content_height(v) - list_height(v);
  scroll_to(v, {0, over > 0 ? over : 0});
}

// ---- Geometry

int32_t vlist_ctl::child_count() const {
  int32_t n = 0;
  for (html::element* c = element ? element->first_element_child() : nullptr; c; c = c->next_element_sibling()) ++n;
  return n;
}

int32_t vlist_ctl::content_height(html::view* v) const {
  html::element* last = nullptr;
  for (html::element* c = element ? element->first_element_child() : nullptr; c; c = c->next_element_sibling())
    last = c;
  if (!last) return 0;
  return last->margin_box(v, 1).bottom + 1;
}

int32_t vlist_ctl::list_height(html::view*) const {
  html::layout_data* d = element ? element->ldata.ptr() : nullptr;
  return d ? d->client_height : 0;
}

point vlist_ctl::position() const { return element ? element->scroll_position() : point{0, 0}; }

bool vlist_ctl::has_vbar() const { return element && element->vertical_scrollbar(); }
bool vlist_ctl::has_hbar() const { return element && element->ldata && element->ldata->hbar; }

html::element* vlist_ctl::first_visible(html::view* v) const {
  if (!element) return nullptr;
  int32_t top = position().y, bottom = top + list_height(v);
  html::element* overlapping = nullptr;
  for (html::element* c = element->first_element_child(); c; c = c->next_element_sibling()) {
    rect b = child_box(v, c);
    if (b.top >= top && b.bottom < bottom) return c;
    if (b.bottom >= top && b.top < bottom) overlapping = c;
  }
  return overlapping;
}

html::element* vlist_ctl::last_visible(html::view* v) const {
  if (!element) return nullptr;
  int32_t top = position().y, bottom = top + list_height(v);
  html::element* whole = nullptr;
  html::element* overlapping = nullptr;
  for (html::element* c = element->first_element_child(); c; c = c->next_element_sibling()) {
    rect b = child_box(v, c);
    if (b.top >= top && b.bottom < bottom) whole = c;
    if (b.bottom >= top && b.top < bottom) overlapping = c;
  }
  return whole ? whole : overlapping;
}

// ---- The buffer

int32_t vlist_ctl::request_items(html::view* v, int32_t where, const tool::value& start) {
  html::element* e = element;
  if (!v || !e) return 0;
  tool::handle<html::element> hold(e);
  tool::handle<vlist_ctl> self(this);
  int32_t before_count = child_count();
  html::event_behavior evt(e, e, html::CONTENT_REQUIRED, uint64_t(batch_size));
  evt.set_bubbling(0);
  tool::value request = tool::value::make_map();
  request.set_item(tool::value::symbol("length"), tool::value(batch_size));
  request.set_item(tool::value::symbol("start"), start);
  request.set_item(tool::value::symbol("where"), tool::value(where));
  evt.set_data(request);
  bool handled = e->on_behavior_event(v, evt);
  if (element != e) return 0;  // detached by the handler
  int32_t added = child_count() - before_count;
  tool::value answer = evt.data();
  answer.isolate();  // a script object as the plain map it stands for
  if ((handled || added > 0) && answer.is_map()) {
    int32_t before = 0, after = 0;
    bool has_before = count_of(answer_item(answer, "morebefore", u"morebefore"), before);
    bool has_after = count_of(answer_item(answer, "moreafter", u"moreafter"), after);
    if (where == 1) {
      items_after = has_after ? std::max(0, after) : 0;
      if (has_before) items_before = std::max(0, before);
    } else if (where == -1) {
      items_before = has_before ? std::max(0, before) : 0;
      if (has_after) items_after = std::max(0, after);
    } else {
      if (has_before) items_before = std::max(0, before);
      if (has_after) items_after = std::max(0, after);
    }
  }
  if (element) relayout(v, element);
  return std::max(added, 0);
}

void vlist_ctl::scroll_up(html::view* v, int32_t a, const tool::value& start_in) {
  html::element* e = element;
  if (!v || !e) return;
  tool::handle<html::element> hold(e);
  ensure_laid_out(v, e);
  point p = position();
  if (p.y - a > 0) {
    scroll_to(v, {p.x, p.y - a});
    return;
  }
  tool::handle<html::element> first = e->first_element_child();
  int32_t first_y = first ? child_box(v, first).top : 0;
  tool::value start = start_in;
  if (start.is_undefined() && a != 0) start = tool::value(items_before - 1);
  int32_t added = request_items(v, -1, start);
  if (!element) return;
  int32_t y = p.y;
  if (added > 0) {
    if (first && first->parent() == e) y += child_box(v, first).top - first_y;
    int32_t count = child_count();
    if (count > buffer_limit) {
      tool::array<tool::handle<html::element>> drop;
      int32_t i = 0;
      for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling(), ++i)
        if (i >= buffer_limit) drop.push(c);
      for (auto& c : drop) c->detach(true, v);
      items_after += int32_t(drop.size());
      relayout(v, e);
    }
    if (added >= batch_size) {
      scroll_to(v, {p.x, y - a});
      return;
    }
  }
  // The start of the data: a precise input may pull the content beyond it, less the further.
  int32_t to = std::max(y - a, 0);
  if (kinetic && y - a < 0) {
    float k = stretch(list_height(v), y);
    vy *= k;
    to = y - int32_t(float(a) * k);
  }
  first_anchor = e->first_element_child();
  scroll_to(v, {p.x, to});
}

void vlist_ctl::scroll_down(html::view* v, int32_t a, const tool::value& start_in) {
  html::element* e = element;
  if (!v || !e) return;
  tool::handle<html::element> hold(e);
  ensure_laid_out(v, e);
  point p = position();
  int32_t ch = content_height(v), h = list_height(v);
  if (ch - h - p.y >= a && e->first_element_child()) {
    scroll_to(v, {p.x, p.y + a});
    return;
  }
  tool::value start = start_in;
  if (start.is_undefined() && a != 0) start = tool::value(items_before + child_count());
  int32_t added = request_items(v, 1, start);
  if (!element) return;
  int32_t y = p.y;
  if (added > 0) {
    int32_t count = child_count();
    if (count > buffer_limit) {
      int32_t before_trim = content_height(v);
      tool::array<tool::handle<html::element>> drop;
      int32_t i = 0;
      for (html::element* c = e->first_element_child(); c && i < count - buffer_limit; c = c->next_element_sibling(), ++i)
        drop.push(c);
      for (auto& c : drop) c->detach(true, v);
      items_before += int32_t(drop.size());
      relayout(v, e);
      y -= before_trim - content_height(v);
    }
    scroll_to(v, {p.x, y + a});
    return;
  }
  // The end of the data.
  int32_t to = ch - h;
  if (kinetic) {
    float k = stretch(h, y + h - ch);
    vy *= k;
    to = y + int32_t(float(a) * k);
    if (y + a <= ch - h) to = y + a;
  }
  html::element* last = nullptr;
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling()) last = c;
  last_anchor = last;
  scroll_to(v, {p.x, to});
}

void vlist_ctl::scroll_to(html::view* v, point pt) {
  html::element* e = element;
  if (!v || !e) return;
  ensure_laid_out(v, e);
  html::element_scroll::set_scroll_pos(v, e, pt, kinetic);
  update_bar(v);
  repaint(v);
}

void vlist_ctl::update_bar(html::view* v) {
  html::element* e = element;
  int32_t count = child_count();
  int32_t total = items_before + count + items_after;
  html::element* first = first_visible(v);
  html::element* last = last_visible(v);
  int32_t first_index = 0, last_index = 0, i = 0;
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling(), ++i) {
    if (c == first) first_index = i;
    if (c == last) last_index = i;
  }
  int32_t page = first && last ? std::max(last_index - first_index + 1, 1) : 1;
  // set_vpos keeps the stored position; the list's own pixel position is restored after it.
  point keep = position();
  html::element_scrollbars::set_vpos(v, e, 0, std::max(total - 1, 0), page, items_before + first_index);
  if (position() != keep) html::element_scroll::set_scroll_pos(v, e, keep, true);
}

void vlist_ctl::repaint(html::view* v) {
  if (v && element) v->refresh_area(element, whole_element);
}

void vlist_ctl::navigate_to(html::view* v, int32_t index) {
  html::element* e = element;
  if (!v || !e) return;
  tool::handle<html::element> hold(e);
  request_items(v, 0, tool::value(index));
  if (!element) return;
  relayout(v, e);
  scroll_to(v, {0, 0});
}

bool vlist_ctl::set_items_before(html::view* v, int32_t n) {
  if (!v || !element || n == items_before) return false;
  items_before = n;
  update_bar(v);
  repaint(v);
  return true;
}

bool vlist_ctl::set_items_after(html::view* v, int32_t n) {
  if (!v || !element || n == items_after) return false;
  items_after = n;
  update_bar(v);
  repaint(v);
  return true;
}

bool vlist_ctl::on_size(html::view* v, html::element* e) {
  if (!v || e != element || !e->first_element_child()) return false;
  ensure_laid_out(v, e);
  point p = position();
  int32_t ch = content_height(v), h = list_height(v);
  if (ch < h + p.y)
    p.y = ch - h;
  if (p.y < 0) p.y = 0;
  scroll_to(v, p);
  return false;
}

// ---- Scroll events

bool vlist_ctl::on_scroll(html::view* v, html::element* e, html::event_scroll& evt) {
  if (!v || e != element || !evt.is_vertical() || uint32_t(evt.source_kind) == source_animator) return false;
  tool::handle<html::element> hold(e);
  auto to_end = [&] {
    tool::array<tool::handle<html::element>> all;
    for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling()) all.push(c);
    for (auto& c : all) c->detach(true, v);
    items_before = items_after = 0;
    relayout(v, e);
    html::element_scroll::set_scroll_pos(v, e, {0, 0}, true);
    scroll_up(v, 0, tool::value());
    if (element) scroll_to(v, {0, std::max(content_height(v) - list_height(v), 0)});
    return true;
  };
  html::element* first = first_visible(v);
  html::element* last = last_visible(v);
  auto index_of = [&](html::element* x) {
    int32_t i = 0;
    for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling(), ++i)
      if (c == x) return i;
    return 0;
  };
  switch (evt.code()) {
    case html::SCROLL_HOME: navigate_to(v, 0); return true;
    case html::SCROLL_STEP_MINUS: navigate_to(v, std::max(items_before - 1, 0)); return true;
    case html::SCROLL_STEP_PLUS:
      if (items_after >= 1) {
        navigate_to(v, items_before + 1);
        return true;
      }
      return to_end();
    case html::SCROLL_PAGE_PLUS: {
      if (!first || !last) return true;
      int32_t target = items_before + std::max(index_of(last), 1);
      int32_t count = child_count();
      if (items_after + count + items_before >= target + count) {
        navigate_to(v, target);
        return true;
      }
      return to_end();
    }
    case html::SCROLL_PAGE_MINUS:
      if (!first || !last) return true;
      navigate_to(v, std::max(items_before - std::max(index_of(last) - index_of(first), 1), 0));
      return true;
    case html::SCROLL_POS: navigate_to(v, evt.scroll_position()); return true;
    case html::SCROLL_END: return to_end();
    default: return false;
  }
}

// ---- Wheel and pans

void vlist_ctl::push_sample(int32_t dx, int32_t dy, int32_t now) {
  int32_t dt = sample_count == 0 ? step_ms : std::max(now - last_sample_time, min_dt_ms);
  for (int32_t i = sample_ring - 1; i > 0; --i) samples[i] = samples[i - 1];
  samples[0] = sample{dx, dy, dt};
  sample_count = std::min(sample_count + 1, sample_ring);
}

void vlist_ctl::velocity_from_samples(html::view* v) {
  if (sample_count == 0) {
    vx = vy = 0;
    return;
  }
  int32_t n = std::min(sample_count, 2);
  float ax = 0, ay = 0;
  for (int32_t i = 0; i < n; ++i) ax += float(samples[i].dx) / 16.0f, ay += float(samples[i].dy) / 16.0f;
  ax /= float(n), ay /= float(n);
  auto keep = [](float current, float fresh) {
    return (std::fabs(current) > std::fabs(fresh) && (current > 0) == (fresh > 0)) ? current : fresh;
  };
  vx = keep(vx, ax);
  vy = keep(vy, ay);
  rect box = element->content_box(v, 0);
  float mx = float(width_of(box)) / 16.0f, my = float(height_of(box)) / 16.0f;
  vx = std::clamp(vx, -mx, mx);
  vy = std::clamp(vy, -my, my);
}

void vlist_ctl::start_animation(html::view* v) {
  if (!running && element) v->start_animation(element, motion, nullptr, nullptr);
}

bool vlist_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || e != element) return false;
  uint32_t code = evt.code();
  if (code == pan_start) {
    v->set_capture(e);
    if (running) v->stop_animation(e, motion);
    return false;
  }
  if (code == pan_end && evt.is_sinking()) {
    v->release_capture_of(e);
    velocity_from_samples(v);
    if (!has_hbar()) vx = 0;
    if (!has_vbar()) vy = 0;
    if ((std::fabs(vx) > min_speed || std::fabs(vy) > min_speed) && !running)
      start_animation(v);
    else
      end_of_inertia(v);
    return false;
  }
  if (code != html::MOUSE_WHEEL || evt.is_sinking()) return false;
  tool::handle<html::element> hold(e);
  uint32_t word = evt.buttons();
  int32_t dy = int16_t(word & 0xFFFF), dx = int16_t(word >> 16);
  uint32_t keys = evt.keyboard_state();
  if (keys & key_shift) std::swap(dx, dy);
  bool single = (std::abs(dy) == notch && dx == 0) || (std::abs(dx) == notch && dy == 0);
  if (!single && !(keys & precise_input_bit)) return true;
  if (settle != settle_none) return true;
  if (keys & key_control) return false;
  kinetic = !single;
  int32_t now = int32_t(v->ms_clock());
  if (kinetic) {
    push_sample(dx, dy, now);
  } else {
    rect box = e->content_box(v, 0);
    push_sample(dx < 0 ? -width_of(box) : width_of(box), dy < 0 ? -height_of(box) : height_of(box), now);
    vy += float(samples[0].dy) / notch_divisor;
    if (!has_hbar()) vx = 0;
    if (!has_vbar()) vy = 0;
    start_animation(v);
  }
  last_sample_time = now;
  if (kinetic) {
    if (dy > 0) scroll_up(v, dy, tool::value());
    else if (dy < 0) scroll_down(v, -dy, tool::value());
  }
  return true;
}

// ---- Inertia and settling

int32_t vlist_ctl::animation_step(html::view* v, int32_t now) {
  if (!element) return 0;
  tool::handle<html::element> hold(element);
  if (settle != settle_none) return settle_step(v);
  float old_vx = vx, old_vy = vy;
  float decay = kinetic ? precise_decay : notch_decay;
  vx *= decay, vy *= decay;
  last_sample_time = now;
  int32_t sy = int32_t(old_vy * float(step_ms)), sx = int32_t(old_vx * float(step_ms));
  if (sy == 0 && sx == 0) return end_of_inertia(v);
  if (sy > 0) scroll_up(v, sy, tool::value());
  else if (sy < 0) scroll_down(v, -sy, tool::value());
  return step_ms;
}

int32_t vlist_ctl::end_of_inertia(html::view* v) {
  if (!kinetic || !element) return 0;
  rect content = element->content_box(v, 4);
  auto begin_settle = [&](int32_t mode, int32_t distance) {
    settle = mode;
    settle_speed = 0;
    settle_distance = distance;
    start_animation(v);
    return step_ms;
  };
  if (html::element* f = first_anchor.ptr(); f && f->parent() == element) {
    int32_t d = f->border_box(v, 4).top - content.top;
    if (d > 0) return begin_settle(settle_start, d);
  }
  if (html::element* l = last_anchor.ptr(); l && l->parent() == element) {
    int32_t d = content.bottom - l->border_box(v, 4).bottom;
    if (d >= 1) return begin_settle(settle_end, d);
  }
  return 0;
}

int32_t vlist_ctl::settle_step(html::view* v) {
  point p = position();
  auto done = [&](int32_t y) {
    settle_speed = 0;
    settle = settle_none;
    scroll_to(v, {p.x, y});
    return 0;
  };
  if (settle == settle_start) {
    if (p.y == 0) return done(0);
    settle_speed = -p.y < settle_distance / 2 ? std::max(settle_speed - 2, 1) : settle_speed + 2;
    int32_t y = p.y + settle_speed;
    if (y >= 0) return done(0);
    scroll_to(v, {p.x, y});
    return step_ms;
  }
  int32_t end = std::max(content_height(v) - list_height(v), 0);
  settle_speed = p.y - end < settle_distance / 2 ? std::max(settle_speed - 2, 1) : settle_speed + 2;
  int32_t y = p.y - settle_speed;
  if (y <= end) return done(end);
  scroll_to(v, {p.x, y});
  return step_ms;
}

namespace {
tool::handle<html::ctl> make_vlist(html::element*) { return new vlist_ctl(); }
}  // namespace

void register_vlist_maker() {
  html::set_behavior_maker(tool::chars("virtual-list"), make_vlist);
  html::ensure_maker_factory(tool::chars("virtual-list"));
}

}  // namespace html::behavior
