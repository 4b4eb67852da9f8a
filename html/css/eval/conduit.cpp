// Conduit hashing and equality through the chain of enclosing conditions.
#include "html/css/eval/conduit.h"

#include "tool/murmur_hash.h"

namespace tool::eval {

uint32_t conduit::hash() const {
  if (chain_hashed) return chain_hash;
  if (!own_hash) {
    uint32_t h = murmur3_32(code.head(), code.size(), 37);
    array<value> items;
    for (size_t i = 0; i < constants.size(); ++i) items.push(constants.item(int(i)));
    h ^= value::make_array(slice<value>(items.head(), items.size())).hash();
    own_hash = h;
  }
  // The parent chain is hashed from its outermost conduit in, each level caching its own.
  uint32_t h = own_hash;
  if (next) h ^= next->hash();
  chain_hash = h;
  chain_hashed = true;
  return h;
}

bool conduit::equals(const conduit& o) const {
  for (const conduit *a = this, *b = &o;; a = a->next, b = b->next) {
    if (a == b) return true;
    if (!a || !b) return false;
    if (a->hash() != b->hash() || a->code.size() != b->code.size() ||
        a->constants.size() != b->constants.size())
      return false;
    for (size_t i = 0; i < a->code.size(); ++i)
      if (a->code[i] != b->code[i]) return false;
    for (size_t i = 0; i < a->constants.size(); ++i) {
      const value &x = a->constants.item(int(i)), &y = b->constants.item(int(i));
      if (!(x == y)) return false;
    }
  }
}

}  // namespace tool::eval
