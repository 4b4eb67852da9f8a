// Bytes members: construction and items, texts, digests, compression round trips and the LZF
// container's checks on untrusted lengths, data URLs, and saving and loading files.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "tests/vks/values/values_fixture.h"
#include "vks/values/bytes_class.h"

namespace vks::testing {
namespace {

using BytesClass = Values;

TEST_F(BytesClass, ItemsAndConstruction) {
  const case_row rows[] = {
      {"new Bytes(3).length", "3"},
      {"new Bytes(3)[2]", "0"},
      {"new Bytes(-4).length", "0"},
      {"new Bytes().length", "0"},
      {"new Bytes(3)[\"x\"]", "undefined"},
      {"new Bytes(3).toInteger()", "undefined"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("new Bytes(3)[3]"), "error 8: Index out of bounds - Integer(3)");
  EXPECT_EQ(value_of("new Bytes(3)[-1]"), "error 8: Index out of bounds - Integer(-1)");
  EXPECT_EQ(run("var b = new Bytes(2); b[1] = 0x1FF; stdout.print(b[1]); b[0] = \"x\";"),
            "255error 5: Wrong type - String(\"x\")");
  EXPECT_EQ(value_of("new Bytes(2000000000)"), "error 1: Insufficient memory");
}

TEST_F(BytesClass, TextsAndDigests) {
  const case_row rows[] = {
      {"Bytes.fromString(\"abc\", \"utf-8\").toString()", "YWJj"},
      {"Bytes.fromString(\"abc\", \"utf-8\")[0]", "97"},
      {"Bytes.fromBase64(\"YW\\nJj==\").toString(\"utf-8\")", "abc"},
      {"Bytes.fromString(\"YWJj\").length", "3"},
      {"Bytes.fromString(\"abc\", \"utf-8\").md5()", "900150983cd24fb0d6963f7d28e17f72"},
      {"Bytes.fromString(\"123456789\", \"utf-8\").crc32().toString(16)", "cbf43926"},
      {"Bytes.fromString(\"\\u00e9\", \"iso-8859-1\")[0]", "233"},
      {"Bytes.fromString(\"ab\", \"utf-8\").compare(Bytes.fromString(\"abc\", \"utf-8\"))", "-1"},
      {"Bytes.fromString(\"ab\", \"utf-8\").compare(Bytes.fromString(\"aa\", \"utf-8\"))", "1"},
      {"Bytes.fromString(\"ab\", \"utf-8\").compare(Bytes.fromString(\"ab\", \"utf-8\"))", "0"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  // Base64 lines end after 80 characters.
  EXPECT_EQ(value_of("new Bytes(61).toString().length"), "85");
  EXPECT_EQ(value_of("new Bytes(1).toString(\"klingon\")"), "error 31: Unsupported encoding");
  EXPECT_EQ(value_of("Bytes.fromString(\"a\", \"klingon\")"), "error 31: Unsupported encoding");
  EXPECT_EQ(value_of("new Bytes(1).compare(\"a\")"),
            "error 6: Wrong type - String(\"a\"), expected instance of Bytes");
}

TEST_F(BytesClass, CompressionRoundTrips) {
  for (const char* method : {"", "#gz", "#gzip"}) {
    std::string program = std::string("var b = Bytes.fromString(\"abcabcabcabcabcabc\", \"utf-8\");") +
                          "var c = b.compress(" + method + "); var d = c.decompress(" + method + ");" +
                          "stdout.print(d.compare(b), d.length);";
    EXPECT_EQ(run(program), "0 18") << method;
  }
  EXPECT_EQ(value_of("new Bytes(8).compress(#gz)[0].toString(16) + new Bytes(8).compress(#gz)[1].toString(16)"),
            "1f8b");
  EXPECT_EQ(value_of("new Bytes(8).compress(#gzip)[0].toString(16)"), "78");
  EXPECT_EQ(run("var c = new Bytes(0).compress(); stdout.print(c.length, c[0], c[1], c[2], c[3]);"),
            "4 0 0 0 0");
  EXPECT_EQ(value_of("new Bytes(3).decompress()"), "null");
  EXPECT_EQ(value_of("new Bytes(5).decompress(#gz)"), "null");
  EXPECT_EQ(value_of("new Bytes(0).compress().decompress().length"), "0");
}

// The four length bytes come from the data: a length no input can expand to, or one above the
// machine's limit, is refused before anything is allocated.
TEST(LzfContainer, AnnouncedLengthsAreChecked) {
  tool::array<uint8_t> out;
  const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x41};
  EXPECT_FALSE(lzf_container_decompress(tool::slice<uint8_t>(huge, 6), uint64_t(1) << 40, out));
  const uint8_t over_limit[] = {0x00, 0x00, 0x01, 0x00, 0xE0, 0x00, 0xFF, 0x00};
  EXPECT_FALSE(lzf_container_decompress(tool::slice<uint8_t>(over_limit, 8), 128, out));
  const uint8_t short_stream[] = {0x00, 0x00, 0x00, 0x05, 0x01, 0x41, 0x42};
  EXPECT_FALSE(lzf_container_decompress(tool::slice<uint8_t>(short_stream, 7), 1 << 20, out));
  tool::array<uint8_t> data;
  for (int i = 0; i < 1000; ++i) data.push(uint8_t(i % 7));
  tool::array<uint8_t> packed = lzf_container_compress(data.as_slice());
  ASSERT_TRUE(lzf_container_decompress(packed.as_slice(), 1 << 20, out));
  EXPECT_TRUE(out == data);
  EXPECT_FALSE(lzf_container_decompress(packed.as_slice(), 999, out));
}

TEST_F(BytesClass, DataUrls) {
  EXPECT_EQ(run("var b = Bytes.fromString(\"abc\", \"utf-8\"); b.type = \"text/plain\";"
                "stdout.print(b.toDataUrl());"),
            "data:text/plain;base64,\nYWJj");
  EXPECT_EQ(run("var b = Bytes.fromDataUrl(\"data:text/plain;base64,\\nYWJj\");"
                "stdout.print(b.type, b.toString(\"utf-8\"));"),
            "text/plain abc");
  EXPECT_EQ(run("var b = Bytes.fromDataUrl(\"data:,a%20b\"); stdout.print(b.toString(\"utf-8\"));"),
            "a b");
  EXPECT_EQ(run("var b = Bytes.fromDataUrl(\"data:text/plain\"); stdout.print(b.length, b.type.length);"),
            "0 0");
}

class BytesFiles : public Values {
 protected:
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/vks_bytes_XXXXXX";
    dir = mkdtemp(pattern);
    make_machine(feature_file_io);
  }
  void TearDown() override {
    std::string rm = "rm -rf " + dir;
    EXPECT_EQ(std::system(rm.c_str()), 0);
    Values::TearDown();
  }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(BytesFiles, SaveAndLoad) {
  std::string path = dir + "/a.bin";
  EXPECT_EQ(run("stdout.print(Bytes.fromString(\"hello\", \"utf-8\").save(\"" + path + "\"));"), "true");
  EXPECT_EQ(read(path), "hello");
  EXPECT_EQ(run("var b = Bytes.load(\"" + path + "\"); stdout.print(b.toString(\"utf-8\"), b.name);"),
            "hello " + path);
  // Loaded bytes share the file's buffer and are read-only.
  EXPECT_EQ(run("var b = Bytes.load(\"" + path + "\"); b[0] = 1;").substr(0, 9), "error 17:");
  EXPECT_EQ(run("Bytes.load(\"" + dir + "/missing\");").substr(0, 9), "error 19:");
  EXPECT_EQ(value_of("Bytes.load(\"\")"), "null");
  EXPECT_EQ(value_of("new Bytes(1).save(\"\")"), "false");
}

// A save that cannot finish leaves the old file as it was and no temporary file behind.
TEST_F(BytesFiles, FailedSaveKeepsTheOldFile) {
  std::string path = dir + "/keep.txt";
  std::ofstream(path) << "old";
  chmod(dir.c_str(), 0500);
  bool can_write = access(dir.c_str(), W_OK) == 0;  // root ignores the mode
  if (!can_write) {
    EXPECT_EQ(run("stdout.print(new Bytes(4).save(\"" + path + "\"));"), "false");
    EXPECT_EQ(read(path), "old");
  }
  chmod(dir.c_str(), 0700);
  // Into a path whose folder is missing: false, nothing created.
  EXPECT_EQ(run("stdout.print(new Bytes(4).save(\"" + dir + "/no/such/file\"));"), "false");
  // Saving over a file replaces it whole.
  EXPECT_EQ(run("stdout.print(Bytes.fromString(\"new\", \"utf-8\").save(\"file://" + path + "\"));"),
            "true");
  EXPECT_EQ(read(path), "new");
  EXPECT_EQ(std::system(("test $(ls " + dir + " | wc -l) -eq 1").c_str()), 0);
}

TEST_F(BytesClass, FilesNeedFileAccess) {
  EXPECT_EQ(value_of("new Bytes(1).save(\"/tmp/x\")"), "error 29: operation FILE IO is not available");
  EXPECT_EQ(value_of("Bytes.load(\"/tmp/x\")"), "error 29: operation FILE IO is not available");
}

}  // namespace
}  // namespace vks::testing
