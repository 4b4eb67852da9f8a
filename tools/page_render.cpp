// A page file rendered to a picture through the offscreen view's paint entry.
#include "tools/page_render.h"

#include <cstdlib>

#include "gool/bitmap.h"
#include "html/css/css_parser.h"
#include "html/css/master_style.h"
#include "html/css/style_def.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/layout/element_scrollbars.h"
#include "html/layout/view_selection.h"
#include "html/view/offscreen_view.h"
#include "tools/page_loader.h"

namespace page_render {

namespace {

// The offscreen view with the dump tools' loader.
class render_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  bool load_data(html::request* rq) override { return page_loader::serve_request(rq); }
};

bool parse_int(const std::string& text, long lo, long hi, int& out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || n < lo || n > hi) return false;
  out = int(n);
  return true;
}

bool parse_pair(const std::string& text, int& x, int& y) {
  size_t comma = text.find(',');
  return comma != std::string::npos && parse_int(text.substr(0, comma), -1000000, 1000000, x) &&
         parse_int(text.substr(comma + 1), -1000000, 1000000, y);
}

// The elements the selector matches, in document order; false when it does not parse.
bool matching_elements(html::document* doc, const std::string& selector, std::vector<html::element*>& out) {
  tool::wstring text(tool::chars(selector.data(), selector.size()));
  text += u" {}";
  html::css_parser p(text.view(), tool::string(), 1);
  tool::array<tool::handle<html::style_def>> rules;
  if (!p.parse_selector_list(nullptr, rules) || rules.is_empty()) return false;
  // Depth first in document order with a stack of its own: pages may nest deeply.
  std::vector<html::element*> stack{doc};
  while (!stack.empty()) {
    html::element* e = stack.back();
    stack.pop_back();
    for (const tool::handle<html::style_def>& rule : rules)
      if (e != doc && html::style_def::match(rule, e, doc, false)) {
        out.push_back(e);
        break;
      }
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
  }
  return true;
}

// The first (or last) text node inside the element, in document order; null when it holds none.
html::node* edge_text(html::element* e, bool last) {
  std::vector<html::node*> stack{e};
  while (!stack.empty()) {
    html::node* n = stack.back();
    stack.pop_back();
    if (n->is_text()) return n;
    if (!n->is_element()) continue;
    auto* el = static_cast<html::element*>(n);
    const int count = el->child_count();
    for (int i = 0; i < count; ++i)
      if (html::node* c = el->child(last ? i : count - 1 - i)) stack.push_back(c);
  }
  return nullptr;
}

}  // namespace

bool parse_arguments(const std::vector<std::string>& words, options& out, std::vector<std::string>& positional,
                     std::string& error) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& a = words[i];
    const bool has_value = i + 1 < words.size();
    if (a == "--ppi" || a == "--scroll" || a == "--select") {
      if (!has_value) {
        error = a + " needs a value";
        return false;
      }
      const std::string& value = words[++i];
      if (a == "--ppi" && !parse_int(value, 1, 100000, out.ppi)) {
        error = "--ppi needs a number from 1 to 100000";
        return false;
      }
      if (a == "--scroll") {
        if (!parse_pair(value, out.scroll_x, out.scroll_y)) {
          error = "--scroll needs X,Y";
          return false;
        }
        out.scroll = true;
      }
      if (a == "--select") {
        if (value.empty()) {
          error = "--select needs a selector";
          return false;
        }
        out.select = value;
      }
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return false;
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

bool parse_size(const std::string& width, const std::string& height, options& out, std::string& error) {
  if (!parse_int(width, 1, 100000, out.width) || !parse_int(height, 1, 100000, out.height) ||
      (long long)out.width * out.height > max_picture_pixels) {
    error = "the picture needs a size from 1x1 to " + std::to_string(max_picture_pixels) + " pixels";
    return false;
  }
  return true;
}

bool select_matching(html::view* v, html::document* doc, const std::string& selector, std::string& error) {
  std::vector<html::element*> selected;
  if (!matching_elements(doc, selector, selected)) {
    error = "the selector " + selector + " does not parse";
    return false;
  }
  if (selected.empty()) {
    error = "no element matches " + selector;
    return false;
  }
  tool::handle<html::view_selection> s(new html::view_selection());
  // Text positions where the elements hold text, so that only their text is selected.
  html::node* first = edge_text(selected.front(), false);
  html::node* last = edge_text(selected.back(), true);
  s->range = html::selection_range(last ? last->end_position() : selected.back()->end_position(),
                                   first ? first->start_position() : selected.front()->start_position());
  v->current_selection = s;
  return true;
}

bool render(gool::application* app, const std::string& path, const options& opts, result& out) {
  std::string page;
  if (!page_loader::read_file(path, page)) {
    out.error = "cannot read " + path;
    return false;
  }
  if (!app) {
    out.error = "the drawing layer cannot be made";
    return false;
  }
  tool::handle<render_view> view(new render_view(app, {opts.width, opts.height}, {opts.ppi, opts.ppi}));
  bool painted = false;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();
    page_loader::loaded_page loaded = page_loader::parse_page(view, path, page);
    html::document* doc = loaded.doc;
    doc->style_descendants(view);
    doc->layout_at_size(view, {opts.width, opts.height});
    if (opts.scroll) html::element_scroll::set_scroll_pos(view, doc, {opts.scroll_x, opts.scroll_y}, false);
    if (!opts.select.empty()) select_matching(view, doc, opts.select, out.error);
    if (out.error.empty()) {
      painted = view->paint();
      if (gool::bitmap* bits = view->picture(); painted && bits)
        out.picture = {opts.width, opts.height,
                       std::vector<uint32_t>(bits->pixels(), bits->pixels() + bits->pixel_count())};
      view->current_selection = nullptr;
    }
    out.messages = page_loader::messages_text(view, loaded.url);
    doc->unbind(view);
  }
  if (!out.error.empty()) return false;
  if (!painted || out.picture.pixels.empty()) {
    out.error = "nothing was painted";
    return false;
  }
  return true;
}

}  // namespace page_render
