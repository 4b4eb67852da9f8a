// The transition animator: which changes start a transition, the tracks it sets up per kind of
// property, its steps (all tracks, then the chain's values written into a private used style and
// compared with what was there), and retargeting with reversal. Clock times are compared by their
// signed 32-bit difference, so the wrap of the millisecond clock does not matter.
#include "html/paint/transition_animator.h"

#include <algorithm>

#include "gool/morphing_image.h"
#include "html/css/gradient.h"
#include "html/css/length_value.h"
#include "html/css/property_getter.h"
#include "html/css/property_ids.h"
#include "html/css/property_setter.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/css/transforms.h"
#include "html/css/transition_def.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

// The groups of properties the tracks treat apart.
bool is_image(uint32_t id) { return id == prop::background_image || id == prop::foreground_image; }
bool is_gradient(uint32_t id) { return id == prop::background_gradient || id == prop::foreground_gradient; }
bool is_keyword(uint32_t id) { return id == prop::display || id == prop::visibility || id == prop::position; }
bool is_limit(uint32_t id) {
  return id == prop::min_width || id == prop::max_width || id == prop::min_height || id == prop::max_height;
}

// Durations and delays: the unset and inherit markers (and anything negative) count as 0.
int32_t ms(int32_t v) { return v < 0 ? 0 : v; }

tool::value getter(const style& s, uint32_t id) {
  tool::value out;
  return property_getter(s, out, int32_t(id));
}

// The image a style shows in the layer: the one its reference holds, else its record's.
gool::image* image_of(const style& s, bool foreground) {
  const image_ref& ref = foreground ? s.foreground.image : s.background.image;
  if (ref.base) return ref.base.ptr();
  return ref.rec ? ref.rec->img.ptr() : nullptr;
}

gradient* gradient_of(const style& s, bool foreground) {
  gradient* g = foreground ? s.foreground_gradient.ptr() : s.background_gradient.ptr();
  return g && g->kind() != gradient::null_kind ? g : nullptr;
}

shadow_def* shadows_of(const style& s, uint32_t id) {
  return id == prop::text_shadow ? s.text_shadow.ptr() : s.box_shadow.ptr();
}

int32_t keyword_code(const style& s, uint32_t id) {
  int32_t v = id == prop::display ? s.display : id == prop::visibility ? s.visibility : s.position;
  return enum_value(v);
}

// "min-height" and "max-height" without a length of their own (unset or auto) take "height"; the
// width limits take "width".
tool::value limit_value(const style& s, uint32_t id) {
  const length_value& own = id == prop::min_width    ? s.min_width
                            : id == prop::max_width  ? s.max_width
                            : id == prop::min_height ? s.min_height
                                                     : s.max_height;
  if (own.is_set() && !own.is_auto()) return getter(s, id);
  bool vertical = id == prop::min_height || id == prop::max_height;
  return getter(s, uint32_t(vertical ? prop::height : prop::width));
}

tool::value resource_value(tool::resource* r) { return r ? tool::value::make_resource(r) : tool::value(); }

// Value equality, with gradients and shadow lists compared by content.
bool same_value(const tool::value& a, const tool::value& b) {
  if (a.is_resource() && b.is_resource()) {
    tool::resource *x = a.get_resource(), *y = b.get_resource();
    if (x == y) return true;
    auto *gx = dynamic_cast<gradient*>(x), *gy = dynamic_cast<gradient*>(y);
    if (gx && gy) return !gx->differs(*gy);
    auto *sx = dynamic_cast<shadow_def*>(x), *sy = dynamic_cast<shadow_def*>(y);
    if (sx && sy) return shadow_def::list_equals(sx, sy);
    return false;
  }
  return a == b;
}

// A copy of a value the track interpolates into in place, so that no style shares it.
tool::value detached(const tool::value& v) {
  if (!v.is_resource()) return v;
  tool::resource* r = v.get_resource();
  if (auto* g = dynamic_cast<gradient*>(r)) return resource_value(g->clone().ptr());
  if (auto* s = dynamic_cast<shadow_def*>(r)) return resource_value(shadow_def::clone_list(s).ptr());
  return v;
}

