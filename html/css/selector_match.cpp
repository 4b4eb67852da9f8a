// The selector matcher: a rule's compound chain against an element, walking up and to the left from
// the rightmost compound. Matching marks the elements it looks at: the state bits their rules test
// (state dependencies), a dependence on the position among siblings, a following sibling that
// tested this element, and tests of the children; restyling reads those marks.
//
// Descendant compounds backtrack: when a compound further left fails, the descendant compound tries
// its next matching ancestor. Failed (compound, element) pairs and failed upward walks are
// remembered for the call, so one match does at most compounds x elements-on-the-path work.
#include <memory>
#include <unordered_set>

#include "html/css/eval/conduit.h"
#include "html/css/style_def.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "tool/unicode.h"

namespace html {

namespace {

using namespace attribute_names;

// The pseudo-element value a generated-content element stands for; 0 for every other element.
uint32_t generated_kind(const html::element* e) {
  switch (e->tag_id()) {
    case tag::t_before: return pseudo_before;
    case tag::t_after: return pseudo_after;
    case tag::t_marker: return pseudo_marker;
    case tag::t_shade: return pseudo_shade;
    default: return 0;
  }
}

// The element a generated-content element was made for.
html::element* owner_of(html::element* e) {
  if (html::element* o = e->owner()) return o;
  return e->parent();
}

bool has_pseudo_element(const style_def* c) {
  return c->pseudo_element != pseudo_none && c->pseudo_element != 0x80000001u;
}

int32_t normal_tag(int32_t t) { return uint32_t(t) >= 0xFFFFFFFEu ? 0 : t; }

bool equal_ignoring_case(tool::wchars a, tool::wchars b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (tool::to_lower(a[i]) != tool::to_lower(b[i])) return false;
  return true;
}

// Whether `word` is one of the space-separated words of `text`.
bool has_word(tool::wchars text, tool::wchars word, bool ignore_case) {
  if (word.empty()) return false;
  size_t i = 0;
  while (i <= text.length) {
    size_t j = i;
    while (j < text.length && text[j] != u' ') ++j;
    tool::wchars w = text.sub(i, j - i);
    if (ignore_case ? equal_ignoring_case(w, word) : w == word) return true;
    i = j + 1;
  }
  return false;
}

bool condition_holds(const html::element* e, const attr_condition& c) {
  tool::wstring value;
  bool present = e->attributes.get_to(c.attr_id, value);
  tool::wchars v = value.view(), want = c.value.view();
  switch (c.op) {
    case 0: return present;
    case u'=': return present && v == want;
    case u'#': return present && equal_ignoring_case(v, want);
    case u'~':
      if (c.attr_id == a_class) return !want.empty() && e->attributes.has_class(want);
      return has_word(v, want, false);
    case u'%': return has_word(v, want, true);
    case u'|':
      // The value is the word, or begins with it and a "-".
      return v == want || (v.length > want.length && v.starts_with(want) && v[want.length] == u'-');
    case u'^': return v.starts_with(want);
    case u'$': return v.ends_with(want);
    case u'*': return v.index_of(want) >= 0;
    default: return true;  // operators of no meaning are ignored
  }
}

// Position p (from 1) against step*k + offset, k >= 0; offset alone when step is 0.
bool nth_holds(int32_t step, int32_t offset, int64_t p) {
  if (step == 0) return p == offset;
  int64_t d = p - offset;
  return d % step == 0 && d / step >= 0;
}

// The part of `s` before its first "-" and the part after it (empty when there is none).
void split_dash(tool::wchars s, tool::wchars& primary, tool::wchars& sub, bool& has_sub) {
  ptrdiff_t dash = s.index_of(u'-');
  has_sub = dash >= 0;
  primary = has_sub ? s.sub(0, size_t(dash)) : s;
  sub = has_sub ? s.sub(size_t(dash) + 1) : tool::wchars();
}

// Elements keep their language and theme in lower case; the selector's text is lowered to meet them.
tool::wstring lowered(const tool::wstring& s) {
  tool::array<char16_t> low(s.view());
  for (char16_t& ch : low) ch = tool::to_lower(ch);
  return tool::wstring(low.as_slice());
}

bool lang_holds(tool::wchars want, tool::wchars lang) {
  tool::wchars wp, ws, lp, ls;
  bool w_sub, l_sub;
  split_dash(want, wp, ws, w_sub);
  split_dash(lang, lp, ls, l_sub);
  if (!w_sub) return lp == want;
  return lp == wp && ls == ws;
}

bool theme_holds(tool::wchars want, tool::wchars theme) {
  tool::wchars primary, sub;
  bool has_sub;
  split_dash(theme, primary, sub, has_sub);
  if (has_sub && sub == want) return true;
  return primary == want;
}

// The masks of a :not list and of the lists nested in it: whether any is non-zero and whether
// any asks for the disabled bit.
void not_list_masks(const style_def* alternative, bool& any_mask, bool& full) {
  for (; alternative; alternative = alternative->left) {
    if (alternative->states) any_mask = true;
    if (alternative->states & state_disabled) full = true;
    not_list_masks(alternative->not_list, any_mask, full);
  }
}

// The element's rules test its position among its siblings; its parent learns that a child does.
void mark_position_tested(html::element* e) {
  e->flags |= flag_sibling_position;
  if (html::element* p = e->parent()) p->extra_flags |= extra_flag_child_position_tested;
}

int element_children_with_tag(html::element* e, int32_t tag, int stop_at) {
  int found = 0;
  for (int i = 0, n = e->child_count(); i < n && found < stop_at; ++i)
    if (html::node* c = e->child(i))
      if (c->is_element() && static_cast<html::element*>(c)->tag_id() == tag) ++found;
  return found;
}

// One walk over a rule's compounds, with its memo of failures.
class chain_walk {
 public:
  chain_walk(html::element* scope) : scope_(scope), limit_(scope ? scope->parent() : nullptr) {}

