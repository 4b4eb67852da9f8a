// html::svg_document: the document kind whose root element is "svg", made with the SVG root's
// drawing state as its layout record.
#include "html/dom/svg_document.h"

#include "html/dom/tags.h"
#include "html/svg/svg_root.h"

namespace html {

namespace {
const char svg_document_tag = 0;
}  // namespace

const svg_document_class& svg_document_class::instance() {
  static const svg_document_class cls;
  return cls;
}

const void* svg_document_class::type_tag(node*) const { return &svg_document_tag; }
bool svg_document_class::is_kind(node* self, const void* tag) const {
  return tag == &svg_document_tag || document_class::is_kind(self, tag);
}
tool::chars svg_document_class::type_name(node*) const { return tool::chars("svg_document"); }

svg_document::svg_document(tool::chars url_text)
    : document(url_text, uint32_t(tag::t_svg), svg_document_class::instance()) {
  tool::handle<html::layout_data> old = ldata;
  ldata = new svg_root_layout_data();
  if (old) old->let_go(this);
}

bool is_svg_document(html::node* n) { return n && n->is_kind(&svg_document_tag); }

}  // namespace html
