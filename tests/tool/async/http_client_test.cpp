// The HTTP client against loopback servers: methods, parameters and bodies, redirects, content
// decoding and checks, size limits, headers both ways, proxies, closing mid-body, TLS trust.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pal/http.h"
#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/loopback_server.h"
#include "tests/tool/async/test_pump.h"
#include "tool/async/http_settings.h"
#include "tool/async/http_task.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/gzip.h"

namespace {

using html::request;
using test::http_connection;
using test::http_exchange;
using tool::handle;

std::string text(const tool::array<tool::byte>& a) { return std::string(a.begin(), a.end()); }
std::string text(const tool::string& s) { return std::string(s.c_str(), s.length()); }

std::string packed(const std::string& s, bool zlib_framing) {
  tool::array<tool::byte> out;
  tool::deflate_or_inflate(true, tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()),
                           out, zlib_framing);
  return text(out);
}

// Routes of the test server, by path.
void route(const http_exchange& x, http_connection& c, int port) {
  const std::string& t = x.target;
  std::string self = "http://127.0.0.1:" + std::to_string(port);
  std::string other = "http://localhost:" + std::to_string(port);
  if (t.rfind("/echo", 0) == 0) {
    c.respond(200, "Content-Type: text/plain\r\n", x.method + " " + t + " " + x.body);
  } else if (t.rfind("/loop/", 0) == 0) {
    c.respond(302, "Location: /loop/" + std::to_string(std::stoi(t.substr(6)) + 1) + "\r\n", "moved");
  } else if (t == "/hop1") {
    c.respond(302, "Location: " + other + "/dir/hop2\r\n", "");
  } else if (t == "/dir/hop2") {
    c.respond(301, "Location: hop3\r\n", "");  // relative to the URL that sent it
  } else if (t == "/dir/hop3") {
    c.respond(200, "", "end");
  } else if (t == "/see-other") {
    c.respond(303, "Location: " + self + "/echo\r\n", "");
  } else if (t == "/gzip") {
    c.respond(200, "Content-Encoding: gzip\r\n", packed("zipped text", false));
  } else if (t == "/deflate") {
    c.respond(200, "Content-Encoding: deflate\r\n", packed("deflated text", true));
  } else if (t == "/fake-gzip") {
    c.respond(200, "Content-Encoding: gzip\r\n", "plain text");
  } else if (t == "/png") {
    c.respond(200, "Content-Type: image/png\r\n", "PNG....");
  } else if (t == "/big") {
    c.respond(200, "", std::string(3 << 20, 'b'));
  } else if (t == "/bomb") {
    c.respond(200, "Content-Encoding: gzip\r\n", packed(std::string(3 << 20, 'z'), false));
  } else if (t == "/headers") {
    c.respond(200, "X-A:   one  \r\nX-B:b\r\nX-A: two\r\nContent-Type: text/plain; charset=koi8-r\r\n",
              "h");
  } else if (t == "/missing") {
    c.respond(404, "", "no");
  } else if (t == "/stall") {
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 's'));
    c.wait_closed();
  } else {
    c.respond(500, "", "unknown route");
  }
}

class HttpClient : public test::async_fixture {
 protected:
  HttpClient() : server([this](const http_exchange& x, http_connection& c) { route(x, c, server.port()); }) {}
  ~HttpClient() override { html::get_http_settings().max_body_mib = 128; }

  std::string base() { return "http://127.0.0.1:" + std::to_string(server.port()); }

  handle<request> make(const std::string& path, int32_t type = html::DATA_RAW) {
    return new request(tool::chars((base() + path).c_str()), type);
  }

  // Sends the request through the pump's client; true once it was delivered.
  bool fetch(request* r) {
    bool delivered = false;
    r->add_callback([&](request*) {
      delivered = true;
      return false;
    });
    html::open_internet_client(&pump, r);
    return test::pump_until(pump.d, [&] { return delivered; });
  }

  // The transfer task running on this thread's dispatcher, if any.
  html::task* running_task() {
    html::task* found = nullptr;
    pump.d->for_each_entity([&](tool::async::entity* e) {
      if (auto* t = dynamic_cast<html::task*>(e)) found = t;
    });
    return found;
  }

  test::http_server server;
  test::test_pump pump;
};

