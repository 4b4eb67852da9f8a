// B-tree indexes: page splits and merges, unique and non-unique keys, every key type against an
// ordered multimap, range collection and iteration.
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <algorithm>

#include "db_test_util.h"

using namespace dbtest;

namespace {

struct tree_fixture {
  errors errs;
  std::unique_ptr<dbDatabase> db = open_on(std::make_unique<dbMemoryFile>(), &errs);
  uint32_t index = 0;

  explicit tree_fixture(uint32_t type, bool unique = true) { index = db_create_index(db.get(), type, unique); }
  dbIndexObject info() { return dbBtree::read_index(*db, index); }
  bool insert(int32_t key, uint32_t oid, bool replace = false) {
    return db_index_insert(db.get(), index, &key, dbKeyInteger, 4, oid, replace);
  }
  bool remove(int32_t key, uint32_t oid = 0) { return db_index_remove(db.get(), index, &key, dbKeyInteger, 4, oid); }
  std::vector<uint32_t> find(int32_t lo, int32_t hi) {
    tool::array<uint32_t> ids;
    db_index_find(db.get(), index, dbKeyInteger, &lo, 4, &hi, 4, ids);
    return std::vector<uint32_t>(ids.begin(), ids.end());
  }
  // Key counts of a page and of its children.
  uint32_t keys_of(uint32_t page) {
    dbGetHandle h;
    db->get_page(h, page);
    uint32_t n;
    std::memcpy(&n, h.data(), 4);
    return n;
  }
  uint32_t child_of(uint32_t page, uint32_t i) {
    dbGetHandle h;
    db->get_page(h, page);
    uint32_t id;
    std::memcpy(&id, h.data() + 4092 - 4 * i, 4);
    return id;
  }
  std::vector<uint32_t> walk(const void* lo, uint32_t lo_size, bool lo_incl, const void* hi, uint32_t hi_size,
                             bool hi_incl, bool asc, uint32_t type = dbKeyInteger) {
    std::vector<uint32_t> out;
    dbBtreeIterator* it = db_iterator_open(db.get(), index, type, lo, lo_size, lo_incl, hi, hi_size, hi_incl, asc);
    if (!it) return {~0u};
    while (uint32_t id = db_iterator_next(it)) out.push_back(id);
    db_iterator_close(it);
    return out;
  }
};

}  // namespace

TEST(Btree, LeafSplitsIntoHalvesWithCopiedSeparator) {
  tree_fixture t(dbKeyInteger);
  for (int32_t k = 1; k <= 511; ++k) ASSERT_TRUE(t.insert(k, 5000 + uint32_t(k)));
  EXPECT_EQ(t.info().height, 1u);
  ASSERT_TRUE(t.insert(512, 5512));
  dbIndexObject idx = t.info();
  ASSERT_EQ(idx.height, 2u);
  EXPECT_EQ(t.keys_of(idx.root), 1u);
  uint32_t lower = t.child_of(idx.root, 0), upper = t.child_of(idx.root, 1);
  EXPECT_EQ(t.keys_of(lower), 255u);
  EXPECT_EQ(t.keys_of(upper), 257u);
  dbGetHandle h;
  t.db->get_page(h, idx.root);
  int32_t sep;
  std::memcpy(&sep, h.data() + 8, 4);
  EXPECT_EQ(sep, 255) << "the largest key of the new page";
  h.release();
  EXPECT_EQ(t.find(255, 256), (std::vector<uint32_t>{5255, 5256}));
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
}

TEST(Btree, UniqueAndReplace) {
  tree_fixture t(dbKeyInteger);
  ASSERT_TRUE(t.insert(7, 5001));
  EXPECT_FALSE(t.insert(7, 5002)) << "a duplicate in a unique index";
  EXPECT_EQ(t.find(7, 7), std::vector<uint32_t>{5001});
  EXPECT_TRUE(t.insert(7, 5003, true));
  EXPECT_EQ(t.find(7, 7), std::vector<uint32_t>{5003});
  EXPECT_TRUE(db_index_is_unique(t.db.get(), t.index));
  EXPECT_TRUE(t.remove(7));
  EXPECT_EQ(t.info().root, 0u) << "the last key empties the tree";
  EXPECT_EQ(t.info().height, 0u);
  EXPECT_FALSE(t.remove(7));
}

