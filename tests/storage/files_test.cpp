// File layers: the platform file service, segment and stripe mappings, segment configuration
// files, and the page pool.
#include <cstdlib>
#include <fstream>

#include "db_test_util.h"
#include "workload.h"
#include "storage/db_multi_file.h"
#include "storage/db_segment_config.h"

using namespace dbtest;

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

}  // namespace

TEST(PlatformFile, DirectAndBufferedPaths) {
  scratch s;
  std::string path = s.path("f.bin");
  ::setenv(pal::buffered_io_variable, "0", 1);
  {
    pal::file f;
    ASSERT_EQ(f.open(path.c_str(), pal::file_no_buffering), 0);
    void* buf = std::aligned_alloc(4096, 8192);
    std::memset(buf, 0x42, 8192);
    EXPECT_EQ(f.write_at(4096, buf, 8192), 0);
    // Separate page buffers written as one run.
    std::vector<void*> pages;
    for (int i = 0; i < 3; ++i) {
      pages.push_back(std::aligned_alloc(4096, 4096));
      std::memset(pages.back(), 'a' + i, 4096);
    }
    EXPECT_EQ(f.write_gather(12288, pages.data(), 3, 4096), 0);
    size_t n = 0;
    char probe[3];
    for (int i = 0; i < 3; ++i) {
      void* one = std::aligned_alloc(4096, 4096);
      EXPECT_EQ(f.read_at(12288 + 4096 * uint64_t(i), one, 4096, &n), 0);
      probe[i] = static_cast<char*>(one)[4095];
      std::free(one);
    }
    EXPECT_EQ(std::string(probe, 3), "abc");
    for (void* p : pages) std::free(p);
    // An unaligned transfer moves the file to the buffered path instead of failing.
    EXPECT_EQ(f.write_at(3, "xyz", 3), 0);
    EXPECT_FALSE(f.unbuffered());
    size_t got = 0;
    EXPECT_EQ(f.read_at(0, buf, 8192, &got), 0);
    EXPECT_EQ(got, 8192u);
    EXPECT_EQ(static_cast<char*>(buf)[3], 'x');
    EXPECT_EQ(f.read_at(20480, buf, 8192, &got), 0);
    EXPECT_EQ(got, 4096u) << "short at the end of the file";
    EXPECT_EQ(f.flush(), 0);
    std::free(buf);
  }
  ::unsetenv(pal::buffered_io_variable);
  for (const char* value : {"", "1"}) {
    if (*value) ::setenv(pal::buffered_io_variable, value, 1);
    pal::file f;
    ASSERT_EQ(f.open(path.c_str(), pal::file_no_buffering), 0);
    EXPECT_FALSE(f.unbuffered()) << "buffered unless the environment says \"0\"";
  }
  if (std::filesystem::exists("/dev/shm")) {
    ::setenv(pal::buffered_io_variable, "0", 1);
    std::string shm = "/dev/shm/lx-storage-" + std::to_string(::getpid());
    pal::file f;
    ASSERT_EQ(f.open(shm.c_str(), pal::file_no_buffering), 0) << "tmpfs falls back to buffered";
    EXPECT_EQ(f.write_at(0, "abc", 3), 0);
    f.close();
    std::filesystem::remove(shm);
    ::unsetenv(pal::buffered_io_variable);
  }
  pal::file f;
  EXPECT_NE(f.open(s.path("missing").c_str(), pal::file_read_only), 0);
  EXPECT_EQ(f.open(std::string(5000, 'a').c_str(), 0), ENAMETOOLONG);
}

