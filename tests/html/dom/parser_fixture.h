// Parsing helpers for the tree-builder tests: a view with an in-memory loader and a settable
// media answer, a parse of bytes into a fresh document, and an outline of a tree: tags ("*" after
// a synthetic one), attributes in brackets, quoted texts, comments as <!--...-->.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace parse_test {

// A view whose loader serves a few URLs from memory (or, with `hold`, keeps the requests until
// answer_held) and whose media evaluation answers `media_ok`.
class loader_view : public html::view {
 public:
  std::map<std::string, std::string> files;
  bool media_ok = true;
  int loads = 0;
  bool hold = false;
  std::vector<tool::handle<html::request>> held;

  std::vector<std::string> urls;  // of every request, in order

  bool load_data(html::request* rq) override {
    ++loads;
    urls.push_back(std::string(rq->url.c_str(), rq->url.length()));
    if (hold) {
      held.push_back(tool::handle<html::request>(rq));
      return false;
    }
    answer(rq);
    return true;
  }
  // Answers the held requests and runs their completion callbacks, as delivery would.
  void answer_held() {
    std::vector<tool::handle<html::request>> now = std::move(held);
    held.clear();
    for (tool::handle<html::request>& rq : now) {
      answer(rq);
      rq->notify_callbacks();
    }
  }
  void answer(html::request* rq) {
    auto it = files.find(std::string(rq->url.c_str(), rq->url.length()));
    if (it == files.end()) return rq->done(404);
    rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(it->second.data()), it->second.size()));
    rq->done(200);
  }
  bool evaluate_media(html::document*, tool::wchars) override { return media_ok; }
  // The repaints asked for and the documents announced as parsed.
  int refreshes = 0;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    ++refreshes;
    html::view::refresh_element(e, area);
  }
  std::vector<tool::handle<html::document>> parsed_documents;
  void notify_parsed(html::document* d) override {
    parsed_documents.push_back(tool::handle<html::document>(d));
    html::view::notify_parsed(d);
  }

  // The diagnostics printed so far, one per line.
  std::string printed() const {
    std::string out;
    for (const message& m : messages) {
      tool::string s = tool::to_utf8(m.text.view());
      out += std::string(s.c_str(), s.length());
    }
    return out;
  }
};

inline std::string utf8(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), s.length());
}

inline void outline_node(html::node* n, std::string& out) {
  if (n->is_comment()) {
    out += "<!--" + utf8(n->chars()) + "-->";
    return;
  }
  if (n->is_text()) {
    out += '"' + utf8(n->chars()) + '"';
    return;
  }
  auto* e = static_cast<html::element*>(n);
  int32_t t = e->tag_id();
  tool::string name = html::tag::name_of(t);
  out += std::string(name.c_str(), name.length());
  if (e->state & html::state_synthetic) out += '*';
  if (e->attributes.size()) {
    out += '[';
    for (size_t i = 0; i < e->attributes.size(); ++i) {
      const html::attribute_entry& a = e->attributes.item(ptrdiff_t(i));
      if (i) out += ' ';
      tool::string an = html::attribute_id_to_name(int32_t(a.name));
      out += std::string(an.c_str(), an.length()) + '=' + utf8(a.value.view());
    }
    out += ']';
  }
  if (e->child_count()) {
    out += '(';
    for (int i = 0; i < e->child_count(); ++i) {
      if (i) out += ' ';
      outline_node(e->child(i), out);
    }
    out += ')';
  }
}

// The outline of an element's children.
inline std::string outline(html::element* e) {
  std::string out;
  for (int i = 0; i < e->child_count(); ++i) {
    if (i) out += ' ';
    outline_node(e->child(i), out);
  }
  return out;
}

constexpr const char* doc_url = "file:///t/index.htm";

// A fresh document shown by a loader view, and the parse of bytes into it.
struct parsed {
  tool::handle<loader_view> view{new loader_view()};
  tool::handle<html::document> doc;
  html::parse_result result;
  html::bookmark start_mark, end_mark;
  std::string bytes;

  explicit parsed(html::document* d = nullptr) : doc(d ? d : new html::document(tool::chars(doc_url), html::tag::t_html)) {
    doc->attach_view(view);
    view->root_element = doc.ptr();
  }

  parsed& run(const std::string& markup) {
    bytes = markup;
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                     tool::chars(doc_url));
    result = html::parse_html(view, in, doc, &start_mark, &end_mark);
    return *this;
  }
  std::string tree() const { return outline(doc); }
};

}  // namespace parse_test