TEST(Btree, NonUniqueRemovalFollowsEqualKeysAcrossLeaves) {
  tree_fixture t(dbKeyInteger, false);
  // 1200 objects under one key span several leaves.
  for (uint32_t i = 0; i < 1200; ++i) ASSERT_TRUE(t.insert(3, 6000 + i));
  ASSERT_TRUE(t.insert(1, 5000));
  ASSERT_TRUE(t.insert(9, 5009));
  EXPECT_EQ(t.find(3, 3).size(), 1200u);
  EXPECT_FALSE(t.remove(3)) << "a non-unique removal needs the object";
  EXPECT_TRUE(t.errs.has(4, "Associated object should be specified to perform remove from non-unique index"));
  for (uint32_t i : {0u, 1199u, 600u, 255u, 256u, 511u, 512u}) EXPECT_TRUE(t.remove(3, 6000 + i)) << i;
  EXPECT_FALSE(t.remove(3, 6000)) << "already gone";
  EXPECT_EQ(t.find(3, 3).size(), 1193u);
  EXPECT_EQ(t.find(1, 9).size(), 1195u);
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
}

TEST(Btree, StringKeyLimits) {
  tree_fixture t(dbKeyString);
  std::string max(2040, 'k'), over(2041, 'k');
  EXPECT_TRUE(db_index_insert(t.db.get(), t.index, max.data(), dbKeyString, 2040, 5001, false));
  EXPECT_FALSE(db_index_insert(t.db.get(), t.index, over.data(), dbKeyString, 2041, 5002, false));
  EXPECT_TRUE(t.errs.has(4, "Size of string key is too large"));
  int32_t wrong = 1;
  EXPECT_FALSE(db_index_insert(t.db.get(), t.index, &wrong, dbKeyInteger, 4, 5003, false));
  EXPECT_TRUE(t.errs.has(4, "Type of the key doesn't match index type"));
  // An empty string key is out of range too, as a key and as a bound.
  EXPECT_FALSE(db_index_insert(t.db.get(), t.index, "", dbKeyString, 0, 5004, false));
  EXPECT_FALSE(db_index_insert(t.db.get(), t.index, nullptr, dbKeyString, 0, 5004, false));
  EXPECT_TRUE(t.errs.has(4, "String key is empty"));
  tool::array<uint32_t> found;
  EXPECT_EQ(db_index_find(t.db.get(), t.index, dbKeyString, "", 0, max.data(), 2040, found), 0u);
  EXPECT_EQ(t.walk("", 0, true, nullptr, 0, true, true, dbKeyString), std::vector<uint32_t>{~0u});
  EXPECT_FALSE(t.db->has_failed()) << "checks made before a change do not refuse later changes";
  // Long keys force splits of every kind of string page.
  for (int i = 0; i < 300; ++i) {
    std::string k = std::string(1 + (i * 37) % 1500, char('a' + i % 26)) + std::to_string(i);
    ASSERT_TRUE(db_index_insert(t.db.get(), t.index, k.data(), dbKeyString, uint32_t(k.size()), 6000 + uint32_t(i), false));
  }
  EXPECT_GE(t.info().height, 3u);
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
  for (int i = 0; i < 300; i += 2) {
    std::string k = std::string(1 + (i * 37) % 1500, char('a' + i % 26)) + std::to_string(i);
    ASSERT_TRUE(db_index_remove(t.db.get(), t.index, k.data(), dbKeyString, uint32_t(k.size()), 0)) << i;
  }
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
  tool::array<uint32_t> all;
  EXPECT_EQ(db_index_find(t.db.get(), t.index, dbKeyString, nullptr, 0, nullptr, 0, all), 151u);
}

