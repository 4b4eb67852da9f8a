// The document context of an element.
#include "html/dom/context.h"

#include "html/dom/document.h"
#include "html/dom/element.h"

namespace html {

document_context::document_context(html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  document = d;
  in_view = d ? d->view() : nullptr;
}

}  // namespace html
