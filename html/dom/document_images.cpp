// The document's image references: records by absolute URL, shared with the root document of a
// view, and references to cells of the image maps style sheets define.
#include "html/dom/document.h"
#include "html/dom/image_map.h"
#include "html/view/view.h"
#include "tool/async/internet.h"

namespace html {

namespace {

// The top document of the frame chain.
html::document* root_of(html::document* d) {
  while (d->parent()) {
    html::document* outer = d->parent()->document();
    if (!outer || outer == d) break;
    d = outer;
  }
  return d;
}

tool::handle<image_rec>* find_record(html::document* d, tool::chars url) { return d->images.find(tool::string(url)); }

image_rec* make_record(html::document* d, const tool::string& url) {
  tool::handle<image_rec> r(new image_rec);
  r->url = url;
  d->images[url] = r;
  return r.ptr();
}

}  // namespace

html::image_ref document_class::image(html::document* self, tool::string& url) const {
  html::image_ref ref;
  ref.clear();
  if (url.view().empty()) return ref;
  tool::string absolute = combine_url(base_url(self).to_string().view(), url.view());
  tool::array<char> chars;
  for (char c : absolute.view()) chars.push(c == '\\' ? '/' : c);
  url = tool::string(tool::chars(chars.head(), chars.size()));
  if (self->parent() && self->view_.ptr()) {
    html::document* root = root_of(self);
    if (root != self)
      if (tool::handle<image_rec>* r = find_record(root, url.view())) {
        ref.rec = *r;
        return ref;
      }
  }
  if (tool::handle<image_rec>* r = find_record(self, url.view())) {
    ref.rec = *r;
    return ref;
  }
  // A URL with a fragment also has the record of the URL before it.
  tool::chars whole = url.view();
  for (size_t i = 0; i < whole.length; ++i) {
    if (whole[i] != '#') continue;
    tool::string before(tool::chars(whole.start, i));
    if (!find_record(self, before.view())) make_record(self, before);
    break;
  }
  ref.rec = make_record(self, url);
  return ref;
}

html::image_ref document_class::image_map_cell(html::document* self, tool::wchars name, tool::wchars cell) const {
  html::image_ref ref;
  const tool::handle<gool::image>* map = self->image_maps.find(tool::wstring(name));
  if (!map) {
    html::document* root = root_of(self);
    if (root != self) map = root->image_maps.find(tool::wstring(name));
  }
  if (!map || !*map) return ref;  // no map: neither record nor image
  auto* m = static_cast<image_map*>(map->ptr()->interface_of(image_map::tag()));
  if (!m) return ref;
  tool::handle<gool::image> fragment(new image_map_fragment(m, cell));
  tool::handle<image_rec> r(new image_rec);
  r->state = 1;
  r->img = fragment;
  ref.rec = r;
  ref.base = fragment;
  return ref;
}

}  // namespace html
