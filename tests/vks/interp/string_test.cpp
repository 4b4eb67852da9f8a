// The String class: slicing and its index rules, searching, comparing, escaping, number
// parsing, iteration and unique stamps, called as methods through the interpreter's send.
#include <string>

#include "interp_fixture.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

class Strings : public Interp {
 protected:
  // Calls a String method; arguments "s:x" are Strings, "i:n" Integers, "#x" symbols.
  std::string call(const std::string& receiver, const char* method,
                   std::initializer_list<std::string> args = {}) {
    GC_vector held(vm);
    held.items.push_back(make(receiver));
    for (const std::string& a : args) held.items.push_back(make(a));
    try {
      value r = call_method(vm, held.items[0], symbol_of(method), held.items[0],
                            held.items.data() + 1, int(args.size()));
      if (r == UNDEFINED_VALUE) return "undefined";
      return printed(r);
    } catch (const script_exception& e) {
      return "error " + std::to_string(e.code);
    }
  }
  value make(const std::string& spec) {
    if (spec.rfind("s:", 0) == 0) return str(spec.substr(2).c_str());
    if (spec.rfind("i:", 0) == 0) return int_value(std::stoi(spec.substr(2)));
    if (spec == "true") return TRUE_VALUE;
    if (spec[0] == '#') return symbol_of(spec.substr(1).c_str());
    return UNDEFINED_VALUE;
  }
};

TEST_F(Strings, SlicingIndexRules) {
  struct row {
    const char* receiver;
    const char* method;
    std::initializer_list<std::string> args;
    const char* result;
  } rows[] = {
      {"s:abc", "slice", {"i:0", "i:-1"}, "abc"},
      {"s:abc", "slice", {"i:0", "i:-2"}, "ab"},
      {"s:abc", "slice", {"i:4"}, "undefined"},
      {"s:abc", "slice", {"i:2", "i:1"}, ""},
      {"s:abc", "substring", {"i:2", "i:1"}, "b"},
      {"s:abc", "substring", {"i:-1"}, "c"},
      {"s:abc", "substring", {"i:-4"}, "undefined"},
      {"s:abcdef", "substr", {"i:2", "i:2"}, "cd"},
      {"s:abcdef", "substr", {"i:4", "i:10"}, "ef"},
      {"s:ab", "splice", {"i:1", "i:0", "s:x", "i:5"}, "ax?b"},
      {"s:abcd", "splice", {"i:1", "i:2"}, "ad"},
      {"s:abc", "charAt", {"i:3"}, ""},
      {"s:abc", "charCodeAt", {"i:1"}, "98"},
      {"s:abc", "charCodeAt", {"i:-1"}, "undefined"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.receiver) + "." + r.method);
    EXPECT_EQ(call(r.receiver, r.method, r.args), r.result);
  }
}

TEST_F(Strings, SearchingAndComparing) {
  EXPECT_EQ(call("s:abcabc", "lastIndexOf", {"s:b", "i:3"}), "4");
  EXPECT_EQ(call("s:abcabc", "lastIndexOf", {"s:b"}), "4");
  EXPECT_EQ(call("s:abcabc", "lastIndexOf", {"s:"}), "-1");
  EXPECT_EQ(call("s:abc", "indexOf", {"s:c", "i:3"}), "-1");
  EXPECT_EQ(call("s:abcabc", "indexOf", {"s:c", "i:3"}), "5");
  EXPECT_LT(std::stoi(call("s:a", "compare", {"s:b"})), 0);
  EXPECT_EQ(call("s:b", "compare", {"s:aa"}), "-1");  // shorter first
  // U+0100 before U+00FF: the low bytes (0x00 and 0xFF) are compared first.
  GC_vector held(vm);
  char16_t hi = 0x100, lo = 0xFF;
  held.items.push_back(vm->new_string(&hi, 1));
  held.items.push_back(vm->new_string(&lo, 1));
  value r = call_method(vm, held.items[0], symbol_of("compare"), held.items[0], &held.items[1], 1);
  EXPECT_LT(to_int(r), 0);
  EXPECT_EQ(call("s:a", "lexicalCompare", {"s:b"}), "-1");
  EXPECT_EQ(call("s:b", "lexicalCompare", {"s:a", "true"}), "1");
  EXPECT_EQ(call("s:kitten", "distance", {"s:sitting"}), "3");
}

