// dbBtree: search, insertion with splits, removal with merging and redistribution, dropping,
// range collection and marking; fixed-size and string key pages.
#include "storage/db_btree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "storage/db_database.h"

namespace {

const char* const bad_object = "Bad object descriptor";
const char* const type_mismatch = "Type of the key doesn't match index type";
constexpr uint32_t page_limit = 4088;   // bytes of keys and ids a page may hold
constexpr uint32_t half_page = 2044;    // below this a page is under half full
constexpr uint32_t max_string_items = (dbPageSize - 8) / 8;

uint32_t rd32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t rd16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void wr32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void wr16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// A B-tree page as stored: fixed-size keys from offset 8 and ids from the end, or string items
// (id, key length, key offset) from offset 8 with the key bytes packed from the end.
struct page_view {
  const uint8_t* p;
  uint32_t k;  // key size; 0 for strings
  uint32_t n() const { return rd32(p); }
  uint32_t id(uint32_t i) const { return k ? rd32(p + 4092 - 4 * i) : rd32(p + 8 + 8 * i); }
  const uint8_t* key(uint32_t i) const { return k ? p + 8 + i * k : p + 8 + rd16(p + 14 + 8 * i); }
  uint32_t key_len(uint32_t i) const { return k ? k : rd16(p + 12 + 8 * i); }
};

uint32_t capacity(uint32_t k) { return page_limit / (k + 4); }

// Keys of a page decoded for changes: inner pages have one id (child) more than keys.
struct node {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> off, len, ids;
  size_t n() const { return off.size(); }
  const uint8_t* key(size_t i) const { return bytes.data() + off[i]; }
  uint32_t key_bytes() const {
    uint32_t t = 0;
    for (uint32_t l : len) t += l;
    return t;
  }
  void insert_key(size_t at, const uint8_t* k, uint32_t l) {
    off.insert(off.begin() + ptrdiff_t(at), uint32_t(bytes.size()));
    len.insert(len.begin() + ptrdiff_t(at), l);
    bytes.insert(bytes.end(), k, k + l);
  }
  void remove_key(size_t at) {
    off.erase(off.begin() + ptrdiff_t(at));
    len.erase(len.begin() + ptrdiff_t(at));
  }
  void append_key(const node& o, size_t i) { insert_key(n(), o.key(i), o.len[i]); }
};

struct tree {
  dbDatabase& db;
  uint32_t type;
  uint32_t k;  // key size; 0 for strings
  bool unique;
  // Set when a leaf was split without the new key (which fitted neither half); the insertion then
  // starts again from the root.
  mutable bool retry = false;

  int cmp(const uint8_t* a, uint32_t al, const uint8_t* b, uint32_t bl) const {
    return dbBtree::compare(type, a, al, b, bl);
  }

  [[noreturn]] void damaged() const { db.throw_error(dbErrBadData, bad_object); }

  bool valid(const page_view& v, bool leaf) const {
    uint32_t n = v.n();
    if (k) return n <= (leaf ? capacity(k) : capacity(k) - 1);
    uint32_t items = leaf ? n : n + 1;
    if (items > max_string_items) return false;
    uint32_t region = 8 + 8 * items;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t l = v.key_len(i), o = rd16(v.p + 14 + 8 * i);
      if (l > dbBtree::max_string_key || 8 + o < region || 8 + o + l > dbPageSize) return false;
    }
    return true;
  }

  page_view view(const uint8_t* p) const { return page_view{p, k}; }

  page_view load(dbGetHandle& h, uint32_t id, bool leaf, bool committed = false) const {
    db.get_page(h, id, committed);
    page_view v = view(h.data());
    if (!valid(v, leaf)) damaged();
    return v;
  }

