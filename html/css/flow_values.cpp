// Flow values: keywords, the grid and columns calls, and grid templates from quoted rows.
#include "html/css/flow_values.h"

#include <cstdlib>

#include "html/css/flow_call.h"
#include "html/css/keyword_table.h"
#include "html/css/style.h"
#include "tool/array_value.h"
#include "tool/mul_div.h"

namespace html {

namespace {

// A quoted row split at spaces: words starting with a digit become integers (saturated).
tool::value grid_row(const tool::value& v) {
  tool::array<tool::value> words;
  if (v.is_string() && v.units() != tool::value::string_symbol) {
    tool::wchars text = v.get_chars();
    size_t i = 0;
    while (i < text.length) {
      while (i < text.length && text[i] == u' ') ++i;
      size_t start = i;
      while (i < text.length && text[i] != u' ') ++i;
      if (i == start) break;
      tool::wchars word = text.sub(start, i - start);
      if (word[0] >= u'0' && word[0] <= u'9') {
        tool::string n(word);
        words.push(tool::value(tool::saturate_i32(std::strtoll(n.c_str(), nullptr, 10))));
      } else {
        words.push(tool::value(tool::wstring(word)));
      }
    }
  }
  return tool::value::make_array(tool::slice<tool::value>(words.head(), words.size()));
}

// Arrays nested in arrays are read as lists this deep at most.
constexpr int max_list_depth = 32;
bool read_flow(flow_value& flow, tool::slice<tool::value> values, int depth);

bool read_flow_item(flow_value& flow, const tool::value& v, int depth) {
  if (v.is_function()) {
    tool::function_value* f = v.get_map();
    tool::wchars name = f->name.view();
    if (name == tool::wchars(u"row") || name == tool::wchars(u"grid")) flow.kind = 5;
    else if (name == tool::wchars(u"columns")) flow.kind = 13;
    else return false;
    flow.parameters = f;
    return true;
  }
  if (tool::array_value* a = v.get_array()) {
    if (depth >= max_list_depth) return false;
    tool::array<tool::value> items = a->items;  // the list may go while it is read
    return read_flow(flow, tool::slice<tool::value>(items.head(), items.size()), depth + 1);
  }
  return parse_flow_keyword(flow.kind, v);
}

bool read_flow(flow_value& flow, tool::slice<tool::value> values, int depth) {
  if (values.length < 2) return read_flow_item(flow, values.length ? values[0] : tool::value(), depth);
  tool::handle<tool::function_value> grid(new tool::function_value(u"grid"));
  for (const tool::value& v : values) grid->append(tool::value(), grid_row(v));
  flow.kind = 5;
  flow.parameters = grid;
  return true;
}

}  // namespace

bool parse_flow(flow_value& flow, tool::slice<tool::value> values) { return read_flow(flow, values, 0); }

bool parse_flow_item(flow_value& flow, const tool::value& v) { return read_flow_item(flow, v, 0); }

bool parse_flow_keyword(int32_t& kind, const tool::value& v) {
  if (v.is_undefined()) return false;
  if (v.is_string()) return flow_keyword(kind, v.get_chars());
  return keyword_from_value(keywords::flow, v, kind);
}

bool flow_keyword(int32_t& kind, tool::wchars text) { return keyword_lookup(keywords::flow, text, kind); }

void store_flow(style& s, const flow_value& flow) {
  s.flow = flow.kind;
  if (!flow.parameters) {
    s.flow_parameters = nullptr;
    return;
  }
  // The same call already held keeps its record.
  if (const flow_call* held = flow_call::of(s.flow_parameters); held && held->call == flow.parameters) return;
  s.flow_parameters = new flow_call(flow.parameters);
}

flow_value flow_of(const style& s) {
  flow_value f;
  f.kind = s.flow;
  if (const flow_call* call = flow_call::of(s.flow_parameters)) f.parameters = call->call;
  return f;
}

}  // namespace html
