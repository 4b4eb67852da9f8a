// What the router and loading tests share: a temporary folder with files and zip archives made by
// the test, a recording host, and a request whose completion callbacks are counted.
#pragma once

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "html/view/view.h"
#include "html/view/view_callback.h"
#include "tool/async/request.h"

namespace router_test {

// A folder of its own under the system's temporary folder, removed with everything in it.
struct temp_folder {
  std::string path;
  temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "router-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path = made ? made : "";
  }
  ~temp_folder() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string p = path + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string url(const std::string& name) const { return "file://" + path + "/" + name; }
};

inline void put16(std::string& s, uint32_t v) {
  s += char(v & 255);
  s += char((v >> 8) & 255);
}
inline void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A zip archive of stored (uncompressed) entries; a name ending in '/' is a folder.
inline std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& [name, data] : entries) {
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    uint32_t at = uint32_t(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, crc);
    put32(out, uint32_t(data.size()));
    put32(out, uint32_t(data.size()));
    put16(out, uint32_t(name.size()));
    put16(out, 0);
    out += name + data;

    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, crc);
    put32(central, uint32_t(data.size()));
    put32(central, uint32_t(data.size()));
    put16(central, uint32_t(name.size()));
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, at);
    central += name;
  }
  uint32_t central_at = uint32_t(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, uint32_t(entries.size()));
  put16(out, uint32_t(entries.size()));
  put32(out, uint32_t(central.size()));
  put32(out, central_at);
  put16(out, 0);
  return out;
}

// A host whose load-data answer is set by the test: 0 lets the engine load, 1 supplies
// `bytes`, 2 completes later, 3 discards. Records the URLs it was asked for and the requests it
// heard were loaded.
class recording_host : public html::view_callback {
 public:
  int answer = 0;
  std::string bytes;
  bool take_loaded = false;
  std::vector<std::string> asked, loaded;
  bool on_load_data(html::view*, html::request* rq) override {
    asked.emplace_back(rq->url.c_str(), rq->url.length());
    switch (answer) {
      case 1:
        rq->data.clear();
        rq->data.append(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()));
        return true;
      case 2:
      case 3: rq->discarded = 1; return false;
      default: return false;
    }
  }
  bool on_data_loaded(html::view*, html::request* rq) override {
    loaded.emplace_back(rq->url.c_str(), rq->url.length());
    return take_loaded;
  }
};

// A request of the URL and data type whose completion callbacks count their runs.
struct counted {
  tool::handle<html::request> rq;
  std::shared_ptr<int> notices = std::make_shared<int>(0);
  counted(const std::string& url, int32_t type) : rq(new html::request(tool::chars(url.c_str(), url.size()), type)) {
    auto n = notices;
    rq->add_callback([n](html::request*) {
      ++*n;
      return false;
    });
  }
  std::string text() const { return std::string(reinterpret_cast<const char*>(rq->data.head()), rq->data.size()); }
};

}  // namespace router_test
