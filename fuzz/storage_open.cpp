// Opens damaged database files and works on them: the input is either a file image, or a choice
// of a valid database with patches (bytes, words, zeroed pages, truncation). The database is opened
// read-only and writable, walked, iterated, collected and committed; nothing may crash or hang.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "storage/db_api.h"
#include "storage/db_check.h"
#include "storage/db_memory_file.h"

namespace {

constexpr uint64_t file_limit = 64u << 20;
constexpr uint32_t walk_limit = 20000;

std::unique_ptr<dbDatabase> open_image(const std::vector<uint8_t>& image, bool writable) {
  auto f = std::make_unique<dbMemoryFile>(image);
  f->limit = file_limit;
  auto db = std::make_unique<dbDatabase>(writable, 64, [](int, const char*) {});
  db->max_object_size = 1u << 22;
  if (!db->open(std::move(f))) return nullptr;
  return db;
}

// The valid databases that patches start from: empty, one index of every type, a deep tree.
std::vector<uint8_t> build_base(int which) {
  auto f = std::make_unique<dbMemoryFile>();
  dbMemoryFile* raw = f.get();
  dbDatabase db(true, 1024, [](int, const char*) {});
  db.open(std::move(f));
  std::vector<uint32_t> refs;
  if (which == 1) {
    for (uint32_t type : {0u, 3u, 4u, 5u, 6u, 7u, 10u}) {
      uint32_t index = db_create_index(&db, type, type % 2 == 0);
      refs.push_back(index);
      for (uint32_t i = 0; i < 40; ++i) {
        uint8_t key[16];
        std::memset(key, 0, sizeof key);
        uint32_t v = i * 2654435761u;
        std::memcpy(key, &v, 4);
        uint32_t id = db_new_oid(&db);
        dbObjectWriter* w = db_store_begin(&db, id, "Thing");
        w->begin_container(dbFieldObjectHeader, 1);
        w->write_symbol(tool::chars("n", 1));
        int32_t n = int32_t(i);
        w->write_value(dbFieldInteger, &n, 4);
        db_store_end(w);
        db_index_insert(&db, index, key, type, type == 7 ? 1 + i % 16 : 8, id, false);
        refs.push_back(id);
      }
    }
  } else if (which == 2) {
    // Long string keys make a three-level tree of a few pages.
    uint32_t index = db_create_index(&db, dbKeyString, false);
    refs.push_back(index);
    for (int k = 0; k < 2000 && dbBtree::read_index(db, index).height < 3; ++k) {
      std::string key = std::string(700 + k % 300, char('a' + k % 26)) + std::to_string(k);
      db_index_insert(&db, index, key.data(), dbKeyString, uint32_t(key.size()), dbFirstUserId, false);
    }
  }
  uint32_t root = db_new_oid(&db);
  dbObjectWriter* w = db_store_begin(&db, root, "Root");
  w->begin_container(dbFieldArrayHeader, uint32_t(refs.size()));
  for (uint32_t r : refs) w->write_value(r < dbFirstUserId + 1 || which != 1 ? dbFieldIndex : dbFieldObject, &r, 4);
  db_store_end(w);
  db_set_root(&db, root);
  db_commit(&db);
  db.page_pool().flush();
  std::vector<uint8_t> image = raw->data;
  db.close();
  return image;
}

const std::vector<uint8_t>& base(int which) {
  static std::vector<uint8_t> bases[3] = {build_base(0), build_base(1), build_base(2)};
  return bases[which];
}

void walk(dbDatabase* db) {
  db_check_integrity(*db);
  uint32_t used = db->working().index_used;
  for (uint32_t id = dbFirstUserId; id < used && id < dbFirstUserId + walk_limit; ++id) {
    uint32_t e = db->entry(id);
    if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag))) continue;
    if (dbObjectReader* r = db_load(db, id)) {
      for (int n = 0; n < 100000 && r->next_field(); ++n) {
        tool::wstring s;
        r->string_value(&s);
      }
      db_load_end(r);
    }
    tool::array<uint32_t> ids;
    db_index_find(db, id, 0, nullptr, 0, nullptr, 0, ids);
    for (bool ascending : {true, false}) {
      int32_t lo = 3, hi = 30;
      dbBtreeIterator* it = db_iterator_open(db, id, dbKeyInteger, ascending ? &lo : nullptr, 4, false,
                                             ascending ? &hi : nullptr, 4, true, ascending);
      if (!it) it = db_iterator_open(db, id, 0, nullptr, 0, true, nullptr, 0, true, ascending);
      for (int n = 0; it && n < 5000 && db_iterator_next(it); ++n) {
      }
      db_iterator_close(it);
    }
  }
}

uint32_t read_u32(const uint8_t*& p, const uint8_t* end) {
  uint32_t v = 0;
  for (int i = 0; i < 4 && p < end; ++i) v |= uint32_t(*p++) << (8 * i);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* p = data + 1;
  const uint8_t* end = data + size;
  std::vector<uint8_t> image;
  if (data[0] % 4 == 0) {
    image.assign(p, end);
  } else {
    image = base(data[0] % 4 - 1);
    while (p < end && !image.empty()) {
      uint8_t kind = *p++;
      uint32_t at = read_u32(p, end) % uint32_t(image.size());
      switch (kind % 5) {
        case 0: image[at] = p < end ? *p++ : 0xFF; break;
        case 1: {
          uint32_t v = read_u32(p, end);
          at &= ~3u;
          if (at + 4 <= image.size()) std::memcpy(image.data() + at, &v, 4);
          break;
        }
        case 2: image.resize(at); break;
        case 3: std::memset(image.data() + (at & ~4095u), 0, std::min<size_t>(4096, image.size() - (at & ~4095u))); break;
        case 4: {  // a header field
          uint32_t v = read_u32(p, end);
          size_t field = (at % 23) * 4;
          if (field + 4 <= image.size()) std::memcpy(image.data() + field, &v, 4);
          break;
        }
      }
    }
  }
  // Headers that claim an index of millions of entries would make the walk itself slow.
  if (image.size() >= 92) {
    uint32_t r, used;
    std::memcpy(&r, image.data(), 4);
    std::memcpy(&used, image.data() + 12 + 40 * (r & 1) + 20, 4);
    if (used > 4 * walk_limit + dbFirstUserId) return 0;
  }
  if (auto db = open_image(image, false)) walk(db.get());
  if (auto db = open_image(image, true)) {
    walk(db.get());
    db_collect_garbage(db.get());
    uint32_t id = db_new_oid(db.get());
    if (dbObjectWriter* w = db_store_begin(db.get(), id, "New")) {
      w->begin_container(dbFieldArrayHeader, 1);
      w->write_null();
      db_store_end(w);
    }
    uint32_t index = db_create_index(db.get(), dbKeyString, true);
    db_index_insert(db.get(), index, "key", dbKeyString, 3, id, false);
    db_commit(db.get());
    walk(db.get());
    db->close();
  }
  return 0;
}
