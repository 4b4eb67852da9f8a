// Opening the network client of a pump, starting transfers and resolving redirect targets.
#include "tool/async/internet.h"

#include "tool/async/http_globals.h"
#include "tool/async/http_task.h"
#include "tool/async/inet_client.h"
#include "tool/async/pump.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "pal/http.h"

namespace html {

void open_internet_client(pump* p, request* r) {
  if (!p || !r) return;
  tool::handle<request> hold(r);
  tool::handle<inet_client> c = p->client();
  if (!c && open_http_root()) {
    c = new win_inet_client();
    p->set_client(c);
  }
  if (!c) {
    r->complete(-1);
    return;
  }
  if (!r->get_pump()) p->add_request(r);
  c->start(p, r);
}

void win_inet_client::start(pump*, request* r) {
  started = true;
  tool::handle<html::task> t = new html::task(r);
  if (!t->start()) r->complete(pal::http::error_internal);
}

tool::string combine_url(tool::chars base, tool::chars u) {
  if (u.starts_with(tool::chars("data:"))) return tool::string(u);
  tool::url x(u);
  if (x.is_absolute() && x.scheme == "file") {
    // A "file" URL that is really a local path (a drive letter, or text too short to be a URL)
    // goes through the path conversion; a written file URL comes back as written.
    if (!u.starts_with(tool::chars("file")) || u.length <= 3)
      return tool::string(tool::url::path_to_url(tool::wstring(u).view()).view());
    return tool::string(u);
  }
  x.absolute(tool::url(base));
  return x.to_string();
}

}  // namespace html
