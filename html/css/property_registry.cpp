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
  const char* constant;  // its id constant's spelling, checked against the name below
};

constexpr listed start_up_list[] = {
#define LX_STYLE_PROPERTY_ROW(constant, name, change) {name, change_##change, #constant},
    LX_STYLE_PROPERTIES(LX_STYLE_PROPERTY_ROW)
#undef LX_STYLE_PROPERTY_ROW
};
static_assert(sizeof(start_up_list) / sizeof(start_up_list[0]) == registered_property_count);

constexpr bool same_text(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Whether the constant spells the name: '-' as '_', a trailing '!' as "_handler", and a
// trailing '_' allowed after the whole name (for names that are C++ keywords).
constexpr bool spells(const char* constant, const char* name) {
  for (; *name; ++name, ++constant) {
    if (*name == '!' && !name[1]) return same_text(constant, "_handler");
    if (*constant != (*name == '-' ? '_' : *name)) return false;
  }
  return !*constant || same_text(constant, "_");
}

constexpr bool constants_spell_names() {
  for (const listed& p : start_up_list)
    if (!spells(p.constant, p.name)) return false;
  return true;
}
static_assert(constants_spell_names(), "a row of property_ids.h whose constant does not spell its name");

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
