// Style-set holders: installing an element's own, the inherited one cached down the tree (or the
// shared none marker), dropping inherited ones when a subtree leaves the tree, and the cascade
// step that resolves each holder's set (loading its sheet once) and adds the set's rules.
#include "html/css/style_sets.h"

#include <atomic>
#include <vector>

#include "html/css/cascade_ctx.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/dom/document_sheets.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/view/view.h"

namespace html {

namespace {

// Holders alive other than the none marker: while there are none, no element can inherit one and
// lookups answer at once without caching anything.
std::atomic<int32_t> live_holders{0};

class owned_holder : public style_set_holder {
 public:
  owned_holder() { live_holders.fetch_add(1, std::memory_order_relaxed); }
  ~owned_holder() override { live_holders.fetch_sub(1, std::memory_order_relaxed); }
};

style_set_holder* cached_holder(const html::element* e) {
  const html::element::rare_fields* r = e->rare_if_any();
  return r && r->style_set_holder ? static_cast<style_set_holder*>(r->style_set_holder.ptr()) : nullptr;
}

// Drops the inherited holders below `e` (not e's own), skipping subtrees that cache nothing: an
// element caches an inherited holder only after every element between it and the owner did.
void drop_below(html::element* e) {
  std::vector<html::element*> work;
  auto push_children = [&work](html::element* p) {
    for (int i = 0, n = p->child_count(); i < n; ++i)
      if (html::node* c = p->child(i); c && c->is_element() && cached_holder(static_cast<html::element*>(c)))
        work.push_back(static_cast<html::element*>(c));
  };
  push_children(e);
  while (!work.empty()) {
    html::element* x = work.back();
    work.pop_back();
    style_set_holder* h = cached_holder(x);
    if (h->owner != x) x->rare_for_write().style_set_holder = nullptr;
    push_children(x);
  }
}

uint32_t sheets_generation(html::document* d) { return d && d->styles ? d->styles->sheets_generation : 0; }

// The holder's set: its live cached bag, else the document's (or the master's) set of the name,
// else the set its sheet declares once loaded. A sheet that fails to load marks the holder failed
// until the document's sheets change; a sheet without the set leaves an empty set of the name in
// the document's bag, so that the message is printed once.
style_bag* resolve(style_set_holder* h, html::document* d) {
  if (h->failed) {
    if (h->failed_generation == sheets_generation(d)) return nullptr;
    h->failed = false;
  }
  if (style_bag* live = h->bag.ptr()) return live;
  if (!d || h->name.view() == tool::chars("none")) return nullptr;
  style_bag* found = d->style_set_by_name(h->name.view());
  html::view* v = d->view();
  if (!found && v && !h->url.is_empty() && d->styles) {
    current_view_scope messages_to(v);
    tool::string shown = url_without_credentials(h->url.view());
    if (!load_style_sheet_now(d, v, h->url.view())) {
      debug_printf(2, 2, "SSX: failed to load %s\n", shown.c_str());
      h->failed = true;
      h->failed_generation = sheets_generation(d);
      return nullptr;
    }
    found = d->style_set_by_name(h->name.view());
    if (!found) {
      debug_printf(2, 2, "SSX: @set %s not found in %s\n", h->name.c_str(), shown.c_str());
      tool::handle<style_bag> empty(new style_bag(d->styles.ptr()));
      d->styles->sets[h->name] = empty;
      found = empty.ptr();
    }
  }
  h->bag = found;
  return found;
}

}  // namespace

html::style_bag* document::style_set_by_name(tool::chars name) {
  if (name == tool::chars("none")) return nullptr;
  if (styles)
    if (html::style_bag* own = styles->style_set(name)) return own;
  html::style_bag* master = hooked_master_style_bag();
  return master ? master->style_set(name) : nullptr;
}

int apply_style_sets(html::element* e, html::document* d, style_set_holder* holder, cascade_ctx& ctx) {
  html::element* root = e;
  html::element* q = e->parent();
  if (!q) return 0;
  int count = 0;
  while (holder) {
    style_bag* bag = resolve(holder, d);
    // The scope is the outermost element sharing the holder (or its set).
    while (q) {
      style_set_holder* above = style_set_holder_of(q);
      if (above != holder && !(bag && above && above->bag.ptr() == bag)) break;
      root = q;
      q = q->parent();
    }
    if (bag) {
      bag->match_rules(e, root, ctx);
      ++count;
    }
    if (!q) break;
    holder = style_set_holder_of(q);
  }
  return count;
}

const void* style_set_holder::tag() {
  static const char t = 0;
  return &t;
}

style_set_holder* style_set_holder::none() {
  static const tool::handle<style_set_holder> marker(new style_set_holder());
  return marker.ptr();
}

void set_style_set(html::element* e, tool::chars name, tool::chars url, bool after) {
  style_set_holder* current = cached_holder(e);
  if (current && current->owner == e && current->name.view() == name && current->url.view() == url &&
      current->after == uint8_t(after))
    return;
  tool::handle<style_set_holder> h(new owned_holder());
  h->name = tool::string(name);
  h->url = tool::string(url);
  h->after = after ? 1 : 0;
  h->owner = e;
  e->rare_for_write().style_set_holder = h.ptr();
  // Descendants that cached the holder this one replaces find the new one.
  drop_below(e);
}

style_set_holder* style_set_holder_of(html::element* e) {
  if (!e) return nullptr;
  style_set_holder* found = cached_holder(e);
  if (!found) {
    if (live_holders.load(std::memory_order_relaxed) == 0) return nullptr;
    std::vector<html::element*> chain;
    for (html::element* p = e; p && !found; p = p->parent()) {
      found = cached_holder(p);
      if (!found) chain.push_back(p);
    }
    if (!found) found = style_set_holder::none();
    for (html::element* x : chain) x->rare_for_write().style_set_holder = found;
  }
  return found == style_set_holder::none() ? nullptr : found;
}

void drop_inherited_style_sets(html::element* e) {
  style_set_holder* h = cached_holder(e);
  if (!h) return;
  if (h->owner != e) e->rare_for_write().style_set_holder = nullptr;
  drop_below(e);
}

}  // namespace html