  // The compounds left of `right`, which matched `matched`.
  bool left_of(const style_def* right, html::element* matched) {
    const style_def* q = right->left;
    if (q->child_depth > 0) {
      html::element* c = matched->parent();
      for (int32_t level = 1; level < q->child_depth && c && c != limit_; ++level) c = c->parent();
      if (!c || c == limit_) return false;
      return here_and_left(q, c);
    }
    if (q->sibling) {
      mark_position_tested(matched);
      html::element* s = matched->previous_element_sibling();
      if (!s) return false;
      s->layout_flags |= layout_flag_dependent_follower;
      bool ok = here_and_left(q, s);
      mark_position_tested(s);
      return ok;
    }
    return some_ancestor(q, matched->parent());
  }

 private:
  struct key {
    const style_def* compound;
    const html::element* element;
    bool walk;  // the walk up from the element failed, not only the element itself
    bool operator==(const key& o) const { return compound == o.compound && element == o.element && walk == o.walk; }
  };
  struct key_hash {
    size_t operator()(const key& k) const {
      size_t h = std::hash<const void*>()(k.compound);
      h ^= std::hash<const void*>()(k.element) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      return h ^ size_t(k.walk);
    }
  };

  bool failed(const style_def* q, const html::element* e, bool walk) const {
    return failures_ && failures_->count(key{q, e, walk});
  }
  void remember_failure(const style_def* q, const html::element* e, bool walk) {
    if (!failures_) failures_.reset(new std::unordered_set<key, key_hash>());
    failures_->insert(key{q, e, walk});
  }

  // Compound q at e, then everything left of it.
  bool here_and_left(const style_def* q, html::element* e) {
    if (failed(q, e, false)) return false;
    bool ok = style_def::match_here(q, e, scope_) && (!q->left || left_of(q, e));
    if (!ok) remember_failure(q, e, false);
    return ok;
  }

  // The nearest ancestor from `from` up that matches q with the rest of the chain; each failed
  // walk is remembered at every element it passed, so a later walk stops where it joins one.
  bool some_ancestor(const style_def* q, html::element* from) {
    html::element* a = from;
    for (; a && a != limit_; a = a->parent()) {
      if (failed(q, a, true)) break;
      if (here_and_left(q, a)) return true;
    }
    for (html::element* b = from; b && b != a; b = b->parent()) remember_failure(q, b, true);
    return false;
  }

