// The base bodies of the loading hooks that request delivery and closing call. The plain view
// mounts no archives, has no host to offer requests to and loads no documents of its own; its
// unload drops the document unasked and its abort completes the pending requests as failed.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace html {

bool view::mount_zip(html::request*) { return false; }

bool view::on_request_done(html::request* rq) {
  if (rq) add_request_consumer(nullptr, rq);
  return false;
}

bool view::load_document(tool::handle<html::request>& rq) {
  rq = nullptr;
  return false;
}

bool view::unload_document(bool) {
  tool::handle<html::element> old = root_element;
  root_element = nullptr;
  return true;
}

void view::abort_requests() {
  for (tool::handle<html::request>& rq : take_requests()) {
    if (!rq->is_done()) rq->complete(0);  // detached from the pump: nothing is posted
    deliver(rq);
  }
}

}  // namespace html
