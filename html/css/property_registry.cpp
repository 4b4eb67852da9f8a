// The property registry and the style constant strings, start-up globals of the style properties.
#include "html/css/property_registry.h"

#include "html/css/style_strings.h"
#include "html/dom/name_tables.h"
#include "html/dom/names_lock.h"
#include "tool/array.h"
#include "tool/startup.h"
#include "tool/tst.h"

namespace html {

namespace {

struct entry {
  tool::string name;
  int32_t change_class = change_nothing;
};

// Guarded by the global names lock.
struct registry {
  tool::tst tree;
  tool::array<entry> entries;  // id = index
};

registry properties TOOL_STARTUP(style_properties);
const tool::wstring many_text TOOL_STARTUP(style_properties)(u"(many)");
const tool::string quote_chars TOOL_STARTUP(style_properties)("\"'");
const tool::wstring none_wide TOOL_STARTUP(style_properties)(u"none");
const tool::wstring inherit_wide TOOL_STARTUP(style_properties)(u"inherit");
const tool::string none_narrow TOOL_STARTUP(style_properties)("none");
const tool::string inherit_narrow TOOL_STARTUP(style_properties)("inherit");

struct listed {
  const char* name;
  int32_t change_class;
};

constexpr int32_t R = change_repaint, L = change_relayout, M = change_remeasure;

constexpr listed start_up_list[] = {
    {"direction", M}, {"display", M}, {"visibility", M}, {"clear", M}, {"float", M},
    {"color", R}, {"font", M}, {"font-family", M}, {"font-size", M}, {"font-style", M},
    {"font-variant", M}, {"font-variant-ligatures", M}, {"font-variant-caps", M},
    {"font-weight", M}, {"font-rendering-mode", M}, {"letter-spacing", L}, {"line-height", L},
    {"text-align", M}, {"text-decoration", R}, {"text-decoration-style", R},
    {"text-decoration-line", R}, {"text-decoration-color", R}, {"text-decoration-thickness", R},
    {"text-indent", M}, {"text-overflow", M}, {"text-shadow", R}, {"text-transform", M},
    {"white-space", M}, {"text-wrap", M}, {"word-wrap", M}, {"word-break", M}, {"tab-size", M},
    {"text-selection-color", R}, {"text-selection-background-color", R},
    {"text-selection-caret-color", R}, {"text-selection", R}, {"min-height", M},
    {"min-width", M}, {"max-height", M}, {"max-width", M}, {"height", M}, {"width", M},
    {"size", M}, {"box-sizing", M}, {"clip-box", R}, {"vertical-align", M},
    {"content-vertical-align", M}, {"horizontal-align", M}, {"content-horizontal-align", M},
    {"background", R}, {"background-attachment", R}, {"background-color", R},
    {"background-image", R}, {"background-position", R}, {"background-position-top", R},
    {"background-position-left", R}, {"background-position-right", R},
    {"background-position-bottom", R}, {"background-repeat", R}, {"background-offset", R},
    {"background-offset-top", R}, {"background-offset-left", R}, {"background-offset-right", R},
    {"background-offset-bottom", R}, {"background-size", R}, {"background-width", R},
    {"background-height", R}, {"background-clip", R}, {"background-image-frame", R},
    {"background-blend-mode", R}, {"border", L}, {"border-bottom", L},
    {"border-bottom-color", R}, {"border-bottom-style", R}, {"border-bottom-width", M},
    {"border-collapse", M}, {"border-color", R}, {"border-left", L}, {"border-left-color", R},
    {"border-left-style", R}, {"border-left-width", L}, {"border-right", L},
    {"border-right-color", R}, {"border-right-style", R}, {"border-right-width", L},
    {"border-style", R}, {"border-top", L}, {"border-top-color", R}, {"border-top-style", R},
    {"border-top-width", L}, {"border-width", L}, {"margin", L}, {"margin-bottom", L},
    {"margin-left", L}, {"margin-right", L}, {"margin-top", L}, {"padding", L},
    {"padding-bottom", L}, {"padding-left", L}, {"padding-right", L}, {"padding-top", L},
    {"list-style", R}, {"list-style-image", R}, {"list-style-position", R},
    {"list-style-type", R}, {"list-marker-color", R}, {"list-marker-size", R},
    {"list-marker-style", R}, {"overflow", L}, {"overflow-x", L}, {"overflow-y", L},
    {"cursor", R}, {"outline-color", R}, {"outline-width", R}, {"outline-style", R},
    {"outline-offset", R}, {"outline", R}, {"image-rendering", R}, {"z-index", R},
    {"position", L}, {"left", L}, {"right", L}, {"top", L}, {"bottom", L}, {"content", M},
    {"border-spacing", L}, {"border-spacing-x", L}, {"border-spacing-y", L}, {"opacity", R},
    {"outline-shift", R}, {"outline-shift-x", R}, {"outline-shift-y", R},
    {"border-radius", R}, {"border-top-right-radius", R}, {"border-bottom-right-radius", R},
    {"border-bottom-left-radius", R}, {"border-top-left-radius", R},
    {"border-top-right-radius-x", R}, {"border-top-right-radius-y", R},
    {"border-bottom-right-radius-x", R}, {"border-bottom-right-radius-y", R},
    {"border-bottom-left-radius-x", R}, {"border-bottom-left-radius-y", R},
    {"border-top-left-radius-x", R}, {"border-top-left-radius-y", R}, {"filter", R},
    {"backdrop-filter", R}, {"transform-origin", R}, {"transform-origin-x", R},
    {"transform-origin-y", R}, {"transform", R}, {"page-break-before", M},
    {"page-break-after", M}, {"page-break-inside", M}, {"box-shadow", R}, {"fill", R},
    {"fill-opacity", R}, {"fill-rule", R}, {"stroke", R}, {"stroke-width", R},
    {"stroke-linecap", R}, {"stroke-linejoin", R}, {"stroke-miterlimit", R},
    {"stroke-dasharray", R}, {"stroke-dashoffset", R}, {"stroke-opacity", R},
    {"stop-color", R}, {"stop-opacity", R}, {"marker", R}, {"marker-start", R},
    {"marker-mid", R}, {"marker-end", R}, {"flow", M}, {"scroll-manner", R},
    {"scroll-manner-x", R}, {"scroll-manner-y", R}, {"behavior", M}, {"foreground", R},
    {"foreground-attachment", R}, {"foreground-color", R}, {"foreground-image", R},
    {"foreground-position", R}, {"foreground-position-top", R},
    {"foreground-position-left", R}, {"foreground-position-right", R},
    {"foreground-position-bottom", R}, {"foreground-repeat", R}, {"foreground-size", R},
    {"foreground-width", R}, {"foreground-height", R}, {"foreground-clip", R},
    {"foreground-image-frame", R}, {"foreground-image-cursor", R},
    {"foreground-blend-mode", R}, {"role", R}, {"transition", R}, {"transition-delay", R},
    {"transition-duration", R}, {"transition-property", R}, {"transition-timing-function", R},
    {"animation", R}, {"animation-name", R}, {"animation-duration", R},
    {"animation-delay", R}, {"animation-iteration-count", R}, {"animation-direction", R},
    {"animation-timing-function", R}, {"animation-fill-mode", R}, {"animation-play-state", R},
    {"prototype", M}, {"aspect", M}, {"background-image-transformation", R},
    {"foreground-image-transformation", R}, {"vertical-scrollbar", R},
    {"horizontal-scrollbar", R}, {"context-menu", R}, {"style-set", M},
    {"style-set-base", R}, {"appearance", M}, {"hit-margin", R}, {"accept-drop", R},
    {"draggable", R}, {"drop", R}, {"hover-on!", R}, {"hover-off!", R}, {"active-on!", R},
    {"active-off!", R}, {"focus-on!", R}, {"focus-off!", R}, {"click!", R},
    {"value-changed!", R}, {"size-changed!", R}, {"assigned!", R}, {"validate!", R},
    {"key-on!", R}, {"key-off!", R}, {"double-click!", R}, {"timer!", R},
    {"animation-step!", R}, {"animation-end!", R}, {"animation-start!", R},
    {"background-gradient", R}, {"foreground-gradient", R}, {"mapping", R},
    {"popup-position", R}, {"popup-anchor-reference-point", R}, {"popup-reference-point", R},
    {"zoom", M},
};
static_assert(sizeof(start_up_list) / sizeof(start_up_list[0]) == registered_property_count);

// The entry number of the name, added with class 0 when absent; 0 when the tree is full. The
// caller holds the names lock.
uint32_t find_or_insert(const char* name) {
  return properties.tree.find_or_insert(tool::chars(name), [&] {
    properties.entries.push(entry{tool::string(name), change_nothing});
    return uint32_t(properties.entries.size());
  });
}

}  // namespace

namespace css_property_names {

void register_all() {
  tool::critical_section::lock guard(global_names_lock());
  for (const listed& p : start_up_list) register_name(p.name, p.change_class);
}

int32_t register_name(const char* name, int32_t change_class) {
  tool::critical_section::lock guard(global_names_lock());
  uint32_t n = find_or_insert(name ? name : "");
  if (!n) return -1;
  properties.entries[n - 1].change_class = change_class;
  return int32_t(n - 1);
}

}  // namespace css_property_names

int32_t css_property_id(const char* name) {
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();  // the start-up list first, so that its ids are fixed
  return int32_t(find_or_insert(name ? name : "")) - 1;
}

// Reads take the names lock too: an unknown name met on another thread grows the entry array.
tool::string css_property_name(int32_t id) {
  tool::critical_section::lock guard(global_names_lock());
  if (id < 0 || size_t(id) >= properties.entries.size()) return tool::string();
  return properties.entries[size_t(id)].name;
}

int32_t css_property_change_class(int32_t id) {
  tool::critical_section::lock guard(global_names_lock());
  if (id < 0 || size_t(id) >= properties.entries.size()) return change_nothing;
  return properties.entries[size_t(id)].change_class;
}

size_t css_property_count() {
  tool::critical_section::lock guard(global_names_lock());
  return properties.entries.size();
}

namespace style_strings {

const tool::wstring& many() { return many_text; }
const tool::string& quotes() { return quote_chars; }
const tool::wstring& none_w() { return none_wide; }
const tool::wstring& inherit_w() { return inherit_wide; }
const tool::string& none() { return none_narrow; }
const tool::string& inherit() { return inherit_narrow; }

}  // namespace style_strings

}  // namespace html
