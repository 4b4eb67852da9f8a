// Bucketing a bag's rules by their rightmost compound and gathering an element's candidates.
#include "html/css/rule_index.h"

#include <algorithm>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"

namespace html {

namespace {

std::u16string_view text_of(tool::wchars s) { return std::u16string_view(s.start, s.length); }

// The first class the compound requires, empty for none.
tool::wchars first_class(const style_def* c) {
  for (const attr_condition& a : c->conditions)
    if (a.attr_id == attribute_names::a_class && a.op == u'~' && !a.value.is_empty()) return a.value.view();
  return tool::wchars();
}

// The tag a compound requires; 0 when any tag passes (0, "*" and the two unknown ids).
int32_t required_tag(const style_def* c) {
  int32_t t = c->tag;
  return t == -1 || uint32_t(t) >= 0xFFFFFFFEu ? 0 : t;
}

}  // namespace

bool is_generated_element(const html::element* e) {
  int t = e->tag_id();
  return t >= tag::t_before && t <= tag::t_shade;
}

void rule_index::clear() {
  by_id_.clear();
  by_class_.clear();
  by_tag_.clear();
  rest_.clear();
  class_reach_.clear();
  any_class_reach_ = 0;
  count_ = 0;
  built_ = false;
}

void rule_index::build(const tool::array<tool::handle<style_def>>& rules) {
  clear();
  for (size_t i = 0; i < rules.size(); ++i) {
    const style_def* r = rules[i].ptr();
    if (!r) continue;
    uint32_t at = uint32_t(i);
    // Left of the rightmost compound a class reaches below, or the followers once a sibling
    // combinator was crossed.
    uint8_t reach = r->pseudo_element != pseudo_none && r->pseudo_element != 0x80000001u
                        ? uint8_t(reach_self | reach_generated)
                        : uint8_t(reach_self);
    for (const style_def* c = r; c; c = c->left) {
      note_classes(c, reach);
      if (c->left) reach = c->left->sibling || (reach & reach_followers) ? uint8_t(reach_followers) : uint8_t(reach_below);
    }
    if (!r->id.is_empty()) {
      by_id_[std::u16string(text_of(r->id.view()))].push_back(at);
    } else if (tool::wchars cls = first_class(r); !cls.empty()) {
      by_class_[std::u16string(text_of(cls))].push_back(at);
    } else if (int32_t t = required_tag(r)) {
      by_tag_[t].push_back(at);
    } else {
      rest_.push_back(at);
    }
  }
  count_ = rules.size();
  built_ = true;
}

void rule_index::note_classes(const style_def* compound, uint8_t reach) {
  for (const attr_condition& a : compound->conditions) {
    if (a.attr_id != attribute_names::a_class) continue;
    if (a.op == u'~' && !a.value.is_empty())
      class_reach_[std::u16string(text_of(a.value.view()))] |= reach;
    else if (a.op != u'~')
      any_class_reach_ |= reach;
  }
  // :not() alternatives, chained through their left links, test the same element.
  for (const style_def* alternative = compound->not_list; alternative; alternative = alternative->left)
    note_classes(alternative, reach);
}

uint8_t rule_index::class_change_reach(tool::slice<tool::wchars> changed) const {
  uint8_t reach = any_class_reach_;
  if (class_reach_.empty()) return reach;
  for (tool::wchars word : changed)
    if (auto it = class_reach_.find(text_of(word)); it != class_reach_.end()) reach |= it->second;
  return reach;
}

void rule_index::candidates(const html::element* e, std::vector<uint32_t>& out) const {
  out.clear();
  if (is_generated_element(e)) {
    for (uint32_t i = 0; i < count_; ++i) out.push_back(i);
    return;
  }
  size_t taken = 0;
  auto take = [&](const std::vector<uint32_t>& l) {
    if (l.empty()) return;
    out.insert(out.end(), l.begin(), l.end());
    ++taken;
  };
  take(rest_);
  if (!by_tag_.empty())
    if (auto it = by_tag_.find(e->tag_id()); it != by_tag_.end()) take(it->second);
  if (!by_id_.empty()) {
    tool::wstring id;
    if (e->attributes.get_to(attribute_names::a_id, id) && !id.is_empty())
      if (auto it = by_id_.find(text_of(id.view())); it != by_id_.end()) take(it->second);
  }
  if (!by_class_.empty()) {
    tool::slice<tool::wchars> words = e->attributes.class_words();
    for (size_t w = 0; w < words.length; ++w) {
      tool::wchars word = words[w];
      if (word.empty()) continue;
      bool again = false;  // "a b a" names the bucket of "a" once
      for (size_t k = 0; k < w && !again; ++k) again = words[k] == word;
      if (again) continue;
      if (auto it = by_class_.find(text_of(word)); it != by_class_.end()) take(it->second);
    }
  }
  // Each rule sits in one bucket and each bucket was taken once: merging the buckets is sorting.
  if (taken > 1) std::sort(out.begin(), out.end());
}

}  // namespace html
