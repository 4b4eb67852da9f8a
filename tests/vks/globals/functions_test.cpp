// Global functions over values: hash, symbol, missed, rand, the conversions, membersOf,
// crackUrl and the URL namespace, $url, emit, inspectCode, INCLUDE LIBRARY's name checks, and
// printing through toHtmlString and toCssString.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/vks/values/values_fixture.h"
#include "vks/globals/value_functions.h"
#include "vks/runtime/expando.h"
#include "vks/runtime/members.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

using Functions = Values;

TEST_F(Functions, ExactlyOneArgument) {
  const case_row rows[] = {
      {"hash()", "error 4: Wrong number of arguments - hash"},
      {"symbol(1, 2)", "error 3: Too many arguments - symbol"},
      {"rand()", "error 4: Wrong number of arguments - rand"},
      {"missed(1, 2)", "error 3: Too many arguments - missed"},
      {"membersOf()", "error 4: Wrong number of arguments - membersOf"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
}

TEST_F(Functions, ValueFunctions) {
  const case_row rows[] = {
      {"hash(\"abc\") == hash(\"a\" + \"bc\")", "true"},
      {"typeof hash(1.5)", "integer"},
      // A float key equals the integer of the same value, so both hash alike; -0 is 0.
      {"hash(7.0) == hash(7)", "true"},
      {"hash(-0.0) == hash(0)", "true"},
      {"hash(-3.0) == hash(-3)", "true"},
      {"hash(1.5) == hash(2.5)", "false"},
      {"hash(1) == 1", "false"},
      {"hash(#ff0000) == hash(#ff0000)", "true"},
      {"hash(#ff0000) == hash(#fe0000)", "false"},
      {"symbol(\"abc\") == #abc", "true"},
      {"symbol(#x)", "x"},
      {"symbol(1)", "error 5: Wrong type - Integer(1)"},
      {"missed(undefined)", "false"},
      {"rand(0)", "0"},
      {"rand(1)", "0"},
      {"rand(1.5)", "error 5: Wrong type - Float(1.500000)"},
      {"toInteger(\"12x\", -1)", "-1"},
      {"toInteger(\"12\")", "12"},
      {"toInteger(-2.7)", "-2"},
      {"toInteger(1e300)", "2147483647"},
      {"toInteger(true)", "1"},
      {"toInteger(null)", "0"},
      {"toInteger([1])", "0"},
      {"toInteger([1], 5)", "5"},
      {"toFloat(\"2.5\")", "2.500000"},
      {"toFloat(3)", "3.000000"},
      {"toFloat(false)", "0.000000"},
      {"toFloat(\"x\", 9)", "9"},
      {"toFloat(#a)", "0.000000"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  // An omitted optional argument reaches a native function as void.
  value missed = UNDEFINED_VALUE, ns = vm->global_namespace(), arg = VOID_VALUE;
  ASSERT_TRUE(get_property(vm, &ns, symbol_of("missed"), &missed));
  EXPECT_EQ(call_function(vm, missed, UNDEFINED_VALUE, &arg, 1), TRUE_VALUE);
  EXPECT_EQ(run("var ok = true; for (var i in 200) { var r = rand(7); if (r < 0 || r >= 7) ok = false; }"
                "stdout.print(ok);"),
            "true");
}

// dumpScopes writes each scope's namespace once, innermost first, as "scope[depth]:" and its own
// properties indented by depth + 1 tabs in source form, and ends with a newline and a vertical tab.
TEST_F(Functions, DumpScopesFormat) {
  make_machine(feature_eval);
  std::string dump = run("var here = 1; eval(\"dumpScopes()\", [{x: 1, s: \"t\"}, {y: [2]}]);");
  ASSERT_EQ(vm->scope_count(), 1u);  // the run's scopes are gone again
  // The eval scopes are innermost, the first element of the list outermost; an object lists its
  // own properties in storage order.
  const std::string head =
      "scope[3]:\n\t\t\t\ty : [2]\n"
      "scope[2]:\n\t\t\ts : \"t\"\n\t\t\tx : 1\n"
      "scope[1]:\n\t\there : 1\n"
      "scope[0]:\n";
  EXPECT_EQ(dump.substr(0, head.size()), head);
  EXPECT_NE(dump.find("\n\tMath : "), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 2), "\n\v");
  dump = value_of("dumpScopes() === undefined");
  EXPECT_EQ(dump.substr(dump.size() - 6), "\n\vtrue");
}

// An environment list whose later item is no object fails with the type error, and the scopes
// pushed for the items before it go again.
TEST_F(Functions, EvalWithABadLaterEnvironmentLeavesNoScopeBehind) {
  make_machine(feature_eval);
  std::string out = run("try { eval(\"n\", [{n: 1}, 5]); } catch (e) { stdout.println(\"caught\"); }");
  EXPECT_NE(out.find("caught"), std::string::npos) << out;
  EXPECT_EQ(vm->scope_count(), 1u);
}

// A membersOf object shares the store but keeps its own count: removing through it more
// properties than it counted never wraps a count that sizes anything.
TEST_F(Functions, MembersOfSharesTheStore) {
  EXPECT_EQ(run("var o = {a: 1, b: 2}; var m = membersOf(o); stdout.print(m.a, m.b, Object.keys(m).length);"),
            "1 2 2");
  // Nine properties make a hash table that both objects use; three more go in through o, then
  // n deletes all twelve: its own count stops at zero instead of wrapping.
  EXPECT_EQ(run("var o = {}; for (var i in 9) o[i] = i; var n = membersOf(o);"
                "for (var i in 3) o[9 + i] = i; for (var i in 12) delete n[i];"
                "stdout.print(n.length, Object.keys(n).length); n.x = 1;"
                "stdout.print(n.length, Object.keys(o).length);"),
            "0 01 1");
  EXPECT_EQ(value_of("membersOf(1)"), "error 5: Wrong type - Integer(1)");
}

// Float keys in a hashed store are found by the integers of the same value.
TEST_F(Functions, FloatKeysAreFoundByEqualIntegersInAHashedStore) {
  EXPECT_EQ(run("var o = {}; for (var i in 20) o[i + 0.0] = i * 10;"
                "stdout.print(o[7], o[19], o[0], Object.keys(o).length);"),
            "70 190 0 20");
}

TEST_F(Functions, Urls) {
  EXPECT_EQ(run("var u = crackUrl(\"http://user:pw@example.com:8080/a/b/page.html?x=1#top\");"
                "var text = \"\"; for (var k in Object.keys(u)) text += k + \"=\" + u[k] + \";\";"
                "stdout.print(text);"),
            "port=8080;protocol=http;hostname=example.com;anchor=top;username=user;"
            "password=pw;params=x=1;dir=/a/b/;name=page;ext=html;name_ext=page.html;"
            "filename=/a/b/page.html;");
  EXPECT_EQ(value_of("crackUrl(\"file:///tmp/a.txt\").username"), "undefined");
  EXPECT_EQ(value_of("URL.encodeParam(\"a b/c~\")"), "a%20b%2Fc~");
  EXPECT_EQ(value_of("URL.encode(\"a b/c\")"), "a%20b/c");
  EXPECT_EQ(value_of("URL.decode(\"a%20b\")"), "a b");
  EXPECT_EQ(value_of("URL.toPath(\"file:///tmp/a%20b.txt\")"), "/tmp/a b.txt");
  EXPECT_EQ(value_of("URL.fromPath(\"/tmp/a b.txt\")"), "file:///tmp/a%20b.txt");
  EXPECT_EQ(value_of("URL.absolute(\"c.html\", \"http://x.org/a/b.html\")"), "http://x.org/a/c.html");
  EXPECT_EQ(value_of("URL.relative(\"http://x.org/a/c.html\", \"http://x.org/a/b.html\")"), "c.html");
  EXPECT_EQ(value_of("URL.relative(\"http://y.org/c.html\", \"http://x.org/a/b.html\")"),
            "http://y.org/c.html");
  EXPECT_EQ(value_of("$url(http://x.org/{5}/{px(2)})"), "http://x.org/5/2px");
}

TEST_F(Functions, EmitIntoAStream) {
  make_machine(feature_file_io);
  char pattern[] = "/tmp/vks_emit_XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string path = dir + "/page.tpl";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("a<%= 1 + 1 %>b", f);
  std::fclose(f);
  EXPECT_EQ(run("emit(\"" + path + "\", stdout);"), "a2b");
  EXPECT_EQ(run("emit(\"" + path + "\", stdout, 5);"),
            "error 6: Wrong type - Integer(5), expected instance of 'env' is not an object");
  EXPECT_EQ(run("emit(\"" + path + "\", 5);"), "error 5: Wrong type - Integer(5)");
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

TEST_F(Functions, InspectCodeReportsDeclarations) {
  EXPECT_EQ(run("var seen = \"\"; var f = inspectCode(\"class A { function m() {} }\\nfunction g() {}\","
                "function(kind, name, line, begin) { if (begin) seen += kind + \":\" + name + \"@\" + line + \",\"; });"
                "stdout.print(seen, typeof f);"),
            "class:A@1,function:m@1,function:g@2, function");
  EXPECT_EQ(value_of("inspectCode(\"\", function() {})"), "null");
}

TEST_F(Functions, IncludeLibraryRefusesPaths) {
  for (const char* name : {"../x", "a/b", "a\\\\b", ".."}) {
    std::string program = std::string("include library \"") + name + "\";";
    EXPECT_EQ(run(program).substr(0, 9), "error 19:") << name;
  }
  // No loader is installed: every library is not found.
  EXPECT_EQ(run("include library \"plain\";"), "error 19: File not found - plain");
}

TEST_F(Functions, PrintThroughTextMethods) {
  string_stream s;
  print_html_string(vm, color_value(0x0000FF), &s);
  EXPECT_EQ(narrow(s.to_string()), "#ff0000");
  string_stream c;
  print_css_string(vm, int_value(255), &c);
  EXPECT_EQ(narrow(c.to_string()), "255");
  // A member of that name that cannot be called is error 28.
  value o = vm->new_object(vm->object_class);
  protector_t hold(vm, o);
  vm->set_prop(o, symbol_of("toHtmlString"), int_value(5));
  string_stream none;
  EXPECT_THROW(print_html_string(vm, o, &none), script_exception);
  EXPECT_NE(narrow(tool::wstring(vm->error_message().c_str())).find("does not support toHtmlString() method"),
            std::string::npos)
      << narrow(tool::wstring(vm->error_message().c_str()));
}

TEST_F(Functions, ExpandoCells) {
  value o = vm->new_object(vm->object_class);
  protector_t hold(vm, o);
  value out = 0;
  EXPECT_FALSE(expando_get(vm, o, symbol_of("x"), &out));
  EXPECT_TRUE(expando_set(vm, o, symbol_of("x"), int_value(3)));
  EXPECT_TRUE(expando_get(vm, o, symbol_of("x"), &out));
  EXPECT_EQ(out, int_value(3));
  EXPECT_FALSE(expando_set(vm, int_value(1), symbol_of("x"), int_value(3)));
}

}  // namespace
}  // namespace vks::testing
