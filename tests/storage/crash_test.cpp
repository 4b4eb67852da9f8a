// Crash consistency: workloads stopped at every write or flush, with the writes since the last
// flush partly lost and one torn, reopens at the last acknowledged commit or the one in flight.
#include <cstdlib>

#include "workload.h"

using namespace dbtest;

namespace {

using workload_fn = void (*)(dbDatabase*, int, int, const std::function<void(int)>&);

// The snapshots after each commit of a run without faults; [0] is the empty database.
std::vector<snapshot> expected_states(int transactions, workload_fn workload = run_workload) {
  std::vector<snapshot> states(1);
  auto db = open_on(std::make_unique<dbMemoryFile>());
  workload(db.get(), 1, transactions, [&](int) {
    snapshot s;
    EXPECT_TRUE(take_snapshot(db.get(), &s));
    states.push_back(s);
  });
  EXPECT_EQ(int(states.size()), transactions + 1);
  return states;
}

// Runs the workload with the file stopping after `stop` events, crashes, and checks the result.
void crash_at(int64_t stop, int transactions, const std::vector<snapshot>& states, std::mt19937& rng,
              int images, bool* finished, workload_fn workload = run_workload) {
  auto d = std::make_shared<disk>();
  auto f = std::make_unique<faulty_file>(d);
  f->stop_after = stop;
  faulty_file* file = f.get();
  int acknowledged = 0;
  {
    auto db = open_on(std::move(f));
    if (db) {
      workload(db.get(), 1, transactions, [&](int t) { acknowledged = t; });
      *finished = !file->stopped();
      db.reset();  // a close that cannot write any more
    } else {
      *finished = false;
    }
  }
  for (int i = 0; i < images; ++i) {
    std::vector<uint8_t> image = d->crash(rng);
    SCOPED_TRACE(testing::Message() << "stop " << stop << " image " << i << " acknowledged " << acknowledged);
    errors errs;
    auto db = open_memory(image, &errs);
    if (!db) {
      // Only a creation cut short before its first commit may fail to open, never a database.
      ASSERT_EQ(acknowledged, 0) << errs.last();
      continue;
    }
    ASSERT_EQ(db_check_integrity(*db), "");
    snapshot s;
    ASSERT_TRUE(take_snapshot(db.get(), &s));
    bool last = s == states[size_t(acknowledged)];
    bool in_flight = size_t(acknowledged) + 1 < states.size() && s == states[size_t(acknowledged) + 1];
    ASSERT_TRUE(last || in_flight);
    // The recovered database takes the next commit.
    int done = 0;
    workload(db.get(), 100, 101, [&](int t) { done = t; });
    ASSERT_EQ(done, 101);
    ASSERT_EQ(db_check_integrity(*db), "");
  }
}

}  // namespace

TEST(CrashConsistency, EveryStopPointOfASmallWorkload) {
  const int transactions = 6;
  std::vector<snapshot> states = expected_states(transactions);
  std::mt19937 rng(1);
  bool finished = false;
  for (int64_t stop = 0; !finished; ++stop) {
    crash_at(stop, transactions, states, rng, 3, &finished);
    if (HasFatalFailure()) return;
  }
}

TEST(CrashConsistency, SampledStopPointsOfALargerWorkload) {
  const int transactions = 40;
  std::vector<snapshot> states = expected_states(transactions);
  // How many events the whole run takes.
  auto d = std::make_shared<disk>();
  auto f = std::make_unique<faulty_file>(d);
  faulty_file* file = f.get();
  {
    auto db = open_on(std::move(f));
    run_workload(db.get(), 1, transactions, [](int) {});
  }
  uint64_t events = file ? d->writes + d->flushes : 0;
  std::mt19937 rng(2);
  bool finished;
  for (int i = 0; i < 25; ++i) {
    crash_at(int64_t(rng() % events), transactions, states, rng, 2, &finished);
    if (HasFatalFailure()) return;
  }
}

TEST(CrashConsistency, IndexRootsSplitAndCollapseInsideTheCrashWindows) {
  const int transactions = 6;
  std::vector<snapshot> states = expected_states(transactions, run_bulk_workload);
  // The integer index's root splits in the second transaction and collapses in the fourth; the
  // string index's in the first and the fourth.
  std::vector<uint32_t> heights[2];
  auto d = std::make_shared<disk>();
  {
    auto db = open_on(std::make_unique<faulty_file>(d));
    run_bulk_workload(db.get(), 1, transactions, [&](int) {
      dbObjectReader* r = db_load(db.get(), db_get_root(db.get()));
      ASSERT_NE(r, nullptr);
      db_load_next(r);
      for (auto& h : heights) {
        ASSERT_TRUE(r->next_field());
        h.push_back(dbBtree::read_index(*db, uint32_t(r->field.value)).height);
      }
      db_load_end(r);
    });
  }
  EXPECT_EQ(heights[0], (std::vector<uint32_t>{1, 2, 2, 1, 2, 1}));
  EXPECT_GE(heights[1][0], 2u);
  EXPECT_LT(heights[1][3], heights[1][2]);
  // Stop points in every transaction, most of them in its commit's last events, where the tree
  // pages, the index, the bitmap and the header go out.
  std::vector<uint64_t> commit_ends;
  {
    auto dd = std::make_shared<disk>();
    auto db = open_on(std::make_unique<faulty_file>(dd));
    run_bulk_workload(db.get(), 1, transactions, [&](int) { commit_ends.push_back(dd->writes + dd->flushes); });
  }
  bool soak = std::getenv("LX_STORAGE_SOAK") != nullptr;
  std::mt19937 rng(8);
  bool finished;
  uint64_t begin = 0;
  for (uint64_t end : commit_ends) {
    for (int i = 0; i < (soak ? 40 : 5); ++i) {
      uint64_t span = std::min<uint64_t>(end - begin, i % 2 ? 60 : end - begin);
      crash_at(int64_t(end - 1 - rng() % span), transactions, states, rng, 2, &finished, run_bulk_workload);
      if (HasFatalFailure()) return;
    }
    begin = end;
  }
}