TEST_F(Strings, ConstructionAndCase) {
  EXPECT_EQ(printed(run("AFRAME 2 0\nGREF #String\nPUSH\nNULL\nPUSH\nPUSH\nLIT 3\nPUSH\n"
                        "LIT \"xy\"\nPUSH\nCALL 4\nRETURN\n")),
            "xxx");
  EXPECT_EQ(printed(run("AFRAME 2 0\nGREF #String\nPUSH\nNULL\nPUSH\nPUSH\nLIT 2\nPUSH\nCALL 3\n"
                        "RETURN\n")),
            "  ");
  EXPECT_EQ(call("s:aBc", "toUpperCase"), "ABC");
  EXPECT_EQ(call("s:aBc", "toLowerCase"), "abc");
  EXPECT_EQ(call("s:ab", "concat", {"i:1", "s:c"}), "ab1c");
  EXPECT_EQ(call("s:", "$", {"s:a", "#b", "i:3"}), "ab3");
  EXPECT_EQ(call("s:", "fromCharCode", {"i:97", "i:128512"}), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(printed(run("AFRAME 2 0\nLIT \"abc\"\nPUSH\nLIT #length\nGETP\nRETURN\n")), "3");
}

TEST_F(Strings, Escaping) {
  std::string lt_gt = "s:a<b>\x01";
  EXPECT_EQ(call(lt_gt, "toHtmlString"), "a&lt;b&gt;&#1;");
  EXPECT_EQ(call("s:&lt;&x;", "htmlUnescape"), "<&x;");
  EXPECT_EQ(call("s:&#x41;&amp", "htmlUnescape"), "A&amp");
  EXPECT_EQ(call("s:a\"\\\n", "toCssString"), "a\\\"\\\\\\n");
  EXPECT_EQ(call("s:a b/c", "toUrlString"), "a%20b/c");
  EXPECT_EQ(call("s:a b/c", "toUrlString", {"#as-parameter"}), "a%20b%2Fc");
  EXPECT_EQ(call("s:a%20b%zz", "urlUnescape"), "a b%zz");
}

// Methods that change nothing return the receiver itself.
TEST_F(Strings, UnchangedResultIsTheReceiver) {
  GC_vector held(vm);
  held.items.push_back(str("plain"));
  for (const char* m : {"toHtmlString", "htmlUnescape", "trim"}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(call_method(vm, held.items[0], symbol_of(m), held.items[0], nullptr, 0),
              held.items[0]);
  }
  EXPECT_EQ(call("s:  a ", "trim", {"#left"}), "a ");
  EXPECT_EQ(call("s:  a ", "trim", {"#right"}), "  a");
  EXPECT_EQ(call("s:  a ", "trim"), "a");
  EXPECT_EQ(call("s:  a ", "trim", {"#middle"}), "  a ");
}

TEST_F(Strings, NumberParsing) {
  EXPECT_EQ(call("s:12px", "toInteger"), "12");
  EXPECT_EQ(call("s:12px", "toNumber"), "undefined");
  EXPECT_EQ(call("s:", "toNumber"), "0");
  EXPECT_EQ(call("s: 0x1F ", "toInteger"), "31");
  EXPECT_EQ(call("s:ff", "toInteger", {"i:0", "i:16"}), "255");
  EXPECT_EQ(call("s:x", "toInteger", {"i:7"}), "7");
  EXPECT_EQ(call("s:1e400", "toFloat"), "#Inf");
  EXPECT_EQ(call("s:2.5", "toNumber"), "2.500000");
  EXPECT_EQ(call("s:abc", "toFloat", {"i:1"}), "1");
}

TEST_F(Strings, ItemsAreReadOnly) {
  EXPECT_EQ(error_of("AFRAME 2 0\nLIT \"ab\"\nPUSH\nLIT 0\nPUSH\nLIT \"x\"\nVSET\nRETURN\n"),
            err_frozen);
  EXPECT_EQ(error_of("AFRAME 2 0\nLIT \"a\"\nPUSH\nLIT 1\nVREF\nRETURN\n"), 8);
  EXPECT_EQ(printed(run("AFRAME 2 0\nLIT \"ab\"\nPUSH\nLIT 1\nVREF\nRETURN\n")), "b");
}

// Iteration over a, U+D83D U+DE00 yields (1, 97), then (3, 0x1F600), then void.
TEST_F(Strings, IterationByCodePoint) {
  char16_t units[] = {u'a', 0xD83D, 0xDE00};
  GC_vector held(vm);
  held.items.push_back(vm->new_string(units, 3));
  value cursor = VOID_VALUE;
  value first = next_key(vm, &cursor, held.items[0], 0);
  EXPECT_EQ(vector_item(first, 0), int_value(1));
  EXPECT_EQ(vector_item(first, 1), int_value(97));
  value second = next_key(vm, &cursor, held.items[0], 0);
  EXPECT_EQ(vector_item(second, 0), int_value(3));
  EXPECT_EQ(vector_item(second, 1), int_value(0x1F600));
  EXPECT_EQ(next_key(vm, &cursor, held.items[0], 0), VOID_VALUE);
}

TEST_F(Strings, TimedUidsIncrease) {
  std::string a = call("s:", "UID", {"true"}), b = call("s:", "UID", {"true"});
  ASSERT_GT(a.size(), 17u);
  EXPECT_LT(a.substr(0, 16), b.substr(0, 16));
  EXPECT_EQ(a[16], '.');
  EXPECT_NE(call("s:", "UID"), call("s:", "UID"));
}

}  // namespace
}  // namespace vks::testing