// A track that never had start and end values (the same image, incompatible lists): nothing
// meaningful to write.
bool has_values(const property_ctx& t) {
  return t.current_transforms || !t.from.is_undefined() || !t.to.is_undefined();
}

}  // namespace

bool transition_changes(const transition_def* def, const style& o, const style& n) {
  if (!def) return false;
  for (const auto& entry : def->items) {
    uint32_t id = entry.key;
    if (id == prop::display || id == prop::visibility) continue;
    if (id == prop::transform) {
      const transforms *a = o.transform_list.ptr(), *b = n.transform_list.ptr();
      if (a && !b) return true;
      if (b && (!a || (transforms::same_structure(*a, *b) && !transforms::equals(*a, b)))) return true;
      continue;
    }
    if (is_gradient(id)) {
      bool fg = id == prop::foreground_gradient;
      gradient *a = gradient_of(o, fg), *b = gradient_of(n, fg);
      if (a && b && a->differs(*b) && a->is_compatible(*b)) return true;
      continue;
    }
    if (id == prop::text_shadow || id == prop::box_shadow) {
      // By content: the getter's form of a shadow leaves its colour out.
      if (!shadow_def::list_equals(shadows_of(o, id), shadows_of(n, id))) return true;
      continue;
    }
    if (!(getter(o, id) == getter(n, id))) return true;
  }
  return false;
}

css_std_property_animator::css_std_property_animator(const style* old_style, const style* new_style)
    : old_style_(const_cast<style*>(old_style)), new_style_(const_cast<style*>(new_style)) {}

css_std_property_animator::~css_std_property_animator() = default;

css_std_property_animator* css_std_property_animator::of(element* e) {
  for (animation* a = e ? e->rare().animations.ptr() : nullptr; a; a = a->next.ptr())
    if (auto* t = dynamic_cast<css_std_property_animator*>(a)) return t;
  return nullptr;
}

property_ctx& css_std_property_animator::track_of(uint32_t property, bool& created) {
  int i = tracks.get_index(property);
  created = i < 0;
  if (created) {
    i = tracks.get_index(property, true);
    tracks.value_at(i) = new property_ctx();
  }
  return *tracks.value_at(i);
}

void css_std_property_animator::init_track(const transition_item& item, property_ctx& t, const style& n,
                                           const style& o) {
  uint32_t id = item.property;
  t.property = int32_t(id);
  t.duration = ms(item.duration);
  t.delay = ms(item.delay);
  t.timing = item.easing;
  t.done = false;
  t.from = t.to = t.current = tool::value();
  t.from_transforms = t.to_transforms = t.current_transforms = nullptr;

  if (is_image(id)) {
    bool fg = id == prop::foreground_image;
    gool::image *a = image_of(o, fg), *b = image_of(n, fg);
    if (!a || !b || a == b) {
      t.done = true;
      return;
    }
    t.from = resource_value(a);
    t.to = resource_value(b);
    tool::handle<gool::morphing_image> morph(new gool::morphing_image(a, b, 0));
    (fg ? foreground_morph : background_morph) = morph;
    t.current = resource_value(morph.ptr());
    return;
  }
  if (id == prop::text_shadow || id == prop::box_shadow) {
    tool::handle<shadow_def> a = shadows_of(o, id), b = shadows_of(n, id);
    if (id == prop::box_shadow) {
      if (!a && b) a = shadow_def::neutral_list(b);
      if (!b && a) b = shadow_def::neutral_list(a);
    }
    if (!a || !b || !a->same_shape(*b)) {
      t.done = true;
      return;
    }
    t.from = resource_value(a.ptr());
    t.to = resource_value(b.ptr());
    t.current = resource_value(shadow_def::clone_list(a).ptr());
    return;
  }
  if (id == prop::transform) {
    tool::handle<transforms> a = o.transform_list, b = n.transform_list;
    // Lists that cannot be interpolated are left without values: the new list shows at once.
    if ((!a && !b) || (a && b && (!transforms::same_structure(*a, *b) || transforms::equals(*a, b)))) {
      t.done = true;
      return;
    }
    if (!a) a = transforms::neutral_like(*b);
    if (!b) b = transforms::neutral_like(*a);
    t.from_transforms = a;
    t.to_transforms = b;
    t.current_transforms = transforms::clone(*a);
    return;
  }
  if (is_gradient(id)) {
    bool fg = id == prop::foreground_gradient;
    gradient *a = gradient_of(o, fg), *b = gradient_of(n, fg);
    if (!gradient::same_kind_and_stops(a, b)) {
      t.done = true;
      return;
    }
    t.from = resource_value(a);
    t.to = resource_value(b);
    t.current = resource_value(a->clone().ptr());
    return;
  }
  if (is_keyword(id)) {
    t.from = tool::value(keyword_code(o, id));
    t.to = tool::value(keyword_code(n, id));
  } else if (is_limit(id)) {
    t.from = limit_value(o, id);
    t.to = limit_value(n, id);
  } else {
    t.from = getter(o, id);
    t.to = getter(n, id);
  }
  t.done = t.from == t.to;
  t.current = t.from;
}

