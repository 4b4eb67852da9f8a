// html::context: what element-building and query code reaches of its setting (a view and a root
// element); html::document_context gives the whole document of an element and that document's view.
#pragma once

namespace html {

class element;
class view;

class context {
 public:
  virtual ~context() = default;
  virtual html::view* view() const = 0;
  virtual html::element* root() const { return nullptr; }
};

// The document of the element given at construction, and its view (null without either).
class document_context : public context {
 public:
  explicit document_context(html::element* e);
  html::view* view() const override { return in_view; }
  html::element* root() const override { return document; }

  html::element* document = nullptr;
  html::view* in_view = nullptr;
};

}  // namespace html
