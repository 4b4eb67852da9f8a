// Playing a @keyframes definition: the lookup of the name, the segment count, the delay, the
// segments with their direction, duration and easing, the tracks each segment sets up from the
// element's current style with the first keyframe's (then the second's) declarations applied, and
// the writing of the tracks into the used style. Clock times are compared by their signed 32-bit
// difference and counts are made in 64 bits, so neither a wrapping clock nor a huge iteration
// count can overflow.
#include "html/paint/keyframes_animator.h"

#include <cmath>

#include "html/css/gradient.h"
#include "html/css/length_value.h"
#include "html/css/master_style.h"
#include "html/css/property_getter.h"
#include "html/css/property_ids.h"
#include "html/css/property_setter.h"
#include "html/css/shadow_def.h"
#include "html/css/shorthand_longhands.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/transforms.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/mul_div.h"
#include "tool/string.h"

namespace html {

namespace {

enum : int32_t { direction_normal = 0, direction_reverse = 1, direction_alternate = 2, direction_alternate_reverse = 3 };
enum : int32_t { play_running = 0, play_paused = 1 };
constexpr int32_t iterations_inherit = -2, iterations_infinite = -3;

// Animation times of the style: the unset and inherit markers count as 0, and what an int cannot
// hold is held at its largest.
int32_t style_ms(uint32_t ms) {
  if (ms >= 0xFFFFFFFEu) return 0;
  return ms > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(ms);
}

// True once `time` has come at `now`, by the signed difference of the two clock readings.
bool reached(int32_t now, int32_t time) { return int32_t(uint32_t(now) - uint32_t(time)) >= 0; }

tool::value getter(const html::style& s, int32_t id) {
  tool::value out;
  return property_getter(s, out, id);
}

// A keyword field as an integer value, the not-set marker counting 0.
tool::value keyword_code(int32_t field) { return tool::value(field == int_unset ? 0 : field); }

// A "min-"/"max-" size that is not set or is "auto" reads the style's width or height.
tool::value size_limit(const html::style& s, int32_t id, int32_t fallback) {
  tool::value v = getter(s, id);
  if (v.is_undefined()) return getter(s, fallback);
  const length_value& l = id == prop::min_height ? s.min_height
                          : id == prop::max_height ? s.max_height
                          : id == prop::min_width  ? s.min_width
                                                   : s.max_width;
  return !l.is_set() || l.is_auto() ? getter(s, fallback) : v;
}

const shadow_def* shadow_list(const html::style& s, int32_t id) {
  return (id == prop::text_shadow ? s.text_shadow : s.box_shadow).ptr();
}

const gradient* gradient_of(const html::style& s, int32_t id) {
  return (id == prop::background_gradient ? s.background_gradient : s.foreground_gradient).ptr();
}

// Sets up a track for a segment from the from style to the to style: values as the transitions
// choose them, except that images are plain values (no cross-fade) and a shadow list needs both
// sides.
void init_segment_track(property_ctx& t, const html::style& from, const html::style& to) {
  int32_t p = t.property;
  t.from = t.to = t.current = tool::value();
  t.from_transforms = t.to_transforms = t.current_transforms = nullptr;
  if (p == prop::display || p == prop::visibility) {
    int32_t a = p == prop::display ? from.display : from.visibility;
    int32_t b = p == prop::display ? to.display : to.visibility;
    t.from = keyword_code(a);
    t.to = keyword_code(b);
  } else if (p == prop::text_shadow || p == prop::box_shadow) {
    const shadow_def *a = shadow_list(from, p), *b = shadow_list(to, p);
    if (!a || !b || !a->same_shape(*b)) {
      t.done = true;
      return;
    }
    t.from = tool::value::make_resource(const_cast<shadow_def*>(a));
    t.to = tool::value::make_resource(const_cast<shadow_def*>(b));
    tool::handle<shadow_def> copy = shadow_def::clone_list(a);
    t.current = tool::value::make_resource(copy.ptr());
    return;
  } else if (p == prop::transform) {
    const transforms *a = from.transform_list.ptr(), *b = to.transform_list.ptr();
    if (!a && !b) {
      t.done = true;
      return;
    }
    t.from_transforms = a ? tool::handle<transforms>(const_cast<transforms*>(a)) : transforms::neutral_like(*b);
    t.to_transforms = b ? tool::handle<transforms>(const_cast<transforms*>(b)) : transforms::neutral_like(*a);
    if (a && b && (!transforms::same_structure(*a, *b) || transforms::equals(*a, b))) t.done = true;
    t.current_transforms = transforms::clone(*t.from_transforms);
    return;
  } else if (p == prop::background_gradient || p == prop::foreground_gradient) {
    const gradient *a = gradient_of(from, p), *b = gradient_of(to, p);
    if (!gradient::same_kind_and_stops(a, b)) {
      t.done = true;
      return;
    }
    t.from = tool::value::make_resource(const_cast<gradient*>(a));
    t.to = tool::value::make_resource(const_cast<gradient*>(b));
    tool::handle<gradient> copy = a->clone();
    t.current = tool::value::make_resource(copy.ptr());
    return;
  } else if (p == prop::min_height || p == prop::max_height) {
    t.from = size_limit(from, p, prop::height);
    t.to = size_limit(to, p, prop::height);
  } else if (p == prop::min_width || p == prop::max_width) {
    t.from = size_limit(from, p, prop::width);
    t.to = size_limit(to, p, prop::width);
  } else {
    t.from = getter(from, p);
    t.to = getter(to, p);
  }
  t.done = t.from == t.to;
  t.current = t.from;
}

// A private copy of the style with the keyframe's declarations applied through the setter.
tool::handle<html::style> with_keyframe(html::document* d, const html::style* base, const keyframes::frame& f) {
  tool::handle<html::style> s = html::style::make_private(base);
  for (const keyframes::declaration& decl : f.declarations)
    property_setter(d, s, decl.property_id, tool::slice<tool::value>(decl.values.begin(), decl.values.size()),
                    nullptr);
  return s;
}

}  // namespace

bool has_animation(const html::style* s) {
  return s && s->animation_name.length() && s->animation_duration != 0 && s->animation_duration < 0xFFFFFFFEu;
}

tool::handle<css_std_animate_animator> css_std_animate_animator::update(html::view* v, html::element* e,
                                                                        const html::style* new_style,
                                                                        const html::style* old_style) {
  if (!v || !e) return nullptr;
  bool now_animated = has_animation(new_style), was_animated = has_animation(old_style);
  if (now_animated && !was_animated) {
    tool::handle<css_std_animate_animator> a(new css_std_animate_animator());
    return v->start_animation(e, a, new_style, old_style) ? a : nullptr;
  }
  if (was_animated && !now_animated) {
    for (html::animation* x = e->rare().animations.ptr(); x; x = x->next.ptr())
      if (dynamic_cast<css_std_animate_animator*>(x)) {
        v->stop_animation(e, x);
        break;
      }
  }
  return nullptr;
}

uint32_t css_std_animate_animator::segments_for(size_t frames, int32_t iterations) {
  if (frames < 2) return 0;
  if (iterations == iterations_infinite) return 0xFFFFFFFFu;
  if (iterations <= 0) iterations = 1;  // 0 unset, -2 inherit and any other negative count
  uint64_t total = uint64_t(frames - 1) * uint64_t(uint32_t(iterations)) + 1;
  return total >= 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

tool::handle<html::keyframes> css_std_animate_animator::find_keyframes(html::element* e, const html::style* s) {
  if (!s || !s->animation_name.length()) return nullptr;
  tool::wstring name(s->animation_name.view());
  auto in = [&name](style_bag* bag) -> tool::handle<html::keyframes> {
    if (!bag) return nullptr;
    int i = bag->keyframes_index(name.view(), false);
    return i < 0 ? nullptr : bag->keyframes_table.value_at(i);
  };
  if (tool::handle<html::keyframes> k = in(s->animation_source.ptr())) return k;
  html::document* d = e ? e->document() : nullptr;
  if (d)
    if (tool::handle<html::keyframes> k = in(d->styles.ptr())) return k;
  return in(master_style_bag());
}

int32_t css_std_animate_animator::start(html::view* v, html::element* e, const html::style* new_style,
                                        const html::style*) {
  const html::style* s = new_style ? new_style : e->computed_.ptr();
  if (!s || !s->animation_name.length()) return 0;
  keyframes = find_keyframes(e, s);
  if (!keyframes) {
    current_view_scope scope(v);
    debug_printf(2, 1, "keyframes: %s not found\n", s->animation_name.c_str());
    return 0;
  }
  segment_total = segments_for(keyframes->frames.size(), int32_t(s->animation_iteration_count));
  duration = style_ms(s->animation_duration);
  delay = style_ms(s->animation_delay);
  if (segment_total == 0) return 0;
  now = int32_t(v->ms_clock());
  delay_end = int32_t(uint32_t(now) + uint32_t(delay));
  in_delay = true;
  return step(v, e, now);
}

int32_t css_std_animate_animator::step(html::view* v, html::element* e, int32_t at) {
  now = at;
  const html::style* computed = e->computed_.ptr();
  if (computed && enum_value(computed->animation_play_state) == play_paused) return 16;
  if (in_delay) {
    if (!reached(now, delay_end)) return 16;
    in_delay = false;
  }
  if ((!segment_ran || reached(now, segment_end)) && !next_segment(v, e)) return 0;

  int32_t elapsed = int32_t(uint32_t(now) - uint32_t(segment_start));
  for (size_t i = tracks.size(); i-- > 0;) property_ctx::step_track(*tracks.value_at(int(i)), v, e, elapsed);

  if (!e->used_ || !e->used_->is_private || e->used_ == e->computed_) {
    tool::handle<html::style> fresh(new html::style());
    fresh->is_private = 1;
    if (e->computed_) fresh->copy_from(*e->computed_);
    fresh->is_animated = 1;
    e->used_ = fresh;
  }
  if (e->rare().animations) {
    html::style before(*e->used_);
    apply(v, e, e->used_.ptr());
    int level = html::style::change_class(*e->used_, before);
    if (level > max_update_level) max_update_level = level;
    if (level)
      v->request_update(e, uint32_t(level));
    else
      v->refresh_area(e, {0, 0, -1, -1});
  }
  return 16;
}

bool css_std_animate_animator::next_segment(html::view*, html::element* e) {
  uint32_t k = segment_counter++;
  if (!keyframes || uint64_t(k) + 1 >= segment_total) return false;
  size_t frames = keyframes->frames.size();
  if (frames < 2) return false;
  uint32_t m = uint32_t(frames - 1);
  uint32_t d = k % m, iteration = k / m;
  const html::style* computed = e->computed_.ptr();
  int32_t direction = computed ? enum_value(computed->animation_direction) : direction_normal;
  bool reversed = direction == direction_reverse || (direction == direction_alternate && iteration % 2 == 1) ||
                  (direction == direction_alternate_reverse && iteration % 2 == 0);
  uint32_t a = reversed ? m - d : d, b = reversed ? m - d - 1 : d + 1;
  const keyframes::frame &fa = keyframes->frames[a], &fb = keyframes->frames[b];

  double span = std::fabs(double(fb.position) - double(fa.position)) * double(duration);
  int32_t segment_duration = tool::trunc_i32(span > 0 ? span : 0.0);

  ease::timing_function timing;
  if (computed) timing = computed->animation_timing_function;
  if (!timing.fn) timing = ease::timing_function{ease::curve(tool::wchars(u"ease")), 0, {}};
  timing.mirrored = reversed ? 1 : 0;

  segment_start = segment_ran ? segment_end : now;
  segment_end = int32_t(uint32_t(segment_start) + uint32_t(segment_duration));
  segment_ran = true;

  const html::style* base = e->used_ ? e->used_.ptr() : computed;
  if (!base) return true;
  html::document* doc = e->document();
  tool::handle<html::style> from = with_keyframe(doc, base, fa);
  tool::handle<html::style> to = with_keyframe(doc, from, fb);

  for (const keyframes::declaration& decl : fa.declarations) {
    uint32_t longhands[9];
    size_t n = animated_longhands(uint32_t(decl.property_id), longhands);
    for (size_t i = 0; i < n; ++i) {
      tool::handle<property_ctx>& slot = tracks[longhands[i]];
      if (!slot) slot = new property_ctx();
      property_ctx& t = *slot;
      t.property = int32_t(longhands[i]);
      t.duration = segment_duration;
      t.delay = 0;
      t.elapsed = 0;
      t.progress = 0;
      t.done = false;
      t.timing = timing;
      init_segment_track(t, *from, *to);
    }
  }
  return true;
}

bool css_std_animate_animator::apply(html::view* v, html::element* e, html::style* used) {
  html::document* doc = e ? e->document() : nullptr;
  for (size_t i = tracks.size(); i-- > 0;) {
    property_ctx& t = *tracks.value_at(int(i));
    if (t.current_transforms) {
      used->transform_list = t.current_transforms;
      continue;
    }
    // A track that never had values (incompatible lists, no list on a side) writes nothing.
    if (t.from.is_undefined() && t.to.is_undefined()) continue;
    property_setter(doc, used, t.property, tool::slice<tool::value>(&t.current, 1), nullptr);
  }
  if (next) next->apply(v, e, used);
  return true;
}

void css_std_animate_animator::stop(html::view* v, html::element* e) {
  if (max_update_level == 0) return;
  v->refresh_area(e, {0, 0, -1, -1});
  v->request_update(e, uint32_t(max_update_level));
}

}  // namespace html
