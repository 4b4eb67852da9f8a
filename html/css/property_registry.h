// The style property registry: every property name gets a dense id (its place in the start-up
// list, then the order in which unknown names are first met) and a change class, the kind of
// view update a run-time change of the property asks for. Names are case-sensitive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "html/css/property_ids.h"
#include "tool/string.h"

namespace html {

enum change_class : int32_t {
  change_nothing = 0,     // names added by a lookup rather than by the start-up list
  change_repaint = 1,
  change_relayout = 3,    // re-measure when the layout parent can take it, else relayout
  change_remeasure = 4,   // re-measure the element itself
};

// Number of names in the start-up list (html/css/property_ids.h); ids 0 to 247 today.
#define LX_STYLE_PROPERTY_ONE(constant, name, change) +1
inline constexpr int32_t registered_property_count = 0 LX_STYLE_PROPERTIES(LX_STYLE_PROPERTY_ONE);
#undef LX_STYLE_PROPERTY_ONE

namespace css_property_names {

// Registers the start-up list in order with its change classes. Running it again finds every
// name present and only rewrites the classes: ids never change.
void register_all();
// Finds or inserts the name and stores the change class in its entry; the id, or -1 when the
// registry is full.
int32_t register_name(const char* name, int32_t change_class);

}  // namespace css_property_names

// The id of the name, which is added with change class 0 when unknown (ids 248, 249, ... in order
// of first use). -1 when the registry cannot take another name: the caller drops the declaration
// and every earlier id stays valid.
int32_t css_property_id(const char* name);
// The name of an id as a new string; empty for -1 and ids no name has.
tool::string css_property_name(int32_t id);
// The change class of an id; 0 for ids no name has.
int32_t css_property_change_class(int32_t id);
// Number of names held.
size_t css_property_count();

}  // namespace html
