// Damaged and foreign files, ids without objects, and calls the engine must refuse: each gives an
// error, loses nothing and never reads outside the engine's buffers.
#include "workload.h"

using namespace dbtest;

namespace {

void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (at + 4 > b.size()) b.resize(at + 4);
  std::memcpy(b.data() + at, &v, 4);
}
uint32_t get_u32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A closed database of a few committed transactions and its disk.
struct sample {
  std::vector<uint8_t> image;
  uint32_t index_offset = 0;  // committed index
  uint32_t shadow_offset = 0;  // the working copy, which a clean file mirrors
  uint32_t root = 0;
  sample() {
    auto d = std::make_shared<disk>();
    auto db = open_on(std::make_unique<faulty_file>(d));
    run_workload(db.get(), 1, 8, [](int) {});
    root = db_get_root(db.get());
    index_offset = db->committed().index_offset;
    shadow_offset = db->working().index_offset;
    db.reset();
    image = d->current();
  }
  size_t record(int which) const { return 12 + 40 * size_t(which); }
  int committed() const { return int(get_u32(image, 0)); }
  uint32_t entry(uint32_t id) const { return get_u32(image, index_offset + 4 * id); }
  size_t object_at(uint32_t id) const { return entry(id) & ~31u; }
  // Sets an entry in both copies of the index.
  std::vector<uint8_t> with_entry(uint32_t id, uint32_t value) const {
    std::vector<uint8_t> b = image;
    put_u32(b, index_offset + 4 * id, value);
    put_u32(b, shadow_offset + 4 * id, value);
    return b;
  }
};

}  // namespace

TEST(Damage, EntryZeroIsNoObject) {
  errors errs;
  auto db = open_memory({}, &errs);
  uint32_t id = db_new_oid(db.get());
  ASSERT_EQ(db->entry(id), 0u);
  EXPECT_EQ(db_load(db.get(), id), nullptr);
  EXPECT_TRUE(errs.has(4, "Bad object descriptor"));
  uint32_t kept = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), kept, 5));
  ASSERT_TRUE(db_commit(db.get()));
  ASSERT_TRUE(db_collect_garbage(db.get())) << "the collector skips entry 0";
  db_free_object(db.get(), id);
  EXPECT_EQ(db->entry(id) & dbFreeFlag, uint32_t(dbFreeFlag));
  ASSERT_TRUE(db_commit(db.get()));
  EXPECT_FALSE(db->has_failed());
  EXPECT_EQ(db_check_integrity(*db), "");
  // New objects never land on the header.
  for (int i = 0; i < 20; ++i) {
    uint32_t n = db_new_oid(db.get());
    ASSERT_TRUE(store_item(db.get(), n, i));
    EXPECT_GE(db->entry(n) & ~31u, 4096u);
  }
  EXPECT_EQ(db->header().initialized, 1u);
}