namespace {

// Transfer calls that move at most `limit` bytes per call, fail every third call with EINTR, and
// fail for good with `error` once it is set.
struct stingy {
  static inline size_t limit = 5000;
  static inline int error = 0;
  static inline unsigned count = 0;
  static bool refuse() {
    if (error) {
      errno = error;
      return true;
    }
    if (++count % 3 == 0) {
      errno = EINTR;
      return true;
    }
    return false;
  }
  static ssize_t pread(int fd, void* b, size_t n, off_t at) {
    return refuse() ? -1 : ::pread(fd, b, std::min(n, limit), at);
  }
  static ssize_t pwrite(int fd, const void* b, size_t n, off_t at) {
    if (refuse()) return -1;
    return limit ? ::pwrite(fd, b, std::min(n, limit), at) : 0;
  }
  static ssize_t pwritev(int fd, const iovec* io, int n, off_t at) {
    if (refuse()) return -1;
    if (!limit) return 0;
    std::vector<iovec> cut;
    size_t total = 0;
    for (int i = 0; i < n && total < limit; ++i) {
      cut.push_back(io[i]);
      cut.back().iov_len = std::min(io[i].iov_len, limit - total);
      total += cut.back().iov_len;
    }
    return ::pwritev(fd, cut.data(), int(cut.size()), at);
  }
  static pal::file_calls calls() {
    pal::file_calls c;
    c.pread = pread;
    c.pwrite = pwrite;
    c.pwritev = pwritev;
    return c;
  }
};

// A database file whose transfers are cut short and interrupted on demand.
class stingy_file : public dbFile {
 public:
  int open(const char* path, unsigned flags) override {
    int rc = dbFile::open(path, flags);
    file.set_calls(stingy::calls());
    return rc;
  }
};

}  // namespace

TEST(PlatformFile, ShortAndInterruptedTransfersMoveEveryByte) {
  scratch s;
  pal::file f;
  ASSERT_EQ(f.open(s.path("f.bin").c_str(), pal::file_no_buffering), 0);
  f.set_calls(stingy::calls());
  stingy::error = 0;
  // 150 pages: more than two batches of the gathered write, every one cut short.
  const size_t pages = 150;
  std::vector<uint8_t*> bufs;
  for (size_t i = 0; i < pages; ++i) bufs.push_back(static_cast<uint8_t*>(std::aligned_alloc(4096, 4096)));
  struct cut {
    size_t limit;
    int error;
    int expected;
  };
  uint8_t seed = 0;
  for (cut c : {cut{5000, 0, 0}, cut{4096 * 70 + 13, 0, 0}, cut{4096 * 3 + 1, 0, 0}, cut{0, 0, EIO},
                cut{5000, ENOSPC, ENOSPC}}) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << " error " << c.error);
    stingy::limit = c.limit;
    stingy::error = c.error;
    // New contents each round, so that bytes left from an earlier round do not pass for written.
    seed = uint8_t(seed + 31);
    for (size_t i = 0; i < pages; ++i) {
      std::vector<uint8_t> p = pattern(4096, uint8_t(seed + i));
      std::memcpy(bufs[i], p.data(), 4096);
    }
    std::vector<uint8_t> tail = pattern(10000, uint8_t(seed + 7));
    EXPECT_EQ(f.write_gather(0, reinterpret_cast<const void* const*>(bufs.data()), pages, 4096), c.expected);
    EXPECT_EQ(f.write_at(pages * 4096, tail.data(), tail.size()), c.expected);
    if (c.expected) continue;
    std::vector<uint8_t> back(pages * 4096 + 10000);
    size_t got = 0;
    ASSERT_EQ(f.read_at(0, back.data(), back.size(), &got), 0);
    ASSERT_EQ(got, back.size());
    for (size_t i = 0; i < pages; ++i)
      ASSERT_EQ(std::memcmp(back.data() + i * 4096, bufs[i], 4096), 0) << "page " << i;
    EXPECT_EQ(std::memcmp(back.data() + pages * 4096, tail.data(), tail.size()), 0);
  }
  stingy::error = 0;
  for (uint8_t* b : bufs) std::free(b);
}

