// Start-up and shut-down of the process-wide name tables.
#include "html/dom/name_tables.h"

#include "html/css/property_registry.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/names_lock.h"
#include "html/dom/tags.h"

namespace html {

namespace {
bool set_up_flag = false;  // the once-flag of init_name_tables
bool registered = false;   // the fixed names were registered at least once
}  // namespace

void init_name_tables(bool set_up) {
  tool::critical_section::lock guard(global_names_lock());
  if (set_up) {
    if (set_up_flag) return;
    set_up_flag = registered = true;  // set first: registering looks names up again
    tag::register_all();
    attribute_names::register_all();
    css_property_names::register_all();
    // After the property names: the lists hold property ids.
    build_tag_default_styles();
    return;
  }
  if (!set_up_flag) return;
  set_up_flag = false;
  for (int32_t id = 0, n = tag::count(); id < n; ++id) tag::def_by_index(id).defaults = nullptr;
}

void ensure_name_tables() {
  if (!registered) init_name_tables(true);
}

}  // namespace html