TEST_F(HttpClient, Transfers) {
  struct row {
    const char* what;
    const char* path;
    int32_t method;
    int32_t type;
    std::function<void(request*)> setup;
    int32_t status;
    bool succeeded;
    const char* data;  // null: not checked
    const char* final_path;
  };
  auto params = [](request* r) {
    r->parameters.push({u"a", u"1"});
    r->parameters.push({u"b", u"x y"});
  };
  const row rows[] = {
      {"GET with parameters", "/echo?q=0", html::METHOD_GET, html::DATA_RAW, params, 200, true,
       "GET /echo?q=0&a=1&b=x%20y ", ""},
      {"POST with a body", "/echo", html::METHOD_POST, html::DATA_RAW,
       [](request* r) { r->data.append(reinterpret_cast<const tool::byte*>("hello"), 5); }, 200,
       true, "POST /echo hello", ""},
      {"POST with parameters only", "/echo", html::METHOD_POST, html::DATA_RAW, params, 200, true,
       "POST /echo a=1&b=x%20y", ""},
      {"PUT", "/echo", html::METHOD_PUT, html::DATA_RAW, params, 200, true, "PUT /echo a=1&b=x%20y",
       ""},
      {"six 302s", "/loop/0", html::METHOD_GET, html::DATA_RAW, nullptr, 302, false, "", "/loop/5"},
      {"303 continues with GET", "/see-other", html::METHOD_POST, html::DATA_RAW, params, 200, true,
       "GET /echo ", "/echo"},
      {"gzip", "/gzip", html::METHOD_GET, html::DATA_RAW, nullptr, 200, true, "zipped text", ""},
      {"deflate", "/deflate", html::METHOD_GET, html::DATA_RAW, nullptr, 200, true,
       "deflated text", ""},
      {"plain body labelled gzip", "/fake-gzip", html::METHOD_GET, html::DATA_RAW, nullptr, 200,
       true, "plain text", ""},
      // A refused type fails, keeping its status: an empty success would hide that nothing came.
      {"image/png for a script", "/png", html::METHOD_GET, html::DATA_SCRIPT, nullptr, 200, false,
       "", ""},
      {"image/png for an image", "/png", html::METHOD_GET, html::DATA_IMAGE, nullptr, 200, true,
       "PNG....", ""},
      {"404", "/missing", html::METHOD_GET, html::DATA_RAW, nullptr, 404, false, "no", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    handle<request> q = make(r.path, r.type);
    q->method = r.method;
    if (r.setup) r.setup(q);
    ASSERT_TRUE(fetch(q));
    EXPECT_EQ(q->status, r.status);
    EXPECT_EQ(q->succeeded != 0, r.succeeded);
    if (r.data) {
      EXPECT_EQ(text(q->data), r.data);
    }
    if (*r.final_path)
      EXPECT_EQ(text(q->final_url), base() + r.final_path);
    else
      EXPECT_TRUE(q->final_url.is_empty());
  }

  // What the server saw.
  auto seen = server.received();
  ASSERT_GE(seen.size(), 4u);
  for (auto& x : seen) {
    EXPECT_EQ(x.version, "HTTP/1.0");
    ASSERT_NE(x.header("Accept-Encoding"), nullptr);
    EXPECT_EQ(*x.header("Accept-Encoding"), "gzip, deflate");
    ASSERT_NE(x.header("User-Agent"), nullptr);
    EXPECT_NE(x.header("User-Agent")->find("; Linux; "), std::string::npos);
  }
  const http_exchange& post_body = seen[1];
  EXPECT_EQ(*post_body.header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
  EXPECT_EQ(*post_body.header("Content-Length"), "5");
  int lengths = 0;
  for (auto& h : seen[2].headers) lengths += h.first == "Content-Length";
  EXPECT_EQ(lengths, 1);  // added once, by the transport
  int loops = 0;
  for (auto& x : seen) loops += x.target.rfind("/loop/", 0) == 0;
  EXPECT_EQ(loops, 6);
}

TEST_F(HttpClient, RedirectChainAcrossHostsDropsCredentials) {
  handle<request> q = make("/hop1");
  q->user_name = "user";
  q->password = "secret";
  q->request_headers[tool::string("Cookie")] = "k=v";
  q->request_headers[tool::string("X-Keep")] = "1";
  ASSERT_TRUE(fetch(q));
  EXPECT_EQ(q->status, 200);
  EXPECT_EQ(text(q->data), "end");
  EXPECT_EQ(text(q->final_url), "http://localhost:" + std::to_string(server.port()) + "/dir/hop3");
  auto seen = server.received();
  ASSERT_EQ(seen.size(), 3u);
  ASSERT_NE(seen[0].header("Authorization"), nullptr);  // the request's own credentials
  EXPECT_EQ(*seen[0].header("Authorization"), "Basic dXNlcjpzZWNyZXQ=");
  EXPECT_NE(seen[0].header("Cookie"), nullptr);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].header("Authorization"), nullptr) << i;
    EXPECT_EQ(seen[i].header("Cookie"), nullptr) << i;
    EXPECT_NE(seen[i].header("X-Keep"), nullptr) << i;
    EXPECT_EQ(*seen[i].header("Host"), "localhost:" + std::to_string(server.port()));
  }
}

