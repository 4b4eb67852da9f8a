// html::ctl_factory: makers of behaviours by name, in one process-wide registry. Names keep the
// index of their first registration; registering a name again replaces the earlier factory of
// that name in its slot.
#pragma once

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class ctl;
class element;

class ctl_factory : public tool::resource {
 public:
  explicit ctl_factory(tool::chars n) : name(n) {}
  // A new behaviour for the element, or null when the factory makes none for it.
  virtual tool::handle<html::ctl> create(html::element* e) = 0;
  tool::string name;

  // Adds the factory (counted) under its name, replacing one of the same name.
  static void register_factory(ctl_factory* f);
  // The index of that name (exact bytes): -1 when absent, unless `insert` gives it the next index
  // with an empty slot.
  static int find_index(tool::chars name, bool insert = false);
  // The factory at the index, or null.
  static tool::handle<ctl_factory> at(int index);
  // Forgets every factory (tests and process end).
  static void clear_all();
};

}  // namespace html
