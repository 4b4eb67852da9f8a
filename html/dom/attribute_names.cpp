// The attribute-name atom table, guarded by the global names lock.
#include "html/dom/attribute_names.h"

#include "html/dom/fixed_names.h"
#include "html/dom/name_table.h"
#include "html/dom/name_tables.h"
#include "html/dom/names_lock.h"

namespace html {

namespace {

name_table& atoms() {
  static name_table table(1024);
  return table;
}

constexpr const char* fixed_names_list[] = {
    "UNKNOWN", "class", "style", "name", "id", "key", "href", "src", "width", "height", "target",
    "type", "lang", "forlang", "styleset", "background", "bgcolor", "vspace", "hspace", "border",
    "bordercolor", "cellpadding", "cellspacing", "fixedrows", "fixedcols", "fixedlayout", "align",
    "valign", "alt", "size", "value", "novalue", "placeholder", "color", "nowrap", "rowspan",
    "colspan", "flow", "minwidth", "minheight", "maxwidth", "maxheight", "face", "tabindex",
    "checked", "selected", "disabled", "readonly", "current", "anchor", "multiple", "label",
    "popup", "cols", "rows", "title", "titleid", "role", "prototype", "max", "maxvalue", "min",
    "minvalue", "step", "maxlength", "dir", "command", "start", "tooltip", "expanded", "collapsed",
    "visible", "hidden", "for", "at", "contenteditable", "rel", "aria-label", "aria-labelledby",
    "aria-describedby", "aria-description", "media", "rx", "ry", "r", "x", "y", "viewbox", "d",
    "x1", "y1", "x2", "y2", "cx", "cy", "fill", "fill-opacity", "fill-rule", "stroke",
    "stroke-width", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray",
    "stroke-dashoffset", "stroke-opacity", "marker", "marker-start", "marker-mid", "marker-end",
    "stop-color", "stop-opacity", "opacity", "text-anchor", "alignment-baseline",
    "dominant-baseline", "gradientunits", "offset", "gradienttransform", "transform", "points",
    "spellcheck", "as", "theme", "window-state",
};
static_assert(sizeof(fixed_names_list) / sizeof(fixed_names_list[0]) == attribute_names::fixed_count);

}  // namespace

int32_t attribute_name_to_id(tool::chars name) {
  // The fixed names keep their ids for good: they are answered without the lock.
  static const fixed_names fixed(fixed_names_list, attribute_names::fixed_count);
  int32_t id = fixed.find(name);
  if (id >= 0) return id;
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  return int32_t(atoms().find_or_insert(name)) - 1;
}

namespace {

// The characters of the atom's name in the table's store, valid while the lock is held; ids
// outside the table read as 0. Called under the lock.
tool::chars stored_name(int32_t id) {
  ensure_name_tables();
  name_table& t = atoms();
  id = attribute_names::normalized(id);
  if (id < 0 || size_t(id) >= t.size()) id = 0;
  return t.view_of(uint32_t(id) + 1);
}

}  // namespace

tool::string attribute_id_to_name(int32_t id) {
  tool::critical_section::lock guard(global_names_lock());
  return tool::string(stored_name(id));
}

bool attribute_name_begins_with(int32_t id, char c) {
  tool::critical_section::lock guard(global_names_lock());
  tool::chars name = stored_name(id);
  return name.length && name[0] == c;
}

namespace attribute_names {

void register_all() {
  tool::critical_section::lock guard(global_names_lock());
  for (const char* name : fixed_names_list) atoms().find_or_insert(tool::chars(name));
}

}  // namespace attribute_names

}  // namespace html
