// Laid-out pages for the layout tests: markup parsed into a document shown by a view, elements
// found by id, the layout factory run from the document down, and the layout list of an element
// written as text ("TEXT" for an anonymous wrapper, else the child's id or tag).
#pragma once

#include <functional>
#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_factory.h"
#include "tests/html/dom/parser_fixture.h"
#include "tool/utf8.h"

namespace layout_test {

struct page {
  parse_test::parsed p;
  // `serve` sets up the view's loader before the markup is parsed.
  explicit page(const std::string& markup, const std::function<void(parse_test::loader_view&)>& serve = nullptr) {
    // The pages rely on the tags' default displays, which a name-table test may have released.
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    p.view->set_pixels_per_inch({96, 96});
    if (serve) serve(*p.view);
    p.run(markup);
  }
  html::view* view() { return p.view.ptr(); }
  html::document* doc() { return p.doc.ptr(); }
  html::element* find(const char* id) {
    tool::wstring want = tool::from_utf8(tool::chars(id));
    return find_in(p.doc, want);
  }
  // Runs the factory from the document down.
  void lay_out() {
    html::current_view_scope scope(view());
    html::ensure_styled(p.doc, view());
  }
  std::string printed() const { return p.view->printed(); }

 private:
  static html::element* find_in(html::element* e, const tool::wstring& id) {
    // Iterative: the deep-tree tests search 100,000 levels.
    tool::array<html::element*> stack;
    stack.push(e);
    while (!stack.is_empty()) {
      html::element* at = stack.pop();
      if (at->attributes.get(html::attribute_names::a_id) == id) return at;
      for (int i = at->child_count(); i-- > 0;)
        if (at->child(i)->is_element()) stack.push(static_cast<html::element*>(at->child(i)));
    }
    return nullptr;
  }
};

inline std::string name_of(html::node* n) {
  if (n->is_text()) return '"' + parse_test::utf8(n->chars()) + '"';
  auto* e = static_cast<html::element*>(n);
  tool::wstring id = e->attributes.get(html::attribute_names::a_id);
  if (!id.is_empty()) return parse_test::utf8(id.view());
  tool::string t = html::tag::name_of(e->tag_id());
  return std::string(t.c_str(), t.length());
}

// The layout list: each entry by name; an anonymous wrapper as TEXT(its nodes).
inline std::string layout_list(html::element* e) {
  std::string out;
  const auto* list = e->ldata->layout_children();
  if (!list) return "-";
  for (const tool::handle<html::element>& c : *list) {
    if (!out.empty()) out += ' ';
    if (c->flags & html::flag_generated) {
      out += "TEXT(";
      for (int i = 0; i < c->child_count(); ++i) out += (i ? " " : "") + name_of(c->child(i));
      out += ')';
    } else {
      out += name_of(c);
    }
  }
  return out;
}

inline std::string class_of(html::element* e) {
  tool::chars n = e->ops()->type_name(e);
  return std::string(n.start, n.length);
}

}  // namespace layout_test
