// html::shadow_def: one shadow of a text-shadow or box-shadow list, linked to the next one, and
// the readers of a declaration into a list. Lists are hashed, compared and released by loops, so
// no list length can exhaust the stack. Records are immutable once built and shared by handle.
#pragma once

#include <cstdint>

#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

struct interpolation_context;

class shadow_def : public tool::resource {
 public:
  // Inset: 1 for an inset shadow, 255 when "inset" was not given; 0xFFFFFFFF and 0xFF compare
  // as 0.
  uint32_t kind = 255;
  length_value x, y, blur, spread;  // cleared when not given
  gool::color_v color;              // no colour when not given
  tool::handle<shadow_def> next;

  shadow_def() = default;
  // Copies the fields and shares the colour function and the rest of the list.
  shadow_def(const shadow_def& o);
  ~shadow_def() override;

  tool::chars type_name() const override { return tool::chars("shadow_def"); }

  // The same inset states (-1, 255 and 0 alike) link by link, and chains that end together;
  // offsets, radii and colours are not compared.
  bool same_shape(const shadow_def& o) const;
  // The shared reset record (inset 255, nothing else set); the inheritance step reads a handle
  // to it as inherit. It lives until the process exits.
  static shadow_def* default_instance();
  // The shared record of "text-shadow: none": one transparent shadow with cleared lengths, so that
  // an element can cancel an inherited list (a null list inherits). It draws nothing and lives
  // until the process exits.
  static shadow_def* none_instance();

  // A deep copy of the chain; colour functions are shared by reference.
  static tool::handle<shadow_def> clone_list(const shadow_def* list);
  // A deep copy whose every colour is fully transparent white: what a list fades in from.
  static tool::handle<shadow_def> neutral_list(const shadow_def* list);
  // Walks the three chains together for as long as all three go on: each colour and each of the
  // four lengths of `current` is set between from's and to's at the progress.
  static void interpolate_list(shadow_def* current, const interpolation_context& ctx, const shadow_def* from,
                               const shadow_def* to, double progress);

  // 0 for no list.
  static uint32_t list_hash(const shadow_def* list);
  static bool list_equals(const shadow_def* a, const shadow_def* b);
};

// One shadow from its words: "inset", one colour, up to four lengths (x, y, blur, spread; bare
// numbers in dip); null for the none marker, a second "inset" or colour, another name or a
// fifth length. Other items are passed over.
tool::handle<shadow_def> parse_shadow(tool::slice<tool::value> items);
// A box-shadow or text-shadow declaration: comma groups make a list whose head is the first
// shadow; any failed shadow leaves no list. True when a list was made.
bool parse_shadow_list(tool::handle<shadow_def>& head, tool::slice<tool::value> values);

}  // namespace html
