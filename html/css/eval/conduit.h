// tool::eval::conduit: a compiled style expression — its byte code, its pool of constants and the
// URL of the text it came from. Conduits are counted objects; the values core recognises one by
// its type code -1.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/object.h"
#include "tool/pool.h"
#include "tool/string.h"
#include "tool/value.h"

namespace tool::eval {

class conduit : public object {
 public:
  // An empty conduit; a media condition holds only when its next conduit holds too.
  explicit conduit(conduit* next = nullptr) : next(next) {}

  int32_t type_code() const override { return -1; }
  chars type_name() const override { return chars("conduit"); }

  // The pool index of a value equal to v, added when new; taken under the pool's lock.
  int32_t add_constant(const value& v) { return constants.find_locked(v, true); }
  // A copy of constant i, undefined when out of range; taken under the pool's lock.
  value constant(int32_t i) { return constants.item_locked(i); }
  size_t constant_count() const { return constants.size(); }

  // Murmur3 (seed 37) of the code XOR the constants' hash, then XOR the parent's hash; computed on
  // first use and cached: a conduit is complete before it is hashed.
  uint32_t hash() const;
  // Equal hashes, code, constants, and parents equal by the same rule (or both absent).
  bool equals(const conduit& o) const;

  array<byte> code;
  int32_t entry = 0;        // a word of the interpreter
  uint8_t last_result = 0;  // the outcome of a media condition, kept by the sheet code
  handle<conduit> next;     // the enclosing condition
  string source;  // URL of the sheet or document, reported in errors

 private:
  struct value_traits {
    static uint32_t hash(const value& v) { return v.hash(); }
    // Units count too: a URL and a plain string of the same text are distinct constants.
    static bool equal(const value& a, const value& b) { return a.units() == b.units() && value::equal(a, b); }
  };
  pool<value, value_traits> constants{36};
  mutable uint32_t own_hash = 0;
  mutable uint32_t chain_hash = 0;
  mutable bool chain_hashed = false;
};

}  // namespace tool::eval
