// Case-insensitive interning of narrow names in first-use order. The hash is a polynomial in a
// random base modulo the prime 2^61 - 1 over the lowered bytes: two distinct names of length L
// collide with probability at most L / 2^61 whatever names a document chooses, so probing stays
// short under hostile input.
#include "html/dom/name_table.h"

#include "tool/unique_id.h"

namespace html {

namespace {

constexpr uint64_t prime = (uint64_t(1) << 61) - 1;
constexpr size_t first_slots = 16;

char lowered(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

tool::chars up_to_nul(tool::chars name) {
  for (size_t i = 0; i < name.length; ++i)
    if (!name[i]) return tool::chars(name.start, i);
  return name;
}

bool same_name(tool::chars a, tool::chars b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (lowered(a[i]) != lowered(b[i])) return false;
  return true;
}

uint64_t times_mod_prime(uint64_t a, uint64_t b) {
  const unsigned __int128 x = static_cast<unsigned __int128>(a) * b;
  uint64_t r = (uint64_t(x) & prime) + uint64_t(x >> 61);
  return r >= prime ? r - prime : r;
}

}  // namespace

name_table::name_table(size_t expected) {
  uint64_t random = 0;
  tool::random_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random);
  key = random % (prime - 2) + 2;  // a base of 0 or 1 would hash by length or byte sum
  size_t n = first_slots;
  while (n < 2 * expected) n *= 2;
  slots.size(ptrdiff_t(n));
  if (expected) ends.reserve(expected);
}

uint32_t name_table::hash_of(tool::chars name) const {
  uint64_t h = 0;
  for (char c : name) {
    // Each byte counts as 1 to 256, so that names of different lengths are different polynomials.
    h = times_mod_prime(h, key) + uint8_t(lowered(c)) + 1;
    if (h >= prime) h -= prime;
  }
  return uint32_t(h ^ (h >> 32));
}

size_t name_table::probe(tool::chars name, uint32_t hash) const {
  const size_t mask = slots.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& s = slots[at];
    if (!s.number || (s.hash == hash && same_name(view_of(s.number), name))) return at;
  }
}

bool name_table::grow() {
  tool::array<slot> wider;
  if (!wider.try_size(ptrdiff_t(slots.size() * 2))) return false;
  const size_t mask = wider.size() - 1;
  for (const slot& s : slots) {
    if (!s.number) continue;
    size_t at = s.hash & mask;
    while (wider[at].number) at = (at + 1) & mask;
    wider[at] = s;
  }
  slots = std::move(wider);
  return true;
}

uint32_t name_table::find(tool::chars name) const {
  name = up_to_nul(name);
  return slots[probe(name, hash_of(name))].number;
}

uint32_t name_table::find_or_insert(tool::chars name) {
  name = up_to_nul(name);
  const uint32_t hash = hash_of(name);
  size_t at = probe(name, hash);
  if (slots[at].number) return slots[at].number;
  if (ends.size() >= UINT32_MAX - 1) return 0;
  if (2 * (ends.size() + 1) > slots.size()) {
    if (!grow()) return 0;
    at = probe(name, hash);
  }
  pool.append(name.start, name.length);
  ends.push(pool.size());
  const uint32_t number = uint32_t(ends.size());
  slots[at] = slot{number, hash};
  return number;
}

tool::chars name_table::view_of(uint32_t n) const {
  if (n == 0 || n > ends.size()) return tool::chars();
  const uint64_t start = n == 1 ? 0 : ends[n - 2];
  return tool::chars(pool.head() + start, size_t(ends[n - 1] - start));
}

}  // namespace html
