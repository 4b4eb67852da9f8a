// The effect options of the script method "update", read into the effect a worker plays: the
// defaults, the names of easings, effects and directions, and the rule that passes the effect on
// only when it can play.
#include <cmath>

#include "html/css/transition_def.h"
#include "html/paint/effect_animator.h"
#include "tool/mul_div.h"

namespace html {

namespace {

tool::value option(const tool::value& options, const char16_t* key) {
  if (!options.is_map()) return tool::value();
  return options.get_item(tool::value::make_string(tool::wchars(key)));
}

// The option as a number (a duration value in seconds too); the default when it is neither.
double seconds_option(const tool::value& v, double def) {
  if (v.is_number() || v.is_duration()) return v.get_double(def);
  return def;
}

int32_t direction_of(tool::wchars name) {
  static constexpr const char16_t* names[] = {u"forward", u"rollback-forward", u"backward", u"rollback-backward"};
  for (int32_t i = 0; i < 4; ++i)
    if (name == tool::wchars(names[i])) return i;
  return 0;
}

}  // namespace

effect_update_options read_effect_update_options(const tool::value& options) {
  effect_update_options out;
  const double seconds = seconds_option(option(options, u"duration"), 0.2);
  const tool::value ease_name = option(options, u"ease");
  const ease::timing_function timing =
      ease::by_name(ease_name.is_string() ? ease_name : tool::value::make_string(tool::wchars(u"linear")));
  const tool::value effect_name_value = option(options, u"effect");
  const tool::value direction_value = option(options, u"direction");
  if (direction_value.is_string()) out.direction = direction_of(direction_value.get_chars());
  int32_t kind = 0;
  if (!effect_kind(effect_name_value.is_string() ? effect_name_value.get_chars() : tool::wchars(u"blend"), kind))
    kind = 0;
  const uint32_t ms = uint32_t(tool::trunc_i32(seconds * 1000.0));
  if (!timing.fn || ms < 1 || ms > 0xFFFFFFFDu || kind == 0) return out;
  html::animated_effect e;
  e.easing = timing;
  e.duration = int32_t(ms);
  e.easing2 = timing;
  e.duration2 = int32_t(ms);
  e.kind = kind;
  out.effect = html::animated_effect::intern(e);
  return out;
}

}  // namespace html