TEST(PlatformFile, CommitThroughShortWritesKeepsEveryByte) {
  scratch s;
  std::string path = s.path("db");
  stingy::error = 0;
  stingy::limit = 3 * 4096 + 100;
  std::mt19937 rng(3);
  std::vector<std::pair<uint32_t, std::string>> items;
  {
    auto f = std::make_unique<stingy_file>();
    ASSERT_EQ(f->open(path.c_str(), dbFile::no_buffering), 0);
    auto db = open_on(std::move(f));
    ASSERT_NE(db, nullptr);
    // One megabyte in one transaction: the pool writes it in long runs of pages.
    for (int i = 0; i < 4; ++i) {
      std::string text(256 * 1024 - 64, ' ');
      for (char& c : text) c = char('a' + rng() % 26);
      uint32_t id = db_new_oid(db.get());
      ASSERT_TRUE(store_item(db.get(), id, i, text));
      items.emplace_back(id, text);
    }
    ASSERT_TRUE(db_commit(db.get()));
    // A write that fails for good fails the commit.
    uint32_t id = db_new_oid(db.get());
    ASSERT_TRUE(store_item(db.get(), id, 9, std::string(100000, 'z')));
    stingy::error = ENOSPC;
    EXPECT_FALSE(db_commit(db.get()));
    stingy::error = 0;
  }
  // The failed commit left the file to be recovered.
  dbDatabase* db = db_open(path.c_str(), true);
  ASSERT_NE(db, nullptr);
  for (auto& [id, text] : items) {
    int32_t v;
    std::string back;
    ASSERT_TRUE(load_item(db, id, &v, &back));
    EXPECT_TRUE(back == text) << "object " << id;
  }
  EXPECT_EQ(db_check_integrity(*db, true), "");
  db_close(db);
}

TEST(PlatformFile, DatabaseOnBothPaths) {
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "buffered" : "direct");
    if (!buffered) ::setenv(pal::buffered_io_variable, "0", 1);
    scratch s;
    std::string path = s.path("db");
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    int done = 0;
    uint32_t id = db_new_oid(db);
    for (int i = 0; i < 50; ++i) done += store_item(db, id, i, std::string(size_t(i) * 40, 'q')) && db_commit(db);
    EXPECT_EQ(done, 50);
    db_close(db);
    db = db_open(path.c_str(), false);
    ASSERT_NE(db, nullptr);
    int32_t v = 0;
    EXPECT_TRUE(load_item(db, id, &v));
    EXPECT_EQ(v, 49);
    EXPECT_EQ(db_check_integrity(*db, true), "");
    db_close(db);
    ::unsetenv(pal::buffered_io_variable);
  }
}

TEST(PlatformFile, ViewGrowsWithTheFileAndShowsLaterWrites) {
  scratch s;
  pal::file f;
  ASSERT_EQ(f.open(s.path("v.bin").c_str(), 0), 0);
  uint64_t length = 99;
  const uint8_t* empty = f.view(1 << 20, &length);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(length, 0u) << "an empty file maps nothing";
  std::vector<uint8_t> a = pattern(3 * 4096 + 100, 1);
  ASSERT_EQ(f.write_at(0, a.data(), a.size()), 0);
  const uint8_t* v = f.view(1 << 20, &length);
  EXPECT_EQ(v, empty) << "the view stays at one address";
  EXPECT_EQ(length, 3u * 4096) << "whole pages inside the file only";
  EXPECT_EQ(std::memcmp(v, a.data(), 3 * 4096), 0);
  EXPECT_EQ(f.view(4096, &length), v);
  EXPECT_EQ(length, 3u * 4096) << "a view never shrinks on request";
  // A write after mapping shows through the view; the tail page maps once the file covers it.
  std::vector<uint8_t> b = pattern(8192, 9);
  ASSERT_EQ(f.write_at(4096, b.data(), b.size()), 0);
  EXPECT_EQ(std::memcmp(v + 4096, b.data(), 8192), 0);
  ASSERT_EQ(f.write_at(4 * 4096, b.data(), 4096), 0);
  f.view(1 << 20, &length);
  EXPECT_EQ(length, 5u * 4096);
  EXPECT_EQ(std::memcmp(v + 4 * 4096, b.data(), 4096), 0);
  ASSERT_EQ(f.set_size(4096 + 10), 0);
  f.view(1 << 20, &length);
  EXPECT_EQ(length, 4096u) << "shrinking the file shrinks the view first";
  EXPECT_EQ(std::memcmp(v, a.data(), 4096), 0);
}

