// The resource router: its failure table, local files with their error codes, zip documents
// mounted as archives, the host's answers, the owner view, the pending count of a document, the
// stop of pending requests when the document unloads, and local sources refused to documents that
// came from the network.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "html/view/offscreen_view.h"
#include "tests/html/view/router_fixture.h"
#include "tool/async/internet.h"
#include "tool/async/os_paths.h"
#include "tool/utf8.h"

namespace {

using router_test::counted;
using router_test::recording_host;
using router_test::temp_folder;

tool::handle<html::view> new_view() { return tool::handle<html::view>(new html::offscreen_view(nullptr, {200, 100}, {96, 96})); }

bool load_page(html::view* v, const std::string& markup, const std::string& url) {
  return v->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                      tool::chars(url.c_str(), url.size()));
}

// The URL as the URL parser writes it back.
std::string canon(const std::string& u) { return tool::url(tool::chars(u.c_str(), u.size())).to_string().c_str(); }

// The messages the view was given, as narrow text.
std::vector<std::string> messages(html::view* v) {
  std::vector<std::string> out;
  for (auto& m : v->messages) {
    tool::string t = tool::to_utf8(m.text.view());
    out.emplace_back(t.c_str(), t.length());
  }
  return out;
}

TEST(Router, FailureTable) {
  temp_folder tmp;
  std::string plain = tmp.file("plain.txt", "text");
  ASSERT_EQ(mkdir((tmp.path + "/folder").c_str(), 0700), 0);
  std::string long_name(300, 'n');
  struct row {
    std::string url;
    int32_t status;
    uint8_t succeeded;
    int notices;
    bool message;
  };
  const row rows[] = {
      {"res:anything", 404, 0, 0, false},
      {"velkin:no-such-item", 404, 0, 1, false},
      {"velkin:drag-copy.cur", 200, 1, 1, false},
      {"data:text/plain,hello", 200, 1, 1, false},
      {"data:text/plain", 0, 0, 0, false},  // no ',': does not decode, status unchanged
      {"gopher:nothing", 404, 0, 0, false},
      {tmp.url("missing.htm"), 2, 0, 1, true},
      {tmp.url("plain.txt/inner.htm"), 3, 0, 1, true},
      {tmp.url("folder"), 5, 0, 1, true},
      {tmp.url(long_name), 206, 0, 1, true},
      {tmp.url("plain.txt"), 200, 1, 1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.url);
    tool::handle<html::view> v = new_view();
    counted c(r.url, html::DATA_IMAGE);
    EXPECT_TRUE(v->request_data(c.rq, false));
    EXPECT_TRUE(c.rq->is_done());
    EXPECT_EQ(c.rq->status, r.status);
    EXPECT_EQ(c.rq->succeeded, r.succeeded);
    EXPECT_EQ(*c.notices, r.notices);
    std::vector<std::string> got = messages(v);
    if (r.message) {
      ASSERT_EQ(got.size(), 1u);
      std::string path = r.url.substr(7);
      EXPECT_EQ(got[0], "failed to load \"" + path + "\" file, error=" + std::to_string(r.status) + "\n");
      EXPECT_EQ(v->messages[0].subsystem, 0);
      EXPECT_EQ(v->messages[0].severity, 1);
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST(Router, FileBytesPercentDecodedPathAndEmptyFile) {
  temp_folder tmp;
  tmp.file("a b.txt", "spaced");
  tmp.file("empty.txt", "");
  tool::handle<html::view> v = new_view();
  counted spaced(tmp.url("a%20b.txt"), html::DATA_RAW);
  ASSERT_TRUE(v->request_data(spaced.rq, true));
  EXPECT_EQ(spaced.text(), "spaced");
  counted empty(tmp.url("empty.txt"), html::DATA_RAW);
  ASSERT_TRUE(v->request_data(empty.rq, true));
  EXPECT_EQ(empty.rq->succeeded, 1);
  EXPECT_TRUE(empty.rq->data.is_empty());
}

TEST(Router, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  temp_folder tmp;
  std::string p = tmp.file("secret.txt", "x");
  ASSERT_EQ(chmod(p.c_str(), 0), 0);
  tool::handle<html::view> v = new_view();
  counted c(tmp.url("secret.txt"), html::DATA_RAW);
  v->request_data(c.rq, false);
  EXPECT_EQ(c.rq->status, 5);
}

TEST(Router, AlreadyDoneRequestSkipsTheRouter) {
  tool::handle<html::view> v = new_view();
  counted c("velkin:drag-copy.cur", html::DATA_RAW);
  c.rq->done_flag = 1;
  EXPECT_TRUE(v->request_data(c.rq, false));
  EXPECT_TRUE(c.rq->data.is_empty());
  EXPECT_EQ(*c.notices, 0);
}

// A zip document on disk: its index page loads from inside the archive, and the page's relative
// image comes from the mounted archive after the file is gone.
TEST(Router, ZipDocumentIsMountedAndServesItsItems) {
  temp_folder tmp;
  std::string zip = router_test::make_zip({{"img/", ""},
                                           {"index.htm", "<html><body><img src=\"img/dot.png\"></body></html>"},
                                           {"img/dot.png", "PNGBYTES"},
                                           {"other.htm", "<p>other</p>"}});
  std::string path = tmp.file("site.zip", zip);
  std::string url = tmp.url("site.zip");
  tool::handle<html::view> v = new_view();
  ASSERT_TRUE(v->load_url(tool::chars(url.c_str(), url.size())));
  html::document* d = v->current_document();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(canon(d->url().source.c_str()), canon(url + "/index.htm"));
  ASSERT_EQ(d->load_request ? 1 : 0, 1);
  EXPECT_EQ(std::string(d->load_request->final_url.c_str()), canon(url + "/index.htm"));

  std::filesystem::remove(path);
  // The page's relative image, and the same item spelled with three slashes.
  tool::string relative = html::combine_url(d->url().source.view(), tool::chars("img/dot.png"));
  for (const std::string& item : {std::string(relative.c_str()), url + "/img/dot.png"}) {
    SCOPED_TRACE(item);
    counted image(item, html::DATA_IMAGE);
    ASSERT_TRUE(v->request_data(image.rq, false));
    EXPECT_EQ(image.rq->status, 200);
    EXPECT_EQ(image.text(), "PNGBYTES");
    EXPECT_EQ(*image.notices, 1);
  }

  // Inside the prefix, a missing item and a folder answer 404 without a notice.
  for (const char* inner : {"/nothing.png", "/img/"}) {
    counted miss(url + inner, html::DATA_IMAGE);
    EXPECT_TRUE(v->request_data(miss.rq, false));
    EXPECT_EQ(miss.rq->status, 404);
    EXPECT_EQ(*miss.notices, 0);
  }
}

TEST(Router, ZipInnerPathAndIndexNames) {
  temp_folder tmp;
  tmp.file("inner.zip", router_test::make_zip({{"main.html", "<p>main</p>"}, {"page.htm", "<p>page</p>"}}));
  tmp.file("noindex.zip", router_test::make_zip({{"page.htm", "<p>page</p>"}}));
  tool::handle<html::view> v = new_view();

  struct row {
    std::string url, final_url, text;
  };
  const row rows[] = {
      {tmp.url("inner.zip#page.htm"), tmp.url("inner.zip/page.htm"), "<p>page</p>"},
      {tmp.url("inner.zip#missing.htm"), tmp.url("inner.zip/main.html"), "<p>main</p>"},
      {tmp.url("inner.zip"), tmp.url("inner.zip/main.html"), "<p>main</p>"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.url);
    counted c(r.url, html::DATA_HTML);
    ASSERT_TRUE(v->request_data(c.rq, false));
    EXPECT_EQ(std::string(c.rq->final_url.c_str()), canon(r.final_url));
    EXPECT_EQ(c.text(), r.text);
  }
  // A zip without a page to show leaves no data; one asked for as an image is not mounted.
  counted none(tmp.url("noindex.zip"), html::DATA_HTML);
  v->request_data(none.rq, false);
  EXPECT_TRUE(none.rq->data.is_empty());
  counted image(tmp.url("noindex.zip"), html::DATA_IMAGE);
  v->request_data(image.rq, false);
  EXPECT_EQ(image.rq->data.size(), std::filesystem::file_size(tmp.path + "/noindex.zip"));
}

TEST(Router, MountZipTakesOnlyZipDocumentsAndSheets) {
  std::string zip = router_test::make_zip({{"index.htm", "<p>x</p>"}});
  struct row {
    int32_t type;
    std::string bytes;
    bool answer;
    bool mounted;
  };
  const row rows[] = {
      {html::DATA_HTML, zip, true, true},
      {html::DATA_STYLE, zip, true, true},
      {html::DATA_IMAGE, zip, false, false},
      {html::DATA_HTML, "PK\x03\x04short", true, false},  // not beyond 10 bytes
      {html::DATA_HTML, "<html>not a zip archive</html>", true, false},
      {html::DATA_HTML, std::string("PK\x03\x04", 4) + std::string(40, 'x'), false, false},  // unreadable
  };
  int n = 0;
  for (const row& r : rows) {
    std::string url = "file:///mount-test/" + std::to_string(n++) + ".zip";
    SCOPED_TRACE(url);
    tool::handle<html::view> v = new_view();
    tool::handle<html::request> rq(new html::request(tool::chars(url.c_str(), url.size()), r.type));
    rq->data.append(tool::bytes(reinterpret_cast<const tool::byte*>(r.bytes.data()), r.bytes.size()));
    EXPECT_EQ(v->mount_zip(rq), r.answer);
    counted probe(url + "/index.htm", html::DATA_HTML);
    v->request_data(probe.rq, false);
    EXPECT_EQ(probe.rq->status == 200, r.mounted);
  }
}

TEST(Router, HostAnswers) {
  tool::handle<html::view> v = new_view();
  ASSERT_TRUE(load_page(v, "<p>x</p>", "file:///host/index.htm"));
  tool::handle<recording_host> host(new recording_host());
  v->host_callback = host.ptr();

  // 1: the host supplies the bytes.
  host->answer = 1;
  host->bytes = "hosted";
  counted supplied("res:one.png", html::DATA_IMAGE);
  EXPECT_TRUE(v->request_data(supplied.rq, false));
  EXPECT_EQ(supplied.rq->succeeded, 1);
  EXPECT_EQ(supplied.text(), "hosted");
  EXPECT_EQ(*supplied.notices, 1);
  EXPECT_EQ(host->loaded, (std::vector<std::string>{"res:one.png"}));

  // 2: the host completes it later; until then it is pending and counted on the document.
  host->answer = 2;
  counted later("res:two.png", html::DATA_IMAGE);
  EXPECT_FALSE(v->request_data(later.rq, false));
  EXPECT_FALSE(later.rq->is_done());
  EXPECT_EQ(v->current_document()->pending_requests, 1);
  EXPECT_EQ(v->pending_count(), 1u);  // the view is the request's pump
  later.rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>("zz"), 2));
  later.rq->done(200);
  EXPECT_EQ(*later.notices, 0);  // delivered on the view's queue, not by the completing call
  EXPECT_FALSE(v->posted_closures.is_empty());
  v->deliver_queues(false);
  EXPECT_EQ(*later.notices, 1);
  EXPECT_EQ(v->current_document()->pending_requests, 0);

  // 3: discarded; the engine does not load it either.
  host->answer = 3;
  counted dropped("velkin:drag-copy.cur", html::DATA_RAW);
  EXPECT_FALSE(v->request_data(dropped.rq, false));
  EXPECT_FALSE(dropped.rq->is_done());
  EXPECT_TRUE(dropped.rq->data.is_empty());

  // 0: the engine loads it; a host that takes the loaded request leaves the callbacks out.
  host->answer = 0;
  host->take_loaded = true;
  counted engine("velkin:drag-copy.cur", html::DATA_RAW);
  EXPECT_TRUE(v->request_data(engine.rq, false));
  EXPECT_EQ(engine.rq->succeeded, 1);
  EXPECT_EQ(engine.rq->consumed, 1);
  EXPECT_EQ(*engine.notices, 0);
  EXPECT_EQ(host->asked.size(), 4u);
}

TEST(Router, ChildViewRoutesThroughItsOwner) {
  tool::handle<html::view> owner = new_view();
  tool::handle<html::view> child = new_view();
  child->set_parent_view(owner);
  tool::handle<recording_host> host(new recording_host());
  host->answer = 1;
  host->bytes = "from owner";
  owner->host_callback = host.ptr();
  counted c("res:x.css", html::DATA_STYLE);
  EXPECT_TRUE(child->request_data(c.rq, false));
  EXPECT_EQ(c.text(), "from owner");
  EXPECT_EQ(host->asked, (std::vector<std::string>{"res:x.css"}));
}

TEST(Router, CountPendingMarksTheElementAndCountsByType) {
  tool::handle<html::view> v = new_view();
  ASSERT_TRUE(load_page(v, "<p id=a>x</p>", "file:///count/index.htm"));
  html::document* d = v->current_document();
  html::element* p = d->element_by_id(u"a");
  ASSERT_NE(p, nullptr);
  struct row {
    int32_t type;
    int32_t sheets, resources;
  };
  const row rows[] = {{html::DATA_STYLE, 1, 1}, {html::DATA_IMAGE, 1, 2}, {html::DATA_CURSOR, 1, 3},
                      {html::DATA_SCRIPT, 1, 4}, {html::DATA_RAW, 1, 4}, {html::DATA_FONT, 1, 4},
                      {html::DATA_HTML, 1, 4}};
  std::vector<tool::handle<html::request>> held;
  for (const row& r : rows) {
    tool::handle<html::request> rq(new html::request(tool::chars("res:x"), r.type));
    v->count_pending(rq);
    held.push_back(rq);
    EXPECT_EQ(d->pending_sheets, r.sheets);
    EXPECT_EQ(d->pending_requests, r.resources);
  }
  tool::handle<html::request> own(new html::request(tool::chars("res:y"), html::DATA_IMAGE));
  own->destination = p;
  v->count_pending(own);
  EXPECT_EQ(p->state & (html::state_busy | html::state_incomplete), html::state_busy | html::state_incomplete);
  v->on_request_done(own);
  EXPECT_EQ(p->state & (html::state_busy | html::state_incomplete), 0u);
}

// A request in flight when the document unloads completes with status 0 once, at once; its
// late response is not delivered.
TEST(Router, UnloadStopsPendingRequests) {
  tool::handle<html::view> v = new_view();
  ASSERT_TRUE(load_page(v, "<p>x</p>", "file:///stop/index.htm"));
  tool::handle<recording_host> host(new recording_host());
  host->answer = 2;
  v->host_callback = host.ptr();
  counted flying("res:late.png", html::DATA_IMAGE);
  EXPECT_FALSE(v->request_data(flying.rq, false));
  host->answer = 0;

  ASSERT_TRUE(v->unload_document(false));
  EXPECT_EQ(flying.rq->status, 0);
  EXPECT_EQ(flying.rq->succeeded, 0);
  EXPECT_EQ(*flying.notices, 1);
  EXPECT_TRUE(v->is_open());  // a load that is not forced reopens the pump
  EXPECT_EQ(v->pending_count(), 0u);

  flying.rq->done(200);  // the late answer
  EXPECT_TRUE(v->posted_closures.is_empty());
  v->deliver_queues(false);
  EXPECT_EQ(*flying.notices, 1);

  // A forced unload leaves the pump closed.
  ASSERT_TRUE(load_page(v, "<p>y</p>", "file:///stop/index.htm"));
  ASSERT_TRUE(v->unload_document(true));
  EXPECT_FALSE(v->is_open());
}

// From a document that came from the network, local files, the executable's folder and archives
// mounted from local files are refused with status 5; from a local document they load.
TEST(Router, LocalSourcesRefusedToNetworkDocuments) {
  temp_folder tmp;
  tmp.file("local.txt", "local bytes");
  tmp.file("pack.zip", router_test::make_zip({{"index.htm", "<p>zip</p>"}, {"pic.png", "PIC"}}));
  std::string exe_name = "router-home-" + std::to_string(getpid()) + ".txt";
  tool::string exe_file = tool::to_utf8(tool::exe_folder_path(tool::wstring(tool::chars(exe_name.c_str())).view()).view());
  { std::ofstream(exe_file.c_str()) << "home bytes"; }

  tool::handle<html::view> v = new_view();
  std::string zip_url = tmp.url("pack.zip");
  ASSERT_TRUE(v->load_url(tool::chars(zip_url.c_str(), zip_url.size())));  // mounts the archive

  const std::string urls[] = {tmp.url("local.txt"), "home://" + exe_name, zip_url + "/pic.png"};
  for (const char* doc_url : {"http://127.0.0.1:8080/page.htm", "https://127.0.0.1/page.htm", "file:///doc/page.htm"}) {
    bool remote = std::string(doc_url).rfind("http", 0) == 0;
    ASSERT_TRUE(load_page(v, "<p>doc</p>", doc_url));
    for (const std::string& url : urls) {
      SCOPED_TRACE(std::string(doc_url) + " asks " + url);
      v->messages.clear();
      counted c(url, html::DATA_IMAGE);
      EXPECT_TRUE(v->request_data(c.rq, false));
      EXPECT_EQ(c.rq->status, remote ? 5 : 200);
      EXPECT_EQ(c.rq->succeeded, remote ? 0 : 1);
      EXPECT_EQ(*c.notices, 1);
      EXPECT_EQ(v->messages.size(), remote ? 1u : 0u);
    }
  }
  // The view's own document load replaces the network document: it is not refused.
  ASSERT_TRUE(load_page(v, "<p>doc</p>", "http://127.0.0.1:8080/page.htm"));
  std::string local = tmp.url("local.txt");
  EXPECT_TRUE(v->load_url(tool::chars(local.c_str(), local.size())));
  std::filesystem::remove(exe_file.c_str());
}

TEST(Router, HomePathsStayInTheExecutableFolder) {
  tool::handle<html::view> v = new_view();
  struct row {
    std::string url;
    int32_t status;
  };
  const row rows[] = {
      {"home://../../etc/passwd", 5},
      {"home://%2e%2e/%2e%2e/etc/passwd", 5},
      {"home://a/../../outside.txt", 5},
      {"home://..%2foutside.txt", 5},
      {"home://a/../no-such-file.txt", 2},
      {"home://./no-such-file.txt", 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.url);
    counted c(r.url, html::DATA_RAW);
    EXPECT_TRUE(v->request_data(c.rq, false));
    EXPECT_EQ(c.rq->status, r.status);
    EXPECT_EQ(*c.notices, 1);
  }
}

}  // namespace
