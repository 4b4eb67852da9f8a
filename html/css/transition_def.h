// Transition definitions of a style: the timing of each transitioned property (its easing,
// duration and delay, and a second group the shorthand never sets), the content effect a
// "transition" may name instead, the process-wide pool of effects, and the registration of an item
// under the longhands a shorthand property writes.
#pragma once

#include <cstdint>

#include "html/css/ease.h"
#include "tool/dictionary.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace html {

class style;

class transition_item : public tool::resource {
 public:
  uint32_t property = 0;
  ease::timing_function easing;
  int32_t duration = 0;  // milliseconds
  int32_t delay = 0;
  ease::timing_function easing2;
  int32_t duration2 = -1;  // -1: not given
  int32_t delay2 = -1;

  transition_item() = default;
  transition_item(const transition_item& o) = default;  // a copy starts uncounted
  // Copies the two timing groups (not the property id).
  void copy_timing(const transition_item& from);
  // Both easings empty: such an item is never registered.
  bool has_no_easing() const { return easing.is_empty() && easing2.is_empty(); }
  bool same_fields(const transition_item& o) const;
  uint32_t fields_hash() const;

  // The shared item of an index out of range; kept until exit.
  static const transition_item& empty();
};

// A content effect: an item's timing and the effect kind (1 blend ... 18 scroll-right).
class animated_effect : public transition_item {
 public:
  int32_t kind = 0;

  uint32_t hash() const;
  bool equals(const animated_effect& o) const { return kind == o.kind && same_fields(o); }
  // The equal effect of the process-wide pool, added when absent; pooled effects live until exit.
  static tool::handle<animated_effect> intern(const animated_effect& e);
  static size_t pool_size();
};

using transition_dictionary = tool::dictionary<uint32_t, tool::handle<transition_item>, 11>;

class transition_def : public tool::resource {
 public:
  transition_dictionary items;  // property id → item
  // The longhands as written: transition-delay, -duration, -property, -timing-function.
  tool::value delay;
  tool::value duration;
  tool::value property;
  tool::value timing_function;

  // The item of a property id, or null.
  const transition_item* find(uint32_t id) const;
  // The one shared definition without items, made on first use and never written.
  static transition_def* shared_empty();
  // The held definition, ready to be written: made when absent, and copied first when it is the
  // shared empty one or another holder has it too.
  static transition_def& writable(tool::handle<transition_def>& held);
};

namespace transition_items {
// The index of the property's item, a new item with that id appended when absent.
int find_or_insert(transition_dictionary& items, uint32_t id);
}  // namespace transition_items

// The kind of an effect name (exact), or false.
bool effect_kind(tool::wchars name, int32_t& kind);

// Registers an item in the style's definition (made or copied first, as writable() does): false,
// with nothing added, when both easings of the item are empty.
bool transition_add(style& s, const transition_item& item);
// Stores the item's timing under each longhand of a shorthand, in table order (true), or under
// the property's own id (false).
bool transition_expand(uint32_t id, const transition_item& item, transition_def& def);
// Copies the item's timing into the definition's item for the id, inserting it when absent; an
// item that another definition holds too is replaced by a copy before the write.
void transition_set_item(const transition_item& item, transition_def& def, uint32_t id);

// transition: the none marker, one part (which may name a content effect), or a comma list.
void parse_transition(style& s, tool::slice<tool::value> values);
// One part: false for an effect (stored in the style, when one is given) and for a name that is no
// transitionable property.
bool parse_transition_item(transition_item& item, tool::slice<tool::value> words, style* s);
// The name, then durations (duration, then delay) and easing names; without an easing, quad-out.
bool parse_transition_timing(tool::wstring& name, transition_item& item, tool::slice<tool::value> words);

}  // namespace html
