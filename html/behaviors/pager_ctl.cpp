// The pager: its print view and printer, loading the template and the document, repagination,
// filling the template for a page, arranging the page boxes, the current page, rendering pages,
// and its script face (the passport "pager" and the by-name calls).
#include "html/behaviors/pager_ctl.h"

#include <algorithm>
#include <cmath>
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/behaviors/element_param.h"
#include "html/behaviors/frame_ctl.h"
#include "html/behaviors/page_box_ctl.h"
#include "html/behaviors/page_content_box_ctl.h"
#include "html/behaviors/pager_printing.h"
#include "html/css/pixels.h"
#include "html/css/selector_queries.h"
#include "html/css/style.h"
#include "html/dom/attribute_list.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/view/behavior_delivery.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/print_view.h"
#include "html/view/view.h"
#include "html/view/window_params.h"
#include "tool/member_def.h"
#include "tool/url.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;
using point = gool::geom::point_t<int>;

constexpr tool::chars default_template("velkin:default-page-template.htm");

value& out_of(VALUE* v) { return *reinterpret_cast<value*>(v); }
const value& arg(const VALUE* argv, size_t i) { return reinterpret_cast<const value*>(argv)[i]; }

pager_ctl* pager_from(vom_asset_t* a) {
  return dynamic_cast<pager_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

tool::string narrow(const value& v) {
  tool::wstring w = v.to_string();
  return tool::to_utf8(w.view());
}

tool::string document_url_of(html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  return d ? d->url().source : tool::string();
}

// The element's attribute as a URL resolved against its document.
tool::string attribute_url(html::element* e, tool::chars name) {
  tool::string out;
  if (e) e->attributes.get_url(out, document_url_of(e).view(), html::attribute_name_id(name));
  return out;
}

value error_string(const char16_t* text) { return value(tool::wchars(text), 1); }

int32_t m_load_file(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  tool::string doc = argc > 0 ? narrow(arg(argv, 0)) : tool::string();
  tool::string tpl = argc > 1 ? narrow(arg(argv, 1)) : tool::string();
  out_of(result) = value(p->load_file(doc.view(), tpl.view()));
  return 1;
}
int32_t m_load_html(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  tool::string html = argc > 0 ? narrow(arg(argv, 0)) : tool::string();
  tool::string url = argc > 1 ? narrow(arg(argv, 1)) : tool::string();
  tool::string tpl = argc > 2 ? narrow(arg(argv, 2)) : tool::string();
  out_of(result) = value(p->load_html_with_template(
      tool::bytes(reinterpret_cast<const tool::byte*>(html.c_str()), size_t(html.length())), url.view(), tpl.view()));
  return 1;
}
int32_t get_pages(vom_asset_t* a, VALUE* out) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  out_of(out) = value(p->page_count());
  return 1;
}
int32_t get_page(vom_asset_t* a, VALUE* out) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  out_of(out) = value(p->current_page == pager_ctl::undefined_page ? 0 : p->current_page);
  return 1;
}
int32_t set_page(vom_asset_t* a, const VALUE* v) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  return p->set_current_page(reinterpret_cast<const value*>(v)->get_int(0)) ? 1 : 0;
}
int32_t get_document_name(vom_asset_t* a, VALUE* out) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  out_of(out) = value(p->document_name.view());
  return 1;
}
int32_t set_document_name(vom_asset_t* a, const VALUE* v) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  p->document_name = reinterpret_cast<const value*>(v)->to_string();
  return 1;
}

passport_def pager_passport("pager", {member_def("loadFile", 2, &m_load_file), member_def("loadHtml", 3, &m_load_html),
                                      member_def("selectPrinterDialog", 0, &pager_script::select_printer_dialog),
                                      member_def("selectDefaultPrinter", 0, &pager_script::select_default_printer),
                                      member_def("selectPrinter", 1, &pager_script::select_printer),
                                      member_def("print", 1, &pager_script::print),
                                      member_def("printers", 0, &pager_script::printers),
                                      member_def("pages", &get_pages), member_def("page", &get_page, &set_page),
                                      member_def("documentName", &get_document_name, &set_document_name)});

}  // namespace

vom_passport_t* pager_ctl::asset_get_passport() { return pager_passport.get(); }

pager_ctl* pager_of(html::element* e) { return e ? dynamic_cast<pager_ctl*>(e->find_behavior(tool::chars("pager"))) : nullptr; }