TEST(Damage, RootOnlyCommitOnACleanFileSurvivesACrash) {
  auto d = std::make_shared<disk>();
  uint32_t first, second;
  {
    auto db = open_on(std::make_unique<faulty_file>(d));
    first = db_new_oid(db.get());
    second = db_new_oid(db.get());
    ASSERT_TRUE(store_item(db.get(), first, 1));
    ASSERT_TRUE(store_item(db.get(), second, 2));
    db_set_root(db.get(), first);
  }
  ASSERT_EQ(get_u32(d->current(), 4), 0u) << "closed clean";
  {
    auto db = open_on(std::make_unique<faulty_file>(d));
    db_set_root(db.get(), second);
    EXPECT_EQ(db->header().dirty, 1u) << "the root change marks the transaction";
    ASSERT_TRUE(db_commit(db.get()));
    d->flush();
    std::vector<uint8_t> crashed = d->durable;
    auto back = open_memory(crashed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(db_get_root(back.get()), second);
    uint32_t third = db_new_oid(back.get());
    ASSERT_TRUE(store_item(back.get(), third, 3));
    ASSERT_TRUE(db_commit(back.get()));
    EXPECT_EQ(db_get_root(back.get()), second);
    EXPECT_EQ(db_check_integrity(*back, true), "");
  }
}

TEST(Damage, WritableOpenInitialisesOnlyEmptyOrCutShortFiles) {
  sample s;
  std::vector<uint8_t> cut_short(90112, 0), cut_after_header(90112, 0), foreign(5000, 0x5A);
  put_u32(cut_after_header, 4, 1);
  std::vector<uint8_t> uninitialised = s.image;
  put_u32(uninitialised, 0, 1);
  put_u32(uninitialised, 8, 0);
  std::vector<uint8_t> bad_dirty = s.image;
  put_u32(bad_dirty, 4, 7);
  std::vector<uint8_t> short_file = {0, 0, 0, 0, 5};
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool initialised;
    const char* message;
  } cases[] = {
      {"empty", {}, true, nullptr},
      {"cut short before the first header", cut_short, true, nullptr},
      {"cut short after the first header", cut_after_header, true, nullptr},
      {"a database with initialized 0 after a commit", uninitialised, false, "Header of database file is corrupted"},
      {"a database with a bad dirty word", bad_dirty, false, "Header of database file is corrupted"},
      {"a foreign file", foreign, false, "Database file was corrupted: invalid root index"},
      {"a short foreign file", short_file, false, "Header of database file is corrupted"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = std::make_shared<disk>();
    d->image = d->durable = c.bytes;
    errors errs;
    auto db = open_on(std::make_unique<faulty_file>(d), &errs);
    EXPECT_EQ(db != nullptr, c.initialised);
    if (c.initialised) {
      EXPECT_EQ(db->committed().size, 90112u);
    } else {
      EXPECT_TRUE(errs.has(2, c.message)) << errs.last();
      EXPECT_EQ(d->current(), c.bytes) << "left unchanged";
    }
  }
}

TEST(Damage, DamagedHeadersFailToOpen) {
  sample s;
  int c = s.committed();
  size_t r = s.record(c), w = s.record(1 - c);
  auto patch = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = s.image;
    put_u32(b, at, v);
    return b;
  };
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"bitmap_end beyond the hole table", patch(r + 28, 5000), "Header of database file is corrupted"},
      {"index beyond size", patch(r + 4, get_u32(s.image, r) - 8), "Header of database file is corrupted"},
      {"indexes overlap", patch(r + 8, get_u32(s.image, r + 4) + 4096), "Header of database file is corrupted"},
      {"index sizes differ", patch(r + 16, get_u32(s.image, r + 12) + 1024), "Header of database file is corrupted"},
      {"size beyond the bitmap", patch(r, 5u << 20), "Header of database file is corrupted"},
      {"free list outside the index", patch(r + 24, 3), "Header of database file is corrupted"},
      {"root outside the index", patch(r + 32, 999999), "Header of database file is corrupted"},
      {"unaligned index", patch(r + 4, get_u32(s.image, r + 4) + 2), "Header of database file is corrupted"},
  };
  for (auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    for (bool writable : {false, true}) {
      errors errs;
      EXPECT_EQ(open_memory(cs.bytes, &errs, writable), nullptr);
      EXPECT_TRUE(errs.has(2, cs.message)) << errs.last();
    }
  }
  // A clean file whose working record does not mirror the committed one.
  std::vector<uint8_t> stale = patch(w + 20, get_u32(s.image, w + 20) - 3);
  errors errs;
  EXPECT_EQ(open_memory(stale, &errs, false), nullptr);
  EXPECT_TRUE(errs.has(2, "Header of database file is corrupted"));
  auto db = open_memory(stale, &errs, true);
  ASSERT_NE(db, nullptr) << "a writable open rebuilds the working state";
  EXPECT_EQ(db->working().index_used, db->committed().index_used);
  EXPECT_EQ(db_check_integrity(*db), "");
  run_workload(db.get(), 50, 52, [](int) {});
  EXPECT_EQ(db_check_integrity(*db), "");
}

TEST(Damage, DamagedObjectsGiveErrorsAndFreeNothing) {
  sample s;
  snapshot before;
  {
    auto db = open_memory(s.image);
    ASSERT_TRUE(take_snapshot(db.get(), &before));
  }
  uint32_t victim = before.items[1].first;
  size_t at = s.object_at(victim);
  auto patch = [&](size_t off, uint32_t v) {
    std::vector<uint8_t> b = s.image;
    put_u32(b, off, v);
    return b;
  };
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"size below a header", patch(at + 4, 4)},
      {"size beyond the file", patch(at + 4, 0x7FFFFF00)},
      {"entry beyond the file", s.with_entry(victim, 0x7FFFFF00)},
      {"entry marked as a page", s.with_entry(victim, uint32_t(at) | 1)},
      {"bytes field longer than its object", [&] {
         std::vector<uint8_t> b = s.image;
         b[at + 8 + 12] = dbFieldBytes;  // the text field's tag: a bare type and a u32 count
         put_u32(b, at + 8 + 13, 0xFFFFFF);
         return b;
       }()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    errors errs;
    auto db = open_memory(c.bytes, &errs);
    ASSERT_NE(db, nullptr);
    int32_t v;
    EXPECT_FALSE(load_item(db.get(), victim, &v));
    EXPECT_TRUE(errs.has(4, "Bad object descriptor"));
    std::string before_free = db_check_integrity(*db);
    db_free_object(db.get(), victim);
    EXPECT_FALSE(db->has_failed()) << "a check made before any change";
    // The other objects stay readable and the database still commits.
    for (auto& [id, value] : before.items) {
      if (id == victim) continue;
      int32_t got;
      ASSERT_TRUE(load_item(db.get(), id, &got));
      EXPECT_EQ(got, value);
    }
    uint32_t n = db_new_oid(db.get());
    EXPECT_TRUE(store_item(db.get(), n, 1));
    EXPECT_TRUE(db_commit(db.get()));
  }
}

