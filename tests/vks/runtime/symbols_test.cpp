// The process-wide symbol table: seeded ids, interning, names, hashes and threads.
#include <thread>
#include <vector>

#include "tool/murmur_hash.h"
#include "tool/tst.h"
#include "vks/runtime/symbols.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

TEST(Symbols, SeedsHaveFixedIds) {
  struct {
    const char* name;
    uint32_t id;
  } seeds[] = {{"void", 1},  {"undefined", 2}, {"null", 3},         {"true", 4},
               {"false", 5}, {"prototype", 6}, {"#NaN", 11},        {"#Inf", 12},
               {"constructor", 13}, {"namespace", 31}};
  for (auto& s : seeds) EXPECT_EQ(symbol_of(s.name), symbol_value(s.id)) << s.name;
  EXPECT_EQ(VOID_VALUE, symbol_of("void"));
  EXPECT_GE(symbol_count(), 31u);
}

TEST(Symbols, InterningAndNames) {
  value ab = symbol_of("symbols-test-ab");
  EXPECT_EQ(symbol_of("symbols-test-ab"), ab);
  value a = symbol_of("symbols-test-a");
  EXPECT_NE(a, ab);
  EXPECT_EQ(narrow(symbol_name(a)), "symbols-test-a");
  // A name with an embedded unit 0 is the name before it.
  const char16_t embedded[] = u"symbols-test-a\0tail";
  EXPECT_EQ(symbol_of(tool::slice<char16_t>(embedded, 19)), a);
  // The empty name is a symbol too; ids beyond the table have the empty name.
  value empty = symbol_of(tool::slice<char16_t>(u"", 0));
  EXPECT_EQ(symbol_name(empty), u"");
  EXPECT_EQ(symbol_name(symbol_value(symbol_count() + 5)), u"");
  EXPECT_EQ(symbol_table_name(0), u"");
  // UTF-8 names and UTF-16 names meet.
  EXPECT_EQ(symbol_of("symbols-test-\xC3\xA9"), symbol_of(u"symbols-test-\u00E9"));
}

TEST(Symbols, HashIsMurmurOfTheUnitsWithSeed37) {
  for (const char16_t* name : {u"width", u"", u"\u00E9l\u00E8ve"}) {
    std::u16string n(name);
    value s = symbol_of(tool::slice<char16_t>(n.data(), n.size()));
    EXPECT_EQ(hash_value(s), tool::murmur3_32(n.data(), n.size() * 2, 37));
  }
}

TEST(Symbols, ThreadsInternTheSameIds) {
  std::vector<std::thread> threads;
  std::vector<std::vector<value>> seen(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 200; ++i)
        seen[t].push_back(symbol_of(("threaded-" + std::to_string(i)).c_str()));
    });
  for (auto& th : threads) th.join();
  for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
}

// The tree the symbol table uses over UTF-16 units with 32-bit links, -1 for none.
TEST(Symbols, TreeLinksAShorterNameBelowTheLongerOne) {
  tool::basic_tst<uint32_t, int32_t, char16_t> tree;
  uint32_t next = 0;
  auto number = [&] { return ++next; };
  EXPECT_EQ(tree.find_or_insert(tool::wchars(u"ab", 2), number), 1u);
  size_t before = tree.node_count();
  EXPECT_EQ(tree.find_or_insert(tool::wchars(u"a", 1), number), 2u);
  EXPECT_EQ(tree.node_count(), before + 1);  // one 0 node
  const auto* b_node = tree.node_at(1);
  ASSERT_EQ(b_node->c, uint32_t('b'));
  ASSERT_EQ(b_node->lo, int32_t(before));
  EXPECT_EQ(tree.node_at(size_t(b_node->lo))->c, 0u);
  EXPECT_EQ(tree.node_at(size_t(b_node->lo))->eq, 2);
  EXPECT_EQ(tree.node_at(0)->hi, -1);
  EXPECT_EQ(tree.find(tool::wchars(u"ab", 2)), 1u);
  EXPECT_EQ(tree.find(tool::wchars(u"abc", 3)), 0u);
}

using SymbolPrinting = Machine;

TEST_F(SymbolPrinting, PrintsTheNameWithoutPrefix) {
  EXPECT_EQ(printed(vm, NAN_VALUE), "#NaN");
  EXPECT_EQ(printed(vm, symbol_of("width")), "width");
}

TEST_F(SymbolPrinting, ClassMethodsGiveTheNameAsAString) {
  value sym = symbol_of("width");
  for (const char* method : {"toString", "toHtmlString", "toCssString"}) {
    value fn = 0;
    ASSERT_TRUE(get_property(vm, &sym, symbol_of(method), &fn)) << method;
    value s = vm->call_native(fn, sym, nullptr, 0);
    EXPECT_TRUE(is_string(s)) << method;
    EXPECT_EQ(printed(vm, s), "width");
  }
  // Symbols have no other members: reading one raises.
  value out = 0;
  EXPECT_EQ(error_of([&] { get_property(vm, &sym, symbol_of("size"), &out); }), err_no_property);
}

}  // namespace
}  // namespace vks::testing