TEST(Btree, LongStringKeysAlwaysFindRoom) {
  // Three keys of more than 2036 bytes in a row fit in no two pages; the leaf is split first.
  for (unsigned seed : {13u, 14u, 3u}) {
    tree_fixture t(dbKeyString, false);
    std::mt19937 rng(seed);
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
      std::string k(2000 + rng() % 41, char('a' + rng() % 26));
      k[rng() % k.size()] = char('A' + rng() % 26);
      keys.push_back(k);
      ASSERT_TRUE(db_index_insert(t.db.get(), t.index, k.data(), dbKeyString, uint32_t(k.size()), 5000 + uint32_t(i), false))
          << seed << " " << i << " " << t.errs.last();
    }
    ASSERT_EQ(db_check_integrity(*t.db, true), "");
    for (int i = 0; i < 300; i += 2)
      ASSERT_TRUE(db_index_remove(t.db.get(), t.index, keys[size_t(i)].data(), dbKeyString,
                                  uint32_t(keys[size_t(i)].size()), 5000 + uint32_t(i)));
    ASSERT_EQ(db_check_integrity(*t.db, true), "");
    tool::array<uint32_t> ids;
    EXPECT_EQ(db_index_find(t.db.get(), t.index, dbKeyString, nullptr, 0, nullptr, 0, ids), 150u);
  }
}

TEST(Btree, IteratorBounds) {
  tree_fixture t(dbKeyInteger);
  for (int32_t k = 1; k <= 20; ++k) ASSERT_TRUE(t.insert(k, 5000 + uint32_t(k)));
  int32_t five = 5, ten = 10, seven = 7;
  auto ids = [](std::initializer_list<int> keys) {
    std::vector<uint32_t> v;
    for (int k : keys) v.push_back(5000 + uint32_t(k));
    return v;
  };
  EXPECT_EQ(t.walk(&five, 4, false, &ten, 4, true, false), ids({10, 9, 8, 7, 6}));
  EXPECT_EQ(t.walk(&five, 4, true, &ten, 4, false, true), ids({5, 6, 7, 8, 9}));
  EXPECT_EQ(t.walk(&five, 4, false, &seven, 4, false, true), ids({6}));
  EXPECT_EQ(t.walk(nullptr, 0, true, &five, 4, true, false), ids({5, 4, 3, 2, 1}));
  EXPECT_EQ(t.walk(&seven, 4, false, &seven, 4, false, true), ids({}));
  EXPECT_EQ(t.walk(nullptr, 0, true, nullptr, 0, true, true).size(), 20u);
}

TEST(Btree, IteratorChecksItsFirstPosition) {
  tree_fixture t(dbKeyInteger);
  ASSERT_TRUE(t.insert(1, 5001));
  ASSERT_TRUE(t.insert(10, 5010));
  int32_t five = 5, seven = 7;
  EXPECT_EQ(t.walk(&five, 4, true, &seven, 4, true, true), std::vector<uint32_t>{});
  EXPECT_EQ(t.walk(&five, 4, true, &seven, 4, true, false), std::vector<uint32_t>{});
}

TEST(Btree, IteratorSurvivesChangesUnderIt) {
  tree_fixture t(dbKeyInteger);
  for (int32_t k = 0; k < 3000; ++k) ASSERT_TRUE(t.insert(k, 5000 + uint32_t(k)));
  dbBtreeIterator* it = db_iterator_open(t.db.get(), t.index, dbKeyInteger, nullptr, 0, true, nullptr, 0, true, true);
  ASSERT_NE(it, nullptr);
  for (int i = 0; i < 700; ++i) EXPECT_NE(db_iterator_next(it), 0u);
  for (int32_t k = 0; k < 3000; k += 2) ASSERT_TRUE(t.remove(k));
  size_t more = 0;
  while (db_iterator_next(it) && more < 10000) ++more;
  EXPECT_LT(more, 3000u);
  db_iterator_close(it);
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
}

