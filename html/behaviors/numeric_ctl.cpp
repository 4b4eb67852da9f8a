// The numeric inputs: the content they build, the value read back from and shown in the caption,
// validity, stepping with its change event, the preferred width, and the events: presses of the
// two buttons, the caption's own changes, arrow keys, the wheel, focus shown in the caption and
// keys and commands handed on to it.
#include "html/behaviors/numeric_ctl.h"

#include <algorithm>

#include "html/behaviors/element_param.h"
#include "html/behaviors/numeric_caption.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/dom/tree_walk.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/paint/list_markers.h"
#include "html/view/behavior_delivery.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

constexpr uint32_t focus_by_pointer = 1;
constexpr uint32_t vk_up = 38, vk_down = 40;
// The preferred width when neither "-value" nor "-max" gives a text to measure.
constexpr int32_t width_without_texts = 100;
// Room beside the measured digits for the caret.
constexpr int32_t caret_room = 6;

constexpr char16_t plus_class[] = u"plus";
constexpr char16_t minus_class[] = u"minus";

bool holds_expected_content(html::element* e, bool with_buttons) {
  if (with_buttons)
    return has_element_children(e, 3) && walk_starts_with(e, {html::tag::t_caption, html::tag::t_button, html::tag::t_button});
  return has_element_children(e, 1) && e->first_element_child()->tag_id() == html::tag::t_caption;
}

int attribute_id(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }


tool::handle<html::element> make_button(const char16_t* cls) {
  tool::handle<html::element> b(new html::element(uint32_t(html::tag::t_button)));
  b->attributes.set(html::attribute_names::a_class, tool::wstring(cls));
  mark_inner_part(b);
  return b;
}

// The printed length of a numeric bound; 0 for one that is no number, and so no bound.
size_t bound_length(const tool::value& bound) {
  return numeric::is_numeric(bound) ? bound.to_string().length() : 0;
}

}  // namespace

html::element* numeric_ctl::find_caption(html::element* e) { return html::behavior::find_caption(e); }

tool::value numeric_ctl::param(html::element* e, tool::chars name) const {
  return numeric::parse(html::get_element_param(e, name).view(), value_kind());
}

// ---- Content

void numeric_ctl::build_content(html::view* v, html::element* e, bool with_buttons, const tool::value& value) {
  e->clear_children(v);
  tool::wstring text = numeric::is_numeric(value) ? value.to_string() : tool::wstring();
  tool::handle<html::element> caption(new html::element(uint32_t(html::tag::t_caption)));
  caption->append(tool::handle<html::node>(new html::text(text.view())), nullptr);
  if (numeric::is_integer_kind(value_kind())) {
    // Every integer between two bounds is as short as the longer bound, printed as the caption
    // prints it ("1e3" is 1000); with one bound alone the other side is open (min 0 must still
    // take 10), so there is no limit.
    size_t lo = bound_length(param(e, tool::chars("-min")));
    size_t hi = bound_length(param(e, tool::chars("-max")));
    size_t digits = lo && hi ? std::max(lo, hi) : 0;
    caption->attributes.set(attribute_id("maxlength"), tool::wstring::format(u"%d", int(digits)));
  }
  // The input holds the focus: the caption only shows it, so neither a click nor Tab stops there.
  mark_inner_part(caption);
  e->append(caption, v);
  if (!with_buttons) return;
  e->append(make_button(plus_class), v);
  e->append(make_button(minus_class), v);
}

bool numeric_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  tool::value value = param(e, tool::chars("-value"));
  bool with_buttons = !param(e, tool::chars("-step")).is_undefined();
  bool built = !holds_expected_content(e, with_buttons);
  if (built) build_content(v, e, with_buttons, value);
  if (html::element* caption = find_caption(e)) {
    caption->state |= html::state_not_focusable;
    // Kept content keeps what was typed into it; only an empty caption takes "-value".
    tool::value shown;
    if (numeric::is_numeric(value) && (built || (!read_value(v, e, shown) && shown.is_undefined()))) {
      last_value = value;
      normalize_value(value);
      html::set_element_value(v, caption, value, 0);
    }
  }
  update_validity(v, e);
  return true;
}

