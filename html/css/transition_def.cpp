// Transition items, definitions, the effect pool, registration and the transition shorthand.
#include "html/css/transition_def.h"

#include "html/css/property_registry.h"
#include "html/css/shorthand_longhands.h"
#include "html/css/style.h"
#include "html/css/style_hash.h"
#include "tool/array_value.h"
#include "tool/critical_section.h"
#include "tool/mul_div.h"
#include "tool/pool.h"

namespace html {

using namespace style_hash;

namespace {

constexpr uint32_t transition_id = prop::transition;

struct effect_name {
  const char16_t* name;
  int32_t kind;
};
constexpr effect_name effect_names[] = {
    {u"blend", 1}, {u"blend-atop", 2}, {u"slide-top", 3}, {u"slide-bottom", 4}, {u"slide-left", 5},
    {u"slide-right", 6}, {u"slide-over-top", 7}, {u"slide-over-bottom", 8}, {u"slide-over-left", 9},
    {u"slide-over-right", 10}, {u"remove-top", 11}, {u"remove-bottom", 12}, {u"remove-left", 13},
    {u"remove-right", 14}, {u"scroll-top", 15}, {u"scroll-bottom", 16}, {u"scroll-left", 17},
    {u"scroll-right", 18},
};

// The longhands a shorthand's transition animates, in registration order; 0 ends a row.
struct expansion {
  uint32_t shorthand;
  uint32_t longhands[9];
};
constexpr expansion expansions[] = {
    {prop::font, {prop::font_size, prop::line_height, prop::color}},
    {prop::text_selection, {prop::text_selection_color, prop::text_selection_background_color}},
    {prop::size, {prop::width, prop::height}},
    {prop::background,
     {prop::background_position_top, prop::background_position_left, prop::background_position_right,
      prop::background_position_bottom, prop::background_gradient, prop::background_image, prop::background_color}},
    {prop::background_position,
     {prop::background_position_top, prop::background_position_left, prop::background_position_right,
      prop::background_position_bottom}},
    {prop::background_offset,
     {prop::background_offset_top, prop::background_offset_left, prop::background_offset_right,
      prop::background_offset_bottom}},
    {prop::background_size, {prop::background_width, prop::background_height}},
    {prop::border,
     {prop::border_bottom_color, prop::border_bottom_width, prop::border_left_color, prop::border_left_width,
      prop::border_right_color, prop::border_right_width, prop::border_top_color, prop::border_top_width}},
    {prop::border_bottom, {prop::border_bottom_color, prop::border_bottom_width}},
    {prop::border_color,
     {prop::border_bottom_color, prop::border_left_color, prop::border_right_color, prop::border_top_color}},
    {prop::border_left, {prop::border_left_color, prop::border_left_width}},
    {prop::border_right, {prop::border_right_color, prop::border_right_width}},
    {prop::border_top, {prop::border_top_color, prop::border_top_width}},
    {prop::border_width,
     {prop::border_bottom_width, prop::border_left_width, prop::border_right_width, prop::border_top_width}},
    {prop::margin, {prop::margin_bottom, prop::margin_left, prop::margin_right, prop::margin_top}},
    {prop::padding, {prop::padding_bottom, prop::padding_left, prop::padding_right, prop::padding_top}},
    {prop::outline, {prop::outline_width, prop::outline_offset, prop::outline_color, prop::outline_style}},
    {prop::outline_shift, {prop::outline_shift_x, prop::outline_shift_y}},
    {prop::border_radius,
     {prop::border_top_left_radius_x, prop::border_top_left_radius_y, prop::border_top_right_radius_x,
      prop::border_top_right_radius_y, prop::border_bottom_right_radius_x, prop::border_bottom_right_radius_y,
      prop::border_bottom_left_radius_x, prop::border_bottom_left_radius_y}},
    {prop::border_top_right_radius, {prop::border_top_right_radius_x, prop::border_top_right_radius_y}},
    {prop::border_bottom_right_radius, {prop::border_bottom_right_radius_x, prop::border_bottom_right_radius_y}},
    {prop::border_bottom_left_radius, {prop::border_bottom_left_radius_x, prop::border_bottom_left_radius_y}},
    {prop::border_top_left_radius, {prop::border_top_left_radius_x, prop::border_top_left_radius_y}},
    {prop::transform_origin, {prop::transform_origin_x, prop::transform_origin_y}},
    {prop::foreground,
     {prop::foreground_position_top, prop::foreground_position_left, prop::foreground_position_right,
      prop::foreground_position_bottom, prop::foreground_gradient, prop::foreground_image, prop::foreground_color}},
    {prop::foreground_position,
     {prop::foreground_position_top, prop::foreground_position_left, prop::foreground_position_right,
      prop::foreground_position_bottom}},
    {prop::foreground_size, {prop::foreground_width, prop::foreground_height}},
};

// The effect pool and the lock that alone guards it.
struct effect_pool {
  tool::critical_section lock;
  tool::handle_pool<animated_effect> pool{32};
};
effect_pool& effects() {
  static effect_pool* const p = new effect_pool;  // lives until exit
  return *p;
}

int32_t milliseconds(double seconds) { return tool::trunc_i32(seconds * 1000.0); }

}  // namespace

// ---- Items

void transition_item::copy_timing(const transition_item& from) {
  easing = from.easing;
  duration = from.duration;
  delay = from.delay;
  easing2 = from.easing2;
  duration2 = from.duration2;
  delay2 = from.delay2;
}

bool transition_item::same_fields(const transition_item& o) const {
  return property == o.property && easing.equals(o.easing) && duration == o.duration && delay == o.delay &&
         easing2.equals(o.easing2) && duration2 == o.duration2 && delay2 == o.delay2;
}

uint32_t transition_item::fields_hash() const {
  uint32_t h = fold(mix(property), easing.hash());
  h = fold(fold(h, mix(uint32_t(duration))), mix(uint32_t(delay)));
  h = fold(h, easing2.hash());
  return fold(fold(h, mix(uint32_t(duration2))), mix(uint32_t(delay2)));
}

const transition_item& transition_item::empty() {
  static const transition_item* const e = [] {
    auto* i = new transition_item;
    i->add_ref();  // held to the end of the process
    return i;
  }();
  return *e;
}

uint32_t animated_effect::hash() const {
  uint32_t s = fields_hash();
  return uint32_t(kind) + (s << 6) + (s >> 2) + 0x9E3779B9u;
}

tool::handle<animated_effect> animated_effect::intern(const animated_effect& e) {
  effect_pool& p = effects();
  tool::critical_section::lock guard(p.lock);
  return p.pool.item(p.pool.intern(e));
}

size_t animated_effect::pool_size() {
  effect_pool& p = effects();
  tool::critical_section::lock guard(p.lock);
  return p.pool.size();
}

// ---- Definitions

const transition_item* transition_def::find(uint32_t id) const {
  const tool::handle<transition_item>* h = items.find(id);
  return h ? h->ptr() : nullptr;
}

transition_def* transition_def::shared_empty() {
  static transition_def* const d = [] {
    auto* def = new transition_def;
    def->add_ref();  // held to the end of the process
    return def;
  }();
  return d;
}

transition_def& transition_def::writable(tool::handle<transition_def>& held) {
  transition_def* d = held.ptr();
  if (!d) held = new transition_def;
  else if (d == shared_empty() || d->ref_count() > 1) held = new transition_def(*d);
  return *held;
}

int transition_items::find_or_insert(transition_dictionary& items, uint32_t id) {
  int i = items.get_index(id, true);
  tool::handle<transition_item>& slot = items.value_at(i);
  if (!slot) {
    slot = new transition_item;
    slot->property = id;
  }
  return i;
}

bool effect_kind(tool::wchars name, int32_t& kind) {
  for (const effect_name& e : effect_names) {
    if (name == tool::wchars(e.name)) {
      kind = e.kind;
      return true;
    }
  }
  return false;
}

// ---- Registration

void transition_set_item(const transition_item& item, transition_def& def, uint32_t id) {
  int i = transition_items::find_or_insert(def.items, id);
  tool::handle<transition_item>& slot = def.items.value_at(i);
  if (slot->ref_count() > 1) slot = new transition_item(*slot);
  slot->copy_timing(item);
}

bool transition_expand(uint32_t id, const transition_item& item, transition_def& def) {
  for (const expansion& e : expansions) {
    if (e.shorthand != id) continue;
    for (uint32_t longhand : e.longhands)
      if (longhand) transition_set_item(item, def, longhand);
    return true;
  }
  transition_set_item(item, def, id);
  return false;
}

size_t animated_longhands(uint32_t id, uint32_t (&out)[9]) {
  for (const expansion& e : expansions) {
    if (e.shorthand != id) continue;
    size_t n = 0;
    for (uint32_t longhand : e.longhands)
      if (longhand) out[n++] = longhand;
    return n;
  }
  out[0] = id;
  return 1;
}

bool transition_add(style& s, const transition_item& item) {
  if (item.has_no_easing()) return false;
  transition_expand(item.property, item, transition_def::writable(s.transitions));
  return true;
}

// ---- The shorthand

bool parse_transition_timing(tool::wstring& name, transition_item& item, tool::slice<tool::value> words) {
  if (!words.length || !words[0].is_string()) return false;
  name = words[0].get_string();
  ease::timing_function easing;
  bool have_easing = false, have_duration = false;
  double duration = 0, delay = 0;
  bool have_delay = false;
  for (size_t i = 1; i < words.length; ++i) {
    const tool::value& w = words[i];
    if (w.is_duration()) {
      if (!have_duration)
        duration = w.get_double(), have_duration = true;
      else
        delay = w.get_double(), have_delay = true;
      continue;
    }
    ease::timing_function e = ease::by_name(w);
    if (!e.fn) return false;
    easing = e, have_easing = true;
  }
  if (!have_easing) easing.fn = ease::curve(u"quad-out");
  item.easing = easing;
  if (have_duration) item.duration = milliseconds(duration);
  if (have_delay) item.delay = milliseconds(delay);
  return true;
}

bool parse_transition_item(transition_item& item, tool::slice<tool::value> words, style* s) {
  tool::wstring name;
  if (!parse_transition_timing(name, item, words)) return false;
  int32_t kind;
  if (s && effect_kind(name.view(), kind)) {
    animated_effect e;
    static_cast<transition_item&>(e) = item;
    e.easing2 = item.easing;
    e.duration2 = item.duration;
    e.kind = kind;
    s->content_effect = animated_effect::intern(e);
    return false;
  }
  tool::string narrow(name.view());
  int32_t id = css_property_id(narrow.c_str());
  if (id <= 0 || uint32_t(id) == transition_id) return false;  // 0, the shorthand itself, a full registry
  item.property = uint32_t(id);
  return true;
}

void parse_transition(style& s, tool::slice<tool::value> values) {
  s.content_effect = nullptr;
  s.transitions = nullptr;
  if (values.length == 1 && tool::value::is_none(values[0])) {
    s.transitions = transition_def::shared_empty();
    return;
  }
  if (!values.length) return;
  if (values[0].get_array()) {
    for (const tool::value& part : values) {
      tool::array_value* words = part.get_array();
      if (!words) continue;
      transition_item item;
      if (parse_transition_item(item, tool::slice<tool::value>(words->items.head(), words->items.size()), nullptr))
        transition_add(s, item);
    }
    return;
  }
  transition_item item;
  if (parse_transition_item(item, values, &s)) transition_add(s, item);
}

}  // namespace html
