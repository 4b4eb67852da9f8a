// Element descriptions (a tag and attributes, as the formatting commands name the elements they
// make or look for) and their comparisons: the same shape, and one carrying another's attributes.
#pragma once

#include "html/dom/attribute_list.h"
#include "tool/array.h"

namespace html {
class element;
}

namespace html::behavior {

struct element_shape {
  tool::array<html::attribute_entry> attributes;
  int tag = 0;  // 0 matches any tag

  static element_shape of(const html::element* e);
};

// Tags equal (or one of them 0), as many attributes, and pairwise equal from the last to the first.
bool same_shape(const element_shape& a, const element_shape& b);
// Every attribute of `b` is on `a` by name, with b's value unless that is empty.
bool has_attributes_of(const element_shape& a, const element_shape& b);

}  // namespace html::behavior
