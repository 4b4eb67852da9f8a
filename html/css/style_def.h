// html::style_def: one compound selector of a style rule. The rightmost compound of a chain is the
// rule: it holds the declarations, the source location, the URL, sequence and bag level that order
// it among the rules of its bag, and links leftwards to the compounds ancestors or siblings must
// match.
#pragma once

#include <cstdint>

#include "html/css/style_prop_list.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/object.h"
#include "tool/string.h"

namespace html {

// One attribute condition; `op` is the selector operator's character code: 0 presence, '=' '~'
// '|' '^' '$' '*' '%', and '#' for "==". A class selector is the class attribute with '~'.
struct attr_condition {
  int32_t attr_id = 0;
  tool::wstring value;
  int32_t op = 0;
};

// Pseudo-element bits of the pseudo-element mask.
enum : uint32_t {
  pseudo_before = 0x10000, pseudo_after = 0x20000, pseudo_marker = 0x40000, pseudo_shade = 0x80000,
  pseudo_none = 0x80000000u,
};

class element;

class style_def : public style_prop_bag {
 public:
  style_def() = default;

  tool::string file;           // URL of the sheet the selector was read from
  int32_t line = 0;            // line of the selector
  tool::wstring selector_text; // the selector as written
  // The element's tag; 0 any tag, -1 ("*") any element but the generated-content tags.
  int32_t tag = 0;
  tool::wstring id;  // the required id, empty for none
  tool::array<attr_condition> conditions;
  tool::string url;         // the URL the rule was added under; orders rules
  uint32_t sequence = 0;    // number in its bag, from 1
  uint32_t hits = 0;        // times matching found the rule
  int32_t child_depth = 0;  // combinator information for the matcher
  uint32_t level = 0;       // level of the bag the rule was added to
  tool::handle<style_def> left;      // the compound to the left
  tool::handle<style_def> not_list;  // compounds of :not(), chained through their left links
  uint8_t sibling = 0;               // joined by a sibling combinator
  int32_t nth_child[2] = {0, 0};     // a, b
  int32_t nth_last_child[2] = {0, 0};
  int32_t only_child_tag = 0;  // exactly one child of this tag
  int32_t has_child_tag = 0;   // at least one child of this tag
  uint8_t only_of_type = 0;
  uint8_t only_child = 0;
  uint64_t states = 0;  // state bits the element must have
  uint32_t pseudo_element = pseudo_none;
  int32_t has_bound_attributes = 0;
  tool::wstring lang;   // :lang(x), empty for none
  tool::wstring theme;  // :theme(x), empty for none
  tool::handle<tool::object> media;  // compiled media condition the rule was read under
  tool::handle<style_prop_list> declarations;  // on the rightmost compound only

  // Appends a copy of the condition; its index.
  static int add_attr_condition(tool::array<attr_condition>& conditions, const attr_condition& c);
  // Adds the counts of the chain ending in `rule` (its left links, not its :not() compounds).
  static void specificity(const style_def* rule, uint32_t& ids, uint32_t& middle, uint32_t& tags);
  // True when a sorts before b: specificity (ids, middle, tags), level, URL as signed bytes with a
  // prefix first, sequence.
  static bool order_less(const style_def* a, const style_def* b);

  // ---- Matching (selector_match.cpp). `scope` bounds the upward walks (null: none); bit 63 of a
  // state mask means the scope, or a document when there is no scope.
  // The whole selector ending in `rule`, combinators included. A generated-content element stands
  // for its owner in the walk unless `keep_generated` is set.
  static bool match(const style_def* rule, html::element* e, html::element* scope, bool keep_generated);
  // One compound with its :not list against the element's (possibly computed) state word.
  static bool match_here(const style_def* compound, html::element* e, html::element* scope);
  // match_conditions holds and match_not does not.
  static bool match_simple(const style_def* compound, html::element* e, uint64_t state, html::element* scope);
  // Every condition of the compound except its :not list.
  static bool match_conditions(const style_def* compound, html::element* e, uint64_t state, html::element* scope);
  // Some alternative of the compound's :not list matches.
  static bool match_not(const style_def* compound, html::element* e, uint64_t state, html::element* scope);

  bool apply(declaration_sink& to, bool important) override;
  // The normal declarations when the requested bits meet the pseudo-element mask.
  bool apply_pseudo(declaration_sink& to, uint32_t bits) override;
  tool::string style_set() const override;
  tool::string style_set_base() const override;
  int32_t appearance(int32_t& out) const override;
  bool has_important() const override;
  bool is_style_def() const override { return true; }
  // {"type": "style-rule", "selector", "file", "lineNo", "properties"}.
  tool::value describe() const override;
};

}  // namespace html
