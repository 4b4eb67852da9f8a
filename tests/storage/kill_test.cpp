// Kill harness: a child process runs the workload on a real file and acknowledges each commit over
// a pipe; it is killed at every write and flush of a short run and at random times of a longer
// one. The database must reopen at the last acknowledged commit or the one in flight.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "workload.h"

using namespace dbtest;

namespace {

// A file that kills its own process at its Nth write or flush.
class killing_file : public dbFile {
 public:
  explicit killing_file(int64_t n) : kill_at(n) {}
  int write(uint64_t offset, const void* data, size_t length) override {
    tick();
    return dbFile::write(offset, data, length);
  }
  int write_pages(uint64_t offset, const uint8_t* const* pages, size_t count) override {
    tick();
    return dbFile::write_pages(offset, pages, count);
  }
  int flush() override {
    tick();
    return dbFile::flush();
  }
  int64_t count() const { return events; }

 private:
  void tick() {
    if (kill_at >= 0 && events++ == kill_at) ::raise(SIGKILL);
  }
  int64_t kill_at;
  int64_t events = 0;
};

using workload_fn = void (*)(dbDatabase*, int, int, const std::function<void(int)>&);

std::vector<snapshot> expected_states(int transactions, workload_fn workload = run_workload) {
  std::vector<snapshot> states(1);
  auto db = open_on(std::make_unique<dbMemoryFile>());
  workload(db.get(), 1, transactions, [&](int) {
    snapshot s;
    take_snapshot(db.get(), &s);
    states.push_back(s);
  });
  return states;
}

// Runs the workload in a child; returns the last acknowledged transaction and whether the child
// finished on its own.
int run_child(const std::string& path, int transactions, int64_t kill_at, int kill_after_ms, bool* finished,
              workload_fn workload = run_workload) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    auto f = std::make_unique<killing_file>(kill_at);
    if (f->open(path.c_str(), dbFile::no_buffering) != 0) ::_exit(2);
    auto db = std::make_unique<dbDatabase>(true, 1024, [](int, const char*) {});
    if (!db->open(std::move(f))) ::_exit(3);
    workload(db.get(), 1, transactions, [&](int t) {
      if (::write(fds[1], &t, sizeof t) != sizeof t) ::_exit(4);
    });
    db->close();
    ::_exit(0);
  }
  ::close(fds[1]);
  if (kill_after_ms >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
    ::kill(pid, SIGKILL);
  }
  int last = 0, t;
  while (::read(fds[0], &t, sizeof t) == sizeof t) last = t;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  *finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return last;
}

void check_reopened(const std::string& path, int acknowledged, const std::vector<snapshot>& states,
                    workload_fn workload = run_workload) {
  errors errs;
  dbDatabase* db = db_open(path.c_str(), true, errs.handler());
  if (!db) {
    ASSERT_EQ(acknowledged, 0) << errs.last();  // only a creation cut short may not open
    return;
  }
  ASSERT_EQ(db_check_integrity(*db), "");
  snapshot s;
  ASSERT_TRUE(take_snapshot(db, &s));
  bool ok = s == states[size_t(acknowledged)] ||
            (size_t(acknowledged) + 1 < states.size() && s == states[size_t(acknowledged) + 1]);
  ASSERT_TRUE(ok) << "acknowledged " << acknowledged;
  int done = 0;
  workload(db, 500, 501, [&](int t) { done = t; });
  EXPECT_EQ(done, 501);
  db_close(db);
}

}  // namespace

TEST(KillHarness, EveryWriteAndFlushOfAShortRun) {
  const int transactions = 4;
  std::vector<snapshot> states = expected_states(transactions);
  scratch s;
  bool finished = false;
  for (int64_t n = 0; !finished && n < 2000; ++n) {
    std::string path = s.path("k" + std::to_string(n));
    int acknowledged = run_child(path, transactions, n, -1, &finished);
    ASSERT_GE(acknowledged, 0);
    SCOPED_TRACE(testing::Message() << "killed at event " << n);
    check_reopened(path, acknowledged, states);
    if (HasFatalFailure()) return;
    std::filesystem::remove(path);
  }
  EXPECT_TRUE(finished);
}

TEST(KillHarness, BulkTransactionsKilledAtWritesAndFlushes) {
  // Index roots split and collapse inside these transactions (see the crash tests).
  const int transactions = 6;
  std::vector<snapshot> states = expected_states(transactions, run_bulk_workload);
  scratch s;
  bool finished = false;
  // How many events a whole run takes, then kills spread over them (all of them when soaking).
  int64_t events = 0;
  {
    auto f = std::make_unique<killing_file>(-1);
    killing_file* counter = f.get();
    ASSERT_EQ(f->open(s.path("count").c_str(), dbFile::no_buffering), 0);
    auto db = open_on(std::move(f));
    ASSERT_NE(db, nullptr);
    run_bulk_workload(db.get(), 1, transactions, [](int) {});
    events = counter->count();
  }
  bool soak = std::getenv("LX_STORAGE_SOAK") != nullptr;
  int64_t stride = soak ? 1 : std::max<int64_t>(1, events / 24);
  for (int64_t n = 3; n < events; n += stride) {
    std::string path = s.path("b" + std::to_string(n));
    int acknowledged = run_child(path, transactions, n, -1, &finished, run_bulk_workload);
    ASSERT_GE(acknowledged, 0);
    SCOPED_TRACE(testing::Message() << "killed at event " << n);
    check_reopened(path, acknowledged, states, run_bulk_workload);
    if (HasFatalFailure()) return;
    std::filesystem::remove(path);
  }
}

