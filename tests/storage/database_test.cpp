// The database file: layout of a new file, opening checks, recovery, transactions and space.
#include <fstream>
#include <set>

#include "workload.h"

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
  EXPECT_EQ(db_check_integrity(*back, true), "");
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
  EXPECT_EQ(db_check_integrity(*db, true), "");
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
  EXPECT_EQ(db_check_integrity(*db, true), "");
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
  EXPECT_EQ(db_check_integrity(*db, true), "");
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
  EXPECT_EQ(db_check_integrity(*db, true), "");
  for (int i = 0; i < 500; ++i) ids.push_back(db_new_oid(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  db->close();
  auto back = open_memory(d->current());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(db_check_integrity(*back, true), "");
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

TEST(DatabaseFile, AnAbandonedTransactionLeavesTheCommittedState) {
  auto d = std::make_shared<disk>();
  {
    auto db = open_on(std::make_unique<faulty_file>(d));
    run_workload(db.get(), 1, 12, [](int) {});
  }  // closed cleanly: the header says clean
  ASSERT_EQ(u32_at(d->current(), 4), 0u);
  snapshot before;
  {
    auto db = open_memory(d->current(), nullptr, false);
    ASSERT_TRUE(take_snapshot(db.get(), &before));
  }
  auto f = std::make_unique<faulty_file>(d);
  faulty_file* file = f.get();
  // A pool of 16 pages: the transaction's pages go out to the file long before any commit.
  auto db = open_on(std::move(f), nullptr, true, 16);
  ASSERT_NE(db, nullptr);
  const dbRootRecord c = db->committed();
  std::vector<uint8_t> image = d->current();
  std::vector<uint8_t> committed_index(image.begin() + c.index_offset,
                                       image.begin() + c.index_offset + 4 * size_t(c.index_used));
  uint64_t writes = d->writes;
  for (auto& [id, value] : before.items) ASSERT_TRUE(store_item(db.get(), id, value + 1, std::string(300, 'n')));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(store_item(db.get(), db_new_oid(db.get()), i, std::string(400, 'm')));
  ASSERT_GT(d->writes, writes + 20) << "pages were evicted";
  image = d->current();
  EXPECT_EQ(u32_at(image, 4), 1u) << "the header says dirty before the first page is written";
  EXPECT_TRUE(std::equal(committed_index.begin(), committed_index.end(), image.begin() + c.index_offset))
      << "the committed index is never written during a transaction";
  // The process dies here: what was written stays, nothing more follows.
  file->stop_after = int64_t(file->events);
  db.reset();
  auto back = open_memory(d->current());
  ASSERT_NE(back, nullptr);
  snapshot after;
  ASSERT_TRUE(take_snapshot(back.get(), &after));
  EXPECT_TRUE(after == before);
  EXPECT_EQ(db_check_integrity(*back), "");
}

TEST(DatabaseFile, ObjectsReachedOnlyThroughAnIndexSurviveCollection) {
  scratch s;
  std::string path = s.path("db");
  std::vector<uint32_t> items;
  {
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    uint32_t root = db_new_oid(db), index = db_create_index(db, dbKeyInteger, true);
    for (int32_t k = 0; k < 600; ++k) {
      items.push_back(db_new_oid(db));
      ASSERT_TRUE(store_item(db, items.back(), k));
      ASSERT_TRUE(db_index_insert(db, index, &k, dbKeyInteger, 4, items.back(), false));
    }
    dbObjectWriter* w = db_store_begin(db, root, "Root");
    w->begin_container(dbFieldArrayHeader, 1);
    w->write_value(dbFieldIndex, &index, 4);
    ASSERT_TRUE(db_store_end(w));
    db_set_root(db, root);
    db_close(db);
  }
  for (int round = 0; round < 2; ++round) {
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db_collect_garbage(db));
    ASSERT_TRUE(db_commit(db));
    db_close(db);
  }
  dbDatabase* db = db_open(path.c_str(), false);
  ASSERT_NE(db, nullptr);
  for (size_t k = 0; k < items.size(); ++k) {
    int32_t v = -1;
    ASSERT_TRUE(load_item(db, items[k], &v)) << "object " << items[k];
    EXPECT_EQ(v, int32_t(k));
  }
  EXPECT_EQ(db_check_integrity(*db), "");
  db_close(db);
}

TEST(DatabaseFile, AfterCollectionAllocatedSpaceIsExactlyWhatIsReachable) {
  auto db = open_memory({});
  run_workload(db.get(), 1, 40, [](int) {});
  ASSERT_EQ(db_check_integrity(*db), "") << "replaced and freed space returns at each commit";
  // Objects nobody refers to: garbage until a collection.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(store_item(db.get(), db_new_oid(db.get()), i, std::string(500, 'g')));
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_NE(db_check_integrity(*db).find("unreachable"), std::string::npos);
  EXPECT_EQ(db_check_integrity(*db, true), "");
  ASSERT_TRUE(db_collect_garbage(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_EQ(db_check_integrity(*db), "");
  // A collection after a long run of rewrites leaves nothing allocated that no structure uses.
  run_workload(db.get(), 41, 80, [](int) {});
  ASSERT_TRUE(db_collect_garbage(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_EQ(db_check_integrity(*db), "");
}

TEST(DatabaseFile, FreedIdsAreHandedOutAgain) {
  auto db = open_memory({});
  uint32_t root = db_new_oid(db.get());
  std::vector<uint32_t> linked, loose;
  for (int i = 0; i < 100; ++i) {
    linked.push_back(db_new_oid(db.get()));
    ASSERT_TRUE(store_item(db.get(), linked.back(), i));
    loose.push_back(db_new_oid(db.get()));
    ASSERT_TRUE(store_item(db.get(), loose.back(), i));
  }
  auto store_root = [&](const std::vector<uint32_t>& refs) {
    dbObjectWriter* w = db_store_begin(db.get(), root, "Root");
    w->begin_container(dbFieldArrayHeader, uint32_t(refs.size()));
    for (uint32_t id : refs) w->write_value(dbFieldObject, &id, 4);
    return db_store_end(w);
  };
  ASSERT_TRUE(store_root(linked));
  db_set_root(db.get(), root);
  ASSERT_TRUE(db_commit(db.get()));
  // Half the ids are freed by hand, the other half by the collector.
  for (uint32_t id : linked) db_free_object(db.get(), id);
  ASSERT_TRUE(store_root({}));
  ASSERT_TRUE(db_commit(db.get()));
  ASSERT_TRUE(db_collect_garbage(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  uint32_t used = db->working().index_used;
  std::set<uint32_t> freed(linked.begin(), linked.end());
  freed.insert(loose.begin(), loose.end());
  std::set<uint32_t> handed;
  for (int i = 0; i < 200; ++i) handed.insert(db_new_oid(db.get()));
  EXPECT_EQ(handed, freed);
  EXPECT_EQ(db->working().index_used, used) << "no new id while freed ones are left";
}

TEST(DatabaseFile, ObjectAddressPinsTheObjectsPage) {
  auto db = open_memory({});
  uint32_t small = db_new_oid(db.get()), large = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), small, 7, "abc"));
  ASSERT_TRUE(store_item(db.get(), large, 8, std::string(9000, 'l')));
  ASSERT_TRUE(db_commit(db.get()));
  std::lock_guard<std::recursive_mutex> lock(db->mutex);
  size_t pinned = db->page_pool().pinned();
  const uint8_t* p = db->object_address(small);
  EXPECT_EQ(db->page_pool().pinned(), pinned + 1);
  uint32_t head[2];
  std::memcpy(head, p, 8);
  EXPECT_GE(head[0], dbFirstUserId) << "the class word of a data object";
  dbGetHandle h;
  db->get_object(h, small);
  EXPECT_EQ(head[1], h.size());
  h.release();
  db->page_pool().unpin(p);
  // A bitmap page: the header page's units are allocated.
  p = db->object_address(dbBitmapId);
  EXPECT_EQ(p[0], 0xFF);
  db->page_pool().unpin(p);
  EXPECT_EQ(db->page_pool().pinned(), pinned);
  for (uint32_t bad : {large, 0u, 2u, db->working().index_used + 5}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(db->object_address(bad), dbException);
  }
  EXPECT_EQ(db->page_pool().pinned(), pinned);
}

// One reader kept by the caller serves object after object: small ones on a pinned page, one
// spread over pages (a private copy), and a bad id that fails and leaves it empty and usable.
TEST(DatabaseFile, AKeptReaderLoadsOneObjectAfterAnother) {
  errors errs;
  auto db = open_memory({}, &errs);
  std::vector<std::pair<uint32_t, std::string>> items;
  for (std::string text : {std::string("abc"), std::string(9000, 'l'), std::string(""), std::string(300, 'x')}) {
    uint32_t id = db_new_oid(db.get());
    ASSERT_TRUE(store_item(db.get(), id, int32_t(items.size()), text));
    items.emplace_back(id, text);
  }
  ASSERT_TRUE(db_commit(db.get()));
  size_t pinned = db->page_pool().pinned();
  dbObjectReader reader;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << " item " << i);
      ASSERT_TRUE(db_load_into(db.get(), items[i].first, reader));
      ASSERT_NE(reader.descriptor, nullptr);
      EXPECT_STREQ(reader.descriptor->class_name(), "Item");
      ASSERT_TRUE(reader.next_field());
      EXPECT_EQ(reader.field.type, uint32_t(dbFieldObjectHeader));
      ASSERT_TRUE(reader.next_field() && reader.next_field());
      EXPECT_EQ(int32_t(uint32_t(reader.field.value)), int32_t(i));
      ASSERT_TRUE(reader.next_field() && reader.next_field());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.field.data) + 1, reader.field.count - 1),
                items[i].second);
      EXPECT_FALSE(reader.next_field()) << "the end of the object";
      db_load_release(reader);
      EXPECT_EQ(db->page_pool().pinned(), pinned);
    }
    EXPECT_FALSE(db_load_into(db.get(), db->working().index_used + 3, reader));
    EXPECT_TRUE(errs.has(dbErrBadData, "Bad object descriptor"));
    EXPECT_EQ(reader.handle.data(), nullptr);
    EXPECT_FALSE(reader.next_field());
    EXPECT_EQ(db->page_pool().pinned(), pinned);
  }
}

