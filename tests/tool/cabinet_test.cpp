// Zip cabinets loaded from memory: folders, duplicates, compression, damaged and crafted archives.
#include "tool/cabinet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using tool::array;
using tool::byte;

struct zip_entry {
  std::string name;
  std::string data;
  bool deflate = false;
  bool bad_crc = false;
  bool fake_offset = false;
  uint32_t offset = 0;  // the local header offset that the central directory gives
};

void put16(std::string& s, uint32_t v) {
  s += char(v & 255);
  s += char((v >> 8) & 255);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

std::string raw_deflate(const std::string& in) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(in.size() + 128, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = uInt(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// A zip archive of the entries, written by hand so that its fields can lie.
std::string make_zip(const std::vector<zip_entry>& entries) {
  std::string out, central;
  for (const zip_entry& e : entries) {
    const std::string body = e.deflate ? raw_deflate(e.data) : e.data;
    uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    if (e.bad_crc) crc ^= 1;
    const uint32_t at = uint32_t(out.size()), method = e.deflate ? 8 : 0;
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, method);
    put32(out, 0);  // time and date
    put32(out, crc);
    put32(out, uint32_t(body.size()));
    put32(out, uint32_t(e.data.size()));
    put16(out, uint32_t(e.name.size()));
    put16(out, 0);
    out += e.name + body;

    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, method);
    put32(central, 0);
    put32(central, crc);
    put32(central, uint32_t(body.size()));
    put32(central, uint32_t(e.data.size()));
    put16(central, uint32_t(e.name.size()));
    put16(central, 0);  // extra field
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, e.fake_offset ? e.offset : at);
    central += e.name;
  }
  const uint32_t central_at = uint32_t(out.size());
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

array<byte> bytes_of(const std::string& s) {
  return array<byte>(reinterpret_cast<const byte*>(s.data()), s.size());
}

// The cabinet's items as "name=bytes" (folders "name/D"), in insertion order.
std::vector<std::string> listing(const tool::cabinet& c) {
  std::vector<std::string> r;
  for (const auto& it : c.items.elements()) {
    std::string line = std::string(it->full_name.c_str(), it->full_name.length());
    line += it->folder ? std::string("|D") : "=" + std::string(it->bytes.begin(), it->bytes.end());
    r.push_back(line);
  }
  return r;
}

TEST(Cabinet, LoadZipCases) {
  using list = std::vector<std::string>;
  const std::string long_name(300, 'n');
  const struct {
    const char* what;
    std::string zip;
    list expected;
  } rows[] = {
      {"folder and file", make_zip({{"a/", ""}, {"a/b.txt", "bee"}}), {"x/a/|D", "x/a/b.txt=bee"}},
      {"deflated",
       make_zip({{"c.txt", std::string(5000, 'c'), true}}),
       {"x/c.txt=" + std::string(5000, 'c')}},
      {"the first of two equal names",
       make_zip({{"d", "one"}, {"d", "two"}, {"e", "three"}}),
       {"x/d=one", "x/e=three"}},
      {"empty name and backslash folder",
       make_zip({{"", ""}, {"f\\", ""}, {"g", "h"}}),
       {"x/|D", "x/f\\|D", "x/g=h"}},
      {"names cut at 260 bytes",
       make_zip({{long_name, "long"}}),
       {"x/" + long_name.substr(0, 260) + "=long"}},
      {"damaged entry kept, loading stops",
       make_zip({{"ok", "fine"}, {"bad", std::string(100, 'q'), true, true}, {"later", "z"}}),
       {"x/ok=fine", "x/bad=" + std::string(100, 'q')}},
      {"no entries", make_zip({}), {}},
      {"not a zip", "PK this is not a zip archive, only text that starts like one", {}},
      {"nothing", "", {}},
      // Local header offsets outside the data (0xFFFF0000 is -65536 as a 32-bit position): the
      // seek fails, the entry is kept empty and loading stops.
      {"offset before the data",
       make_zip({{"ok", "fine"}, {"evil", "data", false, false, true, 0xFFFF0000}, {"later", "z"}}),
       {"x/ok=fine", "x/evil="}},
      {"offset past the data",
       make_zip({{"evil", "data", false, false, true, 0x7FFFFFF0}}),
       {"x/evil="}},
  };
  for (const auto& r : rows) {
    tool::cabinet c;
    EXPECT_EQ(c.load_zip(bytes_of(r.zip), tool::chars("x/")), r.expected.size()) << r.what;
    EXPECT_EQ(listing(c), r.expected) << r.what;
  }
}

TEST(Cabinet, MemoryStreamKeepsItsPositionInsideTheData) {
  tool::cabinet::memory_stream ms;
  ms.loading = new tool::cabinet::item();
  ms.loading->bytes = bytes_of("0123456789");
  const struct {
    uint64_t offset;
    int origin;
    int result;
    int64_t position;  // afterwards
  } rows[] = {
      {4, 0, 0, 4},
      {uint64_t(-16), 0, -1, 4},
      {11, 0, -1, 4},
      {10, 0, 0, 10},
      {uint64_t(-3), 1, 0, 7},
      {uint64_t(-8), 1, -1, 7},
      {4, 1, -1, 7},
      {0, 2, 0, 10},
      {uint64_t(-10), 2, 0, 0},
      {1, 2, -1, 0},
      {0, 3, -1, 0},
      {uint64_t(1) << 63, 0, -1, 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ms.seek(r.offset, r.origin), r.result) << r.offset << " from " << r.origin;
    EXPECT_EQ(ms.position, r.position) << r.offset << " from " << r.origin;
  }
  char buf[8] = {};
  ASSERT_EQ(ms.seek(7, 0), 0);
  EXPECT_EQ(ms.read(buf, 8), 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(ms.read(buf, 8), 0u);
  EXPECT_EQ(ms.write("ab", 2), 2u);
  EXPECT_EQ(ms.read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "ab");
  ms.close();
  EXPECT_EQ(ms.size(), 0);
  EXPECT_EQ(ms.read(buf, 8), 0u);
}

TEST(Cabinet, LoadingAddsToWhatTheCabinetHolds) {
  tool::cabinet c;
  c.load_zip(bytes_of(make_zip({{"a", "1"}})), tool::chars("p/"));
  EXPECT_EQ(c.load_zip(bytes_of(make_zip({{"a", "2"}, {"b", "3"}})), tool::chars("q/")), 3u);
  EXPECT_EQ(listing(c), (std::vector<std::string>{"p/a=1", "q/a=2", "q/b=3"}));
  // Adding by hand replaces.
  EXPECT_TRUE(c.add_item(tool::string("p/a"), bytes_of("new"), 0));
  EXPECT_EQ(listing(c)[0], "p/a=new");
}

}  // namespace
