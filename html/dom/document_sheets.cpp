// The document's style sheets: STYLE and LINK elements met by the tree builder, each parsed with
// the order-key prefix the builder stored on it (so sheets sort in document order whatever their
// load time), sheets loaded by URL (prefix "z", after all of them), sheets that arrive later, and
// which attribute changes restyle an element.
#include "html/dom/document_sheets.h"

#include <vector>

#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_holders.h"
#include "html/dom/istream.h"
#include "html/dom/tags.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/nocase_text.h"

namespace html {

namespace {

using namespace attribute_names;

static_assert(a_class == 1 && a_cellspacing == 22 && a_nowrap == 34 && a_dir == 65 && a_theme == 123);
static_assert(a_fill == 95 && a_stroke_opacity == 105 && a_stop_color == 110 && a_transform == 119);

tool::wstring utf8_text(const tool::array<tool::byte>& data) {
  return tool::wstring(tool::chars(reinterpret_cast<const char*>(data.head()), data.size()));
}

void parse_into(html::document* d, const tool::string& prefix, tool::wchars text, const tool::string& base, int line,
                tool::wchars media) {
  css_parser p(prefix, text, d, base, line);
  p.parse_sheet(media, false, nullptr);
  if (d->styles) ++d->styles->sheets_generation;
}

// The sheet at the URL through the view's loader with the prefix; with `wait` the call waits for
// it. True when it was parsed now.
bool load_sheet(html::document* d, html::view* v, tool::chars url, const tool::string& prefix, tool::wchars media,
                bool wait) {
  tool::handle<html::request> rq(new html::request(url, DATA_STYLE));
  rq->sheet_prefix = prefix;
  rq->media_text = tool::wstring(media);
  rq->initiator = d;
  rq->destination = d;
  if (!load_directly(rq, v, wait) || !rq->is_done() || rq->succeeded != 1) return false;
  tool::wstring text = utf8_text(rq->data);
  parse_into(d, prefix, text.view(), rq->url, 1, media);
  return true;
}

// True when an item of the list cut at ';' and ',' equals the language without regard to case.
bool language_listed(tool::wchars list, tool::wchars lang) {
  while (list.length) {
    size_t end = 0;
    while (end < list.length && list[end] != u';' && list[end] != u',') ++end;
    tool::wchars item = tool::wchars(list.start, end).trim();
    if (item.length && tool::nocase_equal(item, lang)) return true;
    list = end < list.length ? list.sub(end + 1) : tool::wchars();
  }
  return false;
}

}  // namespace

void restyle_document(html::view* v, html::document* d) {
  if (!d) return;
  std::vector<html::element*> work{d};
  while (!work.empty()) {
    html::element* e = work.back();
    work.pop_back();
    e->reset_style();
    for (int i = 0, n = e->child_count(); i < n; ++i)
      if (html::node* c = e->child(i); c && c->is_element()) work.push_back(static_cast<html::element*>(c));
  }
  d->reset_layout(v);
  d->restyle(v);
  if (v) v->request_update(d, update_remeasure);
}

void add_owned_sheet(html::document* d, tool::chars key, tool::wchars text) {
  if (!d || !key.length) return;
  parse_into(d, tool::string(key), text, d->url().source, 1, tool::wchars());
}

void remove_owned_sheet(html::document* d, tool::chars key) {
  if (!d || !d->styles || !key.length) return;
  d->styles->remove_source(key);
  ++d->styles->sheets_generation;
}

bool load_style_sheet_now(html::document* d, html::view* v, tool::chars url, tool::chars prefix) {
  if (!d || !v || !url.length) return false;
  return load_sheet(d, v, url, tool::string(prefix), tool::wchars(), true);
}

void document_class::on_style_element(html::document* self, html::view* v, html::element* e) const {
  if (!e || self->is_synthetic_root() || !self->own_sheets) return;
  if (e->is_empty()) {
    int32_t attr = e->tag_id() == tag::t_style ? a_src : e->tag_id() == tag::t_link ? a_href : -1;
    tool::wstring target;
    if (attr >= 0 && e->attributes.get_to(attr, target) && !target.is_empty() && !e->attributes.has(a_disabled))
      self->add_style_sheet(v, e, tool::wchars());
    return;
  }
  html::node* first = e->child(0);
  if (first && first->is_text()) self->add_style_sheet(v, e, first->chars());
}

bool document_class::add_style_sheet(html::document* self, html::view* v, html::element* e, tool::wchars text) const {
  if (!v) v = self->view();
  if (!v || !e) return false;
  tool::string prefix = e->sequential_id();
  int32_t line = e->line_number();
  if (line == no_line_number) line = 1;
  tool::string doc_url = self->url().source;
  tool::string sheet_url;
  e->attributes.get_url(sheet_url, doc_url.view(), e->tag_id() == tag::t_link ? a_href : a_src);

  tool::wstring lang = e->lang();
  tool::wstring forlang = e->attributes.get(a_forlang);
  if (!lang.is_empty() && !forlang.is_empty() && !language_listed(forlang.view(), lang.view())) {
    current_view_scope messages_to(v);
    tool::string shown = url_without_credentials(doc_url.view());
    debug_printf(2, 1, "style declaration skipped, language %S mismatch %S at (%s(%d))\n", lang.c_str(),
                 forlang.c_str(), shown.c_str(), line);
    return true;
  }
  tool::wstring media = e->attributes.get(a_media);

  if (!sheet_url.is_empty()) {
    tool::handle<html::request> rq(new html::request(sheet_url.view(), DATA_STYLE));
    rq->sheet_prefix = prefix;
    rq->media_text = media;
    rq->initiator = self;
    rq->destination = self;
    // The loader may answer at once; otherwise the sheet comes through on_sheet_arrived.
    if (!load_directly(rq, v, false) || !rq->is_done() || rq->succeeded != 1) return false;
    tool::wstring loaded = utf8_text(rq->data);
    parse_into(self, prefix, loaded.view(), sheet_url, 1, media.view());
  } else {
    parse_into(self, prefix, text, doc_url, line, media.view());
  }
  v->request_update(self, update_remeasure);
  return true;
}

bool document_class::load_style_sheet(html::document* self, html::view* v, tool::chars url, tool::wchars media) const {
  if (!v) v = self->view();
  if (!v) return false;
  return load_sheet(self, v, url, tool::string("z"), media, false);
}

void document_class::on_sheet_arrived(html::document* self, html::view* v, html::request* rq) const {
  if (!rq) return;
  if (rq->data.size()) {
    tool::wstring text = utf8_text(rq->data);
    parse_into(self, rq->sheet_prefix, text.view(), rq->url, 1, rq->media_text.view());
    restyle_document(v, self);
  }
  rq->data.clear();
}

bool element_class::attribute_affects_style(html::element* self, int attribute_id, bool& heavy) const {
  int32_t id = attribute_id < 0 ? 0 : attribute_id;  // -1 and -2 read as 0
  heavy = false;
  bool uses = false;
  html::document* d = self->document();
  if (d && d->styles) uses = d->styles->uses_attribute(id, heavy);
  if (!uses)
    if (style_bag* master = hooked_master_style_bag()) uses = master->uses_attribute(id, heavy);
  if (!uses) heavy = false;
  switch (id) {
    case a_class: case a_style: case a_src: case a_width: case a_height: case a_lang: case a_vspace:
    case a_hspace: case a_border: case a_cellpadding: case a_cellspacing: case a_fixedrows:
    case a_fixedcols: case a_fixedlayout: case a_align: case a_valign: case a_novalue: case a_nowrap:
    case a_dir: case a_expanded: case a_collapsed: case a_visible: case a_hidden: case a_theme:
      heavy = true;
      return true;
    case a_id: case a_background: case a_bgcolor: case a_bordercolor: case a_color: case a_fill:
    case a_fill_opacity: case a_fill_rule: case a_stroke: case a_stroke_width: case a_stroke_linecap:
    case a_stroke_linejoin: case a_stroke_miterlimit: case a_stroke_dasharray: case a_stroke_dashoffset:
    case a_stroke_opacity: case a_stop_color: case a_stop_opacity: case a_gradienttransform: case a_transform:
      return true;
    default:
      return uses;
  }
}

}  // namespace html
