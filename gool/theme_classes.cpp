// The theme-class handle table over the theme-part driver, and the native theme's locks.
#include "gool/theme_classes.h"

#include <string>

#include "gool/theme_part_table.h"
#include "pal/theme_parts.h"

namespace gool {

namespace {

pal::theme_class* handles[theme_class_count] = {};
bool last_opening = false;

pal::theme_class* open_class(int index) {
  std::string name(theme_class_name(index).start, theme_class_name(index).length);
  return pal::theme_parts().open(name.c_str());
}

}  // namespace

tool::critical_section& platform_lock() {
  static tool::critical_section* cs = new tool::critical_section();  // lives past every exit step
  return *cs;
}

tool::critical_section& theme_lock() {
  static tool::critical_section* cs = new tool::critical_section();
  return *cs;
}

void close_theme_classes() {
  tool::critical_section::lock guard(theme_lock());
  for (pal::theme_class*& h : handles) {
    if (h) pal::theme_parts().close(h);
    h = nullptr;
  }
}

bool open_theme_classes() {
  tool::critical_section::lock guard(theme_lock());
  close_theme_classes();
  for (int i = 0; i < class_listview; ++i) {
    handles[i] = open_class(i);
    if (!handles[i]) return last_opening = false;
  }
  handles[class_listview] = nullptr;
  return last_opening = true;
}

bool refresh_theme_classes(bool force) {
  tool::critical_section::lock guard(theme_lock());
  // A forced refresh after a successful opening reopens; so does any other, since every system
  // this runs on is newer than the oldest one without visual styles (the modern path).
  (void)force;
  return open_theme_classes();
}

bool theme_classes_open() {
  tool::critical_section::lock guard(theme_lock());
  return last_opening;
}

pal::theme_class* theme_class_handle(int class_index) {
  if (class_index < 0 || class_index >= theme_class_count) return nullptr;
  tool::critical_section::lock guard(theme_lock());
  if (class_index == class_listview && !handles[class_listview] && last_opening)
    handles[class_listview] = open_class(class_listview);
  return handles[class_index];
}

}  // namespace gool
