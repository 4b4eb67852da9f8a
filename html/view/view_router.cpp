// html::view: the resource router. A request is answered from the first source that has it:
// archives mounted in the process, the host program, the owner view, the network, then the
// engine's own schemes and local files. Also the mounting of zip documents, the counting of
// pending resources and the synchronous wait of request_data.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "gool/engine_archive.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "html/view/view_callback.h"
#include "tool/async/internet.h"
#include "tool/async/mm_file.h"
#include "tool/async/os_paths.h"
#include "tool/async/pump.h"
#include "tool/async/request.h"
#include "tool/cabinet.h"
#include "tool/data_url.h"
#include "tool/url.h"
#include "tool/utf8.h"

namespace html {

namespace {

constexpr int sync_wait_ms = 60000;

// Error codes of a local file that cannot be read, as scripts know them.
constexpr int32_t error_file_not_found = 2;
constexpr int32_t error_path_not_found = 3;
constexpr int32_t error_access_denied = 5;
constexpr int32_t error_name_too_long = 206;
constexpr int32_t error_general = 31;

int32_t file_error_code(int err) {
  switch (err) {
    case ENOENT: return error_file_not_found;
    case ENOTDIR: return error_path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR: return error_access_denied;
    case ENAMETOOLONG: return error_name_too_long;
    default: return error_general;
  }
}

// The process-wide table of mounted archives. An index is never removed; mounting again under
// the same prefix replaces the cabinet at that index.
struct mounted_archive {
  tool::string prefix;
  tool::handle<tool::cabinet> cabinet;
  bool local = false;  // mounted from a local file
};

struct archive_table {
  std::mutex lock;
  tool::array<mounted_archive> entries;
};

archive_table& archives() {
  static archive_table* table = new archive_table();  // lives until the process ends
  return *table;
}

// The first mounted archive whose prefix begins the URL, passing over local ones when asked.
bool find_archive(tool::chars url, bool skip_local, mounted_archive& out) {
  archive_table& t = archives();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const mounted_archive& a : t.entries) {
    if (skip_local && a.local) continue;
    if (url.starts_with(a.prefix.view())) {
      out = a;
      return true;
    }
  }
  return false;
}

void register_archive(const tool::string& prefix, tool::cabinet* c, bool local) {
  archive_table& t = archives();
  std::lock_guard<std::mutex> guard(t.lock);
  for (mounted_archive& a : t.entries) {
    if (a.prefix == prefix) {
      a.cabinet = c;
      a.local = local;
      return;
    }
  }
  t.entries.push(mounted_archive{prefix, tool::handle<tool::cabinet>(c), local});
}

// The item of the URL in the cabinet; false when there is none.
bool cabinet_item(tool::cabinet* c, const tool::string& url, tool::handle<tool::cabinet::item>& out) {
  tool::handle<tool::cabinet::item>* found = c->items.find(url);
  if (!found || !*found) return false;
  out = *found;
  return true;
}

// The URL as the URL parser writes it back: archive prefixes, item names and request URLs meet
// in this form, whichever way a file URL spelled its slashes.
tool::string canonical_url(tool::chars text) { return tool::url(text).to_string(); }

bool is_remote_scheme(const tool::string& scheme) { return scheme == "http" || scheme == "https"; }

// Whether the request is made for a document that came from the network: the requesting
// element's document, else the initiator's, else the requesting view's document. The view's own
// document load replaces its document and is judged by nothing.
bool for_remote_document(html::view* v, html::request* rq) {
  html::view* requester = rq->target_view.ptr();
  if (!requester) requester = v;
  if (requester->own_document_request == rq) return false;
  html::document* d = nullptr;
  if (html::element* e = rq->destination.ptr()) d = e->document();
  if (!d)
    if (html::element* e = rq->initiator.ptr()) d = e->document();
  if (!d) d = requester->current_document();
  return d && is_remote_scheme(d->url().scheme);
}

// Lexically normalises a relative path ('/' and '\' both separate): "." steps are dropped and
// ".." removes the step before it. False when a ".." would leave the starting folder.
bool normalise_relative(tool::wchars path, tool::wstring& out) {
  tool::array<tool::wstring> steps;
  size_t from = 0;
  for (size_t i = 0; i <= path.length; ++i) {
    if (i < path.length && path[i] != u'/' && path[i] != u'\\') continue;
    tool::wchars step = path.sub(from, i - from);
    from = i + 1;
    if (step.length == 0 || step == tool::wchars(u".")) continue;
    if (step == tool::wchars(u"..")) {
      if (steps.is_empty()) return false;
      steps.pop();
      continue;
    }
    steps.push(tool::wstring(step));
  }
  out.clear();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i) out += u'/';
    out += steps[i];
  }
  return true;
}

}  // namespace