pager_ctl::~pager_ctl() {
  document_name = tool::wstring();
  printed_document = nullptr;
  pages.clear();
  page_boxes.clear();
  print_view = nullptr;
  printer = nullptr;
}

html::view* pager_ctl::live_view() const { return element ? element->view() : nullptr; }

html::print_page_state* pager_ctl::page_state() const { return html::print_state_of(print_view.ptr()); }

point pager_ctl::physical_size() const {
  return printer ? point{printer->physical_width, printer->physical_height} : point{0, 0};
}

// ---- Attaching

bool pager_ctl::attached(html::view* v, html::element* e) {
  if (!v || !e) return false;
  e->flags = (e->flags | 1u) & ~2u;
  element = e;
  html::window_params p(html::window_print_view);
  p.parent = v;
  gool::application* app = v->graphics_application();
  tool::handle<html::view> made;
  if (!app || !app->create_print_view(made, p) || !made) return false;
  print_view = made;
  // The closure holds neither the view nor the behaviour: a queue that never runs keeps nothing
  // alive.
  tool::weak_handle<html::element> weak(e);
  v->post([weak]() {
    html::element* at = weak.ptr();
    html::view* outer = at ? at->view() : nullptr;
    if (pager_ctl* self = outer ? pager_of(at) : nullptr; self && self->print_view) {
      tool::handle<html::ctl> hold(self);
      self->initial_load(outer);
    }
    return true;
  }, false);
  return true;
}

void pager_ctl::initial_load(html::view* v) {
  set_printer(html::select_printer(v, tool::wchars(), false));
  if (!printer) return;
  current_page = 1;
  if (html::print_page_state* s = page_state()) s->owner = element;
  print_view->set_pixels_per_inch({printer->ppi_x, printer->ppi_y});
  if (!load_page_template(attribute_url(element, tool::chars("page-template")).view())) return;
  tool::string src = attribute_url(element, tool::chars("src"));
  if (!src.is_empty()) load_document(src.view());
  html::event_behavior ready(element, element, event_ready, 0);
  v->queue_event(ready, false);
}

void pager_ctl::detached(html::view*, html::element* e) {
  release_document();
  if (e) e->clear_children(nullptr);
  if (print_view) {
    print_view->close();
    print_view = nullptr;
  }
  printer = nullptr;
  page_boxes.clear();
  pages.clear();
  element = nullptr;
}

void pager_ctl::set_printer(gool::print_target* target) {
  printer = target;
  if (printer && print_view && page_state()) {
    html::element* frame = nullptr;
    page_content_box_ctl* box = nullptr;
    if (printed_document || find_page_frame(frame, box)) repaginate();
  }
}

// ---- Requests

bool pager_ctl::on_data_request(html::view* v, html::element* e, html::request* rq) {
  if (v && e && rq) v->add_request_receiver(e, rq);
  return false;
}

bool pager_ctl::on_data_arrived(html::view* v, html::element* e, html::request* rq) {
  if (v && e && rq) v->add_request_consumer(e, rq);
  return false;
}

bool pager_ctl::relay_request(html::request* rq) {
  html::view* v = live_view();
  return v && on_data_request(v, element, rq);
}

bool pager_ctl::relay_data_arrived(html::request* rq) {
  html::view* v = live_view();
  return v && on_data_arrived(v, element, rq);
}

// ---- Loading

void pager_ctl::release_document() { printed_document = nullptr; }

bool pager_ctl::load_page_template(tool::chars url) {
  if (!print_view) return false;
  tool::string u(url);
  if (u.is_empty()) u = attribute_url(element, tool::chars("page-template"));
  if (u.is_empty()) u = tool::string(default_template);
  tool::handle<html::request> rq(new html::request(u.view(), html::DATA_RAW));
  rq->target_view = print_view.ptr();
  if (print_view->request_data(rq, true, nullptr) && rq->succeeded == 1 && !rq->data.is_empty()) {
    tool::array<tool::byte> data = rq->data;
    // The pages are dropped only for a template that loaded: a failed load keeps the old
    // template, its document and their pages. The printed document goes before the template
    // whose frame it was laid out in.
    release_document();
    if (print_view->load_html(tool::bytes(data.head(), data.size()), u.view())) {
      pages.clear();
      paginated_size = {0, 0};
      shown_total = -1;
      return true;
    }
  }
  html::current_view_scope scope(print_view.ptr());
  html::debug_printf(0, 1, "cannot load page template %s\n", u.c_str());
  return false;
}