TEST(DatabaseFile, PathsBeyond259Utf16UnitsAreRefused) {
  scratch s;
  std::string folder = s.dir.string() + "/";
  // Four-byte sequences count two units each.
  std::string fits = folder + std::string(255 - folder.size(), 'p') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
  std::string over = fits + "q";
  dbDatabase* db = db_open(fits.c_str(), true);
  ASSERT_NE(db, nullptr);
  db_close(db);
  dbFile f;
  EXPECT_EQ(f.open(over.c_str(), 0), ENAMETOOLONG);
  errors errs;
  EXPECT_EQ(db_open(over.c_str(), true, errs.handler()), nullptr);
  EXPECT_TRUE(errs.has(2, "Failed to create database file"));
}

TEST(DatabaseFile, DescriptorTablesHashByShiftAndXor) {
  struct hashed {
    std::string key;
    uint32_t bucket;
  };
  for (const hashed& c : {hashed{"", 0}, hashed{"a", 97}, hashed{"ab", 486}, hashed{std::string("\x03\x10\0\0", 4), 448},
                          hashed{std::string(20, '\xFF'), 51}, hashed{std::string("Item\0.\0", 7), 393}}) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    EXPECT_EQ(dbDescriptorTable::hash(c.key.data(), c.key.size()), c.bucket);
  }
  // Classes whose name bytes share a bucket stay apart, across a reopen too.
  scratch s;
  std::string path = s.path("db");
  std::vector<uint32_t> ids;
  {
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    for (const char* cls : {"C18", "C24"}) {
      ids.push_back(db_new_oid(db));
      dbObjectWriter* w = db_store_begin(db, ids.back(), cls);
      w->begin_container(dbFieldArrayHeader, 0);
      ASSERT_TRUE(db_store_end(w));
    }
    db_close(db);
  }
  dbDatabase* db = db_open(path.c_str(), false);
  ASSERT_NE(db, nullptr);
  for (size_t i = 0; i < ids.size(); ++i) {
    dbObjectReader* r = db_load(db, ids[i]);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->descriptor, nullptr);
    EXPECT_STREQ(r->descriptor->class_name(), i ? "C24" : "C18");
    db_load_end(r);
  }
  db_close(db);
}