// ---- The value

bool numeric_ctl::read_value(html::view* v, html::element* e, tool::value& out) {
  out = tool::value();
  html::element* caption = find_caption(e);
  if (!caption) return false;
  tool::value raw;
  html::get_element_value(v, caption, raw, 0);
  tool::wstring text = raw.to_string();
  out = tool::value::parse_auto(text.view());
  return numeric::is_numeric(out);
}

void numeric_ctl::show_value(html::view* v, html::element* e, const tool::value& val) {
  if (v) v->refresh_area(e, whole_element);
  html::element* caption = find_caption(e);
  if (!caption) return;
  last_value = val;
  tool::value shown = val;
  if (!shown.is_undefined()) normalize_value(shown);
  html::set_element_value(v, caption, shown, 0);
  html::view::update(v, e, html::update_remeasure);
}

void numeric_ctl::update_validity(html::view* v, html::element* e) {
  tool::value now;
  read_value(v, e, now);
  tool::value min = param(e, tool::chars("-min")), max = param(e, tool::chars("-max"));
  double x = numeric::to_double(now);
  bool invalid = !numeric::is_numeric(now) || (numeric::is_numeric(min) && x < numeric::to_double(min)) ||
                 (numeric::is_numeric(max) && x > numeric::to_double(max));
  last_value = now;
  uint64_t before = e->state;
  if (now.is_undefined()) {
    e->state = (e->state & ~html::state_invalid) | html::state_empty;
  } else {
    e->state &= ~html::state_empty;
    if (invalid)
      e->state |= html::state_invalid;
    else
      e->state &= ~html::state_invalid;
  }
  if (e->state != before && v) {
    e->restyle_now(v);
    v->refresh_area(e, whole_element);
  }
}

bool numeric_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  tool::value copy = val;
  normalize_value(copy);
  show_value(v, e, copy);
  update_validity(v, e);
  return true;
}

bool numeric_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  if (e) read_value(v, e, out);
  return true;
}

void numeric_ctl::on_attribute_change(html::view* v, html::element* e, int attribute_id) {
  if (!e) return;
  // The new text is read as "-value" is at attachment: parsed and normalised by the kind.
  if (attribute_id == html::attribute_names::a_value) set_value(v, e, param(e, tool::chars("-value")));
  if (attribute_id == html::attribute_names::a_min || attribute_id == html::attribute_names::a_max) update_validity(v, e);
}

bool numeric_ctl::is_empty(html::element*, bool& out) {
  out = last_value.is_undefined();
  return true;
}

// ---- Stepping

bool numeric_ctl::step(html::view* v, html::element* e, bool up, uint32_t reason) {
  tool::value by = param(e, tool::chars("-step"));
  if (!numeric::is_numeric(by)) return false;
  // A read-only input takes no typing in its caption, nor steps.
  if (!is_editable(e)) return false;
  tool::handle<html::element> hold(e);
  tool::value current;
  if (!read_value(v, e, current)) current = tool::value(0);
  tool::value old = current;
  tool::value next = numeric::stepped(current, by, param(e, tool::chars("-min")), param(e, tool::chars("-max")),
                                      value_kind(), up);
  show_value(v, e, next);
  update_validity(v, e);
  if (!tool::value::equal(next, old)) post_change(v, e, reason);
  return true;
}

void numeric_ctl::post_change(html::view* v, html::element* e, uint32_t reason) {
  if (!v) return;
  html::event_behavior evt(e, e, html::EDIT_VALUE_CHANGED, reason);
  v->queue_event(evt, false);
}

// ---- The preferred width