bool pager_ctl::find_page_frame(html::element*& frame, page_content_box_ctl*& box) {
  frame = nullptr;
  box = nullptr;
  if (!print_view || !print_view->root_element) return false;
  html::element* f = html::select_first(print_view.ptr(), print_view->root_element.ptr(), u"pageframe", false, false);
  auto* b = f ? dynamic_cast<page_content_box_ctl*>(f->find_behavior(tool::chars("page-content-box"))) : nullptr;
  if (!f || !b) return false;
  frame = f;
  box = b;
  return true;
}

bool pager_ctl::load_document(tool::chars url) {
  current_page = 1;
  html::element* frame = nullptr;
  page_content_box_ctl* box = nullptr;
  if (!print_view || !find_page_frame(frame, box)) return false;
  return frame_ctl::request_document(print_view.ptr(), frame, url);
}

bool pager_ctl::load_markup(tool::bytes html, tool::chars url) {
  current_page = 1;
  html::element* frame = nullptr;
  page_content_box_ctl* box = nullptr;
  if (!find_page_frame(frame, box)) return false;
  tool::handle<page_content_box_ctl> keep(box);
  box->load_html(print_view.ptr(), frame, url, html);
  repaginate();
  return true;
}

bool pager_ctl::load_file(tool::chars document_url, tool::chars template_url) {
  release_document();
  if (!live_view()) return false;
  if (template_url.length && !load_page_template(template_url)) return false;
  if (!load_document(document_url)) return false;
  repaginate();
  return true;
}

bool pager_ctl::load_html_with_template(tool::bytes html, tool::chars url, tool::chars template_url) {
  if (!live_view()) return false;
  if (template_url.length && !load_page_template(template_url)) return false;
  release_document();
  return load_markup(html, url);
}

// ---- Pages

pager_ctl::page_record pager_ctl::page_window(int32_t n) const {
  if (n >= 1 && n <= page_count()) return pages[size_t(n - 1)];
  return {0, -1};
}

void pager_ctl::repaginate() {
  if (!printer || !print_view || !element) return;
  html::view* v = live_view();
  print_view->set_pixels_per_inch({printer->ppi_x, printer->ppi_y});
  page_boxes.clear();
  paginated_size = {0, 0};
  pages.clear();
  element->clear_children(v);
  fill_page_template(1);
  print_view->do_idle_now();
  print_view->flush_updates_now();
  print_view->do_idle_now();
  // The page frame paginates once it is laid out at its page size.
  html::element* frame = nullptr;
  page_content_box_ctl* box = nullptr;
  if (find_page_frame(frame, box) && pages.empty()) {
    tool::handle<page_content_box_ctl> keep(box);
    box->paginate(print_view.ptr(), frame);
    if (shown_total != page_count()) fill_page_template(1);
  }
  // The boxes are made now rather than on the next paint, so that the first paint shows them.
  arrange_page_boxes();
  if (v) v->refresh_area(element, {0, 0, -1, -1});
}

void pager_ctl::fill_page_template(int32_t n) {
  if (!printer || !print_view || !print_view->root_element) return;
  html::view* pv = print_view.ptr();
  html::element* root = pv->root_element.ptr();
  tool::handle<html::element> hold(root);
  html::element* frame = html::select_first(pv, root, u"pageframe", false, false);
  if (html::print_page_state* s = page_state()) s->current_page = n;
  root->set_attribute_in_view(pv, html::attribute_name_id(tool::chars("page-no")), tool::wstring::format(u"%d", n));
  root->set_attribute_in_view(pv, html::attribute_name_id(tool::chars("page-parity")),
                              tool::wstring((n & 1) ? u"odd" : u"even"));
  if (html::element* e = html::select_first(pv, root, u"#page-no", false, false))
    html::set_element_value(pv, e, value(n), 0);
  html::element* total = html::select_first(pv, root, u"#total-pages", false, false);
  if (total) {
    html::set_element_value(pv, total, value(page_count()), 0);
    shown_total = page_count();
  }
  // The printed document, or the one the frame still holds before its first pagination (so that
  // the header is filled at the size that pagination measures).
  tool::handle<html::element> printed = printed_document;
  if (!printed && frame) printed = frame_ctl::get_document(frame);
  if (printed) {
    if (html::element* title = html::select_first(pv, root, u"#document-title", false, false); title && frame) {
      tool::value t;
      html::element* head_title = html::select_first(pv, printed, u"head>title", false, false);
      if (head_title && html::get_element_value(pv, head_title, t, 0) && !t.is_undefined())
        html::set_element_value(pv, title, t, 0);
    }
    if (html::element* url = html::select_first(pv, root, u"#document-url", false, false)) {
      html::document* d = printed->is_document() ? static_cast<html::document*>(printed.ptr()) : nullptr;
      if (d) html::set_element_value(pv, url, value(tool::url::unescape(d->url().source.view()).view()), 0);
    }
  }
  pv->on_size(physical_size());
  pv->do_idle_now();
  if (total && shown_total != page_count()) {
    html::set_element_value(pv, total, value(page_count()), 0);
    shown_total = page_count();
    pv->flush_updates_now();
    pv->do_idle_now();
  }
}