  // The first key not below (or, with after_equal, above) the search key.
  template <bool after_equal>
  uint32_t search_int(const page_view& v, const uint8_t* key) const {
    uint32_t lo = 0, hi = v.n();
    if (type == dbKeyInteger || type == dbKeyColor) {
      int32_t x = int32_t(rd32(key));
      while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        int32_t y = int32_t(rd32(v.p + 8 + 4 * mid));
        if (after_equal ? y <= x : y < x)
          lo = mid + 1;
        else
          hi = mid;
      }
    } else {
      uint32_t x = rd32(key);
      while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        uint32_t y = rd32(v.p + 8 + 4 * mid);
        if (after_equal ? y <= x : y < x)
          lo = mid + 1;
        else
          hi = mid;
      }
    }
    return lo;
  }
  bool int_keys() const {
    return type == dbKeyInteger || type == dbKeyColor || type == dbKeyObject || type == dbKeyArray ||
           type == dbKeyIndex;
  }

  uint32_t lower_bound(const page_view& v, const uint8_t* key, uint32_t kl) const {
    if (int_keys()) return search_int<false>(v, key);
    uint32_t lo = 0, hi = v.n();
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (cmp(v.key(mid), v.key_len(mid), key, kl) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  uint32_t upper_bound(const page_view& v, const uint8_t* key, uint32_t kl) const {
    if (int_keys()) return search_int<true>(v, key);
    uint32_t lo = 0, hi = v.n();
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (cmp(v.key(mid), v.key_len(mid), key, kl) <= 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  node decode(const page_view& v, bool leaf) const {
    node nd;
    uint32_t n = v.n();
    nd.off.reserve(n + 1);
    nd.len.reserve(n + 1);
    nd.ids.reserve(n + 2);
    nd.bytes.reserve(k ? n * k + 8 : dbPageSize);
    for (uint32_t i = 0; i < n; ++i) nd.insert_key(i, v.key(i), v.key_len(i));
    for (uint32_t i = 0; i < (leaf ? n : n + 1); ++i) nd.ids.push_back(v.id(i));
    return nd;
  }

  void encode(const node& nd, uint8_t* p) const {
    std::memset(p, 0, dbPageSize);
    uint32_t n = uint32_t(nd.n());
    wr32(p, n);
    if (k) {
      for (uint32_t i = 0; i < n; ++i) std::memcpy(p + 8 + i * k, nd.key(i), k);
      for (uint32_t i = 0; i < nd.ids.size(); ++i) wr32(p + 4092 - 4 * i, nd.ids[i]);
      return;
    }
    uint32_t top = dbPageSize;
    for (uint32_t i = 0; i < nd.ids.size(); ++i) {
      uint8_t* item = p + 8 + 8 * i;
      wr32(item, nd.ids[i]);
      if (i < n) {
        top -= nd.len[i];
        std::memcpy(p + top, nd.key(i), nd.len[i]);
        wr16(item + 4, uint16_t(nd.len[i]));
        wr16(item + 6, uint16_t(top - 8));
      }
    }
    wr32(p + 4, dbPageSize - top);
  }

  // Bytes of keys and ids, as the page limits count them.
  uint32_t used(const node& nd) const {
    return k ? uint32_t(nd.n()) * (k + 4) : 8 * uint32_t(nd.ids.size()) + nd.key_bytes();
  }
  bool fits(const node& nd, bool leaf) const {
    if (k) return nd.n() <= (leaf ? capacity(k) : capacity(k) - 1);
    return nd.ids.size() <= max_string_items && used(nd) <= page_limit;
  }
  bool underflow(const node& nd) const {
    return k ? nd.n() * (k + 4) < half_page : 8 * (nd.n() + 1) + nd.key_bytes() < half_page;
  }

  // The keys [from, to) with their ids (leaf) or children [from, to] (inner).
  node slice(const node& nd, size_t from, size_t to, bool leaf) const {
    node r;
    for (size_t i = from; i < to; ++i) r.append_key(nd, i);
    r.ids.assign(nd.ids.begin() + ptrdiff_t(from), nd.ids.begin() + ptrdiff_t(leaf ? to : to + 1));
    return r;
  }

  // Splits a node in two: the left part gets `left_keys` keys. A leaf separator is a copy of the
  // left part's largest key; an inner separator moves up.
  void split_at(const node& nd, bool leaf, size_t left_keys, node& left, node& right,
                std::vector<uint8_t>& sep) const {
    if (leaf) {
      left = slice(nd, 0, left_keys, true);
      right = slice(nd, left_keys, nd.n(), true);
      sep.assign(nd.key(left_keys - 1), nd.key(left_keys - 1) + nd.len[left_keys - 1]);
    } else {
      left = slice(nd, 0, left_keys, false);
      right = slice(nd, left_keys + 1, nd.n(), false);
      sep.assign(nd.key(left_keys), nd.key(left_keys) + nd.len[left_keys]);
    }
  }

  // The split point of a string node whose two halves are the most even and both fit; SIZE_MAX
  // when there is none.
  size_t even_split(const node& nd, bool leaf) const {
    size_t n = nd.n(), best = SIZE_MAX;
    uint64_t total = 0, before = 0, best_diff = UINT64_MAX;
    for (size_t i = 0; i < n; ++i) total += 8 + nd.len[i];
    for (size_t a = 0; a < n; before += 8 + nd.len[a], ++a) {
      if (leaf && a == 0) continue;
      // A leaf splits before item a; an inner page sends key a up and each half keeps a child.
      uint64_t lb = leaf ? before : before + 8;
      uint64_t rb = leaf ? total - before : total - before - (8 + nd.len[a]) + 8;
      if (lb > page_limit || rb > page_limit) continue;
      uint64_t diff = lb > rb ? lb - rb : rb - lb;
      if (diff < best_diff) best_diff = diff, best = a;
    }
    return best;
  }

  // Splits an overflowing node: the lower part goes to a new page, the rest stays in page.
  void split(node& nd, bool leaf, uint8_t* page, std::vector<uint8_t>& sep, uint32_t& new_page) const {
    size_t a = k ? (leaf ? capacity(k) / 2 : capacity(k) / 2 - 1) : even_split(nd, leaf);
    if (a == SIZE_MAX) db.throw_error(dbErrBadData, "Size of string key is too large");
    node left, right;
    split_at(nd, leaf, a, left, right, sep);
    dbPutHandle nh;
    new_page = db.new_page_object(nh);
    encode(left, nh.data());
    nh.release();
    encode(right, page);
  }

  // Inserts a key with its id (leaf) or its left child (inner) at p of a page.
  int put(uint32_t page_id, bool leaf, uint32_t p, const uint8_t* key, uint32_t kl, uint32_t id,
          std::vector<uint8_t>& sep, uint32_t& new_page) const;
  int insert(uint32_t page_id, uint32_t height, const uint8_t* key, uint32_t kl, uint32_t oid, bool replace,
             std::vector<uint8_t>& sep, uint32_t& new_page) const;
  int remove(uint32_t page_id, uint32_t height, const uint8_t* key, uint32_t kl, uint32_t oid,
             std::vector<uint8_t>& sep, uint32_t& new_page) const;
  int rebalance(uint32_t page_id, uint32_t height, uint32_t child, std::vector<uint8_t>& sep,
                uint32_t& new_page) const;
};

enum { r_done, r_split, r_duplicate, r_underflow, r_not_found };

int tree::put(uint32_t page_id, bool leaf, uint32_t p, const uint8_t* key, uint32_t kl, uint32_t id,
              std::vector<uint8_t>& sep, uint32_t& new_page) const {
  dbPutHandle h;
  db.modify_page_object(h, page_id);
  uint8_t* pg = h.data();
  page_view v = view(pg);
  if (!valid(v, leaf) || p > v.n()) damaged();
  uint32_t n = v.n();
  if (k && n < (leaf ? capacity(k) : capacity(k) - 1)) {
    std::memmove(pg + 8 + (p + 1) * k, pg + 8 + p * k, (n - p) * k);
    std::memcpy(pg + 8 + p * k, key, k);
    uint32_t ids = leaf ? n : n + 1;  // ids p.. move one place towards the page start
    std::memmove(pg + 4092 - 4 * ids, pg + 4096 - 4 * ids, 4 * (ids - p));
    wr32(pg + 4092 - 4 * p, id);
    wr32(pg, n + 1);
    h.release();
    return r_done;
  }
  node nd = decode(v, leaf);
  nd.insert_key(p, key, kl);
  nd.ids.insert(nd.ids.begin() + p, id);
  if (fits(nd, leaf)) {
    encode(nd, pg);
    h.release();
    return r_done;
  }
  if (!k && leaf && even_split(nd, true) == SIZE_MAX) {
    // Three long keys in a row fit in no two pages: split the page as it is, then start again.
    node old = decode(v, true);
    split(old, true, pg, sep, new_page);
    retry = true;
    h.release();
    return r_split;
  }
  split(nd, leaf, pg, sep, new_page);
  h.release();
  return r_split;
}

int tree::insert(uint32_t page_id, uint32_t height, const uint8_t* key, uint32_t kl, uint32_t oid,
                 bool replace, std::vector<uint8_t>& sep, uint32_t& new_page) const {
  bool leaf = height == 1;
  uint32_t p, child = 0;
  bool equal = false;
  {
    dbGetHandle h;
    page_view v = load(h, page_id, leaf);
    p = lower_bound(v, key, kl);
    if (leaf)
      equal = p < v.n() && cmp(v.key(p), v.key_len(p), key, kl) == 0;
    else
      child = v.id(p);
  }
  if (leaf) {
    if (equal && replace) {
      dbPutHandle h;
      db.modify_page_object(h, page_id);
      wr32(k ? h.data() + 4092 - 4 * p : h.data() + 8 + 8 * p, oid);
      h.release();
      return r_done;
    }
    if (equal && unique) return r_duplicate;
    return put(page_id, true, p, key, kl, oid, sep, new_page);
  }
  int r = insert(child, height - 1, key, kl, oid, replace, sep, new_page);
  if (r != r_split) return r;
  std::vector<uint8_t> up = std::move(sep);
  return put(page_id, false, p, up.data(), uint32_t(up.size()), new_page, sep, new_page);
}

int tree::remove(uint32_t page_id, uint32_t height, const uint8_t* key, uint32_t kl, uint32_t oid,
                 std::vector<uint8_t>& sep, uint32_t& new_page) const {
  bool leaf = height == 1;
  std::vector<uint32_t> children;
  std::vector<bool> equal_sep;
  uint32_t p, hit = UINT32_MAX;
  {
    dbGetHandle h;
    page_view v = load(h, page_id, leaf);
    uint32_t n = v.n();
    p = lower_bound(v, key, kl);
    if (leaf) {
      for (uint32_t i = p; i < n && cmp(v.key(i), v.key_len(i), key, kl) == 0; ++i)
        if (oid == 0 || v.id(i) == oid) {
          hit = i;
          break;
        }
    } else {
      // Equal keys may go on into the following children while the separators equal the key.
      for (uint32_t i = p; i <= n; ++i) {
        children.push_back(v.id(i));
        bool equal = i < n && cmp(v.key(i), v.key_len(i), key, kl) == 0;
        equal_sep.push_back(equal);
        if (!equal) break;
      }
    }
  }
  if (leaf) {
    if (hit == UINT32_MAX) return r_not_found;
    dbPutHandle h;
    db.modify_page_object(h, page_id);
    uint8_t* pg = h.data();
    page_view v = view(pg);
    if (!valid(v, true) || hit >= v.n()) damaged();
    if (k) {
      uint32_t n = v.n();
      std::memmove(pg + 8 + hit * k, pg + 8 + (hit + 1) * k, (n - 1 - hit) * k);
      std::memmove(pg + 4100 - 4 * n, pg + 4096 - 4 * n, 4 * (n - 1 - hit));
      wr32(pg, n - 1);
      h.release();
      return (n - 1) * (k + 4) < half_page ? r_underflow : r_done;
    }
    node nd = decode(v, true);
    nd.remove_key(hit);
    nd.ids.erase(nd.ids.begin() + hit);
    encode(nd, h.data());
    h.release();
    return underflow(nd) ? r_underflow : r_done;
  }
  for (uint32_t c = 0; c < children.size(); ++c) {
    int r = remove(children[c], height - 1, key, kl, oid, sep, new_page);
    if (r == r_not_found) {
      if (equal_sep[c]) continue;  // equal keys go on in the next child
      return r;
    }
    if (r == r_done) return r;
    if (r == r_split) {
      std::vector<uint8_t> up = std::move(sep);
      return put(page_id, false, p + c, up.data(), uint32_t(up.size()), new_page, sep, new_page);
    }
    return rebalance(page_id, height, p + c, sep, new_page);
  }
  return r_not_found;
}

// Child `child` of an inner page underflowed: merge it with a sibling or even them out.
int tree::rebalance(uint32_t page_id, uint32_t height, uint32_t child, std::vector<uint8_t>& sep,
                    uint32_t& new_page) const {
  dbPutHandle h;
  db.modify_page_object(h, page_id);
  page_view v = view(h.data());
  if (!valid(v, false) || child > v.n()) damaged();
  node parent = decode(v, false);
  size_t n = parent.n();
  if (n == 0) {
    h.release();
    return r_underflow;
  }
  size_t li = child < n ? child : child - 1, ri = li + 1;
  bool leaf = height == 2;
  uint32_t lid = parent.ids[li], rid = parent.ids[ri];
  node l, r;
  {
    dbGetHandle lh, rh;
    l = decode(load(lh, lid, leaf), leaf);
    r = decode(load(rh, rid, leaf), leaf);
  }
  node all = l;
  if (!leaf) all.insert_key(all.n(), parent.key(li), parent.len[li]);
  for (size_t i = 0; i < r.n(); ++i) all.append_key(r, i);
  all.ids.insert(all.ids.end(), r.ids.begin(), r.ids.end());

  if (fits(all, leaf)) {
    dbPutHandle lw;
    db.modify_page_object(lw, lid);
    encode(all, lw.data());
    lw.release();
    db.free_page_object(rid);
    parent.remove_key(li);
    parent.ids.erase(parent.ids.begin() + ptrdiff_t(ri));
  } else {
    size_t w = all.n(), a;
    if (k) {
      size_t keep = w / 2;  // the sibling keeps this many
      bool left_underflowed = child == li;
      a = leaf ? (left_underflowed ? w - keep : keep) : (left_underflowed ? w - 1 - keep : keep);
    } else {
      a = even_split(all, leaf);  // the old boundary always fits, so there is one
      if (a == SIZE_MAX) damaged();
    }
    node nl, nr;
    std::vector<uint8_t> s;
    split_at(all, leaf, a, nl, nr, s);
    dbPutHandle lw, rw;
    db.modify_page_object(lw, lid);
    encode(nl, lw.data());
    lw.release();
    db.modify_page_object(rw, rid);
    encode(nr, rw.data());
    rw.release();
    parent.remove_key(li);
    parent.insert_key(li, s.data(), uint32_t(s.size()));
  }
  if (fits(parent, false)) {
    encode(parent, h.data());
    h.release();
    return underflow(parent) ? r_underflow : r_done;
  }
  // A longer string separator can overflow the parent, which then splits.
  split(parent, false, h.data(), sep, new_page);
  h.release();
  return r_split;
}

void write_index(dbDatabase& db, uint32_t index_id, uint32_t root, uint32_t height) {
  dbPutHandle h;
  db.modify_object(h, index_id);
  if (h.size() < sizeof(dbIndexObject)) db.throw_error(dbErrBadData, bad_object);
  wr32(h.data() + 8, root);
  wr32(h.data() + 12, height);
  h.release();
}

// A new root over a split: child 0 the new lower page, child 1 the old root.
void grow_root(const tree& t, uint32_t index_id, uint32_t old_root, uint32_t height,
               const std::vector<uint8_t>& sep, uint32_t lower) {
  if (height >= dbBtree::max_height) t.db.throw_error(dbErrNoSpace, "Out of memory");
  node root;
  root.insert_key(0, sep.data(), uint32_t(sep.size()));
  root.ids = {lower, old_root};
  dbPutHandle h;
  uint32_t id = t.db.new_page_object(h);
  t.encode(root, h.data());
  h.release();
  write_index(t.db, index_id, id, height + 1);
}

tree make_tree(dbDatabase& db, const dbIndexObject& idx) {
  return tree{db, idx.type, dbBtree::key_size(idx.type), idx.unique != 0};
}

// Fixed-size keys are copied out so that short or unaligned arguments are never over-read.
struct key_bytes {
  uint8_t fixed[8] = {};
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  key_bytes(const dbKey& key, uint32_t type) {
    uint32_t k = dbBtree::key_size(type);
    if (k) {
      std::memcpy(fixed, key.data, k);
      data = fixed;
      size = k;
    } else {
      data = static_cast<const uint8_t*>(key.data);
      size = key.size;
    }
  }
};

}  // namespace

uint32_t dbBtree::key_size(uint32_t type) {
  switch (type) {
    case dbKeyObject: case dbKeyArray: case dbKeyIndex: case dbKeyInteger: case dbKeyColor: return 4;
    case dbKeyByte: return 1;
    case dbKeyDate: case dbKeyFloat: return 8;
    default: return 0;
  }
}

bool dbBtree::valid_type(uint32_t type) { return type <= dbKeyString || type == dbKeyColor; }

int dbBtree::compare(uint32_t type, const uint8_t* a, uint32_t al, const uint8_t* b, uint32_t bl) {
  switch (type) {
    case dbKeyObject: case dbKeyArray: case dbKeyIndex: {
      uint32_t x = rd32(a), y = rd32(b);
      return x < y ? -1 : x > y;
    }
    case dbKeyByte: {
      int8_t x = int8_t(a[0]), y = int8_t(b[0]);
      return x < y ? -1 : x > y;
    }
    case dbKeyInteger: case dbKeyColor: {
      int32_t x = int32_t(rd32(a)), y = int32_t(rd32(b));
      return x < y ? -1 : x > y;
    }
    case dbKeyDate: {
      int64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      return x < y ? -1 : x > y;
    }
    case dbKeyFloat: {
      double x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      bool nx = std::isnan(x), ny = std::isnan(y);
      if (nx || ny) return nx == ny ? 0 : (nx ? 1 : -1);
      return x < y ? -1 : x > y;
    }
    default: {
      int c = std::memcmp(a, b, std::min(al, bl));
      if (c) return c < 0 ? -1 : 1;
      return al < bl ? -1 : al > bl;
    }
  }
}

const char* dbBtree::check_page(uint32_t type, const uint8_t* page, bool leaf, bool root) {
  uint32_t k = key_size(type);
  page_view v{page, k};
  uint32_t n = v.n();
  if (k) {
    if (n > (leaf ? capacity(k) : capacity(k) - 1)) return "a B-tree page holds more keys than it can";
  } else {
    uint32_t items = leaf ? n : n + 1, bytes = 8 * items;
    if (items > max_string_items) return "a string page holds too many items";
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t l = v.key_len(i), o = rd16(page + 14 + 8 * i);
      if (l == 0 || l > max_string_key || 8 + o < 8 + 8 * items || 8 + o + l > dbPageSize)
        return "a string key lies outside its page";
      bytes += l;
    }
    if (bytes > page_limit) return "a string page is over full";
  }
  if (n == 0 && (root || k)) return "an empty B-tree page";
  for (uint32_t i = 1; i < n; ++i)
    if (compare(type, v.key(i - 1), v.key_len(i - 1), v.key(i), v.key_len(i)) > 0) return "B-tree keys out of order";
  return nullptr;
}

uint32_t dbBtree::create(dbDatabase& db, uint32_t type, bool unique) {
  dbIndexObject idx{dbIndexClass, sizeof(dbIndexObject), 0, 0, type, 0, unique ? 1u : 0u};
  return db.store_class(reinterpret_cast<const uint8_t*>(&idx), sizeof idx);
}

dbIndexObject dbBtree::read_index(dbDatabase& db, uint32_t index_id, bool committed_state) {
  uint32_t size;
  uint64_t off = db.object_location(index_id, &size, committed_state);
  dbIndexObject idx;
  if (size < sizeof idx) db.throw_error(dbErrBadData, bad_object);
  db.page_pool().read(off, &idx, sizeof idx);
  if (idx.class_word != dbIndexClass || !valid_type(idx.type) || idx.height > max_height ||
      (idx.root == 0) != (idx.height == 0))
    db.throw_error(dbErrBadData, bad_object);
  return idx;
}

void dbBtree::check_key(dbDatabase& db, const dbIndexObject& idx, uint32_t type, const dbKey& key) {
  if (type != idx.type) db.throw_error(dbErrBadData, type_mismatch);
  uint32_t k = key_size(type);
  if (k) {
    if (key.size < k || !key.data) db.throw_error(dbErrBadData, type_mismatch);
  } else {
    if (key.size > max_string_key) db.throw_error(dbErrBadData, "Size of string key is too large");
    if (key.size == 0) db.throw_error(dbErrBadData, "String key is empty");
    if (key.size && !key.data) db.throw_error(dbErrBadData, type_mismatch);
  }
}

bool dbBtree::insert(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey& key, uint32_t oid,
                     bool replace) {
  dbIndexObject idx = read_index(db, index_id);
  check_key(db, idx, type, key);
  tree t = make_tree(db, idx);
  key_bytes kb(key, type);
  if (idx.root == 0) {
    node leaf;
    leaf.insert_key(0, kb.data, kb.size);
    leaf.ids = {oid};
    dbPutHandle h;
    uint32_t page = db.new_page_object(h);
    t.encode(leaf, h.data());
    h.release();
    write_index(db, index_id, page, 1);
    return true;
  }
  for (int attempt = 0;; ++attempt) {
    if (attempt == 4) db.throw_error(dbErrBadData, "Size of string key is too large");
    std::vector<uint8_t> sep;
    uint32_t new_page = 0;
    t.retry = false;
    int r = t.insert(idx.root, idx.height, kb.data, kb.size, oid, replace, sep, new_page);
    if (r == r_duplicate) return false;
    if (r == r_split) grow_root(t, index_id, idx.root, idx.height, sep, new_page);
    if (!t.retry) return true;
    idx = read_index(db, index_id);
  }
}

bool dbBtree::remove(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey& key, uint32_t oid) {
  dbIndexObject idx = read_index(db, index_id);
  check_key(db, idx, type, key);
  if (!idx.unique && oid == 0)
    db.throw_error(dbErrBadData, "Associated object should be specified to perform remove from non-unique index");
  if (idx.root == 0) return false;
  tree t = make_tree(db, idx);
  key_bytes kb(key, type);
  std::vector<uint8_t> sep;
  uint32_t new_page = 0;
  int r = t.remove(idx.root, idx.height, kb.data, kb.size, oid, sep, new_page);
  if (r == r_not_found) return false;
  if (r == r_split) {
    grow_root(t, index_id, idx.root, idx.height, sep, new_page);
    return true;
  }
  // An empty root goes: a leaf empties the tree, an inner root gives way to its only child.
  uint32_t root = idx.root, height = idx.height;
  for (;;) {
    uint32_t n, only_child = 0;
    {
      dbGetHandle h;
      page_view v = t.load(h, root, height == 1);
      n = v.n();
      if (height > 1) only_child = v.id(0);
    }
    if (n) break;
    db.free_page_object(root);
    --height;
    root = height ? only_child : 0;
    if (!height) break;
  }
  if (root != idx.root || height != idx.height) write_index(db, index_id, root, height);
  return true;
}

namespace {

void drop_pages(const tree& t, uint32_t page, uint32_t height, std::unordered_set<uint32_t>& seen) {
  if (!seen.insert(page).second) t.damaged();
  if (height > 1) {
    std::vector<uint32_t> children;
    {
      dbGetHandle h;
      page_view v = t.load(h, page, false);
      for (uint32_t i = 0; i <= v.n(); ++i) children.push_back(v.id(i));
    }
    for (uint32_t c : children) drop_pages(t, c, height - 1, seen);
  }
  t.db.free_page_object(page);
}

// False once a key beyond high was met.
// A tree holds at most one page per id, so more visits than ids mean pages reached twice.
struct visit_budget {
  uint64_t left;
  void spend(const tree& t) {
    if (!left--) t.damaged();
  }
};

bool find_keys(const tree& t, uint32_t page, uint32_t height, const key_bytes* low, const key_bytes* high,
               std::vector<uint32_t>& ids, visit_budget& budget) {
  budget.spend(t);
  bool leaf = height == 1;
  dbGetHandle h;
  page_view v = t.load(h, page, leaf);
  uint32_t n = v.n();
  uint32_t i = low ? t.lower_bound(v, low->data, low->size) : 0;
  if (leaf) {
    for (; i < n; ++i) {
      if (high && t.cmp(v.key(i), v.key_len(i), high->data, high->size) > 0) return false;
      ids.push_back(v.id(i));
    }
    return true;
  }
  // The children to visit, collected before the page is let go. A point lookup meets one or two
  // per level: those stay on the stack.
  constexpr size_t inline_children = 16;
  uint32_t few[inline_children];
  std::vector<uint32_t> many;
  size_t count = 0;
  bool stop_at_last = false;
  for (; i <= n; ++i) {
    if (count == inline_children) many.assign(few, few + inline_children);
    if (count < inline_children)
      few[count] = v.id(i);
    else
      many.push_back(v.id(i));
    ++count;
    if (i < n && high && t.cmp(v.key(i), v.key_len(i), high->data, high->size) > 0) {
      stop_at_last = true;  // the later children hold only keys above high
      break;
    }
  }
  h.release();
  for (size_t c = 0; c < count; ++c) {
    if (!find_keys(t, count <= inline_children ? few[c] : many[c], height - 1, low, high, ids, budget)) return false;
    if (stop_at_last && c + 1 == count) return false;
  }
  return true;
}

// Walks a committed tree; lo and hi are the separators that bound the page's keys.
void mark_pages(const tree& t, uint32_t page, uint32_t height, bool root, const std::function<void(uint32_t)>& visit,
                visit_budget& budget, const std::vector<uint8_t>* lo, const std::vector<uint8_t>* hi) {
  budget.spend(t);
  bool leaf = height == 1;
  std::vector<uint32_t> ids;
  std::vector<std::vector<uint8_t>> keys;
  {
    dbGetHandle h;
    t.db.get_page(h, page, true);
    if (dbBtree::check_page(t.type, h.data(), leaf, root)) t.damaged();
    page_view v = t.view(h.data());
    uint32_t n = v.n();
    if (n && ((lo && t.cmp(v.key(0), v.key_len(0), lo->data(), uint32_t(lo->size())) < 0) ||
              (hi && t.cmp(v.key(n - 1), v.key_len(n - 1), hi->data(), uint32_t(hi->size())) > 0)))
      t.damaged();
    for (uint32_t i = 0; i < (leaf ? n : n + 1); ++i) ids.push_back(v.id(i));
    if (!leaf)
      for (uint32_t i = 0; i < n; ++i) keys.emplace_back(v.key(i), v.key(i) + v.key_len(i));
  }
  for (uint32_t i = 0; i < ids.size(); ++i) {
    if (leaf)
      visit(ids[i]);
    else
      mark_pages(t, ids[i], height - 1, false, visit, budget, i ? &keys[i - 1] : lo, i < keys.size() ? &keys[i] : hi);
  }
}

}  // namespace

void dbBtree::drop(dbDatabase& db, uint32_t index_id) {
  dbIndexObject idx = read_index(db, index_id);
  dbPutHandle h;
  db.modify_object(h, index_id);
  h.release();
  if (idx.root == 0) return;
  tree t = make_tree(db, idx);
  std::unordered_set<uint32_t> seen;
  drop_pages(t, idx.root, idx.height, seen);
  write_index(db, index_id, 0, 0);
}

void dbBtree::destroy(dbDatabase& db, uint32_t index_id) {
  drop(db, index_id);
  db.free_object(index_id);
}

void dbBtree::find(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey* low, const dbKey* high,
                   std::vector<uint32_t>& ids) {
  dbIndexObject idx = read_index(db, index_id);
  if (low) check_key(db, idx, type, *low);
  if (high) check_key(db, idx, type, *high);
  if (idx.root == 0) return;
  tree t = make_tree(db, idx);
  std::optional<key_bytes> lo, hi;
  if (low) lo.emplace(*low, idx.type);
  if (high) hi.emplace(*high, idx.type);
  visit_budget budget{db.working().index_used};
  find_keys(t, idx.root, idx.height, lo ? &*lo : nullptr, hi ? &*hi : nullptr, ids, budget);
}

void dbBtree::mark(dbDatabase& db, uint32_t root, uint32_t type, uint32_t height,
                   const std::function<void(uint32_t)>& visit) {
  if (!root || !height || height > max_height || !valid_type(type)) return;
  dbIndexObject idx{dbIndexClass, sizeof(dbIndexObject), root, height, type, 0, 0};
  tree t = make_tree(db, idx);
  visit_budget budget{db.committed().index_used};
  mark_pages(t, root, height, true, visit, budget, nullptr, nullptr);
}

// ---- iterator ----

namespace {
constexpr uint32_t iterator_page_budget = 1u << 20;  // page visits in one step before giving up
constexpr int32_t prefetch_entry_distance = 8, prefetch_object_distance = 4;  // steps ahead
}

void dbBtreeIterator::open(dbDatabase& d, uint32_t index_id, uint32_t key_type, const dbKey* lo, bool lo_incl,
                           const dbKey* hi, bool hi_incl, bool asc) {
  *this = dbBtreeIterator();
  db = &d;
  dbIndexObject idx = dbBtree::read_index(d, index_id);
  if (lo) dbBtree::check_key(d, idx, key_type, *lo);
  if (hi) dbBtree::check_key(d, idx, key_type, *hi);
  type = idx.type;
  height = idx.height;
  fixed_key_size = dbBtree::key_size(type);
  uint32_t k = fixed_key_size;
  if (lo) {
    const uint8_t* p = static_cast<const uint8_t*>(lo->data);
    low.assign(p, p + (k ? k : lo->size));
    has_low = true;
  }
  if (hi) {
    const uint8_t* p = static_cast<const uint8_t*>(hi->data);
    high.assign(p, p + (k ? k : hi->size));
    has_high = true;
  }
  low_inclusive = lo_incl;
  high_inclusive = hi_incl;
  ascending = asc;
  if (idx.root == 0) return;
  path.assign(height, level{0, 0});
  at_end = false;
  if (!descend(idx.root, 0, true) && !advance()) {
    at_end = true;
    return;
  }
  // The first position is checked against the far bound like every later one.
  if (beyond_far_bound()) at_end = true;
}

// Fills the path from `lv` down; true when the leaf position holds a key.
bool dbBtreeIterator::descend(uint32_t page, size_t lv, bool by_bound) {
  tree t{*db, type, fixed_key_size, false};
  for (; lv < height; ++lv) {
    bool leaf = lv + 1 == height;
    dbGetHandle h;
    page_view v = t.load(h, page, leaf);
    int32_t n = int32_t(v.n()), pos;
    if (by_bound && ascending && has_low) {
      pos = int32_t(low_inclusive ? t.lower_bound(v, low.data(), uint32_t(low.size()))
                                  : t.upper_bound(v, low.data(), uint32_t(low.size())));
    } else if (by_bound && !ascending && has_high) {
      pos = int32_t(high_inclusive ? t.upper_bound(v, high.data(), uint32_t(high.size()))
                                   : t.lower_bound(v, high.data(), uint32_t(high.size())));
      if (leaf) --pos;
    } else {
      pos = ascending ? 0 : (leaf ? n - 1 : n);
    }
    path[lv] = level{page, pos};
    if (leaf) return pos >= 0 && pos < n;
    page = v.id(uint32_t(pos));
  }
  return false;
}

// Moves to the next key in walking order; false at the end of the tree.
bool dbBtreeIterator::advance() {
  tree t{*db, type, fixed_key_size, false};
  size_t leaf_level = height - 1;
  {
    dbGetHandle h;
    page_view v = t.load(h, path[leaf_level].page, true);
    int32_t pos = path[leaf_level].pos + (ascending ? 1 : -1);
    path[leaf_level].pos = pos;
    if (pos >= 0 && pos < int32_t(v.n())) return true;
  }
  return climb();
}

// From a leaf position past its page: up to the nearest level with a next child, then down to
// that child's first (or last) key.
bool dbBtreeIterator::climb() {
  tree t{*db, type, fixed_key_size, false};
  int32_t step = ascending ? 1 : -1;
  size_t leaf_level = height - 1;
  for (uint32_t budget = iterator_page_budget; budget; --budget) {
    size_t lv = leaf_level;
    uint32_t child = 0;
    while (lv-- > 0) {
      dbGetHandle h;
      page_view v = t.load(h, path[lv].page, false);
      int32_t np = path[lv].pos + step;
      if (np < 0 || np > int32_t(v.n())) continue;
      path[lv].pos = np;
      child = v.id(uint32_t(np));
      // Entering a leaf: the one after it starts coming in from the disk meanwhile.
      int32_t ahead = np + step;
      if (lv + 1 == leaf_level && ahead >= 0 && ahead <= int32_t(v.n())) db->prefetch_page(v.id(uint32_t(ahead)));
      break;
    }
    if (lv == SIZE_MAX) return false;
    if (descend(child, lv + 1, false)) return true;
  }
  return false;
}

bool dbBtreeIterator::beyond_far_bound() {
  tree t{*db, type, fixed_key_size, false};
  dbGetHandle h;
  page_view v = t.load(h, path.back().page, true);
  return beyond(t, v, path.back().pos);
}

template <typename Tree, typename View>
bool dbBtreeIterator::beyond(const Tree& t, const View& v, int32_t pos) const {
  if (pos < 0 || pos >= int32_t(v.n())) return true;
  if (ascending && has_high) {
    int c = t.cmp(v.key(uint32_t(pos)), v.key_len(uint32_t(pos)), high.data(), uint32_t(high.size()));
    return c > 0 || (c == 0 && !high_inclusive);
  }
  if (!ascending && has_low) {
    int c = t.cmp(v.key(uint32_t(pos)), v.key_len(uint32_t(pos)), low.data(), uint32_t(low.size()));
    return c < 0 || (c == 0 && !low_inclusive);
  }
  return false;
}

// The leaf of the current position, checked; loaded again only when the pool may have changed it.
const uint8_t* dbBtreeIterator::current_leaf() {
  uint32_t page = path.back().page;
  dbPagePool& pool = db->page_pool();
  if (leaf_frame && leaf_page == page && leaf_generation == pool.generation()) return leaf_frame;
  tree t{*db, type, fixed_key_size, false};
  dbGetHandle h;
  t.load(h, page, true);
  leaf_frame = h.data();
  leaf_page = page;
  leaf_generation = pool.generation();
  return leaf_frame;
}

uint32_t dbBtreeIterator::next() {
  if (at_end || !db) return 0;
  tree t{*db, type, fixed_key_size, false};
  uint32_t id;
  {
    page_view v = t.view(current_leaf());
    int32_t pos = path.back().pos, n = int32_t(v.n());
    if (pos < 0 || pos >= n) {
      at_end = true;
      return 0;
    }
    id = v.id(uint32_t(pos));
    // Most steps stay in the leaf: move and check the bound on the page at hand.
    int32_t step = ascending ? 1 : -1, np = pos + step;
    // A scan loads the objects of the ids it returns: their index entries and then their bytes
    // start moving into the CPU cache a few steps ahead, so that the loads overlap.
    int32_t entry_ahead = pos + prefetch_entry_distance * step, object_ahead = pos + prefetch_object_distance * step;
    if (entry_ahead >= 0 && entry_ahead < n) db->prefetch_entry(v.id(uint32_t(entry_ahead)));
    if (object_ahead >= 0 && object_ahead < n) db->prefetch_object(v.id(uint32_t(object_ahead)));
    path.back().pos = np;
    if (np >= 0 && np < n) {
      if (beyond(t, v, np)) at_end = true;
      return id;
    }
  }
  if (!climb() || beyond_far_bound()) at_end = true;
  return id;
}
