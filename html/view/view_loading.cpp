// html::view: requests served while parsing (synchronous waits on the view's loader), the media
// evaluation of includes, parsing markup into or around an element, and the notices that follow
// a parse.
#include <chrono>
#include <thread>

#include "gool/engine_archive.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/parser.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace html {

namespace {
constexpr int sync_wait_ms = 60000;
}  // namespace

bool view::request_data(html::request* rq, bool synchronous, html::element* requester) {
  if (!rq) return false;
  tool::handle<html::request> hold(rq);
  html::element* router = requester ? requester : root_element.ptr();
  bool taken = router && router->route_request(this, rq);
  if (!taken && !load_request(rq)) return false;
  if (synchronous)
    for (int waited = 0; !rq->is_done() && waited < sync_wait_ms; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return rq->is_done() && rq->succeeded == 1;
}

bool view::load_request(html::request*) { return false; }

bool load_directly(html::request* rq, html::view* v, bool wait) {
  if (!rq) return false;
  if (v) return v->request_data(rq, wait, rq->destination.ptr());
  constexpr tool::chars scheme("velkin:");
  tool::chars url = rq->url.view();
  if (!url.starts_with(scheme)) return false;
  tool::wstring name(url.sub(scheme.length));
  tool::bytes item = engine_archive_item(name.view());
  if (!item.length) return false;
  rq->data.clear();
  rq->append_data(item);
  rq->done(200);
  return true;
}

int view::add_request_consumer(html::element* e, html::request* rq) {
  if (!rq) return -1;
  for (size_t i = 0; i < rq->consumers.size(); ++i)
    if (rq->consumers[i] == e) return int(i);
  rq->consumers.push(e);
  request_consumer_added(e, rq);
  return int(rq->consumers.size() - 1);
}

void view::request_consumer_added(html::element*, html::request*) {}

void view::content_changed(html::element* e, uint32_t kind) {
  if (e) content_notices.push(update_entry{tool::handle<html::element>(e), kind});
}

void view::document_parsed(html::document* d) {
  if (d) parsed_documents.push(tool::handle<html::document>(d));
}

bool view::parse_html_into(html::istream& in, html::document* d, tool::handle<html::element>& target, int mode,
                           int index) {
  html::element* e = target.ptr();
  if (!e || mode < 0 || mode > 5) return false;
  if (!d) d = e->document();  // the element's own document gives the entities and the sheets
  if (!d) return false;
  tool::handle<html::element> hold(e);
  html::element* parent = e->parent();
  if (mode >= 3 && !parent) return false;

  html::element* root = mode >= 3 ? parent : e;
  parser p(this, in, d, root);
  uint32_t kind = update_repaint;
  switch (mode) {
    case 0:
      e->clear_children(nullptr);
      kind = update_relayout;
      break;
    case 1: p.insert_index = index == parser::append_mode || index < 0 ? 0 : index; break;
    case 2: p.insert_index = e->child_count(); break;
    case 3:
      p.insert_index = e->node_index();
      kind = update_relayout;
      break;
    case 4: p.insert_index = e->node_index(); break;
    case 5: p.insert_index = e->node_index() + 1; break;
  }
  p.run();

  tool::handle<html::element> result;
  switch (mode) {
    case 0: result = e; break;
    case 1: result = e->first_element_child(); break;
    case 2: result = e->last_element_child(); break;
    case 3:
    case 4: result = e->previous_element_sibling(); break;
    case 5: result = e->next_element_sibling(); break;
  }
  if (mode == 3) e->detach(false, nullptr);
  target = result;
  content_changed(root, kind);
  request_update(root, update_rebuild);
  return true;
}

}  // namespace html