TEST_F(HttpClient, RequestHeadersAreSentAsGiven) {
  handle<request> q = make("/echo");
  q->request_headers[tool::string("X-Empty")] = "";
  q->request_headers[tool::string("X-Colon")] = "a: ";
  q->no_cache = 1;
  ASSERT_TRUE(fetch(q));
  auto seen = server.received();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_NE(seen[0].header("X-Empty"), nullptr);
  EXPECT_EQ(*seen[0].header("X-Empty"), "");
  ASSERT_NE(seen[0].header("X-Colon"), nullptr);
  EXPECT_EQ(*seen[0].header("X-Colon"), "a:");
  ASSERT_NE(seen[0].header("Pragma"), nullptr);
  EXPECT_EQ(*seen[0].header("Pragma"), "no-cache");
  EXPECT_EQ(seen[0].header("Authorization"), nullptr);
}

TEST_F(HttpClient, ResponseHeadersAreSplitAndTrimmedTheLastOfANameWinning) {
  handle<request> q = make("/headers", html::DATA_HTML);
  ASSERT_TRUE(fetch(q));
  auto header = [&](const char* n) {
    const tool::string* v = q->response_headers.find(tool::string(n));
    return v ? text(*v) : std::string("<none>");
  };
  EXPECT_EQ(header("X-A"), "two");
  EXPECT_EQ(header("X-B"), "b");
  EXPECT_EQ(header("Content-Length"), "1");
  EXPECT_EQ(text(q->content_type), "text/plain; charset=koi8-r");
  EXPECT_EQ(text(q->charset), "koi8-r");
  EXPECT_EQ(q->expected_length, 1);
}

// A body cut at the maximum is not the resource: it fails rather than passing as complete.
TEST_F(HttpClient, BodiesOverTheMaximumFailKeepingStatusAndBytes) {
  html::get_http_settings().max_body_mib = 1;
  for (const char* path : {"/big", "/bomb"}) {
    SCOPED_TRACE(path);
    handle<request> q = make(path);
    ASSERT_TRUE(fetch(q));
    EXPECT_EQ(q->status, 200);
    EXPECT_FALSE(q->succeeded);
    EXPECT_EQ(q->data.size(), size_t(1) << 20);
  }
}

TEST_F(HttpClient, UnsendableHeadersFailBeforeConnecting) {
  const std::pair<const char*, const char*> bad[] = {
      {"X-Evil", "a\r\nX-Injected: 1"}, {"X-Evil", "a\nb"}, {"Bad Name", "v"}, {"X:Y", "v"}, {"", "v"}};
  for (auto& [name, value] : bad) {
    handle<request> q = make("/echo");
    q->request_headers[tool::string(name)] = tool::string(value);
    ASSERT_TRUE(fetch(q));
    EXPECT_EQ(q->status, 87) << name;
    EXPECT_FALSE(q->succeeded);
  }
  handle<request> bad_type = make("/echo");
  bad_type->method = html::METHOD_POST;
  bad_type->content_type = "text/plain\r\nX-Injected: 1";
  ASSERT_TRUE(fetch(bad_type));
  EXPECT_EQ(bad_type->status, 87);
  EXPECT_TRUE(server.received().empty());
}

TEST_F(HttpClient, ProxiedRequestArrivesInAbsoluteForm) {
  handle<request> q = new request("http://localhost:1/echo?x=1", html::DATA_RAW);
  q->proxy_host = "127.0.0.1";
  q->proxy_port = server.port();
  ASSERT_TRUE(fetch(q));
  auto seen = server.received();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "http://localhost:1/echo?x=1");
  EXPECT_EQ(q->status, 500);  // the test server knows no such route
}

