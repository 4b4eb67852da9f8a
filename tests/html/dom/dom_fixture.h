// Small trees for the document model tests: elements by tag name, texts, a document shown by a
// view, and private style records installed as used styles.
#pragma once

#include <initializer_list>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"

namespace dom_test {

using eh = tool::handle<html::element>;
using nh = tool::handle<html::node>;

inline eh make(const char* tag) { return eh(new html::element(uint32_t(html::tag::id_of(tool::chars(tag))))); }

inline nh text(const char16_t* s) { return nh(new html::text(tool::wchars(s))); }

inline void set_attr(html::element* e, int id, const char16_t* v) { e->attributes.set(id, tool::wstring(v)); }

// Appends without a view.
inline html::element* add(html::element* parent, html::element* child) {
  parent->append(child, nullptr);
  return child;
}

// A private style record installed as the element's used style.
inline tool::handle<html::style> restyle(html::element* e) {
  tool::handle<html::style> s(new html::style());
  s->is_private = true;
  e->set_used_style(s);
  return s;
}

// A view that notes the children changes and the repaints it is told of.
class noting_view : public html::view {
 public:
  struct children_change {
    eh element;
    int kind = 0;
  };
  tool::array<children_change> children_changes;
  tool::array<eh> refreshed;
  void children_changed(html::element* e, int kind) override {
    html::view::children_changed(e, kind);
    if (e) children_changes.push(children_change{eh(e), kind});
  }
  void refresh_element(html::element* e, const gool::geom::rect_t<int>&) override { refreshed.push(eh(e)); }
};

// A document shown by a view.
struct shown_document {
  tool::handle<noting_view> view{new noting_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  shown_document() { doc->attach_view(view); }
  void clear_queues() {
    view->updates.clear();
    view->children_changes.clear();
    view->refreshed.clear();
    view->pending_restyle_root = nullptr;
  }
};

}  // namespace dom_test
