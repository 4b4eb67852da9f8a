// Script streams: string streams and their signature, the UTF-8 codec with characters above
// U+FFFF, printing containers (including one that holds itself), files and the discarding path.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

std::vector<int> read_chars(stream& s) {
  std::vector<int> out;
  for (int c; (c = s.get_char()) != -1;) out.push_back(c);
  return out;
}

TEST(Streams, StringStreamBeginsWithTheSignature) {
  string_stream s(u"ab", 2);
  EXPECT_EQ(read_chars(s), (std::vector<int>{0xFEFF, 'a', 'b'}));
  EXPECT_EQ(s.to_string(), tool::wstring(u"ab"));
  tool::array<uint8_t> bytes = s.read_all_bytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
            (std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 'a', 'b'}));
  string_stream once(u"\uFEFFx", 2);
  EXPECT_EQ(once.read_all_bytes().size(), 4u);  // one signature only
}

TEST(Streams, CharactersAboveFFFFTravelAsSurrogatePairs) {
  string_stream s;
  EXPECT_TRUE(s.put_char(0x1F600));
  tool::array<uint8_t> bytes = s.read_all_bytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3, bytes.end()),
            (std::vector<uint8_t>{0xF0, 0x9F, 0x98, 0x80}));
  s.seek(3);
  EXPECT_EQ(read_chars(s), (std::vector<int>{0xD83D, 0xDE00}));
  // put_chars writes each unit by itself, so the string stream holds two encoded halves.
  binary_o_stream raw;
  raw.set_encoder(encoder::utf8());
  const char16_t pair[] = {0xD83D, 0xDE00};
  EXPECT_TRUE(raw.put_chars(pair, 2));
  EXPECT_EQ(raw.bytes().size(), 2u);  // the binary stream keeps low bytes of characters
}

TEST(Streams, BinaryStreams) {
  binary_i_stream in(tool::array<uint8_t>{1, 2, 3}, false);
  EXPECT_EQ(in.get(), 1);
  int64_t mark = in.position();
  EXPECT_EQ(in.get(), 2);
  EXPECT_TRUE(in.seek(mark));
  EXPECT_EQ(in.get(), 2);
  in.rewind();
  EXPECT_EQ(in.get(), 1);
  binary_o_stream out;
  EXPECT_EQ(out.get_char(), -1);
  EXPECT_EQ(blackhole_stream::instance()->get_char(), -1);
  EXPECT_TRUE(blackhole_stream::instance()->put_char('x'));
}

using Printing = Machine;

TEST_F(Printing, NestedArraysPrintTheirItemsFlat) {
  value inner = vm->new_array(2);
  protector_t hold(vm, inner);
  array_store(inner, 0, int_value(2));
  array_store(inner, 1, int_value(3));
  value outer = vm->new_array(2);
  array_store(outer, 0, int_value(1));
  array_store(outer, 1, inner);
  EXPECT_EQ(printed(vm, outer), "1,2,3");
}

TEST_F(Printing, ContainersHoldingThemselvesPrintTheMarker) {
  value arr = vm->new_array(2);
  protector_t hold(vm, arr);
  array_store(arr, 0, int_value(1));
  array_store(arr, 1, arr);
  EXPECT_EQ(printed(vm, arr), "1,<recursive reference!>");
  value t = vm->new_tuple(2, symbol_of("point"));
  protector_t hold_t(vm, t);
  tuple_items(t)[0] = int_value(1);
  tuple_items(t)[1] = t;
  EXPECT_EQ(printed(vm, t), "[point: 1,<recursive reference!>]");
  value v = vm->new_vector(2, &fixed_vector_dispatch);
  vector_item(v, 0) = v;
  vector_item(v, 1) = int_value(5);
  EXPECT_EQ(printed(vm, v), "[FixedVector <recursive reference!>,5]");
}

TEST_F(Printing, StringsJoinSurrogatePairs) {
  const char16_t units[] = {'a', 0xD83D, 0xDE00};
  value s = vm->new_string(units, 3);
  binary_o_stream out;
  out.set_encoder(encoder::utf8());
  // print value joins the pair into one code point for put char.
  string_stream text;
  EXPECT_TRUE(text.print_value(vm, s));
  tool::array<uint8_t> bytes = text.read_all_bytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3, bytes.end()),
            (std::vector<uint8_t>{'a', 0xF0, 0x9F, 0x98, 0x80}));
}

class Files : public Machine {
 protected:
  std::string path = ::testing::TempDir() + "vks_stream_test_" + std::to_string(getpid());
  void TearDown() override {
    std::remove(path.c_str());
    Machine::TearDown();
  }
  tool::wstring wide() const { return tool::wstring(tool::chars(path.c_str(), path.size())); }
};

TEST_F(Files, NeedFileAccessExceptTheNullPath) {
  EXPECT_EQ(vm->open_file_stream(wide(), "w"), nullptr);
  stream* discard = vm->open_file_stream(tool::wstring(u"null"), "w");
  ASSERT_NE(discard, nullptr);
  EXPECT_TRUE(discard->put_char('x'));
  discard->close();
}

TEST_F(Files, Utf8FilesWriteAndReadCharactersAboveFFFF) {
  vm->features |= feature_file_io;
  stream* out = vm->open_file_stream(wide(), "wu");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->put_char(0x1F600));
  out->close();
  std::ifstream raw(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(raw)), {});
  EXPECT_EQ(bytes, (std::vector<unsigned char>{0xF0, 0x9F, 0x98, 0x80}));
  {
    std::ofstream with_signature(path, std::ios::binary);
    with_signature << "\xEF\xBB\xBF" "z\xF0\x9F\x98\x80";
  }
  stream* in = vm->open_file_stream(wide(), "ru");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(read_chars(*in), (std::vector<int>{'z', 0xD83D, 0xDE00}));
  in->close();
}

}  // namespace
}  // namespace vks::testing