int32_t css_std_property_animator::start(view* v, element* e, const style* new_style, const style* old_style) {
  now = v ? int32_t(v->ms_clock()) : start_time;
  transitions = new_style ? new_style->transitions : nullptr;
  if (!transitions || !new_style || !old_style || transitions->items.is_empty()) return 0;
  for (const auto& entry : transitions->items) {
    if (!entry.value) continue;
    bool created;
    property_ctx& t = track_of(entry.key, created);
    transition_item item(*entry.value);
    item.property = entry.key;
    init_track(item, t, *new_style, *old_style);
  }
  return step(v, e, now);
}

int32_t css_std_property_animator::step(view* v, element* e, int32_t at) {
  if (finished) return 0;
  now = at;
  int32_t elapsed = int32_t(uint32_t(at) - uint32_t(start_time));
  int running = 0;
  for (int i = int(tracks.size()); i-- > 0;) {
    property_ctx& t = *tracks.value_at(i);
    property_ctx::step_track(t, v, e, elapsed);
    if (!t.done) ++running;
  }
  if (e) {
    if (!e->used_ || !e->used_->is_private || e->used_ == e->computed_) {
      e->used_ = style::make_private(e->computed_.ptr());
      e->used_->is_animated = 1;
    }
    if (animation* first = e->rare().animations.ptr()) {
      tool::handle<style> before = style::make_private(e->used_.ptr());
      first->apply(v, e, e->used_.ptr());
      int level = style::change_class(*e->used_, *before);
      max_update_level = std::max(max_update_level, level);
      if (v) {
        if (level)
          v->request_update(e, uint32_t(level));
        else
          v->refresh_area(e, whole_element);
      }
    }
  }
  if (running == 0) finished = true;
  return finished ? 0 : 16;
}

void css_std_property_animator::stop(view* v, element* e) {
  if (v) v->request_update(e, uint32_t(max_update_level));
}

bool css_std_property_animator::apply(view* v, element* e, style* used) {
  document* d = e ? e->document() : nullptr;
  for (int i = int(tracks.size()); i-- > 0;) {
    const property_ctx& t = *tracks.value_at(i);
    if (t.current_transforms) {
      // A copy: the track goes on changing its own list in place.
      used->transform_list = transforms::clone(*t.current_transforms);
      continue;
    }
    if (!has_values(t)) continue;
    tool::value value = detached(t.current);
    property_setter(d, used, t.property, tool::slice<tool::value>(&value, 1), nullptr);
  }
  used->hash_cache = 0;
  if (next) next->apply(v, e, used);
  return true;
}

gool::image* css_std_property_animator::foreground_image() {
  if (foreground_morph) return foreground_morph.ptr();
  return next ? next->foreground_image() : nullptr;
}

gool::image* css_std_property_animator::background_image() {
  if (background_morph) return background_morph.ptr();
  return next ? next->background_image() : nullptr;
}

void css_std_property_animator::retarget(view* v, element* e, const style* new_style, const style* old_style) {
  if (!transitions || !new_style || !old_style) return;
  start_time = v ? int32_t(v->ms_clock()) : now;
  for (const auto& entry : transitions->items) {
    if (!entry.value) continue;
    transition_item item(*entry.value);
    item.property = entry.key;
    bool created;
    property_ctx& t = track_of(entry.key, created);
    if (created || !has_values(t)) init_track(item, t, *new_style, *old_style);
    if (!t.timing.fn) continue;
    retarget_track(v, e, item, t, *new_style, *old_style);
  }
}

