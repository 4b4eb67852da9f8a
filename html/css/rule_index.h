// html::rule_index: the rules of a bag bucketed by the rightmost compound's most telling key (its
// id, else its first class, else its tag, else none), so that an element meets only the rules
// that can match it. Buckets hold positions in the bag's rule array, ascending; the candidates of
// an element come out in ascending position, so rules apply in the bag's order.
//
// A rule left out of an element's candidates is one whose rightmost compound tests an id, a class
// or a tag the element lacks: the matcher refuses such a rule on those tests, before it looks at
// anything it marks (states, positions, children), so skipping it changes no mark. A generated
// element tests its owner's id, classes and tag for pseudo-element rules: it takes every rule.
//
// The index also knows where each class a selector names can reach when an element gains or loses
// it: the element itself (the rightmost compound, its :not() lists), the elements below (a compound
// further left), its following siblings and theirs (a sibling combinator on the way), or its
// generated content (a pseudo-element rule). A class condition of another operator ("[class^=x]",
// "[class]") reaches the same for every change of the class attribute.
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

// Where a change of an element's classes may change styles; bits.
enum class_reach : uint8_t {
  reach_none = 0,
  reach_self = 1,        // the element's own style
  reach_below = 2,       // the styles of its descendants
  reach_followers = 4,   // the styles of its following siblings and their descendants
  reach_generated = 8,   // the styles of its generated content
};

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
  // The class_reach bits of a change that adds or removes these classes.
  uint8_t class_change_reach(tool::slice<tool::wchars> changed) const;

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
  std::unordered_map<std::u16string, uint8_t, text_hash, std::equal_to<>> class_reach_;
  uint8_t any_class_reach_ = 0;  // of class conditions that are not one class word

  void note_classes(const style_def* compound, uint8_t reach);
  size_t count_ = 0;
  bool built_ = false;
};

}  // namespace html
