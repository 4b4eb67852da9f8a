// The database file: layout of a new file, opening checks, recovery, transactions and space.
#include <fstream>

#include "db_test_util.h"

using namespace dbtest;

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A small committed database in memory: objects 4099.. holding 1..n, the first one the root.
std::vector<uint8_t> make_image(int n, bool close = true) {
  auto d = std::make_shared<disk>();
  auto db = open_on(std::make_unique<faulty_file>(d));
  std::vector<uint32_t> ids;
  for (int i = 0; i < n; ++i) {
    ids.push_back(db_new_oid(db.get()));
    EXPECT_TRUE(store_item(db.get(), ids.back(), i + 1, "item"));
  }
  if (n) db_set_root(db.get(), ids[0]);
  EXPECT_TRUE(db_commit(db.get()));
  if (close) db->close();
  return d->current();
}

}  // namespace

TEST(DatabaseFile, NewFileLayout) {
  scratch s;
  errors errs;
  dbDatabase* db = db_open(s.path("new.db").c_str(), true, errs.handler());
  ASSERT_NE(db, nullptr);
  const dbRootRecord& r = db->committed();
  struct {
    const char* what;
    uint64_t got, want;
  } cases[] = {
      {"size", r.size, 90112},
      {"index_used", r.index_used, 4099},
      {"bitmap_end", r.bitmap_end, 4},
      {"index_size", r.index_size, 10240},
      {"current_root", uint64_t(db->header().current_root), 0},
      {"dirty while open", db->header().dirty, 1},
      {"initialized", db->header().initialized, 1},
      {"id 3 entry", db->entry(3), 86017},
      {"id 0 entry", db->entry(0), 4},
      {"id 4 entry", db->entry(4), 4},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(db_check_integrity(*db), "");
  db_close(db);
  auto bytes = read_file(s.path("new.db"));
  EXPECT_EQ(bytes.size(), 90112u);
  EXPECT_EQ(u32_at(bytes, 4), 0u) << "a clean close clears dirty";
  EXPECT_EQ(u32_at(bytes, 8), 1u);
}

TEST(DatabaseFile, InvalidRootIndexLeavesFileUnchanged) {
  scratch s;
  std::vector<uint8_t> image = make_image(1);
  put_u32(image, 0, 2);
  write_file(s.path("bad.db"), image);
  for (bool writable : {true, false}) {
    errors errs;
    EXPECT_EQ(db_open(s.path("bad.db").c_str(), writable, errs.handler()), nullptr);
    EXPECT_TRUE(errs.has(2, "Database file was corrupted: invalid root index"));
  }
  EXPECT_EQ(read_file(s.path("bad.db")), image);
}

TEST(DatabaseFile, RoundTripThroughDisk) {
  scratch s;
  std::string path = s.path("rt.db");
  uint32_t id;
  {
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    id = db_new_oid(db);
    ASSERT_TRUE(store_item(db, id, 42, "hello"));
    db_set_root(db, id);
    db_close(db);
  }
  std::vector<uint8_t> before = read_file(path);
  errors errs;
  dbDatabase* db = db_open(path.c_str(), false, errs.handler());
  ASSERT_NE(db, nullptr) << errs.last();
  EXPECT_EQ(db_get_root(db), id);
  EXPECT_TRUE(db_commit(db)) << "nothing to commit";
  EXPECT_EQ(db_new_oid(db), 0u);
  EXPECT_TRUE(errs.has(1, "Database is opened read-only"));
  int32_t v = 0;
  std::string text;
  ASSERT_TRUE(load_item(db, id, &v, &text));
  EXPECT_EQ(v, 42);
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(db_check_integrity(*db), "");
  db_close(db);
  EXPECT_EQ(read_file(path), before) << "a read-only open writes nothing";
}

TEST(DatabaseFile, SecondWritableOpenIsRefused) {
  scratch s;
  std::string path = s.path("lock.db");
  dbDatabase* first = db_open(path.c_str(), true);
  ASSERT_NE(first, nullptr);
  errors errs;
  EXPECT_EQ(db_open(path.c_str(), true, errs.handler()), nullptr);
  EXPECT_EQ(db_open(path.c_str(), false, errs.handler()), nullptr);
  EXPECT_TRUE(errs.has(2, "Failed to create database file"));
  db_close(first);
  dbDatabase* again = db_open(path.c_str(), true);
  EXPECT_NE(again, nullptr);
  db_close(again);
}

TEST(DatabaseFile, DirtyFileIsRecoveredWritableAndRefusedReadOnly) {
  // A committed object, then an uncommitted change; the process "dies" without closing.
  auto d = std::make_shared<disk>();
  auto db = open_on(std::make_unique<faulty_file>(d));
  uint32_t id = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), id, 1));
  db_set_root(db.get(), id);
  ASSERT_TRUE(db_commit(db.get()));
  ASSERT_TRUE(store_item(db.get(), id, 2));
  uint32_t extra = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), extra, 3));
  db->page_pool().flush();  // the uncommitted pages reach the file
  std::vector<uint8_t> image = d->current();
  db.reset();  // closes cleanly; the image taken before stands for the crash

  errors errs;
  EXPECT_EQ(open_memory(image, &errs, false), nullptr);
  EXPECT_TRUE(errs.has(2, "Can not open dirty file in read only mode"));

  auto back = open_memory(image, &errs);
  ASSERT_NE(back, nullptr);
  int32_t v = 0;
  ASSERT_TRUE(load_item(back.get(), id, &v));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(back->working().index_used, extra) << "the uncommitted id is gone";
  EXPECT_EQ(db_check_integrity(*back), "");
  uint32_t again = db_new_oid(back.get());
  EXPECT_TRUE(store_item(back.get(), again, 5));
  EXPECT_TRUE(db_commit(back.get()));
  EXPECT_EQ(db_check_integrity(*back), "");
}