void pager_ctl::arrange_page_boxes() {
  html::view* v = live_view();
  if (!element || !v || !print_view || !printer) return;
  const point size = element->size();
  if (size.x <= 0 || size.y <= 0) return;
  rows = std::max(1, html::get_element_param_int(element, tool::chars("-rows"), 1));
  columns = std::max(1, html::get_element_param_int(element, tool::chars("-cols"), 1));
  int32_t gh = 0, gv = 0;
  if (const html::style* s = element->used_style(v, nullptr, 1)) {
    gh = int32_t(std::lround(html::pixels(v, element, s->border_spacing_x).width_pixels()));
    gv = int32_t(std::lround(html::pixels(v, element, s->border_spacing_y).height_pixels()));
  }
  const point phys = physical_size();
  if (phys.x <= 0 || phys.y <= 0) return;
  const double f = double(phys.x) / double(phys.y);
  const int32_t cw = (size.x - gh * (columns - 1)) / columns;
  const int32_t ch = (size.y - gv * (rows - 1)) / rows;
  if (cw <= 0 || ch <= 0) return;
  int32_t bw, bh;
  if (f > double(cw) / double(ch)) {
    bw = cw;
    bh = int32_t(double(cw) / f);
  } else {
    bw = int32_t(f * double(ch));
    bh = ch;
  }
  size_t i = 0;
  bool created = false;
  int32_t y = 0;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t x = 0;
    for (int32_t c = 0; c < columns; ++c, ++i) {
      tool::handle<html::element> box;
      if (i < page_boxes.size()) {
        box = page_boxes[i];
      } else {
        box = new html::element(html::tag::t_pagebox);
        page_boxes.push(box);
        element->append(box, v);
        created = true;
      }
      html::ensure_styled(box, v);
      point border{bw, bh};
      box->set_border_size(v, border);
      box->set_position({(2 * x + cw - 1) / 2 - bw / 2, (2 * y + ch - 1) / 2 - bh / 2});
      x += cw + gh;
    }
    y += ch + gv;
    if (created) v->refresh_area(element, {0, 0, -1, -1});
  }
}

bool pager_ctl::set_current_page(int32_t n) {
  html::view* v = live_view();
  if (!v) return false;
  const int32_t c = page_count();
  current_page = c <= 1 ? 1 : std::clamp(n, 1, c);
  arrange_page_boxes();
  v->refresh_area(element, {0, 0, -1, -1});
  return true;
}

void pager_ctl::drop_page_images() {
  for (const tool::handle<html::element>& b : page_boxes)
    if (auto* box = dynamic_cast<page_box_ctl*>(b->find_behavior(tool::chars("page-box")))) box->drop_image();
}

bool pager_ctl::draw_background(html::view*, html::element*, gool::graphics*, point) {
  if (element && printer) arrange_page_boxes();
  return false;
}

// ---- Rendering

namespace {

// Paints the print view into the surface, installed as its paint target and current surface.
void paint_print_view(html::view* pv, html::print_page_state* s, gool::graphics* g) {
  gool::graphics* previous = pv->current_graphics;
  pv->current_graphics = g;
  pv->do_idle_now();
  pv->paint(nullptr, true);
  pv->current_graphics = previous;
  s->paint_target = nullptr;
}

}  // namespace