TEST(PlatformFile, UnbufferedFilesHaveNoView) {
  scratch s;
  ::setenv(pal::buffered_io_variable, "0", 1);
  pal::file f;
  ASSERT_EQ(f.open(s.path("d.bin").c_str(), pal::file_no_buffering), 0);
  ::unsetenv(pal::buffered_io_variable);
  if (!f.unbuffered()) GTEST_SKIP() << "the file system has no direct transfers";
  uint64_t length = 1;
  EXPECT_EQ(f.view(1 << 20, &length), nullptr);
}

TEST(SegmentFiles, EndToEndSegmentsSplitARange) {
  scratch s;
  dbMultiFile f;
  ASSERT_EQ(f.open_segments({{s.path("a"), 4096, 0}, {s.path("b"), 0, 0}}, 0), 0);
  std::vector<uint8_t> data = pattern(4096, 1);
  ASSERT_EQ(f.write(2048, data.data(), 4096), 0);
  // The last segment takes everything beyond the others.
  std::vector<uint8_t> far = pattern(100, 9);
  ASSERT_EQ(f.write(1 << 20, far.data(), 100), 0);
  f.close();
  std::vector<uint8_t> a = read_file(s.path("a")), b = read_file(s.path("b"));
  ASSERT_EQ(a.size(), 4096u);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 2048, a.begin() + 2048));
  EXPECT_TRUE(std::equal(data.begin() + 2048, data.end(), b.begin()));
  ASSERT_EQ(b.size(), (1u << 20) - 4096 + 100);
  EXPECT_TRUE(std::equal(far.begin(), far.end(), b.end() - 100));
}

TEST(SegmentFiles, StripesDealBlocksInTurn) {
  scratch s;
  dbRaidFile f(4096);
  ASSERT_EQ(f.open_segments({{s.path("a"), 0, 0}, {s.path("b"), 0, 0}}, 0), 0);
  std::vector<uint8_t> data = pattern(4 * 4096, 3);
  ASSERT_EQ(f.write(0, data.data(), data.size()), 0);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(f.read(0, back.data(), back.size()), 0);
  EXPECT_EQ(back, data);
  f.close();
  std::vector<uint8_t> a = read_file(s.path("a")), b = read_file(s.path("b"));
  ASSERT_EQ(a.size(), 8192u);
  ASSERT_EQ(b.size(), 8192u);
  struct {
    uint64_t offset;
    const std::vector<uint8_t>& seg;
    size_t at;
  } cases[] = {{0, a, 0}, {4096, b, 0}, {8192, a, 4096}, {12288, b, 4096}};
  for (auto& c : cases)
    EXPECT_TRUE(std::equal(c.seg.begin() + ptrdiff_t(c.at), c.seg.begin() + ptrdiff_t(c.at) + 4096,
                           data.begin() + ptrdiff_t(c.offset)))
        << c.offset;
}