TEST(KillHarness, RandomTimes) {
  bool soak = std::getenv("LX_STORAGE_SOAK") != nullptr;
  const int transactions = soak ? 2000 : 150;
  std::vector<snapshot> states = expected_states(transactions);
  scratch s;
  std::mt19937 rng(11);
  for (int round = 0; round < (soak ? 200 : 8); ++round) {
    std::string path = s.path("r" + std::to_string(round));
    bool finished;
    int acknowledged = run_child(path, transactions, -1, int(rng() % 300), &finished);
    SCOPED_TRACE(testing::Message() << "round " << round);
    check_reopened(path, acknowledged, states);
    if (HasFatalFailure()) return;
  }
}

namespace {

// The write end of the pipe on which the scanning thread of a child reports each whole scan.
int scan_report_fd = -1;

// The workload's index, read from the root object; 0 before the first commit.
uint32_t workload_index(dbDatabase* db) {
  uint32_t root = db_get_root(db), index = 0;
  if (!root) return 0;
  dbObjectReader* r = db_load(db, root);
  if (!r) return 0;
  db_load_next(r);
  while (r->next_field())
    if (r->field.type == dbFieldIndex) index = uint32_t(r->field.value);
  db_load_end(r);
  return index;
}

// The small-transaction workload with a second thread that walks the index and loads every item
// it meets, over and over, while the first commits.
void run_workload_beside_scans(dbDatabase* db, int first, int last, const std::function<void(int)>& committed) {
  std::atomic<bool> stop{false};
  std::thread scanner([&] {
    while (!stop) {
      uint32_t index = workload_index(db);
      if (!index) continue;
      dbBtreeIterator* it = db_iterator_open(db, index, dbKeyInteger, nullptr, 0, true, nullptr, 0, true, true);
      while (uint32_t id = db_iterator_next(it)) {
        int32_t value;
        load_item(db, id, &value);  // an item deleted since the step fails quietly
      }
      db_iterator_close(it);
      char done = 1;
      if (scan_report_fd >= 0 && ::write(scan_report_fd, &done, 1) != 1) ::_exit(5);
    }
  });
  run_workload(db, first, last, committed);
  stop = true;
  scanner.join();
}

}  // namespace

// Kills at random times a child that commits on one thread while another scans: the database
// reopens at the last acknowledged transaction or the one in flight.
TEST(KillHarness, KilledDuringAScanBesideCommits) {
  const int transactions = 150;
  std::vector<snapshot> states = expected_states(transactions);
  scratch s;
  std::mt19937 rng(23);
  int scans = 0;
  for (int round = 0; round < 8; ++round) {
    std::string path = s.path("s" + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    scan_report_fd = fds[1];
    bool finished;
    int acknowledged = run_child(path, transactions, -1, 20 + int(rng() % 250), &finished, run_workload_beside_scans);
    ::close(fds[1]);
    scan_report_fd = -1;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) scans += int(n);
    ::close(fds[0]);
    SCOPED_TRACE(testing::Message() << "round " << round << ", acknowledged " << acknowledged);
    check_reopened(path, acknowledged, states);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(scans, 0) << "the scans ran beside the commits";
}

TEST(Threads, TwoThreadsShareTheCallLayer) {
  scratch s;
  dbDatabase* db = db_open(s.path("t.db").c_str(), true);
  ASSERT_NE(db, nullptr);
  uint32_t index = db_create_index(db, dbKeyInteger, false);
  auto work = [&](int base) {
    for (int i = 0; i < 300; ++i) {
      uint32_t id = db_new_oid(db);
      int32_t key = base + i;
      store_item(db, id, key);
      db_index_insert(db, index, &key, dbKeyInteger, 4, id, false);
      if (i % 25 == 0) db_commit(db);
      if (i % 10 == 0) {
        dbBtreeIterator* it = db_iterator_open(db, index, dbKeyInteger, nullptr, 0, true, nullptr, 0, true, true);
        while (db_iterator_next(it)) {
        }
        db_iterator_close(it);
      }
    }
  };
  std::thread a(work, 0), b(work, 100000);
  a.join();
  b.join();
  EXPECT_TRUE(db_commit(db));
  tool::array<uint32_t> ids;
  EXPECT_EQ(db_index_find(db, index, dbKeyInteger, nullptr, 0, nullptr, 0, ids), 600u);
  EXPECT_EQ(db_check_integrity(*db, true), "");
  db_close(db);
}