TEST(Btree, IteratorReadsTheCurrentLeafAfterCommitsAndEvictions) {
  {
    // After a commit the next change shadows the leaf into another frame.
    tree_fixture t(dbKeyInteger);
    for (int32_t k = 1; k <= 20; ++k) ASSERT_TRUE(t.insert(k, 5000 + uint32_t(k)));
    dbBtreeIterator* it = db_iterator_open(t.db.get(), t.index, dbKeyInteger, nullptr, 0, true, nullptr, 0, true, true);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(db_iterator_next(it), 5001u);
    ASSERT_TRUE(t.insert(2, 7002, true));
    EXPECT_EQ(db_iterator_next(it), 7002u);
    ASSERT_TRUE(db_commit(t.db.get()));
    ASSERT_TRUE(t.insert(3, 7003, true));
    EXPECT_EQ(db_iterator_next(it), 7003u);
    ASSERT_TRUE(db_commit(t.db.get()));
    ASSERT_TRUE(t.remove(4));
    EXPECT_EQ(db_iterator_next(it), 5005u);
    db_iterator_close(it);
  }
  // A pool of a few frames hands the leaf's frame to other pages between steps.
  errors errs;
  auto db = open_on(std::make_unique<dbMemoryFile>(), &errs, true, 8);
  ASSERT_NE(db, nullptr);
  uint32_t index = db_create_index(db.get(), dbKeyInteger, true);
  const int32_t count = 20000;
  for (int32_t k = 0; k < count; ++k)
    ASSERT_TRUE(db_index_insert(db.get(), index, &k, dbKeyInteger, 4, 5000 + uint32_t(k), false));
  ASSERT_TRUE(db_commit(db.get()));
  dbBtreeIterator* it = db_iterator_open(db.get(), index, dbKeyInteger, nullptr, 0, true, nullptr, 0, true, true);
  ASSERT_NE(it, nullptr);
  for (int32_t k = 0; k < count; ++k) {
    ASSERT_EQ(db_iterator_next(it), 5000 + uint32_t(k)) << k;
    int32_t far = int32_t((int64_t(k) * 7919) % count);
    tool::array<uint32_t> ids;
    ASSERT_EQ(db_index_find(db.get(), index, dbKeyInteger, &far, 4, &far, 4, ids), 1u);
  }
  EXPECT_EQ(db_iterator_next(it), 0u);
  db_iterator_close(it);
}

TEST(Btree, FloatOrderPutsNaNAboveInfinity) {
  tree_fixture t(dbKeyFloat);
  double keys[] = {1.5, -std::numeric_limits<double>::infinity(), std::nan("1"),
                   std::numeric_limits<double>::infinity(), -0.0, -std::nan("2")};
  for (size_t i = 0; i < 5; ++i)
    ASSERT_TRUE(db_index_insert(t.db.get(), t.index, &keys[i], dbKeyFloat, 8, 5000 + uint32_t(i), false)) << i;
  EXPECT_FALSE(db_index_insert(t.db.get(), t.index, &keys[5], dbKeyFloat, 8, 5009, false))
      << "all NaNs are one key";
  std::vector<uint32_t> order = t.walk(nullptr, 0, true, nullptr, 0, true, true, dbKeyFloat);
  EXPECT_EQ(order, (std::vector<uint32_t>{5001, 5004, 5000, 5003, 5002}));
  double inf = std::numeric_limits<double>::infinity();
  tool::array<uint32_t> ids;
  EXPECT_EQ(db_index_find(t.db.get(), t.index, dbKeyFloat, &inf, 8, nullptr, 0, ids), 2u);
  double zero = 0.0;
  EXPECT_EQ(db_index_find(t.db.get(), t.index, dbKeyFloat, &zero, 8, &zero, 8, ids), 1u) << "-0 equals 0";
}

TEST(Btree, InnerMergeNeverOverflowsAPage) {
  // Two sibling inner pages of 255 keys each, one of them underflowing: together with their
  // separator they are 511 keys, one more than an inner page holds, so they must be evened out.
  tree_fixture t(dbKeyInteger);
  int32_t k = 0;
  while (t.info().height < 3) ASSERT_TRUE(t.insert(k += 2, 5000));
  dbIndexObject idx = t.info();
  uint32_t a = t.child_of(idx.root, 0), b = t.child_of(idx.root, 1);
  ASSERT_EQ(t.keys_of(a), 254u);
  ASSERT_EQ(t.keys_of(b), 256u);
  for (int32_t n = -1; t.keys_of(a) < 255; --n) ASSERT_TRUE(t.insert(n, 5000));
  // Emptying B's first leaf by one key merges it with its neighbour: B drops to 255.
  uint32_t first_leaf = t.child_of(b, 0);
  dbGetHandle h;
  t.db->get_page(h, first_leaf);
  int32_t victim;
  std::memcpy(&victim, h.data() + 8, 4);
  h.release();
  ASSERT_TRUE(t.remove(victim));
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
  idx = t.info();
  ASSERT_EQ(idx.height, 3u);
  EXPECT_EQ(t.keys_of(idx.root), 1u) << "evened out, not merged";
  EXPECT_LE(t.keys_of(t.child_of(idx.root, 0)), 510u);
  EXPECT_LE(t.keys_of(t.child_of(idx.root, 1)), 510u);
}

