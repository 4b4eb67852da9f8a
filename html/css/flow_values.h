// The value of the "flow" property: the layout kind of an element (a flow keyword) and the call
// that defined a grid or columns flow, or the grid template made from quoted rows.
#pragma once

#include <cstdint>

#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

struct flow_value {
  tool::handle<tool::function_value> parameters;
  int32_t kind = int32_t(0x80000000u);
};

class style;

// Writes a flow value into the style's flow kind and parameters (a flow_call record, none without
// a call).
void store_flow(style& s, const flow_value& flow);
// The style's flow kind and call as a flow value.
flow_value flow_of(const style& s);

// One value as a flow item; two or more values make a grid template of their quoted rows.
bool parse_flow(flow_value& flow, tool::slice<tool::value> values);
// row(...) or grid(...) kind 5, columns(...) kind 13 with the call kept; an array as a list; else
// a keyword.
bool parse_flow_item(flow_value& flow, const tool::value& v);
// The markers, a flow enumeration value, a keyword text or an integer as the kind.
bool parse_flow_keyword(int32_t& kind, const tool::value& v);
// "inherit" or a flow keyword, compared without case.
bool flow_keyword(int32_t& kind, tool::wchars text);

}  // namespace html
