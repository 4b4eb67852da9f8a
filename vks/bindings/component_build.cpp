// Component elements: a reactor or component element is replaced by the element that a markup
// literal made of its type, attributes and text builds in its document's namespace; one without
// a type builds a "content" element whose children take its place.
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/update_queue.h"
#include "tool/async/internet.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/xview.h"
#include "vks/interp/report.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/range.h"
#include "vks/runtime/stream.h"

namespace vks {

namespace {

// Builds nest when what a build made holds another component element, which is built in turn;
// a component element this many builds deep is not built.
constexpr int max_component_nesting = 32;

// Marks what a build put in the tree with the number of builds that led to it.
class build_depth_holder : public tool::resource {
 public:
  explicit build_depth_holder(int d) : depth(d) {}
  static const void* tag() {
    static const char t = 0;
    return &t;
  }
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("build_depth_holder"); }
  int depth;
};

// The builds that led to the element: the mark of the element or of its nearest marked ancestor.
int build_depth(html::element* e) {
  for (html::element* at = e; at && !at->is_document(); at = at->parent())
    for (const tool::handle<tool::resource>& h : at->holders)
      if (h.ptr() && h->type_tag() == build_depth_holder::tag())
        return static_cast<build_depth_holder*>(h.ptr())->depth;
  return 0;
}

void mark_built(html::node* n, int depth) {
  if (n && n->is_element())
    static_cast<html::element*>(n)->holders.push(tool::handle<tool::resource>(new build_depth_holder(depth)));
}

// Still in its parent's child list, where a build may put something in its place.
bool in_place(html::element* e, html::element* parent) {
  return parent && e->is_connected() && e->parent() == parent && e->node_index() >= 0 &&
         parent->child(e->node_index()) == e;
}

bool is_expression(const tool::wstring& v) {
  return v.length() >= 2 && v.c_str()[0] == u'{' && v.c_str()[v.length() - 1] == u'}';
}

// The attributes as markup-literal attributes: braced values stay expressions, others are quoted.
tool::wstring attribute_text(html::element* e) {
  tool::wstring out;
  bool first = true;
  for (size_t i = 0; i < e->attributes.size(); ++i) {
    const html::attribute_entry& a = e->attributes.item(ptrdiff_t(i));
    if (int32_t(a.name) == html::attribute_names::a_type) continue;
    if (!first) out += tool::wstring(u" ");
    first = false;
    out += tool::wstring(html::attribute_id_to_name(int32_t(a.name)).view());
    if (a.value.is_empty()) continue;
    out += tool::wstring(u"=");
    if (is_expression(a.value)) {
      out += a.value;
    } else {
      out += tool::wstring(u"\"");
      out += xml_escape(a.value.view());
      out += tool::wstring(u"\"");
    }
  }
  return out;
}

// The element's text as markup-literal content: "<" and "&" are characters, not markup; braces
// stay expressions.
tool::wstring content_text(const tool::wstring& text) {
  tool::wstring out;
  for (size_t i = 0; i < text.length(); ++i) {
    char16_t c = text.c_str()[i];
    if (c == u'<')
      out += tool::wstring(u"&lt;");
    else if (c == u'&')
      out += tool::wstring(u"&amp;");
    else
      out += tool::wstring(tool::wchars(&c, 1));
  }
  return out;
}

}  // namespace

bool xview::build_component(html::element* component) {
  if (!component || !vm) return false;
  tool::handle<html::element> e(component);
  // A detached element keeps a link to the document it left: it has no document to build in.
  tool::handle<html::document> d(e->is_connected() ? e->document() : nullptr);
  if (!d) return false;
  tool::handle<xvm> machine = vm;
  tool::handle<xview> hold(this);
  html::current_view_scope current(this);
  int depth = build_depth(e);
  if (depth >= max_component_nesting) {
    html::debug_printf(0, 2, "component nesting too deep\n");
    return false;
  }
  int32_t line = e->line_number();
  if (line == int32_t(0x80000000)) line = 0;
  tool::string doc_url = d->url_.source;

  tool::wstring src;
  if (e->attributes.get_to(html::attribute_names::a_src, src) && !src.is_empty()) {
    tool::string url = html::combine_url(doc_url.view(), tool::string(src.view()).view());
    if (!include_in_document(d, url.view(), tool::chars())) {
      html::debug_printf(0, 2, "cannot load component file <%s> at (%s(%d))\n", url.c_str(), doc_url.c_str(), line);
      return false;
    }
  }

  tool::wstring name = e->attributes.get(html::attribute_names::a_type);
  bool unwrap = name.is_empty();
  if (unwrap) name = tool::wstring(u"content");
  tool::wstring markup(u"<");
  markup += name;
  markup += tool::wstring(u" ");
  markup += attribute_text(e);
  tool::wstring text = e->text();
  if (text.is_empty()) {
    markup += tool::wstring(u" />");
  } else {
    markup += tool::wstring(u">");
    markup += content_text(text);
    markup += tool::wstring(u"</");
    markup += name;
    markup += tool::wstring(u">");
  }

  auto* s = new string_stream_sd(markup.c_str(), markup.length());
  s->set_name(tool::wstring(doc_url.view()).c_str());
  value description = run_body_in_document(s, d, line);
  protector_t hold_description(machine, description);
  if (!is_tuple(description) || !vm) return false;

  tool::handle<html::element> parent(e->parent());
  tool::handle<html::element> built;
  {
    running_view_scope running(machine, this);
    value ns = namespace_of(d);
    if (!is_namespace(ns) || !machine->owns_word(ns)) ns = machine->global_namespace();
    auto_scope scope(machine, ns);
    try {
      move_guard moves;
      ElementCreatorCtx ctx(machine, this, description, parent);
      ctx.journal = &moves.journal;
      built = ctx.create_element();
    } catch (const script_exception& ex) {
      if (ex.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
      return false;
    }
  }
  // The markup's script may have moved the component element meanwhile: it is replaced only
  // where it still is.
  if (!built || !in_place(e, parent)) return false;
  if (!unwrap) {
    mark_built(built, depth + 1);
    return parent->replace_child(e, built, this);
  }
  int at = e->node_index();
  html::node_list kids;
  for (int i = 0; i < built->child_count(); ++i) {
    kids.push(tool::handle<html::node>(built->child(i)));
    mark_built(built->child(i), depth + 1);
  }
  built->clear_children(nullptr);
  e->detach(true, this);
  parent->insert_nodes(at, kids, this);
  request_update(parent, html::update_relayout);
  return true;
}

}  // namespace vks