void css_std_property_animator::retarget_track(view*, element*, const transition_item& item, property_ctx& t,
                                               const style& n, const style& o) {
  uint32_t id = uint32_t(t.property);

  // A reversal runs back over the time the forward run has taken, with the easing mirrored; inside
  // the delay the track still shows its start value, which is the new end.
  auto reverse = [&t]() {
    if (t.delay < t.elapsed) {
      t.done = false;
      if (t.saved_duration < 0) t.saved_duration = t.duration;
      if (t.saved_delay < 0) t.saved_delay = t.delay;
      t.duration = t.elapsed;
      t.delay = 0;
      t.elapsed = 0;
      t.timing.mirrored = 1;
    } else {
      t.done = true;
    }
  };
  auto restore_timing = [&t]() {
    if (t.saved_duration >= 0) t.duration = t.saved_duration;
    if (t.saved_delay >= 0) t.delay = t.saved_delay;
    t.saved_duration = t.saved_delay = -1;
    t.timing.mirrored = 0;
  };

  if (is_image(id)) {
    bool fg = id == prop::foreground_image;
    tool::handle<gool::morphing_image>& morph = fg ? foreground_morph : background_morph;
    morph = nullptr;
    gool::image *a = image_of(o, fg), *b = image_of(n, fg);
    if ((!a && !b) || a == b) {
      t.done = true;
      return;
    }
    t.from = resource_value(a);
    t.to = resource_value(b);
    morph = new gool::morphing_image(a, b, 0);
    t.current = resource_value(morph.ptr());
    return;
  }

  if (id == prop::transform) {
    const transforms* b = n.transform_list.ptr();
    if (b == t.to_transforms.ptr() || (b && t.to_transforms && transforms::equals(*b, t.to_transforms.ptr()))) return;
    auto target_list = [&]() { return b ? transforms::clone(*b) : transforms::neutral_like(*t.current_transforms); };
    bool back =
        b == t.from_transforms.ptr() || (b && t.from_transforms && transforms::equals(*b, t.from_transforms.ptr()));
    if (back && !t.done && t.current_transforms) {
      t.from_transforms = transforms::clone(*t.current_transforms);
      t.to_transforms = target_list();
      reverse();
      return;
    }
    if (!t.current_transforms) {
      init_track(item, t, n, o);
      t.saved_duration = t.saved_delay = -1;
      return;
    }
    restore_timing();
    t.from_transforms = transforms::clone(*t.current_transforms);
    t.to_transforms = target_list();
    t.done = false;
    t.elapsed = 0;
    return;
  }

  // The new end value, chosen as the track's start chose it.
  tool::value end;
  if (is_keyword(id)) {
    end = tool::value(keyword_code(n, id));
  } else if (is_limit(id)) {
    end = limit_value(n, id);
  } else if (id == prop::text_shadow) {
    shadow_def *a = shadows_of(o, id), *b = shadows_of(n, id);
    if (!a || !b || !a->same_shape(*b)) {
      t.done = true;
      return;
    }
    end = resource_value(b);
  } else if (id == prop::box_shadow) {
    shadow_def* b = shadows_of(n, id);
    if (!b) {
      t.done = true;
      return;
    }
    end = resource_value(b);
  } else if (is_gradient(id)) {
    bool fg = id == prop::foreground_gradient;
    gradient *a = gradient_of(o, fg), *b = gradient_of(n, fg);
    if (!gradient::same_kind_and_stops(a, b)) {
      t.done = true;
      return;
    }
    end = resource_value(b);
  } else {
    end = getter(n, id);
  }

  if (same_value(end, t.to)) return;
  if (same_value(end, t.from) && !t.done) {
    t.from = detached(t.current);
    t.to = end;
    reverse();
    return;
  }
  restore_timing();
  t.from = detached(t.current);
  t.to = end;
  t.elapsed = 0;
  t.done = false;
}

}  // namespace html