TEST_F(HttpClient, ConnectionFailuresCompleteWithTheirErrorNumbers) {
  handle<request> refused = new request(
      tool::chars(("http://127.0.0.1:" + std::to_string(test::closed_port()) + "/").c_str()),
      html::DATA_RAW);
  ASSERT_TRUE(fetch(refused));
  EXPECT_EQ(refused->status, pal::http::error_cannot_connect);
  EXPECT_FALSE(refused->succeeded);

  handle<request> no_host = new request("file:///etc/hosts", html::DATA_RAW);
  ASSERT_TRUE(fetch(no_host));
  EXPECT_EQ(no_host->status, 0);
  EXPECT_FALSE(no_host->succeeded);
}

TEST_F(HttpClient, ClosingTheTaskMidBodyFailsTheRequest) {
  handle<request> q = make("/stall");
  bool delivered = false;
  q->add_callback([&](request*) { return delivered = true; });
  html::open_internet_client(&pump, q);
  ASSERT_TRUE(test::pump_until(pump.d, [&] { return q->received() >= 1000; }));
  html::task* t = running_task();
  ASSERT_NE(t, nullptr);
  t->close();
  ASSERT_TRUE(test::pump_until(pump.d, [&] { return delivered; }));
  EXPECT_FALSE(q->succeeded);
  EXPECT_EQ(q->status, pal::http::error_cancelled);
  EXPECT_EQ(q->data.size(), 1000u);
}

TEST_F(HttpClient, ClosingThePumpMidBodyFailsTheRequest) {
  handle<request> q = make("/stall");
  bool delivered = false;
  q->add_callback([&](request*) { return delivered = true; });
  html::open_internet_client(&pump, q);
  ASSERT_TRUE(test::pump_until(pump.d, [&] { return q->received() >= 1000; }));
  pump.set_open(false);
  ASSERT_TRUE(test::pump_until(pump.d, [&] { return delivered; }));
  EXPECT_FALSE(q->succeeded);
  EXPECT_EQ(q->status, 200);
}

TEST_F(HttpClient, PumpShutdownOrDeathMidBodyStopsTheTransfer) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "shut down");
    handle<request> q = make("/stall");
    auto* own = new test::test_pump();
    bool delivered = false;
    q->add_callback([&](request*) { return delivered = true; });
    html::open_internet_client(own, q);
    ASSERT_TRUE(test::pump_until(pump.d, [&] { return q->received() >= 1000; }));
    if (destroy) {
      delete own;
      own = nullptr;
    } else {
      own->shutdown();
    }
    ASSERT_TRUE(test::pump_until(pump.d, [&] { return q->is_done() && running_task() == nullptr; }));
    EXPECT_FALSE(q->succeeded);
    EXPECT_FALSE(delivered);  // nobody left to deliver to
    delete own;
  }
}

TEST_F(HttpClient, UntrustedCertificateAuthorityFailsUnderEveryPolicy) {
  test::tls_server tls;
  auto& settings = html::get_http_settings();
  for (int policy : {1, 0}) {
    settings.certificate_policy = policy;
    handle<request> q = new request(
        tool::chars(("https://127.0.0.1:" + std::to_string(tls.port()) + "/").c_str()), html::DATA_RAW);
    ASSERT_TRUE(fetch(q));
    EXPECT_EQ(q->status, pal::http::error_invalid_ca) << policy;
    EXPECT_FALSE(q->succeeded);
  }
  settings.certificate_policy = 1;
  EXPECT_EQ(tls.handshakes_tried(), 2);
}

TEST(HttpSettings, OptionsAndRanges) {
  html::http_settings s;
  EXPECT_EQ(s.connect_timeout_ms.load(), 10000);
  EXPECT_EQ(s.certificate_policy.load(), 1);
  EXPECT_EQ(s.max_body_bytes(), size_t(128) << 20);
  EXPECT_TRUE(s.set(html::HTTP_OPTION_CONNECT_TIMEOUT, 2500));
  EXPECT_FALSE(s.set(html::HTTP_OPTION_CONNECT_TIMEOUT, 0));
  EXPECT_TRUE(s.set(html::HTTP_OPTION_MAX_BODY_MIB, 3));
  EXPECT_FALSE(s.set(html::HTTP_OPTION_MAX_BODY_MIB, -1));
  EXPECT_TRUE(s.set(html::HTTP_OPTION_CERTIFICATE_POLICY, 0));
  EXPECT_FALSE(s.set(9, 1));
  EXPECT_EQ(s.connect_timeout_ms.load(), 2500);
  EXPECT_EQ(s.max_body_bytes(), size_t(3) << 20);
  EXPECT_EQ(s.certificate_policy.load(), 0);
}

}  // namespace
