// Style sets named by an element's "styleset" attribute: the holder an element owns or inherits
// (set name, the URL of the sheet that declares it, before or after the document's rules, the
// resolved bag kept weakly), and the cascade step that loads the sheet and adds the rules of the
// holder's set and of every enclosing holder's set, innermost first.
#pragma once

#include <cstdint>

#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/weak.h"

namespace html {

class cascade_ctx;
class document;
class element;
class style_bag;

class style_set_holder : public tool::resource {
 public:
  style_set_holder() = default;
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("style_set_holder"); }
  // The shared marker an element caches when no ancestor holds a set; made on first use.
  static style_set_holder* none();

  tool::string name;
  tool::string url;
  uint8_t after = 0;                 // 1: the set's rules come after the document's own
  tool::weak_handle<style_bag> bag;  // the resolved set while it lives
  html::element* owner = nullptr;    // the element whose attribute made it; not counted
  // A load of the URL failed: the holder adds nothing until the document's sheets change (its
  // bag's generation moves on) or another holder replaces it.
  bool failed = false;
  uint32_t failed_generation = 0;
};

// Installs a holder owned by the element; an owned holder with the same name, URL and flag stays,
// so a restyle keeps its resolved bag and its failure mark.
void set_style_set(html::element* e, tool::chars name, tool::chars url, bool after);
// The holder that applies to the element: its own, else the nearest ancestor's, cached on every
// element on the way (the none marker when there is none); null for none. Walks without recursion.
style_set_holder* style_set_holder_of(html::element* e);
// For an element leaving the tree: every element of its subtree drops a holder it only inherited,
// so it inherits anew wherever it is inserted.
void drop_inherited_style_sets(html::element* e);
// Adds the rules of the holder's set and of each enclosing holder's set (innermost first), each
// scoped to the outermost element sharing it, loading sheets through the document's view; the
// number of sets whose rules were added.
int apply_style_sets(html::element* e, html::document* d, style_set_holder* holder, cascade_ctx& ctx);

}  // namespace html
