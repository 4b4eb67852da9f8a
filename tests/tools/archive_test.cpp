// Resource archives: the packer's images read back through tool::archive, name lookup, damaged
// and crafted images.
#include "tool/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tool/debug_output.h"
#include "tool/lzf.h"
#include "tool/utf8.h"
#include "tools/archive_pack.h"

namespace {

namespace fs = std::filesystem;
using bytevec = std::vector<uint8_t>;

const fs::path fixture = fs::path(LX_SOURCE_DIR) / "tests/fixtures/archive";

bytevec file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return bytevec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

tool::bytes as_bytes(const bytevec& v) { return tool::bytes(v.data(), v.size()); }
bytevec of(tool::bytes b) { return bytevec(b.begin(), b.end()); }

std::u16string wide(const std::string& utf8) {
  tool::wstring w = tool::from_utf8(tool::chars(utf8.data(), utf8.size()));
  return std::u16string(w.c_str(), w.length());
}

uint32_t u32_at(const bytevec& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
         uint32_t(v[at + 3]) << 24;
}
void set_u32(bytevec& v, size_t at, uint32_t x) {
  for (int k = 0; k < 4; ++k) v[at + k] = uint8_t(x >> (8 * k));
}

// The record of item k (from 0) in an image: its offset within the image.
size_t record_at(const bytevec& image, size_t k) {
  return 12 + 8 * size_t(u32_at(image, 4)) + 12 * k;
}

bytevec packed_fixture() {
  bytevec image;
  std::string error;
  EXPECT_TRUE(tools::pack_folder(fixture, image, error)) << error;
  return image;
}

// An image by hand: nodes as {ch, lo, eq, hi}, items as {offset, stored, expanded}, then data.
bytevec image_of(std::vector<tool::archive::node> nodes, std::vector<tool::archive::item> items,
                 const std::string& data) {
  bytevec v = {'V', 'A', 'r', 0, 0, 0, 0, 0};
  set_u32(v, 4, uint32_t(nodes.size()));
  for (auto& n : nodes)
    for (uint16_t x : {n.ch, n.lo, n.eq, n.hi}) {
      v.push_back(uint8_t(x));
      v.push_back(uint8_t(x >> 8));
    }
  v.resize(v.size() + 4);
  set_u32(v, v.size() - 4, uint32_t(items.size()));
  for (auto& it : items)
    for (uint32_t x : {it.offset, it.stored_size, it.expanded_size}) {
      v.resize(v.size() + 4);
      set_u32(v, v.size() - 4, x);
    }
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

TEST(Archive, PackedFolderReadsBackByteExact) {
  bytevec image = packed_fixture();
  tool::archive a;
  ASSERT_TRUE(a.open(as_bytes(image)));

  size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(fixture)) {
    if (!e.is_regular_file()) continue;
    ++files;
    std::string rel = fs::relative(e.path(), fixture).generic_string();
    std::u16string name = wide(rel), upper = name;
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    bytevec expected = file_bytes(e.path());
    EXPECT_EQ(of(a.get(name.c_str())), expected) << rel;
    EXPECT_EQ(of(a.get(upper.c_str())), expected) << rel;
  }
  EXPECT_EQ(a.item_count(), files);

  // The conventions: names ascending, data back to back behind the table up to the image end,
  // text compressed and noise stored.
  size_t m = a.item_count();
  size_t offset = record_at(image, m);
  for (size_t k = 0; k < m; ++k) {
    EXPECT_EQ(u32_at(image, record_at(image, k)), offset) << k;
    offset += u32_at(image, record_at(image, k) + 4);
  }
  EXPECT_EQ(offset, image.size());
  EXPECT_NE(u32_at(image, record_at(image, 1) + 8), 0u);  // "deeper/folder/ünïcode-ωmega.htm"
  EXPECT_EQ(u32_at(image, record_at(image, 0) + 8), 0u);  // "data.bin"
}

TEST(Archive, Lookups) {
  bytevec image = packed_fixture();
  tool::archive a;
  ASSERT_TRUE(a.open(as_bytes(image)));
  const bytevec css = file_bytes(fixture / "master-base.css");
  const std::pair<const char*, bool> rows[] = {
      {"MASTER-BASE.CSS", true},
      {"master-base.css", true},
      {"Master-Base.Css", true},
      {"master", false},
      {"master-base.css/", false},
      {"master-base.cs", false},
      {"", false},
      {"sub", false},
      {"sub/", false},
      {"deeper/folder/ÜNÏCODE-ΩMEGA.HTM", true},
  };
  for (const auto& [name, found] : rows) {
    std::u16string n = wide(name);
    EXPECT_EQ(!a.get(n.c_str()).empty(), found) << name;
  }
  EXPECT_EQ(of(a.get(u"MASTER-BASE.CSS")), css);
  EXPECT_TRUE(a.get(nullptr).empty());

  // A compressed item is expanded once: two reads give the same address. A stored item points
  // into the image.
  tool::bytes first = a.get(u"master-base.css"), second = a.get(u"MASTER-base.css");
  EXPECT_EQ(first.start, second.start);
  EXPECT_EQ(first.length, css.size());
  tool::bytes stored = a.get(u"data.bin");
  EXPECT_GE(stored.start, image.data());
  EXPECT_LE(stored.end(), image.data() + image.size());
}

TEST(Archive, NamesWithUpperCaseInTheTreeAreUnreachable) {
  std::vector<tool::archive_entry> entries = {{u"Big.txt", {'B'}}, {u"small.txt", {'s'}}};
  bytevec image;
  std::string error;
  ASSERT_TRUE(tool::build_archive(entries, image, error)) << error;
  tool::archive a;
  ASSERT_TRUE(a.open(as_bytes(image)));
  EXPECT_TRUE(a.get(u"Big.txt").empty());
  EXPECT_TRUE(a.get(u"big.txt").empty());
  EXPECT_EQ(of(a.get(u"SMALL.txt")), bytevec{'s'});
}

TEST(Archive, OpenChecksMagicAndTableSizes) {
  const bytevec empty_archive = image_of({}, {}, "");
  bytevec bad_magic = empty_archive;
  bad_magic[3] = '1';
  bytevec nodes_cut = image_of({{'a', 0xFFFF, 0xFFFF, 0xFFFF}}, {}, "");
  nodes_cut.resize(nodes_cut.size() - 5);
  bytevec items_cut = image_of({}, {{0, 0, 0}}, "");
  items_cut.pop_back();
  bytevec huge_n = empty_archive;
  set_u32(huge_n, 4, 0xFFFFFFFF);
  bytevec huge_m = empty_archive;
  set_u32(huge_m, 8, 0xFFFFFFFF);

  const struct {
    const char* what;
    bytevec image;
    bool opens;
  } rows[] = {
      {"N = 0, M = 0", empty_archive, true},
      {"VAr and a non-NUL byte", bad_magic, false},
      {"nothing", {}, false},
      {"magic only", {'V', 'A', 'r', 0}, false},
      {"magic and N only", {'V', 'A', 'r', 0, 0, 0, 0, 0}, false},
      {"node table cut short", nodes_cut, false},
      {"item table cut short", items_cut, false},
      {"N beyond the image", huge_n, false},
      {"M beyond the image", huge_m, false},
  };
  for (const auto& r : rows) {
    tool::archive a;
    EXPECT_EQ(a.open(as_bytes(r.image)), r.opens) << r.what;
    EXPECT_EQ(a.item_count(), 0u) << r.what;
    EXPECT_TRUE(a.get(u"a").empty()) << r.what;
  }

  // A failed open leaves the reader empty, whatever it held before.
  bytevec image = packed_fixture();
  tool::archive a;
  ASSERT_TRUE(a.open(as_bytes(image)));
  EXPECT_FALSE(a.open(as_bytes(bad_magic)));
  EXPECT_EQ(a.item_count(), 0u);
  EXPECT_TRUE(a.get(u"data.bin").empty());
}

TEST(Archive, DamagedCompressedItemReadsFullSizeWithZeroTail) {
  bytevec image = packed_fixture();
  const bytevec css = file_bytes(fixture / "master-base.css");
  // Items: data.bin, deeper/folder/ünïcode-ωmega.htm, empty.txt, master-base.css, sub/readme.txt.
  size_t rec = record_at(image, 3);
  ASSERT_EQ(u32_at(image, rec + 8), css.size());
  set_u32(image, rec + 4, u32_at(image, rec + 4) / 2);

  tool::archive a;
  ASSERT_TRUE(a.open(as_bytes(image)));
  bytevec got = of(a.get(u"master-base.css"));
  ASSERT_EQ(got.size(), css.size());
  size_t k = 0;
  while (k < got.size() && got[k] == css[k]) ++k;
  EXPECT_GT(k, 0u);
  EXPECT_LT(k, got.size());
  for (size_t i = k; i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
  // Not expanded again.
  EXPECT_EQ(a.get(u"master-base.css").start, a.get(u"MASTER-BASE.CSS").start);
}

TEST(Archive, CraftedTreesAndRanges) {
  using node = tool::archive::node;
  // Name "a" with an end node: a -> end(item). Items point into the data behind the tables.
  auto tree_for_item = [](uint16_t number) {
    return std::vector<node>{{'a', 0xFFFF, 1, 0xFFFF}, {0, 0xFFFF, number, 0xFFFF}};
  };
  const size_t data_at = 8 + 16 + 4 + 12;
  const struct {
    const char* what;
    bytevec image;
    std::string expected;
  } rows[] = {
      {"item 1", image_of(tree_for_item(1), {{data_at, 4, 0}}, "abcd"), "abcd"},
      {"item number 0", image_of(tree_for_item(0), {{data_at, 4, 0}}, "abcd"), ""},
      {"item number beyond M", image_of(tree_for_item(2), {{data_at, 4, 0}}, "abcd"), ""},
      {"link not below N", image_of({{'a', 0xFFFF, 7, 0xFFFF}}, {{0, 4, 0}}, ""), ""},
      {"range past the image", image_of(tree_for_item(1), {{data_at + 2, 100, 0}}, "abcd"), "cd"},
      {"offset past the image", image_of(tree_for_item(1), {{0xFFFFFFF0, 100, 0}}, "abcd"), ""},
      {"compressed beyond the image",
       image_of(tree_for_item(1), {{data_at, 0x7FFFFFFF, 3}}, std::string("\x02xyz", 4)), "xyz"},
      // Links that loop back: the walk stops instead of running forever.
      {"cycle through lo", image_of({{'b', 0, 1, 0}, {0, 0, 1, 0}}, {{0, 1, 0}}, ""), ""},
      {"cycle through eq", image_of({{'a', 0xFFFF, 0, 0xFFFF}}, {{0, 1, 0}}, ""), ""},
  };
  for (const auto& r : rows) {
    tool::archive a;
    ASSERT_TRUE(a.open(as_bytes(r.image))) << r.what;
    tool::bytes got = a.get(u"a");
    EXPECT_EQ(std::string(got.begin(), got.end()), r.expected) << r.what;
    EXPECT_TRUE(a.get(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa").empty()) << r.what;
  }
}

// Debug-output lines collected while the recorder lives.
struct output_recorder {
  std::string text;
  tool::debug_output_pair previous;
  output_recorder() {
    previous = tool::set_debug_output({[](void* param, unsigned, unsigned, const char16_t* t, size_t n) {
                                         tool::string u = tool::to_utf8(tool::wchars(t, n));
                                         static_cast<std::string*>(param)->append(u.c_str(), u.length());
                                       },
                                       &text});
  }
  ~output_recorder() { tool::set_debug_output(previous); }
};

TEST(Archive, ExpandedSizeBoundedByTheStreamAndTheLimit) {
  using node = tool::archive::node;
  const std::vector<node> tree = {{'a', 0xFFFF, 1, 0xFFFF}, {0, 0xFFFF, 1, 0xFFFF}};
  const uint32_t data_at = 8 + 16 + 4 + 12;
  const std::string stream("\x02xyz", 4);  // 4 stream bytes can expand to at most 352
  const struct {
    const char* what;
    uint32_t expanded;
    uint64_t limit;
    size_t length;  // 0: refused
    const char* reason;
  } rows[] = {
      {"within both", 3, 0, 3, nullptr},
      {"as much as the stream can give", 4 * tool::lzf_max_expansion, 0, 352, nullptr},
      {"more than the stream can give", 4 * tool::lzf_max_expansion + 1, 0, 0, "its stored bytes can produce (352)"},
      {"forged huge size", 0xFFFFFFF0, 0, 0, "its stored bytes can produce"},
      {"beyond a small limit", 100, 64, 0, "the item limit (64)"},
      {"at the limit", 64, 64, 64, nullptr},
  };
  for (const auto& r : rows) {
    tool::archive::set_item_limit(r.limit);
    bytevec image = image_of(tree, {{data_at, 4, r.expanded}}, stream);
    output_recorder out;
    tool::archive a;
    ASSERT_TRUE(a.open(as_bytes(image))) << r.what;
    tool::bytes got = a.get(u"a");
    EXPECT_EQ(got.length, r.length) << r.what;
    if (r.reason) {
      EXPECT_EQ(got.start, nullptr) << r.what;
      EXPECT_NE(out.text.find("item \"a\""), std::string::npos) << out.text;
      EXPECT_NE(out.text.find(r.reason), std::string::npos) << out.text;
    } else {
      EXPECT_EQ(out.text, "") << r.what;
    }
  }
  tool::archive::set_item_limit(0);
  EXPECT_EQ(tool::archive::item_limit(), tool::archive::default_item_limit);
}

TEST(ArchivePacker, RejectsWhatTheFormatCannotHold) {
  bytevec image;
  std::string error;
  EXPECT_FALSE(tool::build_archive({{u"a", {1}}, {u"a", {2}}}, image, error));
  EXPECT_NE(error.find("same name"), std::string::npos);
  EXPECT_FALSE(tool::build_archive({{u"", {1}}}, image, error));
  EXPECT_FALSE(tools::pack_folder(fixture / "no-such-folder", image, error));
  // No items at all is a valid archive.
  ASSERT_TRUE(tool::build_archive({}, image, error));
  tool::archive a;
  EXPECT_TRUE(a.open(as_bytes(image)));
  EXPECT_EQ(a.item_count(), 0u);
}

}  // namespace

TEST(Archive, EnumeratesEveryItemInNameOrder) {
  std::vector<tool::archive_entry> entries = {
      {u"version/productname", {'v'}}, {u"icon/2", {'2', '2'}}, {u"icon/1", {'1'}}, {u"html/page", {}}};
  bytevec image;
  std::string error;
  ASSERT_TRUE(tool::build_archive(entries, image, error)) << error;
  tool::archive a;
  ASSERT_TRUE(a.open(as_bytes(image)));
  std::vector<std::pair<std::u16string, std::string>> seen;
  a.for_each_item([&](const std::u16string& name, tool::bytes data) {
    seen.emplace_back(name, std::string(data.begin(), data.end()));
  });
  const std::vector<std::pair<std::u16string, std::string>> expected = {
      {u"html/page", ""}, {u"icon/1", "1"}, {u"icon/2", "22"}, {u"version/productname", "v"}};
  EXPECT_EQ(seen, expected);

  // A tree whose links loop back visits each node once and ends.
  bytevec cyclic = image_of({{'a', 0, 1, 0}, {0, 1, 1, 0}}, {{0, 0, 0}}, "");
  ASSERT_TRUE(a.open(as_bytes(cyclic)));
  size_t calls = 0;
  a.for_each_item([&](const std::u16string& name, tool::bytes) {
    EXPECT_EQ(name, u"a");
    ++calls;
  });
  EXPECT_EQ(calls, 1u);

  // End nodes naming no item (0, past the table) or an item already met are not items.
  bytevec forged = image_of({{'a', 0, 1, 2}, {0, 0, 1, 0}, {'b', 0, 3, 4}, {0, 0, 7, 0},
                             {'c', 0, 5, 6}, {0, 0, 0, 0}, {'d', 0, 7, 0}, {0, 0, 1, 0}},
                            {{12 + 8 * 8 + 12, 1, 0}}, "x");
  ASSERT_TRUE(a.open(as_bytes(forged)));
  seen.clear();
  a.for_each_item([&](const std::u16string& name, tool::bytes data) {
    seen.emplace_back(name, std::string(data.begin(), data.end()));
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, std::string>>{{u"a", "x"}}));
}
