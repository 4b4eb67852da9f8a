// Fuzzes the message-frame reader: the input is cut at "@@" into reads. Messages come out no
// larger than the message limit, and nothing crashes or leaks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/async/data_connection.h"
#include "tool/async/message_limit.h"
#include "tool/handle.h"

namespace {

constexpr uint64_t limit = 1 << 16;

void check(bool ok) {
  if (!ok) std::abort();
}

struct recorder : tool::async::data_connection {
  recorder() : data_connection(nullptr) {}
  void on_open() override {}
  void on_message(tool::bytes m) override { check(m.length <= limit); }
  void on_drained() override {}
  void on_close() override {}
  void on_failure(int e) override { check(e == UV_EMSGSIZE); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::async::set_message_limit(limit);
  tool::handle<recorder> c = new recorder();
  std::string in(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  while (at <= in.size()) {
    size_t cut = in.find("@@", at);
    if (cut == std::string::npos) cut = in.size();
    c->on_data(tool::bytes(reinterpret_cast<const tool::byte*>(in.data()) + at, cut - at));
    at = cut + 2;
  }
  return 0;
}