TEST(SegmentFiles, ConfigurationParsing) {
  struct {
    const char* text;
    const char* error;
    bool striped;
    size_t segments;
    uint64_t block, first_size, first_base;
  } cases[] = {
      {".RaidBlockSize 65536\na\nb\n", nullptr, true, 2, 65536, 0, 0},
      {"seg[8192] 256\nrest\n", nullptr, false, 2, 0x100000, 1 << 20, 8192},
      {"only\n", nullptr, true, 1, 0x100000, 0, 0},
      {"a 1\nb\nc\n", "Segment size was not specified", false, 0, 0, 0, 0},
      {"a\nb 5\n", "segment size should not be specified for raid", false, 0, 0, 0, 0},
      {"a 0\n", "Invalid segment size", false, 0, 0, 0, 0},
      {"a -3\n", "Invalid segment size", false, 0, 0, 0, 0},
      {".RaidBlockSize 0\na\nb\n", "Invalid segment size", false, 0, 0, 0, 0},
      {"a x12\n", "Invalid segment size", false, 0, 0, 0, 0},
      {"\n  \n", "File should have at least one segment", false, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    db_segment_layout l;
    const char* err = db_parse_segments(c.text, &l);
    if (c.error) {
      EXPECT_STREQ(err, c.error);
      continue;
    }
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(l.striped, c.striped);
    EXPECT_EQ(l.segments.size(), c.segments);
    EXPECT_EQ(l.block_size, c.block);
    EXPECT_EQ(l.segments[0].size, c.first_size);
    EXPECT_EQ(l.segments[0].base, c.first_base);
    if (c.first_base) {
      EXPECT_EQ(l.segments[0].name, "seg");
    }
  }
  std::string many;
  for (int i = 0; i < 65; ++i) many += "s" + std::to_string(i) + " 1\n";
  db_segment_layout l;
  EXPECT_STREQ(db_parse_segments(many, &l), "Too much segments");
}

TEST(SegmentFiles, DatabaseOverSegments) {
  scratch s;
  for (std::string config : {"a 64\nb\n", ".RaidBlockSize 8192\na\nb\nc\n", "a[4000] 30\nb\n"}) {
    SCOPED_TRACE(config);
    for (auto& e : std::filesystem::directory_iterator(s.dir)) std::filesystem::remove(e.path());
    std::string text;
    for (char ch : config) text += ch;
    // Segment names are relative to the working folder: write them with full paths.
    std::string full;
    for (size_t at = 0; at < text.size();) {
      size_t nl = text.find('\n', at);
      std::string line = text.substr(at, nl - at);
      at = nl + 1;
      full += (line[0] == '.' ? line : s.path(line)) + "\n";
    }
    write_text(s.path("db.cfg"), full);
    std::string path = "@" + s.path("db.cfg");
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 200; ++i) {
      ids.push_back(db_new_oid(db));
      ASSERT_TRUE(store_item(db, ids.back(), i, std::string(size_t(i) * 20, 'z')));
    }
    db_set_root(db, ids[0]);
    db_close(db);
    errors errs;
    db = db_open(path.c_str(), false, errs.handler());
    ASSERT_NE(db, nullptr) << errs.last();
    for (int i = 0; i < 200; i += 17) {
      int32_t v;
      ASSERT_TRUE(load_item(db, ids[size_t(i)], &v));
      EXPECT_EQ(v, i);
    }
    EXPECT_EQ(db_check_integrity(*db, true), "");
    db_close(db);
  }
  errors errs;
  EXPECT_EQ(db_open(("@" + s.path("none.cfg")).c_str(), true, errs.handler()), nullptr);
  EXPECT_TRUE(errs.has(2, "Failed to open database configuration file"));
}

TEST(PagePool, ZeroesBeyondTheFileAndRefusesTooManyPins) {
  errors errs;
  dbDatabase owner(true, 4, errs.handler());
  dbMemoryFile file(std::vector<uint8_t>(4096, 0x11));
  dbPagePool pool(&owner, 4);
  ASSERT_TRUE(pool.open(&file, 3 * 4096));
  uint8_t* beyond = pool.get(2 * 4096, false);  // inside the size but past the file's end
  EXPECT_EQ(beyond[0], 0);
  uint8_t* first = pool.get(0, true);
  EXPECT_EQ(first[0], 0x11);
  first[0] = 0x22;
  uint8_t* fresh = pool.get(10 * 4096, true);  // past the size: not read
  EXPECT_EQ(fresh[4095], 0);
  uint8_t* fourth = pool.get(4096, false);
  EXPECT_THROW(pool.get(5 * 4096, false), dbException);
  EXPECT_TRUE(errs.has(5, "Page pool is exhausted"));
  for (uint8_t* p : {beyond, first, fresh, fourth}) pool.unpin(p);
  // Once unpinned, pages are evicted (the dirty one written first) and read back.
  for (int i = 20; i < 30; ++i) pool.unpin(pool.get(uint64_t(i) * 4096, false));
  EXPECT_EQ(file.data[0], 0x22);
  uint8_t* again = pool.get(0, false);
  EXPECT_EQ(again[0], 0x22);
  pool.unpin(again);
  pool.flush();
  EXPECT_EQ(file.data.size(), 11u * 4096) << "the dirty page past the end was written";
}

