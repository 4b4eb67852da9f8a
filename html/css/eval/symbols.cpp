// The symbol table: a hash table from names to ids plus the names in id order, under one lock.
#include "html/css/eval/symbols.h"

#include "tool/array.h"
#include "tool/critical_section.h"
#include "tool/hash_table.h"

namespace tool::eval {

namespace {

struct symbol_table {
  critical_section lock;
  hash_table<wstring, int32_t> ids{64};
  array<wstring> names;

  void fill_once() {
    if (names.size()) return;
    static const char16_t* const builtins[] = {
        u"unknown", u"length", u"toUpper", u"toLower", u"int", u"float", u"min", u"max",
        u"limit", u"substr", u"rgb", u"rgba", u"pixels", u"compare", u"toUrl",
    };
    for (const char16_t* name : builtins) add(wchars(name));
  }
  int32_t add(wchars name) {
    wstring key(name);
    int32_t id = ids.get_index(key, true);
    if (size_t(id) == names.size()) names.push(key);
    return id;
  }
};

// Built on first use, so that expressions compiled by other start-up code find it.
symbol_table& table() {
  static symbol_table* t = new symbol_table;  // lives to the end of the process
  return *t;
}

}  // namespace

void init_symbols() {
  symbol_table& t = table();
  critical_section::lock guard(t.lock);
  t.fill_once();
}

int32_t symbol_of(wchars name) {
  symbol_table& t = table();
  critical_section::lock guard(t.lock);
  t.fill_once();
  return t.add(name);
}

wstring symbol_name(int32_t id) {
  symbol_table& t = table();
  critical_section::lock guard(t.lock);
  t.fill_once();
  if (id < 0 || size_t(id) >= t.names.size()) return wstring();
  return t.names[size_t(id)];
}

}  // namespace tool::eval
