// html::style_bag: the rules of a set of style sheets with the named things they define: @const
// constants, mixins, keyframes and @set style sets; the set of attribute ids that selectors name;
// the rule counter and level that order the rules; and a parent bag where lookups continue.
#pragma once

#include <cstdint>

#include "html/css/keyframes.h"
#include "html/css/mixin.h"
#include "html/css/rule_index.h"
#include "html/css/style.h"
#include "html/css/style_def.h"
#include "tool/array.h"
#include "tool/eval/const_resolver.h"
#include "tool/handle.h"
#include "tool/hash_table.h"
#include "tool/pool.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace tool::eval {
class conduit;
}

namespace html {

class cascade_ctx;
class document;
class element;
class style_bag;

// The master style bag, where @set looks for a parent set it does not find in its own bag.
using master_bag_fn = style_bag* (*)();
// Installs the lookup (null: none) and answers the previous one.
master_bag_fn set_master_style_bag_hook(master_bag_fn fn);
// The master bag through the installed hook; null while none is installed.
style_bag* hooked_master_style_bag();

class style_bag : public tool::resource, public tool::eval::const_resolver, public tool::weakable {
 public:
  // One @const definition.
  class const_def : public tool::resource {
   public:
    tool::string name;     // UTF-8
    tool::value value;     // the single value, or an array of the items
    tool::string context;  // the defining parser's context string
  };

  // Held by the sheet parser over a sheet's media conduit: when it ends armed and the conduit has
  // no parent (a top-level sheet), the conduit is interned into the document's pool.
  class conduit_guard {
   public:
    conduit_guard(tool::eval::conduit* c, html::document* d, bool armed);
    ~conduit_guard();
    conduit_guard(const conduit_guard&) = delete;
    conduit_guard& operator=(const conduit_guard&) = delete;

   private:
    tool::handle<tool::eval::conduit> held;
    html::document* doc;
    bool armed;
  };

  explicit style_bag(style_bag* parent = nullptr);
  ~style_bag() override;
  tool::chars type_name() const override { return tool::chars("style_bag"); }

  // Numbers the rule (from 1), stamps URL, declarations and level on it, appends it and enters
  // the attribute ids of every compound's conditions into `attribute_ids`.
  void add_rule(const tool::string& url, style_def* rule, style_prop_list* declarations);
  // In place by style_def::order_less.
  static void sort_rules(tool::handle<style_def>* rules, size_t count);
  // Sorts the bag's rules and indexes them for matching.
  void sort_rules();
  // Drops the matching index; the members that change `rules` call it, and so must any other
  // writer of the array.
  void rules_changed() { index_.clear(); }

  // The @const value of that name here or in the parent bags; undefined when none defines it.
  tool::value get_const(tool::wchars name) const;
  bool resolve(tool::wchars name, tool::value& out) override;
  // Defines (or redefines) a constant; the name is kept as UTF-8 in the record.
  const_def* set_const(tool::wchars name, const tool::value& v, const tool::string& context);

  // Find-or-insert of a name: the index into the table's values, -1 when absent and not inserting.
  int const_index(tool::wchars name, bool insert) { return consts.get_index(name, insert); }
  int mixin_index(tool::wchars name, bool insert) { return mixins.get_index(name, insert); }
  int keyframes_index(tool::wchars name, bool insert) { return keyframes_table.get_index(name, insert); }
  int set_index(tool::chars name, bool insert) { return sets.get_index(name, insert); }
  static int mixin_param_index(mixin_params& table, tool::wchars name, bool insert) {
    return table.get_index(name, insert);
  }

  // Starts this bag from another: its rules (shared), style sets and constants (same records),
  // its rule counter, and its level plus 1. Mixins and keyframes stay as they are.
  void copy_from(const style_bag& source);
  void assign_sets(const style_bag& source);
  void assign_consts(const style_bag& source);
  // Drops the rules, the pooled styles and the style sets and resets the rule counter; the
  // constants, mixins, keyframes and attribute ids stay.
  void clear();
  // Removes, last to first, every rule whose order key begins with the key, then every constant
  // defined under such a key.
  void remove_source(tool::chars key);
  // The @set bag of that name declared in this bag, or null (no reference handed over).
  virtual style_bag* style_set(tool::chars name) const;

  // Adds every rule that matches the element within the scope to the context, in rule order, and
  // counts them; only the rules the index offers for the element are tried. A rule for a pseudo-element only flags it, unless the element is a generated one
  // (rule_matching.cpp).
  int match_rules(html::element* e, html::element* scope, cascade_ctx& ctx);
  // The style of a named part (the scrollbar's "slider", "corner", ...): the normal declarations of
  // the rules whose first condition is the class of that name and whose states are all among
  // `state_bits`, interned; null when no rule names the part.
  tool::handle<html::style> part_style(tool::wchars part, uint64_t state_bits, html::element* e);
  // Adds the rules of the @set of that name (scoped to the outermost ancestor-or-self sharing the
  // set) and of every enclosing differently named set, innermost first; true when one was found.
  bool match_style_set(html::element* e, cascade_ctx& ctx, tool::chars name);
  // The record that stands for `s`: a private copy when it has custom properties or transitions
  // (those are never pooled), else the pooled record equal to it (style_sharing.cpp).
  tool::handle<html::style> intern_style(const html::style& s);

  style_bag* parent_bag() const { return parent.ptr(); }
  void set_parent(style_bag* p) { parent = p; }
  bool uses_attribute(int32_t attr_id) const {
    bool relayout = false;
    return uses_attribute(attr_id, relayout);
  }
  // Where a change that adds or removes these classes may change styles (class_reach bits), by
  // the selectors of this bag and of its nested sets.
  uint8_t class_change_reach(tool::slice<tool::wchars> changed);
  // True when a selector of this bag or, asked last to first, of a nested set tests the attribute;
  // `relayout` receives the stored flag of the bag that answered.
  bool uses_attribute(int32_t attr_id, bool& relayout) const;

  tool::handle_pool<html::style> styles{128};  // computed styles interned for this bag's elements
  tool::array<tool::handle<style_def>> rules;
  uint32_t rule_counter = 0;
  uint32_t level = 0;
  tool::hash_table<uint32_t, bool> attribute_ids{32};
  tool::hash_table<tool::string, tool::handle<style_bag>> sets{32};
  tool::hash_table<tool::wstring, tool::handle<const_def>> consts{32};
  tool::hash_table<tool::wstring, tool::handle<mixin>> mixins{32};
  tool::hash_table<tool::wstring, tool::handle<keyframes>> keyframes_table{32};

 private:
  // Weak: a parent may hold this bag among its style sets.
  tool::weak_handle<style_bag> parent;
  rule_index index_;  // built by sort_rules, else on the first match after a change
};

// The style bag every document holds, into which all of its sheets are parsed.
class doc_style_bag : public style_bag {
 public:
  doc_style_bag() : style_bag(nullptr) {}
  tool::chars type_name() const override { return tool::chars("doc_style_bag"); }

  // Moves on whenever the document's sheets change, so that a style set whose sheet failed to load
  // is looked up again.
  uint32_t sheets_generation = 0;
};

}  // namespace html