TEST(Damage, BrokenChainsAndTrees) {
  sample s;
  // The descriptor chain points back at itself.
  uint32_t desc_id = get_u32(s.image, s.record(s.committed()) + 36);
  std::vector<uint8_t> cycle = s.image;
  put_u32(cycle, s.object_at(desc_id) + 8, desc_id);
  errors errs;
  EXPECT_EQ(open_memory(cycle, &errs, false), nullptr);
  EXPECT_TRUE(errs.has(2, "Bad object descriptor"));

  // A free list that names a live object.
  std::vector<uint8_t> bad_free = s.image;
  put_u32(bad_free, s.record(s.committed()) + 24, s.root);
  put_u32(bad_free, s.record(1 - s.committed()) + 24, s.root);
  auto db = open_memory(bad_free, &errs);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db_new_oid(db.get()), 0u);
  EXPECT_TRUE(errs.has(4, "Bad object descriptor"));
  int32_t v;
  snapshot snap;
  EXPECT_TRUE(take_snapshot(db.get(), &snap)) << "the root object is untouched";

  // An index object whose height is beyond any tree, and a tree page with too many keys.
  auto find_index = [&](std::vector<uint8_t>& img) -> size_t {
    for (uint32_t id = dbFirstUserId; id < 5000; ++id) {
      uint32_t e = get_u32(img, s.index_offset + 4 * id);
      if (!e || (e & 7)) continue;
      size_t at = e & ~31u;
      if (at + 28 <= img.size() && get_u32(img, at) == dbIndexClass) return at;
    }
    return 0;
  };
  std::vector<uint8_t> tall = s.image;
  size_t idx_at = find_index(tall);
  ASSERT_NE(idx_at, 0u);
  put_u32(tall, idx_at + 12, 40);
  db = open_memory(tall, &errs);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(take_snapshot(db.get(), &snap));
  std::vector<uint8_t> crowded = s.image;
  uint32_t page_id = get_u32(crowded, idx_at + 8);
  put_u32(crowded, get_u32(crowded, s.index_offset + 4 * page_id) & ~4095u, 600);
  db = open_memory(crowded, &errs);
  ASSERT_NE(db, nullptr);
  tool::array<uint32_t> ids;
  EXPECT_EQ(db_index_find(db.get(), 4099 + 1, dbKeyInteger, nullptr, 0, nullptr, 0, ids), 0u);
  int32_t key = 12345;
  EXPECT_FALSE(take_snapshot(db.get(), &snap));
  (void)v;
  (void)key;
}

