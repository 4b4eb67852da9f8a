// html::style_object: the counted records a computed style refers to by content (transform
// functions (transforms.h), flow parameters). Each answers a kind code, its own hash and its own
// comparison with a record of the same kind; the property registry makes the concrete ones.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace html {

class style_object : public tool::resource {
 public:
  // The record's kind; records of different kinds are never equal.
  virtual uint32_t kind() const = 0;
  virtual uint32_t hash() const = 0;
  // Called only with a record of the same kind.
  virtual bool equals(const style_object& other) const = 0;

  // Equal when both are null, or both present, of one kind and equal by their own test.
  static bool same(const style_object* a, const style_object* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->kind() == b->kind() && a->equals(*b);
  }
};

// A list of values compared item by item (filter and backdrop-filter).
class value_list : public tool::resource {
 public:
  tool::array<tool::value> items;

  uint32_t hash() const;
  static bool same(const value_list* a, const value_list* b);
};

// The "aspect" list: per entry a name, a second string and a value dictionary.
class aspect_list : public tool::resource {
 public:
  struct entry {
    tool::string name;
    tool::string text;
    tool::value params;
  };
  tool::array<entry> entries;

  uint32_t hash() const;
  static bool same(const aspect_list* a, const aspect_list* b);
};

}  // namespace html
