// Helpers of the storage tests: a scratch folder, an error recorder, and a database file in memory
// that can fail or lose writes the way a crash does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "storage/db_api.h"
#include "storage/db_check.h"
#include "storage/db_memory_file.h"

namespace dbtest {

// A fresh folder under the system's temporary folder, removed afterwards.
struct scratch {
  std::filesystem::path dir;
  scratch() {
    char tmpl[] = "/tmp/lx-storage-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

// Records every reported error.
struct errors {
  std::vector<std::pair<int, std::string>> list;
  dbDatabase::error_handler handler() {
    return [this](int code, const char* message) { list.emplace_back(code, message); };
  }
  bool has(int code, const std::string& message) const {
    for (auto& e : list)
      if (e.first == code && e.second == message) return true;
    return false;
  }
  std::string last() const { return list.empty() ? "" : list.back().second; }
};

// The bytes of a database file as a disk would keep them across a crash: writes since the last
// flush are pending; a crash keeps any subset of them and may tear one at a 512-byte sector.
struct disk {
  std::vector<uint8_t> durable;
  std::vector<uint8_t> image;  // what reads see: everything written, in order
  struct write_op {
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  std::vector<write_op> pending;
  uint64_t writes = 0, flushes = 0;

  static void apply(std::vector<uint8_t>& image, uint64_t offset, const uint8_t* p, size_t n) {
    if (offset + n > image.size()) image.resize(size_t(offset + n));
    std::memcpy(image.data() + offset, p, n);
  }
  std::vector<uint8_t> current() const { return image; }
  void write(uint64_t offset, const uint8_t* p, size_t n) {
    apply(image, offset, p, n);
    pending.push_back({offset, std::vector<uint8_t>(p, p + n)});
  }
  void flush() {
    durable = image;
    pending.clear();
  }
  // The image after a crash: a random subset of the pending writes, one of them torn.
  std::vector<uint8_t> crash(std::mt19937& rng) const {
    std::vector<uint8_t> img = durable;
    if (pending.empty()) return img;
    size_t torn = rng() % pending.size();
    for (size_t i = 0; i < pending.size(); ++i) {
      auto& w = pending[i];
      if (i == torn) {
        for (size_t s = 0; s < w.bytes.size(); s += 512)
          if (rng() & 1) apply(img, w.offset + s, w.bytes.data() + s, std::min<size_t>(512, w.bytes.size() - s));
      } else if (rng() & 1) {
        apply(img, w.offset, w.bytes.data(), w.bytes.size());
      }
    }
    return img;
  }
};

// A dbFile over a shared disk that can be told to fail with EIO, or to stop (as if the process
// died) after a number of writes and flushes.
class faulty_file : public dbFile {
 public:
  explicit faulty_file(std::shared_ptr<disk> d) : dsk(std::move(d)) {}
  int open(const char*, unsigned) override { return 0; }
  int write(uint64_t offset, const void* data, size_t length) override {
    if (stopped() || fail_writes) return EIO;
    ++dsk->writes;
    ++events;
    dsk->write(offset, static_cast<const uint8_t*>(data), length);
    return 0;
  }
  int read(uint64_t offset, void* data, size_t length) override {
    if (fail_reads) return EIO;
    const std::vector<uint8_t>& img = dsk->image;
    size_t have = offset < img.size() ? size_t(std::min<uint64_t>(img.size() - offset, length)) : 0;
    if (have) std::memcpy(data, img.data() + offset, have);
    std::memset(static_cast<uint8_t*>(data) + have, 0, length - have);
    return have < length ? -1 : 0;
  }
  int flush() override {
    if (stopped() || fail_flush) return EIO;
    ++dsk->flushes;
    ++events;
    dsk->flush();
    return 0;
  }
  int close() override { return 0; }
  int setSize(uint64_t) override { return 0; }

  bool stopped() const { return stop_after >= 0 && events >= uint64_t(stop_after); }

  std::shared_ptr<disk> dsk;
  int64_t stop_after = -1;  // writes and flushes allowed before every later one fails
  uint64_t events = 0;
  bool fail_writes = false, fail_reads = false, fail_flush = false;
};

inline std::unique_ptr<dbDatabase> open_on(std::unique_ptr<dbFile> f, errors* errs = nullptr,
                                           bool writable = true, size_t pool = 1024) {
  auto db = std::make_unique<dbDatabase>(writable, pool,
                                         errs ? errs->handler() : dbDatabase::error_handler([](int, const char*) {}));
  if (!db->open(std::move(f))) return nullptr;
  return db;
}

inline std::unique_ptr<dbDatabase> open_memory(std::vector<uint8_t> bytes, errors* errs = nullptr,
                                               bool writable = true, size_t pool = 1024) {
  return open_on(std::make_unique<dbMemoryFile>(std::move(bytes)), errs, writable, pool);
}

// Stores an object of class "Item" holding one integer field and a string.
inline bool store_item(dbDatabase* db, uint32_t id, int32_t value, const std::string& text = "") {
  dbObjectWriter* w = db_store_begin(db, id, "Item");
  if (!w) return false;
  w->begin_container(dbFieldObjectHeader, 2);
  uint8_t k1[] = {dbBytesSymbol, 'v'};
  w->write_value(dbFieldBytes, k1, 2);
  w->write_value(dbFieldInteger, &value, 4);
  uint8_t k2[] = {dbBytesSymbol, 't'};
  w->write_value(dbFieldBytes, k2, 2);
  std::vector<uint8_t> s{dbBytesRaw};
  s.insert(s.end(), text.begin(), text.end());
  w->write_value(dbFieldBytes, s.data(), uint32_t(s.size()));
  return db_store_end(w);
}

// Reads back an object stored by store_item; false when it cannot be read.
inline bool load_item(dbDatabase* db, uint32_t id, int32_t* value, std::string* text = nullptr) {
  dbObjectReader* r = db_load(db, id);
  if (!r) return false;
  const char* name = db_load_next(r);
  if (!name || r->field.type != dbFieldObjectHeader || r->field.count != 2) {
    if (name) db_load_end(r);
    return false;
  }
  bool ok = r->next_field() && r->next_field() && r->field.type == dbFieldInteger;
  if (ok) *value = int32_t(uint32_t(r->field.value));
  ok = ok && r->next_field() && r->next_field() && r->field.type == dbFieldBytes && r->field.count >= 1;
  if (ok && text) text->assign(reinterpret_cast<const char*>(r->field.data) + 1, r->field.count - 1);
  db_load_end(r);
  return ok;
}

}  // namespace dbtest