TEST(CrashConsistency, IoErrorRefusesLaterChangesUntilReopened) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    auto d = std::make_shared<disk>();
    auto f = std::make_unique<faulty_file>(d);
    faulty_file* file = f.get();
    errors errs;
    auto db = open_on(std::move(f), &errs);
    snapshot committed;
    run_workload(db.get(), 1, 3, [](int) {});
    ASSERT_TRUE(take_snapshot(db.get(), &committed));
    // The next transaction fails in its commit: a write, the file flush, or a read.
    uint32_t id = db_new_oid(db.get());
    ASSERT_TRUE(store_item(db.get(), id, 99));
    if (which == 0) file->fail_writes = true;
    if (which == 1) file->fail_flush = true;
    if (which == 2) {
      db->page_pool().flush();
      file->fail_reads = true;
      db->page_pool().close();  // nothing cached: the commit must read
      ASSERT_TRUE(db->page_pool().open(file, db->working().size));
    }
    EXPECT_FALSE(db_commit(db.get()));
    EXPECT_EQ(errs.list.back().first, 3);
    file->fail_writes = file->fail_flush = file->fail_reads = false;
    EXPECT_TRUE(db->has_failed());
    EXPECT_FALSE(db_commit(db.get())) << "a retried commit could make a half-done change durable";
    EXPECT_EQ(db_new_oid(db.get()), 0u);
    EXPECT_FALSE(store_item(db.get(), id, 100));
    EXPECT_TRUE(errs.has(3, "Database refuses changes after an earlier failure"));
    db.reset();  // close skips the commit and leaves the file to be recovered
    auto back = open_memory(d->current(), &errs);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->header().dirty, 1u);
    snapshot s;
    ASSERT_TRUE(take_snapshot(back.get(), &s));
    EXPECT_TRUE(s == committed);
    EXPECT_EQ(db_check_integrity(*back), "");
  }
}

namespace {

// Transactions that grow the object index past its first capacity and the bitmap past its first
// megabyte, each recorded in the root's list as (id, value) items.
void growth_workload(dbDatabase* db, const std::function<void(int)>& committed) {
  uint32_t root = db_new_oid(db);
  std::vector<std::pair<uint32_t, int32_t>> items;
  for (int t = 1; t <= 3; ++t) {
    for (int i = 0; i < 4000; ++i) {
      uint32_t id = db_new_oid(db);
      if (!id) return;
      if (i % 400 == 0) {
        if (!store_item(db, id, t * 100000 + i, std::string(size_t(20000 * t), char('a' + t)))) return;
        items.emplace_back(id, t * 100000 + i);
      }
    }
    if (t == 2) {  // free a few, so that the commit releases committed space too
      for (int k = 0; k < 3; ++k) {
        db_free_object(db, items.front().first);
        items.erase(items.begin());
      }
    }
    dbObjectWriter* w = db_store_begin(db, root, "Root");
    if (!w) return;
    w->begin_container(dbFieldArrayHeader, uint32_t(items.size()));
    for (auto& it : items) w->write_value(dbFieldObject, &it.first, 4);
    if (!db_store_end(w)) return;
    db_set_root(db, root);
    if (!db_commit(db)) return;
    committed(t);
  }
}

}  // namespace

TEST(CrashConsistency, IndexAndBitmapGrowth) {
  std::vector<snapshot> states(1);
  {
    auto db = open_on(std::make_unique<dbMemoryFile>());
    growth_workload(db.get(), [&](int) {
      snapshot s;
      ASSERT_TRUE(take_snapshot(db.get(), &s));
      states.push_back(s);
    });
    ASSERT_EQ(states.size(), 4u);
    EXPECT_GT(db->working().index_size, 10240u);
    EXPECT_GT(db->working().bitmap_end, 4u);
  }
  auto d = std::make_shared<disk>();
  {
    auto db = open_on(std::make_unique<faulty_file>(d));
    growth_workload(db.get(), [](int) {});
  }
  uint64_t events = d->writes + d->flushes;
  std::mt19937 rng(5);
  for (int round = 0; round < 16; ++round) {
    auto dd = std::make_shared<disk>();
    auto f = std::make_unique<faulty_file>(dd);
    // Stop points spread over the run, most of them in the commits' last events.
    f->stop_after = int64_t(round < 8 ? rng() % events : events - 1 - rng() % 40);
    int acknowledged = 0;
    {
      auto db = open_on(std::move(f));
      if (db) growth_workload(db.get(), [&](int t) { acknowledged = t; });
    }
    std::vector<uint8_t> image = dd->crash(rng);
    SCOPED_TRACE(testing::Message() << "round " << round << " acknowledged " << acknowledged);
    auto db = open_memory(image);
    if (!db) {
      ASSERT_EQ(acknowledged, 0);
      continue;
    }
    ASSERT_EQ(db_check_integrity(*db), "");
    snapshot s;
    ASSERT_TRUE(take_snapshot(db.get(), &s));
    bool ok = s == states[size_t(acknowledged)] ||
              (size_t(acknowledged) + 1 < states.size() && s == states[size_t(acknowledged) + 1]);
    ASSERT_TRUE(ok);
  }
}
