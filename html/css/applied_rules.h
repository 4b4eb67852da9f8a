// What an element's applied-rules query hands out: html::applied_rules_sink receives the sources
// of the element's cascade in cascade order, each by its kind, and html::applied_rules is the
// sink that keeps them all in that order.
#pragma once

#include "html/css/style_prop_bag.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/value.h"

namespace html {

class applied_rules_sink {
 public:
  // A style rule (a selector's declarations).
  virtual void rule(html::style_prop_bag* r) = 0;
  // A declaration list that is not the runtime map: default, attribute and inline styles.
  virtual void declarations(html::style_prop_bag* list) = 0;
  // The element's runtime style map.
  virtual void runtime_map(html::style_prop_bag* map) = 0;

 protected:
  ~applied_rules_sink() = default;
};

class applied_rules : public applied_rules_sink {
 public:
  applied_rules() = default;
  void rule(html::style_prop_bag* r) override { sources.push(tool::handle<html::style_prop_bag>(r)); }
  void declarations(html::style_prop_bag* list) override { sources.push(tool::handle<html::style_prop_bag>(list)); }
  void runtime_map(html::style_prop_bag* map) override { sources.push(tool::handle<html::style_prop_bag>(map)); }
  // The value form of each source, in the order received, as one array value.
  tool::value to_value() const;

  tool::array<tool::handle<html::style_prop_bag>> sources;
};

}  // namespace html
