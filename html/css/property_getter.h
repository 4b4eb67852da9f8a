// html::property_getter: one property of a computed style read back as a value that the setter
// accepts again: keyword fields as enumeration values of the property's own table, lengths and
// colours in their value forms, opacity bytes as fractions. Shorthands and the write-only
// properties read as undefined. Also the name-keyed read of style::get_property.
#pragma once

#include <cstdint>

#include "tool/string.h"
#include "tool/value.h"

namespace html {

class style;
class shadow_def;

// The value of the property, also stored into `out`; undefined when the property is not set or
// cannot be read back.
tool::value& property_getter(const style& s, tool::value& out, int32_t id);
// By name: an empty name undefined; a "-" name the custom property of that atom; any other name
// through the registry (an unknown name is registered and reads undefined).
tool::value get_property(const style& s, const tool::string& name);

// A shadow list without its colours: per shadow ["inset"?, x, y, blur, spread?]; one shadow its
// array, several an array of the arrays; undefined for no list.
tool::value shadows_to_value(const shadow_def* list);
// The flow field: undefined when not set, the inherit marker, else a flow enumeration value.
tool::value flow_to_value(int32_t flow);
// A string value with the units, undefined for the empty string.
tool::value string_to_value(const tool::string& text, uint32_t units);

}  // namespace html
