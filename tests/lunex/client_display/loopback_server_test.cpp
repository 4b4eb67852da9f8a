// The loopback server as clients meet it: raw sockets for the protocol's corners, and the
// product's own HTTP client for a whole round trip with a body, headers and a download in pieces.
#include "tests/lunex/client_display/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>

#include "pal/http.h"
#include "pal/http_library.h"

namespace {

// Sends `raw` to the server, ends the sending half, and answers all it sent back until it closed
// the connection.
std::string exchange(int port, const std::string& raw) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return "(no connection)";
  }
  ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, size_t(n));
  ::close(fd);
  return got;
}

std::string body_of(const std::string& answer) {
  size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

TEST(loopback_server, answers_routes_and_records_requests) {
  loopback::server s;
  ASSERT_TRUE(s.start()) << s.error();
  ASSERT_GT(s.port(), 0);
  EXPECT_EQ(s.base_url(), "http://127.0.0.1:" + std::to_string(s.port()));
  s.route("GET", "/feeds/0", loopback::json(R"([{"title":"a"}])"));

  // The query is recorded but takes no part in the match; the method does.
  std::string got = exchange(s.port(), "GET /feeds/0?page=1&key=a%2Fb HTTP/1.0\r\nX-Probe: one\r\n\r\n");
  EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << got;
  EXPECT_NE(got.find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_NE(got.find("Content-Length: 15\r\n"), std::string::npos);
  EXPECT_EQ(body_of(got), R"([{"title":"a"}])");
  EXPECT_EQ(exchange(s.port(), "POST /feeds/0 HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 404 ", 0), 0u);
  EXPECT_EQ(exchange(s.port(), "GET /nothing HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 404 ", 0), 0u);

  std::vector<loopback::request> all = s.requests();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].target, "/feeds/0?page=1&key=a%2Fb");
  EXPECT_EQ(all[0].path, "/feeds/0");
  EXPECT_EQ(all[0].query_value("key"), "a/b");
  EXPECT_EQ(all[0].query_value("page"), "1");
  EXPECT_EQ(all[0].query_value("missing"), "");
  EXPECT_EQ(all[0].header("x-probe"), "one");
  EXPECT_EQ(s.requests("GET", "/feeds/0").size(), 1u);
  EXPECT_EQ(s.requests("POST", "/feeds/0").size(), 1u);

  // A route set again answers its new value; a removed one is gone.
  s.route("GET", "/feeds/0", loopback::json("[]", 503));
  EXPECT_EQ(exchange(s.port(), "GET /feeds/0 HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 503 ", 0), 0u);
  s.remove("GET", "/feeds/0");
  EXPECT_EQ(exchange(s.port(), "GET /feeds/0 HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 404 ", 0), 0u);
  s.clear_requests();
  EXPECT_TRUE(s.requests().empty());
}

TEST(loopback_server, reads_bodies_by_length_in_chunks_and_after_continue) {
  loopback::server s;
  ASSERT_TRUE(s.start()) << s.error();
  s.route("POST", "/feed", [](const loopback::request& q) { return loopback::json("{\"echo\":" + q.body + "}", 201); });

  struct {
    const char* raw;
    const char* body;
  } cases[] = {
      {"POST /feed HTTP/1.0\r\nContent-Length: 7\r\n\r\n{\"a\":1}", "{\"a\":1}"},
      {"POST /feed HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"b\r\nB\r\n\":22222222}\r\n0\r\n\r\n",
       "{\"b\":22222222}"},
  };
  for (const auto& c : cases) {
    std::string got = exchange(s.port(), c.raw);
    EXPECT_EQ(got.rfind("HTTP/1.1 201 Created\r\n", 0), 0u) << got;
    EXPECT_EQ(body_of(got), std::string("{\"echo\":") + c.body + "}");
    EXPECT_EQ(s.requests().back().body, c.body);
  }

  // A client that waits for "100 Continue" before its body gets it, then the answer.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(s.port()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  std::string head = "POST /feed HTTP/1.1\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n";
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  char buffer[256];
  ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, size_t(n)), "HTTP/1.1 100 Continue\r\n\r\n");
  ::send(fd, "42", 2, MSG_NOSIGNAL);
  std::string rest;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) rest.append(buffer, size_t(n));
  ::close(fd);
  EXPECT_EQ(body_of(rest), "{\"echo\":42}");

  // A request that ends before its head is whole is not recorded.
  size_t before = s.requests().size();
  exchange(s.port(), "GET /feed HTTP/1.0\r\nHost: x");
  EXPECT_TRUE(s.wait_idle(2000));
  EXPECT_EQ(s.requests().size(), before);
}