bool numeric_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  if (!e) return false;
  size_t n = std::max(html::get_element_param(e, tool::chars("-value")).length(),
                      html::get_element_param(e, tool::chars("-max")).length());
  if (n == 0) {
    out = width_without_texts;
    return true;
  }
  int64_t width = 0;
  if (html::element* caption = find_caption(e)) {
    tool::wstring zeros;
    for (size_t i = 0; i < n; ++i) zeros += u'0';
    tool::handle<html::element> m = html::create_marker(caption, caption->document(), zeros.view());
    if (m && v) {
      html::ensure_styled(m, v);
      width = int64_t(m->max_content_width(v)) + caret_room;
    }
    if (m) m->set_parent(nullptr);
    width += caption->outer_insets_x(v);
    html::element::sides bars = caption->insets_with_scrollbars(v), plain = caption->outer_insets();
    width += int64_t(bars.at[0]) - plain.at[0] + bars.at[2] - plain.at[2];
  }
  html::element* minus = e->nth_element_child(2);
  if (minus && minus->tag_id() == html::tag::t_button) {
    width += html::layout_px::zero_if_unset(minus->declared_width(v, 0));
    int32_t extra = minus->declared_width_extra(v);
    if (extra != html::layout_px::not_set) width += extra;
  }
  out = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
  return true;
}

// ---- Events

bool numeric_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!e) return false;
  html::element* target = evt.target.ptr();
  if (evt.code_word == html::BUTTON_PRESS && target) {
    if (target == e->nth_element_child(2)) return step(v, e, false, numeric_by_button);
    if (target == e->nth_element_child(1)) return step(v, e, true, numeric_by_button);
    return false;
  }
  if (evt.code_word == html::EDIT_VALUE_CHANGED && target && target == find_caption(e)) {
    tool::handle<html::element> hold(e);
    update_validity(v, e);
    post_change(v, e, evt.reason());
    return true;
  }
  return false;
}

bool numeric_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  return forward_command_to_caption(v, e, evt);
}

bool numeric_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (evt.code_word == html::FOCUS_IN)
    forward_focus_to_caption(v, find_caption(e), true, evt.cause);
  else if (evt.code_word == html::FOCUS_OUT)
    forward_focus_to_caption(v, find_caption(e), false, evt.cause);
  return false;
}

bool numeric_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!e) return false;
  if (evt.code_word == html::KEY_DOWN && (evt.key_code() == vk_up || evt.key_code() == vk_down))
    return step(v, e, evt.key_code() == vk_up, numeric_by_key);
  if (evt.is_sinking()) return false;
  tool::handle<html::element> caption(find_caption(e));
  if (!caption) return false;
  tool::handle<html::element> hold(e);
  // The caption's answer marks the event handled; the input still lets it go on its way.
  html::deliver_key(v, caption, evt);
  tool::value now;
  read_value(v, e, now);
  last_value = now;
  if (v) v->refresh_area(e, whole_element);
  html::view::update(v, e, html::update_remeasure);
  return false;
}

bool numeric_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e) return false;
  uint32_t code = evt.code_word & ~html::HANDLED;
  if (code == html::MOUSE_DOWN || code == html::MOUSE_DCLICK) {
    html::element* target = evt.target.ptr();
    if (!target || !target->is_inside(e, true)) return false;
    tool::handle<html::element> hold(e);
    v->set_focus_element(e, focus_by_pointer);
    html::element* caption = find_caption(e);
    if (target != caption) return false;
    forward_focus_to_caption(v, caption, true, focus_by_pointer);
    return true;
  }
  if (evt.code_word == html::MOUSE_WHEEL) {
    if (!e->takes_wheel(v)) return false;
    step(v, e, evt.wheel_delta() > 0, numeric_by_wheel);
    return true;
  }
  return false;
}

// ---- Makers

namespace {
tool::handle<html::ctl> make_number(html::element*) { return tool::handle<html::ctl>(new numeric_ctl()); }
tool::handle<html::ctl> make_integer(html::element*) { return tool::handle<html::ctl>(new integer_ctl()); }
tool::handle<html::ctl> make_decimal(html::element*) { return tool::handle<html::ctl>(new decimal_ctl()); }
}  // namespace

void register_number_makers() {
  const struct {
    const char* name;
    html::behavior_maker make;
  } makers[] = {{"number", make_number}, {"integer", make_integer}, {"decimal", make_decimal}};
  for (const auto& m : makers) {
    html::set_behavior_maker(tool::chars(m.name), m.make);
    html::ensure_maker_factory(tool::chars(m.name));
  }
}

}  // namespace html::behavior
