// The stored-field format: tags, counts and payloads, and bounded decoding.
#include "db_test_util.h"

using namespace dbtest;

namespace {

std::vector<uint8_t> encoded(const std::function<void(dbObjectWriter&)>& write) {
  dbObjectWriter w(nullptr, 0, "X");
  write(w);
  return std::vector<uint8_t>(w.values.begin() + 8, w.values.end());
}

}  // namespace

TEST(Fields, Tags) {
  std::u16string three = u"abc", eight = u"abcdefgh";
  uint32_t id = 4100;
  int32_t i = -2;
  double f = 1.5;
  int64_t date = -5;
  struct {
    const char* what;
    std::vector<uint8_t> got, want;
  } cases[] = {
      {"3-unit string", encoded([&](auto& w) { w.write_string(tool::wchars(three.data(), 3)); }),
       {0x77, 2, 'a', 0, 'b', 0, 'c', 0}},
      {"8-unit string", encoded([&](auto& w) { w.write_string(tool::wchars(eight.data(), 8)); }),
       {0x07, 17, 0, 0, 0, 2, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 'g', 0, 'h', 0}},
      {"null", encoded([&](auto& w) { w.write_null(); }), {0x07, 0, 0, 0, 0}},
      {"symbol in UTF-8", encoded([&](auto& w) { w.write_symbol(tool::chars("\xC3\xA9", 2)); }),
       {0x37, 1, 0xC3, 0xA9}},
      {"array of 20", encoded([&](auto& w) { w.begin_container(dbFieldArrayHeader, 20); }), {0x08, 20, 0, 0, 0}},
      {"array of 2", encoded([&](auto& w) { w.begin_container(dbFieldArrayHeader, 2); }), {0x28}},
      {"array of 15", encoded([&](auto& w) { w.begin_container(dbFieldArrayHeader, 15); }), {0xF8}},
      {"array of 16", encoded([&](auto& w) { w.begin_container(dbFieldArrayHeader, 16); }), {0x08, 16, 0, 0, 0}},
      {"empty object", encoded([&](auto& w) { w.begin_container(dbFieldObjectHeader, 0); }), {0x09, 0, 0, 0, 0}},
      {"object reference", encoded([&](auto& w) { w.write_value(dbFieldObject, &id, 4); }), {0x00, 0x04, 0x10, 0, 0}},
      {"integer", encoded([&](auto& w) { w.write_value(dbFieldInteger, &i, 4); }), {0x04, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"float", encoded([&](auto& w) { w.write_value(dbFieldFloat, &f, 8); }), {0x06, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"date", encoded([&](auto& w) { w.write_value(dbFieldDate, &date, 8); }),
       {0x05, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"boolean", encoded([&](auto& w) { w.write_value(dbFieldBool, "\x01", 1); }), {0x03, 1}},
      {"an unknown type writes nothing", encoded([&](auto& w) { w.write_value(12, &i, 4); }), {}},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Fields, DecodingIsBoundedByTheObject) {
  std::vector<uint8_t> bytes = encoded([](auto& w) {
    std::u16string s = u"hello";
    w.begin_container(dbFieldObjectHeader, 1);
    w.write_symbol(tool::chars("k", 1));
    w.write_string(tool::wchars(s.data(), s.size()));
  });
  // Every strict prefix that cuts a field gives -1, never a read past its end.
  for (uint32_t end = 0; end <= bytes.size(); ++end) {
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + end);
    uint32_t cursor = 0, fields = 0;
    dbField f;
    int r;
    while ((r = db_decode_field(exact.data(), end, &cursor, &f)) > 0) ++fields;
    bool whole = end == 0 || end == 1 || end == 4 || end == bytes.size();
    EXPECT_EQ(r, whole ? 0 : -1) << end;
    if (end == bytes.size()) {
      EXPECT_EQ(fields, 3u);
    }
  }
}

TEST(Fields, StoredTextComesBack) {
  auto db = open_memory({});
  uint32_t id = db_new_oid(db.get());
  std::u16string text = u"\u00e9t\u00e9 \U0001F600";
  dbObjectWriter* w = db_store_begin(db.get(), id, "Note");
  w->begin_container(dbFieldObjectHeader, 1);
  w->write_symbol(tool::chars("caf\xC3\xA9", 5));
  w->write_string(tool::wchars(text.data(), text.size()));
  ASSERT_TRUE(db_store_end(w));
  ASSERT_TRUE(db_commit(db.get()));
  dbObjectReader* r = db_load(db.get(), id);
  ASSERT_NE(r, nullptr);
  ASSERT_STREQ(r->descriptor->class_name(), "Note");
  ASSERT_STREQ(db_load_next(r), ".");
  EXPECT_EQ(r->field.type, uint32_t(dbFieldObjectHeader));
  ASSERT_TRUE(r->next_field());
  tool::string name;
  ASSERT_TRUE(r->symbol_value(&name));
  EXPECT_EQ(std::string(name.c_str(), name.length()), "caf\xC3\xA9");
  ASSERT_TRUE(r->next_field());
  tool::wstring back;
  ASSERT_TRUE(r->string_value(&back));
  EXPECT_EQ(std::u16string(back.c_str(), back.length()), text);
  EXPECT_FALSE(r->next_field());
  EXPECT_EQ(db_load_next(r), nullptr) << "the end releases the reader";
}

TEST(Fields, UnknownDescriptorIsReported) {
  errors errs;
  auto db = open_memory({}, &errs);
  uint32_t id = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), id, 1));
  // Point the object's class word at an id that is no descriptor.
  dbPutHandle h;
  db->modify_object(h, id);
  uint32_t bogus = id;
  std::memcpy(h.data(), &bogus, 4);
  h.release();
  dbObjectReader* r = db_load(db.get(), id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->descriptor, nullptr);
  EXPECT_TRUE(errs.has(4, "Bad object descriptor"));
  EXPECT_EQ(db_load_next(r), nullptr);
}