TEST(Btree, HeightThreeWithIntegerKeys) {
  tree_fixture t(dbKeyInteger, false);
  std::mt19937 rng(7);
  std::multimap<int32_t, uint32_t> model;
  uint32_t oid = 5000;
  while (t.info().height < 3) {
    int32_t key = int32_t(rng() % 400000) - 200000;
    ASSERT_TRUE(t.insert(key, ++oid));
    model.emplace(key, oid);
  }
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
  // Remove three quarters, in random order, checking the structure now and then.
  std::vector<std::pair<int32_t, uint32_t>> pairs(model.begin(), model.end());
  std::shuffle(pairs.begin(), pairs.end(), rng);
  for (size_t i = 0; i < pairs.size() * 3 / 4; ++i) {
    ASSERT_TRUE(t.remove(pairs[i].first, pairs[i].second)) << i;
    auto range = model.equal_range(pairs[i].first);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == pairs[i].second) {
        model.erase(it);
        break;
      }
    if (i % 20000 == 0) {
      ASSERT_EQ(db_check_integrity(*t.db, true), "") << i;
    }
  }
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
  tool::array<uint32_t> ids;
  ASSERT_EQ(db_index_find(t.db.get(), t.index, dbKeyInteger, nullptr, 0, nullptr, 0, ids), model.size());
  std::vector<int32_t> keys;
  for (auto& [key, id] : model) keys.push_back(key);
  size_t i = 0;
  for (auto& [key, id] : model) {
    (void)id;
    ASSERT_EQ(keys[i++], key);
  }
  int32_t lo = -1000, hi = 1000;
  size_t expect = 0;
  for (auto it = model.lower_bound(lo); it != model.end() && it->first <= hi; ++it) ++expect;
  EXPECT_EQ(db_index_find(t.db.get(), t.index, dbKeyInteger, &lo, 4, &hi, 4, ids), expect);
}

namespace {

// A key of the given type from a small number, so that keys repeat.
std::vector<uint8_t> make_key(uint32_t type, uint32_t n) {
  std::vector<uint8_t> k;
  auto put = [&](const void* p, size_t len) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    k.assign(b, b + len);
  };
  int32_t signed_n = int32_t(n) - 500;
  switch (type) {
    case dbKeyByte: {
      int8_t v = int8_t(signed_n % 120);
      put(&v, 1);
      break;
    }
    case dbKeyDate: {
      int64_t v = int64_t(signed_n) * 864000000000LL;
      put(&v, 8);
      break;
    }
    case dbKeyFloat: {
      double v = n % 50 == 0 ? std::nan("") : signed_n / 7.0;
      put(&v, 8);
      break;
    }
    case dbKeyString: {
      std::string s = std::string(n % 40, 'x') + std::to_string(n * 7919 % 1000);
      put(s.data(), s.size());
      break;
    }
    case dbKeyObject: case dbKeyArray: case dbKeyIndex: {
      uint32_t v = n * 2654435761u;
      put(&v, 4);
      break;
    }
    default:
      put(&signed_n, 4);
  }
  return k;
}

}  // namespace

