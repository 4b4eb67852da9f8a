// The symbol table: a ternary search tree over UTF-16 units whose terminal nodes hold the ids,
// and the names in id order with their lazily computed hashes. Every access takes the table lock,
// except a hash found in the asking thread's cache.
#include "vks/runtime/symbols.h"

#include <bit>
#include <cstring>
#include <deque>
#include <mutex>

#include "tool/critical_section.h"
#include "tool/murmur_hash.h"
#include "tool/tst.h"
#include "tool/utf8.h"

namespace vks {

namespace {

static_assert(std::endian::native == std::endian::little, "hashes read UTF-16 units as LE bytes");

struct entry {
  std::u16string name;
  uint32_t hash = 0;  // 0: not computed yet
};

constexpr const char* seeds[] = {
    "void",    "undefined", "null",   "true",     "false",    "prototype", "toString", "valueOf",
    "this",    "any",       "#NaN",   "#Inf",     "constructor", "boolean", "integer", "float",
    "string",  "date",      "array",  "object",   "class",    "symbol",   "function", "color",
    "length",  "duration",  "angle",  "storage",  "index",    "tuple",    "namespace"};
static_assert(std::size(seeds) == 31);

class table {
 public:
  table() {
    for (const char* s : seeds) {
      std::u16string wide(s, s + strlen(s));
      intern(tool::slice<char16_t>(wide.data(), wide.size()));
    }
  }

  uint32_t intern(tool::slice<char16_t> name) {
    return tree.find_or_insert(name, [&] {
      size_t n = 0;
      while (n < name.length && name[n]) ++n;
      names.push_back(entry{std::u16string(name.start, n), 0});
      return uint32_t(names.size());
    });
  }
  entry* at(uint32_t id) { return id >= 1 && id <= names.size() ? &names[id - 1] : nullptr; }
  uint32_t count() const { return uint32_t(names.size()); }

  tool::critical_section lock;

 private:
  tool::basic_tst<uint32_t, int32_t, char16_t> tree;
  std::deque<entry> names;  // a deque keeps every name where it is as the table grows
};

table& the_table() {
  static table* t = new table;  // lives to process exit; machines may outlive static order
  return *t;
}

uint32_t hash_of(const std::u16string& name) {
  return tool::murmur3_32(name.data(), name.size() * sizeof(char16_t), 37);
}

}  // namespace

uint32_t intern_symbol(tool::slice<char16_t> name) {
  table& t = the_table();
  tool::critical_section::lock hold(t.lock);
  return t.intern(name);
}

value symbol_of(tool::slice<char16_t> name) { return symbol_value(intern_symbol(name)); }

value symbol_of(const char16_t* name, size_t length) {
  if (!length) length = std::char_traits<char16_t>::length(name);
  return symbol_of(tool::slice<char16_t>(name, length));
}

value symbol_of(tool::slice<char> name) {
  // Short ASCII names, the common case, are widened on the stack.
  char16_t units[64];
  if (name.length <= std::size(units)) {
    size_t i = 0;
    for (; i < name.length && static_cast<unsigned char>(name[i]) < 0x80; ++i) units[i] = name[i];
    if (i == name.length) return symbol_of(tool::slice<char16_t>(units, i));
  }
  tool::wstring wide = tool::from_utf8(name);
  return symbol_of(wide.view());
}

value symbol_of(const char* name, size_t length) {
  if (!length) length = strlen(name);
  return symbol_of(tool::slice<char>(name, length));
}

std::u16string symbol_table_name(uint32_t id) {
  table& t = the_table();
  tool::critical_section::lock hold(t.lock);
  entry* e = t.at(id);
  return e ? e->name : std::u16string();
}

std::u16string symbol_name(value sym) { return symbol_table_name(symbol_id(sym)); }

const char16_t* symbol_chars(uint32_t id, size_t* length) {
  table& t = the_table();
  tool::critical_section::lock hold(t.lock);
  entry* e = t.at(id);
  if (!e) {
    *length = 0;
    return nullptr;
  }
  *length = e->name.size();
  return e->name.c_str();
}

uint32_t symbol_hash(uint32_t id) {
  // A symbol's hash never changes: each thread keeps the ones it asked for in a direct-mapped
  // cache, so hashed property lookups take the table lock only on a miss.
  struct cached {
    uint32_t id = 0;  // 0 is no symbol
    uint32_t hash = 0;
  };
  thread_local cached cache[1024];
  cached& slot = cache[id & 1023];
  if (slot.id == id && id) return slot.hash;
  table& t = the_table();
  tool::critical_section::lock hold(t.lock);
  entry* e = t.at(id);
  if (!e) return hash_of(std::u16string());
  if (!e->hash) e->hash = hash_of(e->name);
  slot = cached{id, e->hash};
  return e->hash;
}

uint32_t symbol_count() {
  table& t = the_table();
  tool::critical_section::lock hold(t.lock);
  return t.count();
}

}  // namespace vks