bool view::request_data(html::request* rq, bool synchronous, html::element* requester) {
  if (!rq) return false;
  tool::handle<html::request> hold(rq);
  tool::handle<html::view> self(this);
  rq->synchronous = synchronous ? 1 : 0;
  rq->target_view = this;
  if (requester && !rq->destination.ptr()) rq->destination = requester;

  // The requesting element (else the document) routes the request, its ancestors first; what it
  // answers is not used here.
  tool::handle<html::element> from = rq->destination.ptr();
  if (!from) from = root_element;
  if (from) from->route_request(this, rq);

  if (rq->is_done()) return true;
  on_request_issued(rq->destination.ptr(), rq);
  if (rq->is_done()) return true;  // completed by a script that watches the view's requests
  bool answered = load_data(rq);
  if (answered && (rq->is_done() || !synchronous)) return true;
  if (!synchronous) return false;
  // A request the router let go is waited for only when something will complete it: a pump it
  // is pending on, or the host that completes it itself.
  if (!answered && !rq->is_done() && !rq->get_pump() && !tri_is_set(rq->discarded)) return false;
  uint32_t t0 = ms_clock();
  for (;;) {
    if (rq->is_done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (int32_t(ms_clock() - t0) > sync_wait_ms) return rq->is_done();
  }
}

bool load_directly(html::request* rq, html::view* v, bool wait) {
  if (!rq) return false;
  if (v) return v->request_data(rq, wait, rq->destination.ptr()) && rq->succeeded == 1;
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

bool view::load_data(html::request* rq) {
  if (!rq) return false;
  tool::handle<html::request> hold(rq);
  current_view_scope scope(this);  // the diagnostics below go to this view
  bool remote = for_remote_document(this, rq);

  // 1. Mounted archives.
  mounted_archive archive;
  tool::string item_url = canonical_url(rq->url.view());
  if (find_archive(item_url.view(), remote, archive)) {
    rq->done_flag.exchange(1, std::memory_order_acq_rel);
    tool::handle<tool::cabinet::item> it;
    if (cabinet_item(archive.cabinet, item_url, it) && !it->folder) {
      rq->data = it->bytes;
      rq->succeeded = 1;
      rq->status = 200;
      on_request_done(rq);
    } else {
      rq->status = 404;
    }
    return true;
  }

  // 2. The pump.
  if (!rq->get_pump()) add_request(rq);

  // 3-4. The host.
  if (host_callback) {
    tool::handle<html::view_callback> host = host_callback;
    if (host->on_load_data(this, rq)) {
      rq->succeeded = 1;
      on_request_done(rq);
      return true;
    }
    if (tri_is_set(rq->discarded)) {
      count_pending(rq);
      return false;
    }
  }
  if (tri_is_set(rq->discarded)) return false;

  // 5. The owner view.
  if (html::view* owner = parent_view()) {
    tool::handle<html::view> hold_owner(owner);
    return owner->load_data(rq);
  }

  // 6. The network.
  tool::url u(rq->url.view());
  if (!u.host.is_empty() && (u.port > 0 || u.default_port > 0)) {
    count_pending(rq);
    open_internet_client(this, rq);
    return false;
  }

  // 7. Local sources.
  rq->done_flag.exchange(1, std::memory_order_acq_rel);
  tool::chars url = rq->url.view();
  const tool::string& scheme = u.scheme;
  if (scheme == "velkin" || scheme == "sres") {
    tool::chars name = url.sub(scheme.length() + 1);
    while (name.starts_with(tool::chars("/"))) name = name.sub(1);
    tool::bytes item = engine_archive_item(tool::wstring(name).view());
    if (item.length) {
      rq->data.clear();
      rq->data.append(item);
      rq->succeeded = 1;
      rq->status = 200;
    } else {
      rq->status = 404;
    }
    on_request_done(rq);
    return true;
  }
  if (scheme == "res") {
    rq->status = 404;
    return true;
  }
  if (scheme == "data") {
    tool::array<tool::byte> bytes;
    tool::string media;
    if (tool::parse_data_url(url.sub(5), media, bytes)) {
      rq->content_type = media;
      rq->data = std::move(bytes);
      rq->succeeded = 1;
      rq->status = 200;
      on_request_done(rq);
    }
    return true;
  }

  // A document from the network reads no local file.
  auto refuse_local = [&](tool::chars shown) {
    rq->status = error_access_denied;
    rq->succeeded = 0;
    debug_printf(0, 1, "failed to load \"%s\" file, error=%d\n", tool::string(shown).c_str(), int(rq->status));
    on_request_done(rq);
    return true;
  };

  tool::string file_url = rq->url;
  if (scheme == "home") {
    if (remote) return refuse_local(url);
    tool::wstring decoded = tool::url::unescape(url.sub(7));
    tool::wstring inside;
    if (!normalise_relative(decoded.view(), inside)) return refuse_local(tool::to_utf8(decoded.view()).view());
    tool::wstring full = tool::exe_folder_path(inside.view());
    file_url = tool::to_utf8(tool::url::path_to_url(full.view()).view());
    rq->final_url = file_url;
    u.parse(file_url.view());
  }

  if (u.scheme != "file") {
    rq->status = 404;
    return true;
  }
  // The URL keeps the slashes of an empty authority in front of the path: one remains.
  tool::chars encoded = u.path.view();
  while (encoded.starts_with(tool::chars("//"))) encoded = encoded.sub(1);
  tool::wstring path = tool::url::unescape(encoded);
  if (remote) return refuse_local(tool::to_utf8(path.view()).view());

  tool::mm_file file;
  errno = 0;
  if (file.open(path.view())) {
    rq->data.clear();
    rq->data.append(file.content());
    file.close();
    mount_zip(rq);
    rq->succeeded = 1;
    rq->status = 200;
  } else {
    int err = errno;
    tool::string local = tool::to_utf8(path.view());
    struct stat st;
    bool empty_file = false;
    if (::stat(local.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) err = EISDIR;
      else if (S_ISREG(st.st_mode) && st.st_size == 0) empty_file = true;
    } else {
      err = errno;
    }
    if (empty_file) {
      rq->data.clear();
      rq->succeeded = 1;
      rq->status = 200;
    } else {
      rq->status = file_error_code(err);
      rq->succeeded = 0;
      debug_printf(0, 1, "failed to load \"%s\" file, error=%d\n", local.c_str(), int(rq->status));
    }
  }
  on_request_done(rq);
  return true;
}

void view::count_pending(html::request* rq) {
  if (!rq) return;
  html::document* d = nullptr;
  if (html::element* e = rq->destination.ptr()) {
    set_state(e, this, state_busy | state_incomplete);
    d = e->document();
  } else {
    d = current_document();
  }
  if (!d) return;
  auto bump = [](int32_t& n) { n = (n == INT32_MIN || n == INT32_MIN + 1) ? 1 : n + 1; };
  switch (rq->data_type) {
    case DATA_STYLE:
      bump(d->pending_sheets);
      bump(d->pending_requests);
      break;
    case DATA_IMAGE:
    case DATA_CURSOR:
    case DATA_SCRIPT: bump(d->pending_requests); break;
    default: return;
  }
  counted_requests.push(counted_request{tool::weak_handle<html::request>(rq), tool::weak_handle<html::element>(d)});
}

void view::abort_requests() { stop_requests(false); }

void view::open_internet_client(html::pump* p, html::request* rq) { html::open_internet_client(p, rq); }

bool view::mount_zip(html::request* rq) {
  if (!rq || (rq->data_type != DATA_HTML && rq->data_type != DATA_STYLE)) return false;
  const tool::array<tool::byte>& d = rq->data;
  if (d.size() > 10 && d[0] == 0x50 && d[1] == 0x4B && d[2] == 0x03 && d[3] == 0x04) {
    tool::string prefix;
    tool::handle<tool::cabinet> c = open_cabinet(rq, prefix);
    if (!c) return false;
    tool::url u(rq->url.view());
    register_archive(prefix, c, u.host.is_empty());
  }
  return true;
}

tool::handle<tool::cabinet> view::open_cabinet(html::request* rq, tool::string& prefix) {
  tool::chars url = rq->url.view();
  ptrdiff_t hash = url.last_index_of('#');
  tool::string inner;
  if (hash <= 0) {
    prefix = tool::string(url);
    if (!url.ends_with(tool::chars("/"))) prefix += '/';
  } else {
    prefix = tool::string(url.sub(0, size_t(hash)));
    prefix += '/';
    inner = tool::string(url.sub(size_t(hash) + 1));
  }
  prefix = canonical_url(prefix.view());
  if (!prefix.view().ends_with(tool::chars("/"))) prefix += '/';
  if (!inner.is_empty()) {
    tool::string name(url.sub(size_t(hash) + 1));
    inner = prefix;
    inner += name;
  }
  tool::handle<tool::cabinet> c(new tool::cabinet());
  tool::array<tool::byte> bytes = std::move(rq->data);
  rq->data.clear();
  if (!c->load_zip(std::move(bytes), prefix.view())) return nullptr;
  c->url = prefix;

  tool::handle<tool::cabinet::item> it;
  if (!inner.is_empty() && cabinet_item(c, inner, it) && !it->folder) {
    rq->data = it->bytes;
    rq->final_url = inner;
    return c;
  }
  static const char* const index_names[] = {"index.htm", "index.html", "main.htm", "main.html"};
  for (const char* name : index_names) {
    tool::string candidate = prefix;
    candidate += tool::string(tool::chars(name));
    if (cabinet_item(c, candidate, it) && !it->folder) {
      rq->data = it->bytes;
      rq->final_url = candidate;
      return c;
    }
  }
  return nullptr;
}

}  // namespace html
