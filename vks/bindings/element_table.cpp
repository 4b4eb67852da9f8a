// Assembly of the Node and Element tables: the rows of every source, ordered by the class
// vocabulary below. The vocabulary is the fixed order scripts and tools see.
#include "vks/bindings/element_table.h"

#include <cstring>
#include <span>
#include <vector>

namespace vks {

namespace {

// The Element methods in table order; the constructor is "this".
const char* const element_method_order[] = {
    "this",
    "$",
    "$$",
    "$p",
    "$o",
    "$$p",
    "$is",
    "select",
    "selectAll",
    "selectParent",
    "selectParents",
    "match",
    "update",
    "refresh",
    "find",
    "toString",
    "valueOf",
    "clone",
    "create",
    "box",
    "scroll",
    "scrollTo",
    "scrollToView",
    "translate",
    "inverseTranslate",
    "post",
    "postEvent",
    "sendEvent",
    "sendMouseEvent",
    "sendKeyEvent",
    "getState",
    "setState",
    "clearState",
    "extend",
    "insert",
    "append",
    "prepend",
    "remove",
    "detach",
    "swap",
    "parseHtml",
    "merge",
    "move",
    "load",
    "loadImage",
    "bindImage",
    "save",
    "xcall",
    "popup",
    "closePopup",
    "request",
    "clear",
    "url",
    "timer",
    "capture",
    "sort",
    "eval",
    "animate",
    "intrinsicWidthMin",
    "intrinsicWidthMax",
    "intrinsicHeight",
    "toPixels",
    "row",
    "column",
    "rowY",
    "columnX",
    "removeColumns",
    "removeRows",
    "subscribe",
    "unsubscribe",
    "on",
    "off",
    "rawValue",
    "$append",
    "$prepend",
    "$content",
    "$before",
    "$after",
    "$replace",
    "content",
    "belongsTo",
    "execCommand",
    "queryCommand",
    "commonParent",
    "insertNodeBefore",
    "insertNodeAfter",
    "appendNode",
    "prependNode",
    "nodes",
    "transact",
    "mapLocalToView",
    "mapViewToLocal",
};

// The Element properties in table order.
const char* const element_property_order[] = {
    "root",         "view",          "parent",       "layoutParent",
    "owner",        "index",         "id",           "uid",
    "tag",          "next",          "prior",        "first",
    "last",         "length",        "attributes",   "@",
    "style",        "state",         "text",         "html",
    "value",        "isVisible",     "isEnabled",    "outerHtml",
    "enabled",      "checked",       "focus",        "current",
    "expanded",     "rows",          "columns",      "ns",
    "options",      "isElement",     "isText",       "isComment",
    "nodeIndex",    "nextNode",      "priorNode",    "firstNode",
    "lastNode",     "contentModel",  "selection",    "isBlockElement",
    "isBoxElement", "firstCaretPos", "lastCaretPos", "startPos",
    "endPos",
};

template <class Row>
const Row* find_row(const Row* rows, const char* name) {
  for (const Row* r = rows; r && r->name; ++r)
    if (std::strcmp(r->name, name) == 0) return r;
  return nullptr;
}

// The rows of the sources, in the order of the names, ended by an empty record. A source's
// rows whose name the order lacks follow in source order (Node's own tables have no list).
template <class Row, class Member>
std::vector<Row> assemble(std::span<const element_rows> sources, Member member, const char* const* order,
                          size_t count) {
  std::vector<Row> out;
  for (size_t i = 0; i < count; ++i)
    for (const element_rows& s : sources)
      if (const Row* r = find_row(s.*member, order[i])) {
        out.push_back(*r);
        break;
      }
  out.push_back(Row{});
  return out;
}

template <class Row, class Member>
std::vector<Row> in_source_order(const element_rows& s, Member member) {
  std::vector<Row> out;
  for (const Row* r = s.*member; r && r->name; ++r) out.push_back(*r);
  out.push_back(Row{});
  return out;
}

std::span<const element_rows> element_sources() {
  static const element_rows sources[] = {
      element_node_rows(),    element_identity_rows(), element_creator_rows(), element_query_rows(),
      element_content_rows(), element_loading_rows(),  element_event_rows(),   element_attribute_rows(),
      element_geometry_rows(),
      element_style_rows(),
      element_state_rows(),   element_timer_sort_rows(), element_child_node_rows(),
      element_update_rows(),  element_states_rows(),   element_request_rows(),
      element_merge_rows(),   element_animate_rows(), element_transact_rows(),
  };
  return sources;
}

}  // namespace

native_method_def* node_methods() {
  static std::vector<native_method_def> rows =
      in_source_order<native_method_def>(node_class_rows(), &element_rows::methods);
  return rows.data();
}

native_property_def* node_properties() {
  static std::vector<native_property_def> rows =
      in_source_order<native_property_def>(node_class_rows(), &element_rows::properties);
  return rows.data();
}

native_method_def* element_methods() {
  static std::vector<native_method_def> rows = assemble<native_method_def>(
      element_sources(), &element_rows::methods, element_method_order, std::size(element_method_order));
  return rows.data();
}

native_property_def* element_properties() {
  static std::vector<native_property_def> rows = assemble<native_property_def>(
      element_sources(), &element_rows::properties, element_property_order, std::size(element_property_order));
  return rows.data();
}

}  // namespace vks