TEST(Damage, CollectorWaitsForPendingTransaction) {
  auto db = open_memory({});
  uint32_t root = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), root, 1));
  db_set_root(db.get(), root);
  ASSERT_TRUE(db_commit(db.get()));
  // A new object that only the uncommitted root refers to.
  uint32_t child = db_new_oid(db.get());
  ASSERT_TRUE(store_item(db.get(), child, 2));
  dbObjectWriter* w = db_store_begin(db.get(), root, "Root");
  w->begin_container(dbFieldArrayHeader, 1);
  w->write_value(dbFieldObject, &child, 4);
  ASSERT_TRUE(db_store_end(w));
  ASSERT_TRUE(db_collect_garbage(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  ASSERT_TRUE(db_collect_garbage(db.get()));
  ASSERT_TRUE(db_commit(db.get()));
  int32_t v;
  ASSERT_TRUE(load_item(db.get(), child, &v));
  EXPECT_EQ(v, 2);
}

TEST(Damage, ClosedDatabaseCallsReportNotOpened) {
  errors errs;
  dbDatabase db(true, 16, errs.handler());
  int32_t key = 1;
  tool::array<uint32_t> ids;
  uint32_t results[] = {
      db_new_oid(&db),
      db_create_index(&db, dbKeyInteger, true),
      db_index_insert(&db, 4099, &key, dbKeyInteger, 4, 4100, false),
      db_index_remove(&db, 4099, &key, dbKeyInteger, 4, 0),
      db_index_is_unique(&db, 4099),
      db_index_find(&db, 4099, dbKeyInteger, &key, 4, &key, 4, ids),
      uint32_t(db_load(&db, 4099) != nullptr),
      uint32_t(db_store_begin(&db, 4099, "X") != nullptr),
      db_commit(&db),
  };
  for (uint32_t r : results) EXPECT_EQ(r, 0u);
  db_free_object(&db, 4099);
  db_index_clear(&db, 4099);
  EXPECT_EQ(errs.list.size(), 11u);
  for (auto& e : errs.list) EXPECT_EQ(e, std::make_pair(1, std::string("Database not opened")));
}

TEST(Damage, HandlerExceptionsPassThroughAndStillRefuse) {
  struct script_error {};
  auto db = std::make_unique<dbDatabase>(true, 1024, [](int, const char*) { throw script_error(); });
  ASSERT_TRUE(db->open(std::make_unique<dbMemoryFile>()));
  int32_t key = 1;
  EXPECT_THROW(db_index_insert(db.get(), 4099, &key, dbKeyInteger, 4, 4100, false), script_error);
  EXPECT_FALSE(db->has_failed()) << "a bad id found before any change";
  uint32_t index = db_create_index(db.get(), dbKeyInteger, true);
  ASSERT_NE(index, 0u);
  auto d = std::make_shared<disk>();
  auto f = std::make_unique<faulty_file>(d);
  faulty_file* file = f.get();
  auto failing = std::make_unique<dbDatabase>(true, 1024, [](int, const char*) { throw script_error(); });
  ASSERT_TRUE(failing->open(std::move(f)));
  uint32_t id = db_new_oid(failing.get());
  file->fail_writes = true;
  EXPECT_THROW(store_item(failing.get(), id, 1) && db_commit(failing.get()), script_error);
  EXPECT_TRUE(failing->has_failed());
}

TEST(Damage, ZeroedIndexLeafIsReportedAndStopsTheCollector) {
  auto d = std::make_shared<disk>();
  std::vector<uint32_t> items;
  uint32_t leaf = 0;
  {
    auto db = open_on(std::make_unique<faulty_file>(d));
    uint32_t root = db_new_oid(db.get()), index = db_create_index(db.get(), dbKeyInteger, true);
    // The items are reached only through the index.
    for (int32_t k = 0; k < 2000; ++k) {
      items.push_back(db_new_oid(db.get()));
      ASSERT_TRUE(store_item(db.get(), items.back(), k));
      ASSERT_TRUE(db_index_insert(db.get(), index, &k, dbKeyInteger, 4, items.back(), false));
    }
    dbObjectWriter* w = db_store_begin(db.get(), root, "Root");
    w->begin_container(dbFieldArrayHeader, 1);
    w->write_value(dbFieldIndex, &index, 4);
    ASSERT_TRUE(db_store_end(w));
    db_set_root(db.get(), root);
    ASSERT_TRUE(db_commit(db.get()));
    ASSERT_EQ(db_check_integrity(*db), "");
    dbIndexObject idx = dbBtree::read_index(*db, index);
    ASSERT_EQ(idx.height, 2u);
    dbGetHandle h;
    db->get_page(h, idx.root);
    std::memcpy(&leaf, h.data() + 4092 - 4 * 2, 4);  // the third leaf
  }
  std::vector<uint8_t> image = d->current();
  uint32_t committed = get_u32(image, 0);
  uint32_t index_offset = get_u32(image, 12 + 40 * size_t(committed) + 4);
  size_t at = get_u32(image, index_offset + 4 * size_t(leaf)) & ~4095u;
  std::fill(image.begin() + ptrdiff_t(at), image.begin() + ptrdiff_t(at) + 4096, 0);

  errors errs;
  auto db = open_memory(image, &errs);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db_check_integrity(*db), "an empty B-tree page");
  EXPECT_FALSE(db_collect_garbage(db.get())) << "the collector does not run on an impossible tree";
  EXPECT_TRUE(errs.has(4, "Bad object descriptor"));
  EXPECT_FALSE(db->in_transaction());
  for (uint32_t id : items) ASSERT_EQ(db->entry(id) & dbFreeFlag, 0u) << "object " << id << " was freed";
}