  html::element* scope_;
  html::element* limit_;
  std::unique_ptr<std::unordered_set<key, key_hash>> failures_;
};

}  // namespace

bool style_def::match(const style_def* rule, html::element* e, html::element* scope, bool keep_generated) {
  if (!rule || !e) return false;
  if (rule->media && !static_cast<tool::eval::conduit*>(rule->media.ptr())->last_result) return false;
  if (!match_here(rule, e, scope)) return false;
  if (!rule->left) return true;
  if (!keep_generated && generated_kind(e)) e = owner_of(e);
  if (!e) return false;
  chain_walk walk(scope);
  return walk.left_of(rule, e);
}

bool style_def::match_here(const style_def* compound, html::element* e, html::element* scope) {
  html::element* stateful = e;
  if (has_pseudo_element(compound) && generated_kind(e) == compound->pseudo_element)
    if (html::element* o = owner_of(e)) stateful = o;
  uint64_t state = stateful->state;
  bool any_not_mask = false, full = (compound->states & state_disabled) != 0;
  not_list_masks(compound->not_list, any_not_mask, full);
  if (compound->states || any_not_mask) {
    stateful->state_bits(state, full);
    if (stateful == scope) state |= state_root;
  }
  return match_simple(compound, e, state, scope);
}

bool style_def::match_simple(const style_def* compound, html::element* e, uint64_t state, html::element* scope) {
  return match_conditions(compound, e, state, scope) && !match_not(compound, e, state, scope);
}

bool style_def::match_not(const style_def* compound, html::element* e, uint64_t state, html::element* scope) {
  for (const style_def* alternative = compound->not_list; alternative; alternative = alternative->left)
    if (match_simple(alternative, e, state, scope)) return true;
  return false;
}

bool style_def::match_conditions(const style_def* c, html::element* e, uint64_t state, html::element* scope) {
  html::element* t = e;
  if (has_pseudo_element(c) && generated_kind(e)) {
    if (generated_kind(e) != c->pseudo_element) return false;
    t = owner_of(e);
    if (!t) return false;
  }
  if (c->tag == -1) {
    if (generated_kind(t)) return false;
  } else if (int32_t want = normal_tag(c->tag)) {
    if (t->tag_id() != want) return false;
  }
  if (c->has_bound_attributes && t->attributes.at_sign_count() <= 0) return false;
  if (!c->id.is_empty()) {
    tool::wstring id;
    if (!t->attributes.get_to(a_id, id) || id != c->id) return false;
  }
  for (const attr_condition& a : c->conditions)
    if (!condition_holds(t, a)) return false;
  html::element* parent = t->parent();
  if (c->nth_child[0] || c->nth_child[1]) {
    mark_position_tested(t);
    if (parent && !nth_holds(c->nth_child[0], c->nth_child[1], int64_t(t->element_index()) + 1)) return false;
  }
  if (c->nth_last_child[0] || c->nth_last_child[1]) {
    mark_position_tested(t);
    if (parent &&
        !nth_holds(c->nth_last_child[0], c->nth_last_child[1],
                   int64_t(parent->element_child_count()) - t->element_index()))
      return false;
  }
  if (c->only_child_tag) {
    t->flags |= flag_tests_children;
    if (element_children_with_tag(t, normal_tag(c->only_child_tag), 2) != 1) return false;
  }
  if (c->has_child_tag) {
    t->flags |= flag_tests_children;
    if (element_children_with_tag(t, normal_tag(c->has_child_tag), 1) != 1) return false;
  }
  if (c->only_child) {
    mark_position_tested(t);
    if (!parent || t->element_index() != 0 || parent->element_child_count() != 1) return false;
  }
  if (c->only_of_type) {
    mark_position_tested(t);
    if (!parent) return false;
    for (html::element* s = t->previous_element_sibling(); s; s = s->previous_element_sibling())
      if (s->tag_id() == t->tag_id()) return false;
    for (html::element* s = t->next_element_sibling(); s; s = s->next_element_sibling())
      if (s->tag_id() == t->tag_id()) return false;
  }
  if (!c->lang.is_empty() && !lang_holds(lowered(c->lang).view(), t->lang().view())) return false;
  if (!c->theme.is_empty() && !theme_holds(lowered(c->theme).view(), t->theme().view())) return false;
  if (c->states) {
    t->state_dependencies |= c->states;
    if (c->states & state_root) {
      if (scope ? t != scope : !t->is_document()) return false;
    }
    if ((state & c->states) != c->states) return false;
  }
  return true;
}

}  // namespace html
