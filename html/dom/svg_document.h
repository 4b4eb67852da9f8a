// html::svg_document: a document read from an SVG file. Here it is only a kind of document that
// the parser recognises (an "svg" root is the document's own element); its layout lives with the
// block classes.
#pragma once

#include "html/dom/document.h"

namespace html {

class svg_document_class : public document_class {
 public:
  static const svg_document_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
};

class svg_document : public document {
 public:
  explicit svg_document(tool::chars url_text);
};

// True for a node that is an SVG document.
bool is_svg_document(html::node* n);

}  // namespace html
