// html::cascade_ctx: the style sources of one element in cascade order (the parent's used style,
// declaration lists and matched rules), with the style-set names, appearance and !important count
// they carry, and the two passes that apply them to a fresh computed style.
#pragma once

#include <cstdint>

#include "html/css/style_prop_bag.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html {

class document;
class element;
class style;

class cascade_ctx {
 public:
  // Weights: the parent's inherited parts (character and paragraph) and a whole list or rule.
  static constexpr uint32_t weight_parent = 3;
  static constexpr uint32_t weight_list = 127;

  struct entry {
    uint32_t weight = 0;
    tool::handle<style_prop_bag> source;
  };

  // Appends the parent's style; its style-set name, when it has one, is the set in force.
  void add_parent(html::style* parent);
  // Appends a declaration list or rule; the style-set, style-set-base and appearance it sets
  // replace the context's, and one holding !important declarations counts.
  void add_list(style_prop_bag* list);
  // Appends the other's sources after these and takes its names, counts and flags.
  void merge(const cascade_ctx& other);
  // Applies every source in order (pass 0 normal, 1 !important) and stores the pseudo-element
  // flags in the target; true when any source answered true.
  bool apply(html::style& target, html::document* doc, int pass) const;

  tool::string style_set;
  tool::string style_set_base;
  int32_t appearance = int32_t(0x80000000u);
  int32_t important_lists = 0;
  uint32_t pseudo_flags = 0;
  tool::array<entry> sources;
  tool::array<entry> pseudo_sources;  // matched rules of mark and highlight pseudo-elements
};

}  // namespace html