// Reads from the mapped view against the straightforward path: the same workloads on a real file
// (clean pages read in place) and in memory (every page read into a frame), with pools small
// enough that dirty pages are evicted in the middle of transactions and read back, agree inside
// every transaction (before its commit, where dirty frames hold what the view does not show yet)
// and after it (where reads bypass the pool), and the file's database passes the integrity check.
TEST(PagePool, MappedReadsAgreeWithFrameReads) {
  using workload_fn = void (*)(dbDatabase*, int, int, const std::function<void(int)>&,
                               const std::function<void(int)>&);
  struct run {
    const char* name;
    workload_fn workload;
    int transactions;
    size_t pool;
  };
  for (run r : {run{"small transactions", run_workload, 120, 16},
                run{"bulk transactions", run_bulk_workload, 12, 24}}) {
    SCOPED_TRACE(r.name);
    scratch s;
    auto f = std::make_unique<dbFile>();
    ASSERT_EQ(f->open(s.path("db").c_str(), dbFile::no_buffering), 0);
    auto mapped = open_on(std::move(f), nullptr, true, r.pool);
    auto framed = open_on(std::make_unique<dbMemoryFile>(), nullptr, true, r.pool);
    ASSERT_TRUE(mapped && framed);
    std::vector<snapshot> expected;
    auto record = [&](int) {
      snapshot e;
      ASSERT_TRUE(take_snapshot(framed.get(), &e));
      expected.push_back(e);
    };
    r.workload(framed.get(), 1, r.transactions, record, record);
    ASSERT_EQ(expected.size(), size_t(2 * r.transactions));
    size_t n = 0;
    auto compare = [&](const char* when) {
      return [&, when](int t) {
        snapshot got;
        ASSERT_TRUE(take_snapshot(mapped.get(), &got)) << when << " transaction " << t;
        EXPECT_TRUE(got == expected[n]) << when << " transaction " << t;
        ++n;
      };
    };
    r.workload(mapped.get(), 1, r.transactions, compare("after"), compare("inside"));
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(mapped->page_pool().pinned(), 0u);
    EXPECT_EQ(db_check_integrity(*mapped), "");
  }
}

// A file cut short inside its committed state: the view covers only the bytes the file has, so
// the pages past its end read as zeros through the file (bad objects, reported), never as a fault.
TEST(PagePool, AFileCutShortReadsNoPagePastItsEnd) {
  scratch s;
  std::string path = s.path("cut.db");
  std::vector<uint32_t> ids;
  {
    dbDatabase* db = db_open(path.c_str(), true);
    ASSERT_NE(db, nullptr);
    for (int i = 0; i < 400; ++i) {
      ids.push_back(db_new_oid(db));
      ASSERT_TRUE(store_item(db, ids.back(), i, std::string(200, 'c')));
    }
    db_close(db);
  }
  uint64_t size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, size / 2);
  errors errs;
  dbDatabase* db = db_open(path.c_str(), false, errs.handler());
  ASSERT_NE(db, nullptr) << errs.last();
  int read = 0, refused = 0;
  for (uint32_t id : ids) {
    int32_t v;
    if (load_item(db, id, &v))
      ++read;
    else
      ++refused;
  }
  EXPECT_GT(read, 0) << "objects before the cut still read";
  EXPECT_GT(refused, 0) << "objects past the cut are refused";
  EXPECT_TRUE(errs.has(dbErrBadData, "Bad object descriptor")) << errs.last();
  db_close(db);
}