TEST(loopback_server, holds_an_answer_until_released_while_others_are_served) {
  loopback::server s;
  ASSERT_TRUE(s.start()) << s.error();
  loopback::response held = loopback::json("[1,2,3]");
  held.hold = true;
  s.route("GET", "/feeds/0", held);
  s.route("GET", "/other", loopback::json("{}"));

  std::atomic<bool> done{false};
  auto slow = std::async(std::launch::async, [&] {
    std::string got = exchange(s.port(), "GET /feeds/0 HTTP/1.0\r\n\r\n");
    done = true;
    return got;
  });
  ASSERT_TRUE(s.wait_for("GET", "/feeds/0", 1, 5000));
  // The held connection does not keep another from its answer.
  EXPECT_EQ(body_of(exchange(s.port(), "GET /other HTTP/1.0\r\n\r\n")), "{}");
  EXPECT_FALSE(done.load());
  EXPECT_FALSE(s.wait_idle(100));
  s.release("GET", "/feeds/0");
  EXPECT_EQ(body_of(slow.get()), "[1,2,3]");
  EXPECT_TRUE(s.wait_idle(2000));

  // An answer held part-way: the head and the first bytes come, the rest after the release.
  loopback::response part;
  part.body = "0123456789";
  part.hold = true;
  part.hold_after = 4;
  s.route("GET", "/file", part);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(s.port()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string get = "GET /file HTTP/1.0\r\n\r\n";
  ::send(fd, get.data(), get.size(), MSG_NOSIGNAL);
  std::string got;
  char buffer[256];
  while (got.find("\r\n\r\n0123") == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0) << got;
    got.append(buffer, size_t(n));
  }
  EXPECT_NE(got.find("Content-Length: 10\r\n"), std::string::npos);
  EXPECT_EQ(body_of(got), "0123");
  s.release("GET", "/file");
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, size_t(n));
  ::close(fd);
  EXPECT_EQ(body_of(got), "0123456789");

  // Stopping lets a held answer go without sending it, rather than waiting for ever.
  s.route("GET", "/feeds/0", held);
  auto cut = std::async(std::launch::async, [&] { return exchange(s.port(), "GET /feeds/0 HTTP/1.0\r\n\r\n"); });
  ASSERT_TRUE(s.wait_for("GET", "/feeds/0", 2, 5000));
  s.stop();
  EXPECT_EQ(cut.get(), "");
}

// The product's client against the server: a POST with its body and headers, and a download sent
// in pieces that arrives whole.
struct sink : pal::http::transfer_sink {
  int32_t status = 0;
  std::string headers, body;
  int chunks = 0;
  bool on_response(int32_t s, tool::chars raw) override {
    status = s;
    headers.assign(raw.start, raw.length);
    return true;
  }
  bool on_body(tool::bytes chunk) override {
    body.append(reinterpret_cast<const char*>(chunk.start), chunk.length);
    ++chunks;
    return true;
  }
  bool should_abort() override { return false; }
};

TEST(loopback_server, serves_the_products_client) {
  ASSERT_TRUE(pal::http_library_open());
  loopback::server s;
  ASSERT_TRUE(s.start()) << s.error();
  s.route("POST", "/1/upload", loopback::json(R"({"image":{"url":"http://127.0.0.1/p.png"}})"));
  std::string file(200000, 'z');
  loopback::response download;
  download.content_type = "application/octet-stream";
  download.body = file;
  download.pieces = 4;
  download.piece_ms = 30;
  s.route("GET", "/download/client-2.bin", download);

  pal::http::transfer_options post;
  post.verb = "POST";
  post.url = tool::string((s.base_url() + "/1/upload?key=0123").c_str());
  post.headers.push(std::make_pair(tool::string("Content-Type"), tool::string("application/json")));
  const std::string payload = R"({"image":"aGVsbG8="})";
  post.body = tool::bytes(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  sink answer;
  EXPECT_EQ(pal::http::perform(post, answer), 0);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, R"({"image":{"url":"http://127.0.0.1/p.png"}})");
  ASSERT_EQ(s.requests("POST", "/1/upload").size(), 1u);
  loopback::request q = s.requests("POST", "/1/upload")[0];
  EXPECT_EQ(q.body, payload);
  EXPECT_EQ(q.query_value("key"), "0123");
  EXPECT_EQ(q.header("Content-Type"), "application/json");

  pal::http::transfer_options get;
  get.url = tool::string((s.base_url() + "/download/client-2.bin").c_str());
  sink fetched;
  EXPECT_EQ(pal::http::perform(get, fetched), 0);
  EXPECT_EQ(fetched.status, 200);
  EXPECT_NE(fetched.headers.find("Content-Length: 200000"), std::string::npos) << fetched.headers;
  EXPECT_EQ(fetched.body, file);
  EXPECT_GE(fetched.chunks, 4);  // the pauses between pieces end the client's reads
  s.stop();
  pal::http_library_close();
}

}  // namespace