tool::handle<gool::bitmap> pager_ctl::render_page_preview(html::view*, html::element* box, gool::graphics*,
                                                          int32_t n) {
  const point size = box ? box->size() : point{0, 0};
  if (size.x <= 0 || size.y <= 0) return nullptr;
  tool::handle<gool::bitmap> picture(new gool::bitmap(size, true));
  html::print_page_state* s = page_state();
  const point phys = physical_size();
  if (!s || !print_view || phys.x <= 0 || phys.y <= 0) return picture;
  gool::application* app = print_view->graphics_application();
  // The drawing is written back into the bitmap's pixels: the picture is kept and drawn again
  // on later paints, whatever surface they use.
  tool::handle<gool::graphics> pg = app ? app->create_bitmap_bits_graphics(picture, 0xFFFFFFFFu, true) : nullptr;
  if (!pg) return picture;
  s->paint_target = pg;
  fill_page_template(n);
  const int depth = pg->save();
  pg->scale({float(double(size.x) / phys.x), float(double(size.y) / phys.y)}, {0, 0});
  gool::graphics::clip_record clip;
  pg->push_clip_box({0, 0, phys.x - 1, phys.y - 1}, clip);
  paint_print_view(print_view.ptr(), s, pg);
  pg->pop_clip();
  pg->restore_to(depth);
  ++previews_rendered;
  return picture;
}

bool pager_ctl::render_page_to(gool::graphics* g, int32_t n) {
  html::print_page_state* s = page_state();
  const point phys = physical_size();
  if (!g || !s || !print_view || phys.x <= 0 || phys.y <= 0) return false;
  s->paint_target = g;
  fill_page_template(n);
  gool::graphics::clip_record clip;
  g->push_clip_box({0, 0, phys.x - 1, phys.y - 1}, clip);
  paint_print_view(print_view.ptr(), s, g);
  g->pop_clip();
  return true;
}

// ---- Script calls by name

bool pager_ctl::on_script_call(html::view*, html::element*, tool::chars name, int argc, const tool::value* argv,
                               tool::value& result) {
  const tool::chars n = name;
  if (on_printing_call(name, argc, argv, result)) return true;
  if (n == tool::chars("pageNo") && argc == 0) {
    result = value(current_page == undefined_page ? 0 : current_page);
    return true;
  }
  if (n == tool::chars("pageNo") && argc == 1) {
    set_current_page(argv[0].get_int(0));
    result = value(current_page);
    return true;
  }
  if (n == tool::chars("pagesTotal") && argc == 0) {
    result = value(page_count());
    return true;
  }
  if (n == tool::chars("setDocumentName") && argc == 1) {
    document_name = argv[0].to_string();
    return true;
  }
  if (n == tool::chars("loadDocument") && argc == 1) {
    release_document();
    tool::string url = narrow(argv[0]);
    if (!url.is_empty()) load_document(url.view());
    result = value(true);
    return true;
  }
  if (n == tool::chars("loadDocument") && argc == 2) {
    release_document();
    tool::string tpl = narrow(argv[0]), doc = narrow(argv[1]);
    if (!load_page_template(tpl.view())) {
      result = error_string(u"loading template");
    } else if (!load_document(doc.view())) {
      result = error_string(u"loading document");
    } else {
      repaginate();
      result = value(true);
    }
    return true;
  }
  if (n == tool::chars("loadHtml") && argc == 2) {
    tool::array<tool::byte> bytes;
    if (argv[0].is_bytes()) {
      tool::bytes b = argv[0].get_bytes();
      bytes = tool::array<tool::byte>(b.start, b.length);
    } else if (argv[0].is_string()) {
      tool::string s = tool::to_utf8(argv[0].get_string().view(), true);
      bytes = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(s.c_str()), size_t(s.length()));
    } else {
      result = error_string(u"bytes or string expected");
      return true;
    }
    release_document();
    load_page_template(tool::chars());
    tool::string url = narrow(argv[1]);
    load_markup(tool::bytes(bytes.head(), bytes.size()), url.view());
    result = value(true);
    return true;
  }
  return false;
}

// ---- Registration

void register_print_factories() {
  html::set_behavior_maker(tool::chars("pager"), [](html::element* e) -> tool::handle<html::ctl> {
    if (e && html::is_print_view(e->view())) {
      html::current_view_scope scope(e->view());
      html::debug_printf(0, 2, "behavior:pager cannot be created inside printint view");
      return nullptr;
    }
    return new pager_ctl();
  });
  html::ensure_maker_factory(tool::chars("pager"));
  register_page_box_maker();
  register_page_content_box_maker();
}

}  // namespace html::behavior
