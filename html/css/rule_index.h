// html::rule_index: the rules of a bag bucketed by the rightmost compound's most telling key (its
// id, else its first class, else its tag, else none), so that an element meets only the rules
// that can match it. Buckets hold positions in the bag's rule array, ascending; the candidates of
// an element come out in ascending position, so rules apply in the bag's order.
//
// A rule left out of an element's candidates is one whose rightmost compound tests an id, a class
// or a tag the element lacks: the matcher refuses such a rule on those tests, before it looks at
// anything it marks (states, positions, children), so skipping it changes no mark. A generated
// element tests its owner's id, classes and tag for pseudo-element rules: it takes every rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/css/style_def.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html {

class element;

// Whether the element is a generated-content one (::before, ::after, ::marker, ::shade).
bool is_generated_element(const html::element* e);

class rule_index {
 public:
  // Buckets every rule of the array (null entries are left out) and remembers its size.
  void build(const tool::array<tool::handle<style_def>>& rules);
  // Forgets the buckets; the next match builds them again.
  void clear();
  // Whether the buckets were built for an array of this size and nothing changed it since.
  bool current(size_t rule_count) const { return built_ && rule_count == count_; }

  // The positions of the rules that may match the element, ascending and each once.
  void candidates(const html::element* e, std::vector<uint32_t>& out) const;

 private:
  struct text_hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
  };
  using text_buckets = std::unordered_map<std::u16string, std::vector<uint32_t>, text_hash, std::equal_to<>>;

  text_buckets by_id_;
  text_buckets by_class_;
  std::unordered_map<int32_t, std::vector<uint32_t>> by_tag_;
  std::vector<uint32_t> rest_;
  size_t count_ = 0;
  bool built_ = false;
};

}  // namespace html