TEST(DatabaseFile, ChangingTwiceReusesNewSpace) {
  auto db = open_memory({});
  uint32_t id = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), id, 1, "abc"));
  ASSERT_TRUE(db_commit(db.get()));
  ASSERT_TRUE(store_item(db.get(), id, 2, "abd"));
  uint32_t first = db->entry(id);
  EXPECT_TRUE(first & dbModifiedFlag);
  ASSERT_TRUE(store_item(db.get(), id, 3, "abe"));
  EXPECT_EQ(db->entry(id), first) << "same units: same place";
  ASSERT_TRUE(store_item(db.get(), id, 4, std::string(200, 'x')));
  EXPECT_NE(db->entry(id), first) << "more units: new space";
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_EQ(db_check_integrity(*db), "");
}

TEST(DatabaseFile, FreedSpaceReturnsAtCommit) {
  auto db = open_memory({});
  uint32_t id = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), id, 7));
  ASSERT_TRUE(db_commit(db.get()));
  uint32_t committed = db->committed_entry(id);
  db_free_object(db.get(), id);
  EXPECT_EQ(db->committed_entry(id), committed) << "the committed state keeps the object";
  uint32_t other = db_new_oid(db.get());
  EXPECT_EQ(other, id) << "the freed id is handed out again";
  ASSERT_TRUE(store_item(db.get(), other, 8));
  EXPECT_NE(db->entry(other) & ~31u, committed & ~31u) << "the committed space is not reused yet";
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_EQ(db_check_integrity(*db), "");
}

TEST(DatabaseFile, PageSizedObjectsArePageAligned) {
  auto db = open_memory({});
  for (uint32_t size : {4096u, 8192u, 3 * 4096u}) {
    uint64_t off = 0;
    try {
      off = db->allocate(size);
    } catch (const dbException&) {
      FAIL();
    }
    EXPECT_EQ(off % 4096, 0u) << size;
  }
}

TEST(DatabaseFile, LargeObjectsGrowTheBitmap) {
  auto db = open_memory({});
  std::vector<uint32_t> ids;
  for (int i = 0; i < 3; ++i) {
    uint32_t id = db_new_oid(db.get());
    ids.push_back(id);
    dbObjectWriter* w = db_store_begin(db.get(), id, "Blob");
    w->begin_container(dbFieldArrayHeader, 1);
    std::vector<uint8_t> blob(1500000, uint8_t(i + 1));
    w->write_value(dbFieldBytes, blob.data(), uint32_t(blob.size()));
    ASSERT_TRUE(db_store_end(w));
  }
  EXPECT_GT(db->working().bitmap_end, 6u);
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_EQ(db_check_integrity(*db), "");
  for (int i = 0; i < 3; ++i) {
    dbObjectReader* r = db_load(db.get(), ids[i]);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->next_field());
    ASSERT_TRUE(r->next_field());
    ASSERT_EQ(r->field.count, 1500000u);
    EXPECT_EQ(r->field.data[0], uint8_t(i + 1));
    EXPECT_EQ(r->field.data[1499999], uint8_t(i + 1));
    db_load_end(r);
  }
}

TEST(DatabaseFile, IndexGrowsBeyondItsCapacity) {
  auto d = std::make_shared<disk>();
  auto db = open_on(std::make_unique<faulty_file>(d));
  std::vector<uint32_t> ids;
  for (int i = 0; i < 12000; ++i) ids.push_back(db_new_oid(db.get()));
  for (int i = 0; i < 12000; i += 97) ASSERT_TRUE(store_item(db.get(), ids[size_t(i)], i));
  EXPECT_EQ(db->working().index_size, 20480u);
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_EQ(db_check_integrity(*db), "");
  for (int i = 0; i < 500; ++i) ids.push_back(db_new_oid(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  db->close();
  auto back = open_memory(d->current());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(db_check_integrity(*back), "");
  for (int i = 0; i < 12000; i += 97) {
    int32_t v = -1;
    ASSERT_TRUE(load_item(back.get(), ids[size_t(i)], &v));
    EXPECT_EQ(v, i);
  }
}

TEST(DatabaseFile, CollectorFreesUnreachableObjects) {
  auto db = open_memory({});
  uint32_t root = db_new_oid(db.get()), kept = db_new_oid(db.get()), lost = db_new_oid(db.get());
  dbObjectWriter* w = db_store_begin(db.get(), root, "Root");
  w->begin_container(dbFieldArrayHeader, 1);
  w->write_value(dbFieldObject, &kept, 4);
  ASSERT_TRUE(db_store_end(w));
  ASSERT_TRUE(store_item(db.get(), kept, 1));
  ASSERT_TRUE(store_item(db.get(), lost, 2));
  uint32_t index = db_create_index(db.get(), dbKeyInteger, true);
  int32_t key = 5;
  ASSERT_TRUE(db_index_insert(db.get(), index, &key, dbKeyInteger, 4, kept, false));
  db_set_root(db.get(), root);
  ASSERT_TRUE(db_commit(db.get()));
  ASSERT_TRUE(db_collect_garbage(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  int32_t v;
  EXPECT_TRUE(load_item(db.get(), kept, &v));
  errors errs;
  EXPECT_EQ(db->entry(lost) & dbFreeFlag, uint32_t(dbFreeFlag));
  EXPECT_EQ(db->entry(index) & dbFreeFlag, uint32_t(dbFreeFlag)) << "an unreachable index goes too";
  EXPECT_EQ(db_check_integrity(*db), "");
}
