// The object store against SQLite (WAL, synchronous FULL and NORMAL) and LMDB on records of an
// integer key, 32 characters of text and a double under a unique integer index: bulk inserts in
// one transaction, single-insert transactions (the peers in turn), random lookups and scans of
// consecutive keys. All files live in one folder of the build tree. LX_BENCH_SMALL=1 shrinks the
// sizes (CI).
#include <benchmark/benchmark.h>
#include <lmdb.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <algorithm>
#include <vector>

#include "storage/db_api.h"

namespace {

bool small() {
  static const bool is_small = std::getenv("LX_BENCH_SMALL") != nullptr;  // asked once: loops test it
  return is_small;
}
int bulk_count() { return small() ? 2000 : 100000; }
int commit_count() {
  const char* n = std::getenv("LX_BENCH_COMMITS");
  return n ? std::atoi(n) : small() ? 50 : 10000;
}
int lookup_count() { return small() ? 2000 : 100000; }
int scan_count() { return small() ? 500 : 10000; }

std::filesystem::path folder() {
  static auto* dir = [] {
    auto d = new std::filesystem::path(std::filesystem::current_path() / ("storage-bench-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*d);
    return d;
  }();
  return *dir;
}

struct record {
  int32_t key;
  char text[48];
  double value;
};

record make_record(int32_t key) {
  record r;
  r.key = key;
  std::snprintf(r.text, sizeof r.text, "record-%08d-abcdefghijklmnop", int(key));
  r.value = key * 0.5;
  return r;
}

// Seconds per row and peer, for the ratios printed at the end.
std::map<std::string, std::map<std::string, double>>& results() {
  static auto* r = new std::map<std::string, std::map<std::string, double>>;  // outlives the report
  return *r;
}

// The goals, as the engine's time (the default configuration: the 1,024-page pool) over each
// peer's: SQLite in WAL mode with synchronous FULL (a sync per commit), and LMDB.
struct goal {
  const char* row;
  double sqlite_at_most, lmdb_at_most;  // 0: no goal beside that peer
};
constexpr goal goals[] = {{"1-bulk", 1.0, 0},
                          {"2-commits", 1.5, 1.5},
                          {"3-lookup", 1.0, 2.0},
                          {"4-scan", 1.0, 2.0}};
// The scan row once more at a tenth of its size: ten times the data may take at most this much
// longer.
constexpr const char* small_scan_row = "5-scan-tenth";
constexpr double scan_growth_at_most = 12.0;

void print_goal(const char* row, const char* peer, double ratio, double at_most) {
  std::printf("%-12s / %-12s %7.2f  goal <= %4.1f  %s\n", row, peer, ratio, at_most,
              ratio <= at_most ? "met" : "MISSED");
}

struct ratio_report {
  ~ratio_report() {
    for (auto& [row, peers] : results())
      for (auto& [peer, t] : peers) std::printf("%-12s %-14s %10.3f ms\n", row.c_str(), peer.c_str(), t * 1000);
    std::printf("\nours / peer (> 1: ours slower)\n");
    for (auto& [row, peers] : results()) {
      for (const char* engine : {"engine-1024", "engine-data"}) {
        auto e = peers.find(engine);
        if (e == peers.end()) continue;
        for (auto& [peer, t] : peers)
          if (peer.rfind("engine", 0) != 0)
            std::printf("%-12s %-12s / %-14s = %6.2f\n", row.c_str(), engine, peer.c_str(), e->second / t);
      }
    }
    std::printf("\ngoals: engine-1024 / peer, %s reads\n",
                pal::file::unbuffered_allowed() ? "unbuffered (LX_BUFFERED_IO=0)" : "buffered");
    for (const goal& g : goals) {
      auto row = results().find(g.row);
      if (row == results().end()) continue;
      auto e = row->second.find("engine-1024");
      if (e == row->second.end()) continue;
      for (auto [peer, at_most] : {std::pair{"sqlite-full", g.sqlite_at_most}, std::pair{"lmdb", g.lmdb_at_most}}) {
        auto q = row->second.find(peer);
        if (at_most > 0 && q != row->second.end()) print_goal(g.row, peer, e->second / q->second, at_most);
      }
    }
    auto full = results().find("4-scan"), tenth = results().find(small_scan_row);
    if (full != results().end() && tenth != results().end()) {
      auto f = full->second.find("engine-1024"), t = tenth->second.find("engine-1024");
      if (f != full->second.end() && t != tenth->second.end())
        print_goal("scan growth", "tenth size", f->second / t->second, scan_growth_at_most);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
  }
} report;

// A file that counts its flushes.
class counting_file : public dbFile {
 public:
  int write(uint64_t offset, const void* data, size_t length) override {
    ++writes;
    return dbFile::write(offset, data, length);
  }
  int write_pages(uint64_t offset, const uint8_t* const* pages, size_t count) override {
    ++writes;
    return dbFile::write_pages(offset, pages, count);
  }
  static inline uint64_t writes = 0;
  int flush() override {
    ++flushes;
    auto t0 = std::chrono::steady_clock::now();
    int rc = dbFile::flush();
    flush_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return rc;
  }
  static inline uint64_t flushes = 0;
  static inline double flush_seconds = 0;
};

// ---- the engine ----

struct engine {
  dbDatabase* db = nullptr;
  uint32_t index = 0;
  engine(const std::string& name, size_t pool) {
    std::string path = (folder() / name).string();
    std::filesystem::remove(path);
    auto f = std::make_unique<counting_file>();
    f->open(path.c_str(), dbFile::no_buffering);
    db = new dbDatabase(true, pool);
    db->open(std::move(f));
    index = db_create_index(db, dbKeyInteger, true);
    db_commit(db);
  }
  ~engine() { db_close(db); }
  void insert(const record& r) {
    uint32_t id = db_new_oid(db);
    dbObjectWriter* w = db_store_begin(db, id, "Record");
    w->begin_container(dbFieldArrayHeader, 3);
    w->write_value(dbFieldInteger, &r.key, 4);
    w->write_value(dbFieldBytes, r.text, 32);
    w->write_value(dbFieldFloat, &r.value, 8);
    db_store_end(w);
    db_index_insert(db, index, &r.key, dbKeyInteger, 4, id, false);
  }
  dbObjectReader reader;  // one for every object read: loading allocates nothing
  double read(uint32_t id) {
    if (!db_load_into(db, id, reader)) return 0;
    double sum = 0;
    while (reader.next_field())
      sum += double(reader.field.value & 0xFF) + (reader.field.data ? reader.field.data[0] : 0);
    db_load_release(reader);
    return sum;
  }
  double lookup(int32_t key) {
    tool::array<uint32_t> ids;
    db_index_find(db, index, dbKeyInteger, &key, 4, &key, 4, ids);
    return ids.size() ? read(ids[0]) : 0;
  }
  double scan(int32_t from, int n) {
    dbBtreeIterator* it = db_iterator_open(db, index, dbKeyInteger, &from, 4, true, nullptr, 0, true, true);
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += read(db_iterator_next(it));
    db_iterator_close(it);
    return sum;
  }
};

// ---- SQLite ----

struct sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt *ins = nullptr, *get = nullptr, *range = nullptr;
  sqlite(const std::string& name, bool full) {
    std::string path = (folder() / name).string();
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t(key INTEGER PRIMARY KEY, text TEXT, value REAL)", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?)", -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "SELECT text, value FROM t WHERE key=?", -1, &get, nullptr);
    sqlite3_prepare_v2(db, "SELECT text, value FROM t WHERE key>=? ORDER BY key LIMIT ?", -1, &range, nullptr);
  }
  ~sqlite() {
    sqlite3_finalize(ins);
    sqlite3_finalize(get);
    sqlite3_finalize(range);
    sqlite3_close(db);
  }
  void begin() { sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); }
  void commit() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  void insert(const record& r) {
    sqlite3_bind_int(ins, 1, r.key);
    sqlite3_bind_text(ins, 2, r.text, 32, SQLITE_STATIC);
    sqlite3_bind_double(ins, 3, r.value);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  double lookup(int32_t key) {
    sqlite3_bind_int(get, 1, key);
    double sum = 0;
    if (sqlite3_step(get) == SQLITE_ROW) sum = sqlite3_column_text(get, 0)[0] + sqlite3_column_double(get, 1);
    sqlite3_reset(get);
    return sum;
  }
  double scan(int32_t from, int n) {
    sqlite3_bind_int(range, 1, from);
    sqlite3_bind_int(range, 2, n);
    double sum = 0;
    while (sqlite3_step(range) == SQLITE_ROW) sum += sqlite3_column_text(range, 0)[0] + sqlite3_column_double(range, 1);
    sqlite3_reset(range);
    return sum;
  }
};

// ---- LMDB ----

struct lmdb {
  MDB_env* env = nullptr;
  MDB_dbi dbi = 0;
  explicit lmdb(const std::string& name) {
    auto dir = folder() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    mdb_env_create(&env);
    mdb_env_set_mapsize(env, size_t(1) << 32);
    mdb_env_open(env, dir.c_str(), 0, 0644);
    MDB_txn* txn;
    mdb_txn_begin(env, nullptr, 0, &txn);
    mdb_dbi_open(txn, nullptr, MDB_INTEGERKEY | MDB_CREATE, &dbi);
    mdb_txn_commit(txn);
  }
  ~lmdb() { mdb_env_close(env); }
  MDB_txn* begin(bool read_only = false) {
    MDB_txn* txn;
    mdb_txn_begin(env, nullptr, read_only ? MDB_RDONLY : 0, &txn);
    return txn;
  }
  void insert(MDB_txn* txn, const record& r) {
    MDB_val k{sizeof r.key, const_cast<int32_t*>(&r.key)};
    char buf[40];
    std::memcpy(buf, r.text, 32);
    std::memcpy(buf + 32, &r.value, 8);
    MDB_val v{sizeof buf, buf};
    mdb_put(txn, dbi, &k, &v, 0);
  }
  double lookup(MDB_txn* txn, int32_t key) {
    MDB_val k{sizeof key, &key}, v;
    if (mdb_get(txn, dbi, &k, &v) != 0) return 0;
    double d;
    std::memcpy(&d, static_cast<char*>(v.mv_data) + 32, 8);
    return static_cast<char*>(v.mv_data)[0] + d;
  }
  double scan(MDB_txn* txn, int32_t from, int n) {
    MDB_cursor* c;
    mdb_cursor_open(txn, dbi, &c);
    MDB_val k{sizeof from, &from}, v;
    double sum = 0;
    int rc = mdb_cursor_get(c, &k, &v, MDB_SET_RANGE);
    for (int i = 0; i < n && rc == 0; ++i) {
      double d;  // reads what the other peers read: the text's first byte and the double
      std::memcpy(&d, static_cast<char*>(v.mv_data) + 32, 8);
      sum += static_cast<char*>(v.mv_data)[0] + d;
      rc = mdb_cursor_get(c, &k, &v, MDB_NEXT);
    }
    mdb_cursor_close(c);
    return sum;
  }
};

size_t data_pool() { return small() ? 2048 : 8192; }

void record_time(benchmark::State& state, const std::string& row, const std::string& peer, double seconds) {
  results()[row][peer] = seconds;
  state.SetIterationTime(seconds);
}

template <typename F>
double timed(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A scan row is the median of scans over disjoint ranges spread over the keys (one scan of about a
// millisecond is too noisy to compare, and on a busy machine another process only ever adds
// time): five ranges at full size, fifty at a tenth of it. At full size no range was scanned
// before, so no peer finds it in its CPU caches.
int scan_ranges(int count) { return count < scan_count() ? std::min(50, bulk_count() / count) : 5; }
int32_t scan_start(int i, int count) {
  return int32_t(int64_t(bulk_count() - count) * i / (scan_ranges(count) - 1));
}
template <typename F>
double scan_rows(F&& scan, int count) {
  std::vector<double> times;
  double sum = 0;
  for (int i = 0; i < scan_ranges(count); ++i)
    times.push_back(timed([&] { sum += scan(scan_start(i, count), count); }));
  benchmark::DoNotOptimize(sum);
  std::nth_element(times.begin(), times.begin() + ptrdiff_t(times.size() / 2), times.end());
  return times[times.size() / 2];
}

// Both scan rows: the full one and the one of a tenth of its size, over other keys.
template <typename F>
void record_scans(const char* peer, F&& scan) {
  results()["4-scan"][peer] = scan_rows(scan, scan_count());
  results()[small_scan_row][peer] = scan_rows(scan, scan_count() / 10);
}

// Keys in a fixed shuffled order.
std::vector<int32_t> keys(int n, unsigned seed) {
  std::vector<int32_t> k = std::vector<int32_t>(size_t(n));
  for (int i = 0; i < n; ++i) k[size_t(i)] = i;
  std::shuffle(k.begin(), k.end(), std::mt19937(seed));
  return k;
}

// ---- rows ----

void engine_rows(benchmark::State& state, size_t pool, const char* peer) {
  for (auto _ : state) {
    engine e(std::string(peer) + ".db", pool);
    auto order = keys(bulk_count(), 1);
    record_time(state, "1-bulk", peer, timed([&] {
                  for (int32_t k : order) e.insert(make_record(k));
                  db_commit(e.db);
                }));
    double sum = 0;
    auto probe = keys(bulk_count(), 2);
    results()["3-lookup"][peer] = timed([&] {
      for (int i = 0; i < lookup_count(); ++i) sum += e.lookup(probe[size_t(i) % probe.size()]);
    });
    record_scans(peer, [&](int32_t from, int n) { return e.scan(from, n); });
    benchmark::DoNotOptimize(sum);
  }
}

void BM_engine_1024_pages(benchmark::State& state) { engine_rows(state, 1024, "engine-1024"); }
void BM_engine_data_pool(benchmark::State& state) { engine_rows(state, data_pool(), "engine-data"); }

void sqlite_rows(benchmark::State& state, bool full) {
  const char* peer = full ? "sqlite-full" : "sqlite-normal";
  for (auto _ : state) {
    sqlite s(std::string(peer) + ".db", full);
    auto order = keys(bulk_count(), 1);
    record_time(state, "1-bulk", peer, timed([&] {
                  s.begin();
                  for (int32_t k : order) s.insert(make_record(k));
                  s.commit();
                }));
    double sum = 0;
    auto probe = keys(bulk_count(), 2);
    results()["3-lookup"][peer] = timed([&] {
      for (int i = 0; i < lookup_count(); ++i) sum += s.lookup(probe[size_t(i) % probe.size()]);
    });
    record_scans(peer, [&](int32_t from, int n) { return s.scan(from, n); });
    benchmark::DoNotOptimize(sum);
  }
}

void BM_sqlite_wal_full(benchmark::State& state) { sqlite_rows(state, true); }
void BM_sqlite_wal_normal(benchmark::State& state) { sqlite_rows(state, false); }

void BM_lmdb(benchmark::State& state) {
  for (auto _ : state) {
    lmdb l("lmdb");
    auto order = keys(bulk_count(), 1);
    record_time(state, "1-bulk", "lmdb", timed([&] {
                  MDB_txn* t = l.begin();
                  for (int32_t k : order) l.insert(t, make_record(k));
                  mdb_txn_commit(t);
                }));
    double sum = 0;
    auto probe = keys(bulk_count(), 2);
    MDB_txn* rt = l.begin(true);
    results()["3-lookup"]["lmdb"] = timed([&] {
      for (int i = 0; i < lookup_count(); ++i) sum += l.lookup(rt, probe[size_t(i) % probe.size()]);
    });
    record_scans("lmdb", [&](int32_t from, int n) { return l.scan(rt, from, n); });
    mdb_txn_abort(rt);
    benchmark::DoNotOptimize(sum);
  }
}

// ---- commits, in turn ----

// A sync's time on a shared disk drifts several times over over minutes, so the commit row runs
// the peers in turn, a round of single-insert commits each, on stores holding the same records,
// and sums each peer's rounds.
constexpr int commit_rounds = 50;

void BM_commits_in_turn(benchmark::State& state) {
  for (auto _ : state) {
    engine e1("commits-engine-1024.db", 1024), e2("commits-engine-data.db", data_pool());
    sqlite full("commits-sqlite-full.db", true), normal("commits-sqlite-normal.db", false);
    lmdb l("commits-lmdb");
    const int prefill = bulk_count() / 10;
    for (engine* e : {&e1, &e2}) {
      for (int32_t k = 0; k < prefill; ++k) e->insert(make_record(k));
      db_commit(e->db);
    }
    for (sqlite* q : {&full, &normal}) {
      q->begin();
      for (int32_t k = 0; k < prefill; ++k) q->insert(make_record(k));
      q->commit();
    }
    MDB_txn* t = l.begin();
    for (int32_t k = 0; k < prefill; ++k) l.insert(t, make_record(k));
    mdb_txn_commit(t);

    struct peer {
      const char* name;
      std::function<void(int32_t)> commit;  // inserts one record in a transaction of its own
      double seconds = 0;
    };
    auto engine_commit = [](engine& e) {
      return [&e](int32_t k) {
        e.insert(make_record(k));
        db_commit(e.db);
      };
    };
    auto sqlite_commit = [](sqlite& q) {
      return [&q](int32_t k) {
        q.begin();
        q.insert(make_record(k));
        q.commit();
      };
    };
    std::vector<peer> peers = {{"engine-1024", engine_commit(e1)},
                               {"engine-data", engine_commit(e2)},
                               {"sqlite-full", sqlite_commit(full)},
                               {"sqlite-normal", sqlite_commit(normal)},
                               {"lmdb", [&l](int32_t k) {
                                  MDB_txn* tx = l.begin();
                                  l.insert(tx, make_record(k));
                                  mdb_txn_commit(tx);
                                }}};
    const int per_round = std::max(1, commit_count() / commit_rounds), rounds = commit_count() / per_round;
    uint64_t flushes = 0, writes = 0;
    double flush_time = 0;
    for (int r = 0; r < rounds; ++r) {
      for (peer& p : peers) {
        bool counted = std::strcmp(p.name, "engine-1024") == 0;
        uint64_t f0 = counting_file::flushes, w0 = counting_file::writes;
        double s0 = counting_file::flush_seconds;
        p.seconds += timed([&] {
          for (int i = 0; i < per_round; ++i) p.commit(prefill + r * per_round + i);
        });
        if (!counted) continue;
        flushes += counting_file::flushes - f0;
        writes += counting_file::writes - w0;
        flush_time += counting_file::flush_seconds - s0;
      }
    }
    double n = double(rounds) * per_round;
    for (peer& p : peers) results()["2-commits"][p.name] = p.seconds;
    state.SetIterationTime(peers[0].seconds);
    state.counters["flushes_per_commit"] = double(flushes) / n;
    state.counters["writes_per_commit"] = double(writes) / n;
    state.counters["flush_ms_per_commit"] = flush_time * 1000 / n;
  }
}

}  // namespace

BENCHMARK(BM_commits_in_turn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_engine_1024_pages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_engine_data_pool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_wal_full)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_wal_normal)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lmdb)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