TEST(Btree, EveryKeyTypeMatchesAnOrderedModel) {
  for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u}) {
    for (bool unique : {true, false}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (unique ? " unique" : " non-unique"));
      tree_fixture t(type, unique);
      auto less = [type](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        return dbBtree::compare(type, a.data(), uint32_t(a.size()), b.data(), uint32_t(b.size())) < 0;
      };
      std::multimap<std::vector<uint8_t>, uint32_t, decltype(less)> model(less);
      std::mt19937 rng(type * 2 + unique);
      for (int step = 0; step < 6000; ++step) {
        uint32_t n = rng() % 1000;
        std::vector<uint8_t> key = make_key(type, n);
        uint32_t size = uint32_t(key.size());
        if (rng() % 3 || model.empty()) {
          uint32_t oid = 5000 + uint32_t(step);
          bool ok = db_index_insert(t.db.get(), t.index, key.data(), type, size, oid, false);
          bool dup = model.count(key) > 0;
          ASSERT_EQ(ok, !(unique && dup)) << step;
          if (ok) model.emplace(key, oid);
        } else {
          auto it = model.lower_bound(key);
          if (it == model.end()) it = model.begin();
          std::vector<uint8_t> k = it->first;
          uint32_t oid = unique ? 0 : it->second;
          ASSERT_TRUE(db_index_remove(t.db.get(), t.index, k.data(), type, uint32_t(k.size()), oid)) << step;
          if (unique) {
            model.erase(it);
          } else {
            for (auto r = model.equal_range(k); r.first != r.second; ++r.first)
              if (r.first->second == oid) {
                model.erase(r.first);
                break;
              }
          }
        }
      }
      ASSERT_EQ(db_check_integrity(*t.db, true), "");
      // Full walks in both directions give the keys in model order.
      std::vector<uint32_t> up = t.walk(nullptr, 0, true, nullptr, 0, true, true, type);
      std::vector<uint32_t> down = t.walk(nullptr, 0, true, nullptr, 0, true, false, type);
      ASSERT_EQ(up.size(), model.size());
      ASSERT_EQ(down.size(), model.size());
      size_t i = 0;
      std::vector<std::vector<uint8_t>> keys;
      for (auto& [key, id] : model) keys.push_back(key);
      // Ids of equal keys may come in any order; compare the key sequence through the model.
      std::map<uint32_t, std::vector<uint8_t>> key_of;
      for (auto& [key, id] : model) key_of[id] = key;
      for (uint32_t id : up) {
        ASSERT_TRUE(key_of.count(id));
        ASSERT_FALSE(less(key_of[id], keys[i]) || less(keys[i], key_of[id])) << i;
        ++i;
      }
      for (size_t j = 0; j < down.size(); ++j) ASSERT_EQ(key_of[down[j]], key_of[up[up.size() - 1 - j]]);
      // A range lookup counts what the model counts.
      std::vector<uint8_t> lo = make_key(type, 200), hi = make_key(type, 700);
      if (less(hi, lo)) std::swap(lo, hi);
      size_t expect = 0;
      for (auto it = model.lower_bound(lo); it != model.end() && !less(hi, it->first); ++it) ++expect;
      tool::array<uint32_t> ids;
      EXPECT_EQ(db_index_find(t.db.get(), t.index, type, lo.data(), uint32_t(lo.size()), hi.data(),
                              uint32_t(hi.size()), ids),
                expect);
    }
  }
}

TEST(Btree, ClearFreesEveryPage) {
  tree_fixture t(dbKeyInteger);
  for (int32_t k = 0; k < 5000; ++k) ASSERT_TRUE(t.insert(k, 5000));
  ASSERT_TRUE(db_commit(t.db.get()));
  db_index_clear(t.db.get(), t.index);
  EXPECT_EQ(t.info().root, 0u);
  ASSERT_TRUE(db_commit(t.db.get()));
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
  uint32_t pages = 0;
  for (uint32_t id = dbFirstUserId; id < t.db->working().index_used; ++id)
    pages += (t.db->entry(id) & (dbPageObjectFlag | dbFreeFlag)) == dbPageObjectFlag;
  EXPECT_EQ(pages, 0u);
}

TEST(Btree, MassRemovalMergesPagesAway) {
  tree_fixture t(dbKeyInteger);
  auto pages = [&] {
    uint32_t n = 0;
    for (uint32_t id = dbFirstUserId; id < t.db->working().index_used; ++id)
      n += (t.db->entry(id) & (dbPageObjectFlag | dbFreeFlag)) == dbPageObjectFlag;
    return n;
  };
  std::vector<int32_t> keys(30000);
  for (int32_t k = 0; k < 30000; ++k) keys[size_t(k)] = k;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(4));
  for (int32_t k : keys) ASSERT_TRUE(t.insert(k, 5000 + uint32_t(k)));
  ASSERT_TRUE(db_commit(t.db.get()));
  ASSERT_GT(pages(), 60u);
  ASSERT_EQ(t.info().height, 2u);
  // All but every 300th key go, in random order.
  for (int32_t k : keys)
    if (k % 300) {
      ASSERT_TRUE(t.remove(k));
    }
  ASSERT_TRUE(db_commit(t.db.get()));
  // Any two neighbours of 100 keys in all fit one leaf: merging leaves one page, the root.
  EXPECT_EQ(pages(), 1u);
  EXPECT_EQ(t.info().height, 1u);
  EXPECT_EQ(t.find(0, 30000).size(), 100u);
  EXPECT_EQ(db_check_integrity(*t.db, true), "");
}
