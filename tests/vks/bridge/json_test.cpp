// JSON.stringify and JSON.parse, and the value printer's source form: argument forms, escapes,
// insertion order, recursion and depth limits, reader messages, bare words and revivers; the
// printer's text-stream path against its character path; every JSON-form text of a fixture also
// passes python3's strict reader.
#include <cstdio>
#include <fstream>

#include "tests/vks/bridge/bridge_fixture.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/text_stream.h"
#include "vks/runtime/value_printer.h"

namespace vks::testing {
namespace {

using Json = Bridge;

TEST_F(Json, StringifyForms) {
  const row rows[] = {
      // Insertion order, no spaces.
      {"stdout.print(JSON.stringify({b: 1, a: 2}));", "{\"b\":1,\"a\":2}"},
      // null is no replacer: two spaces per level, no space after the colon.
      {"stdout.print(JSON.stringify({a: 1, b: [1, 2]}, null, 2));",
       "{\n  \"a\":1,\n  \"b\":[\n    1,\n    2\n  ]\n}"},
      // An Integer or a String second argument is the space.
      {"stdout.print(JSON.stringify({a: {}}, 4));", "{\n    \"a\":{}\n}"},
      {"stdout.print(JSON.stringify({a: []}, \"--\"));", "{\n--\"a\":[]\n}"},
      {"stdout.print(JSON.stringify({a: 1}, 0));", "{\"a\":1}"},
      // Symbols print as quoted names.
      {"stdout.print(JSON.stringify([#abc, null, true]));", "[\"abc\",null,true]"},
      // A self-holding array marks the inner place with a JSON string.
      {"var a = [1]; a.push(a); stdout.print(JSON.stringify(a));",
       "[1,\"<recursive reference!>\"]"},
      // A value met twice side by side prints twice.
      {"var o = {k: 1}; stdout.print(JSON.stringify([o, o]));", "[{\"k\":1},{\"k\":1}]"},
      // A replacer can drop a property and change values; array elements come with their index.
      {"stdout.print(JSON.stringify({a: 1, b: 2, c: undefined}, function(k, v) {"
       " return k == #b || k == #c ? undefined : v * 10; }));",
       "{\"a\":10}"},
      {"stdout.print(JSON.stringify([5, 6], function(k, v) { return k; }));", "[0,1]"},
      // A key list picks and orders properties; absent keys are left out.
      {"stdout.print(JSON.stringify({a: 1, b: 2, c: 3}, [\"c\", #a, \"zz\"]));",
       "{\"c\":3,\"a\":1}"},
      // Undefined and kinds JSON cannot hold raise error 6.
      {"stdout.print(JSON.stringify({a: undefined}));",
       "error 6: Wrong type - undefined, expected instance of JSON: incompatible value"},
      {"stdout.print(JSON.stringify([1px]));",
       "error 6: Wrong type - Length(1px), expected instance of JSON: incompatible value"},
      {"stdout.print(JSON.stringify({f: function() {}}));",
       "error 6: Wrong type - Function(null /*object of class Function */), expected instance "
       "of JSON: incompatible value"},
  };
  check_rows(rows);
}

TEST_F(Json, StringEscapes) {
  const row rows[] = {
      {"stdout.print(JSON.stringify(\"a\\tb\\\"c\\\\\"));", "\"a\\tb\\\"c\\\\\""},
      // Units below 0x20 without a JSON short escape, 7 and 11 included, as \u00XX.
      {"stdout.print(JSON.stringify(\"\\x07\\x0b\\x01\\x1f\\b\\f\\n\\r\"));",
       "\"\\u0007\\u000b\\u0001\\u001f\\b\\f\\n\\r\""},
      // Symbol names are escaped as strings in JSON form.
      {"stdout.print(JSON.stringify(symbol(\"q\\\"\\n\")));", "\"q\\\"\\n\""},
  };
  check_rows(rows);
}

TEST_F(Json, SourceFormUnits) {
  EXPECT_EQ(narrow(source_text(vm, unit_value(tag_duration, 1500, 0), false)), "1.5000s");
  EXPECT_EQ(narrow(source_text(vm, unit_value(tag_angle, 10000, 0), false)), "1.0000rad");
  EXPECT_EQ(narrow(source_text(vm, symbol_of("sym"), false)), "#sym");
  // The source form keeps its own escapes and writes other control characters unchanged.
  const char16_t text[] = {7, 11, 9, 1};
  value s = vm->new_string(text, 4);
  EXPECT_EQ(narrow(source_text(vm, s, false)), "\"\\a\\v\\t\x01\"");
  // Symbol keys print bare only when every character is an identifier character.
  eval("return {ok: 2};");
  vm->set_prop(held->items.back(), symbol_of("a b"), int_value(1));
  EXPECT_EQ(narrow(source_text(vm, held->items.back(), false)), "{ok:2,#a b:1}");
}

// 1,000 open containers print; one more is "..." in source form and error 6 in JSON form.
TEST_F(Json, DepthLimit) {
  value deep = eval(
      "var a = []; var top = a; for (var i = 1; i < 1000; ++i) { var b = []; a.push(b); a = b; }"
      " return top;");
  std::string text = narrow(source_text(vm, deep, false));
  EXPECT_EQ(text, std::string(1000, '[') + std::string(1000, ']'));
  value deeper = eval(
      "var a = []; var top = a; for (var i = 0; i < 1001; ++i) { var b = []; a.push(b); a = b; }"
      " return top;");
  text = narrow(source_text(vm, deeper, false));
  EXPECT_EQ(text, std::string(1000, '[') + "..." + std::string(1000, ']'));
  string_stream s;
  try {
    print_json(vm, deeper, &s);
    ADD_FAILURE() << "no error";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_type_expected);
  }
}

// A huge space never builds its text: the stream refuses at the first line break (error 1).
TEST_F(Json, HugeSpaceIsRefused) {
  EXPECT_EQ(run("stdout.print(JSON.stringify({a: {b: 1}}, 2000000000));"),
            "error 1: Insufficient memory");
  EXPECT_EQ(run("stdout.print(JSON.stringify(7, 2000000000));"), "7");
}

TEST_F(Json, Parse) {
  const row rows[] = {
      {"var o = JSON.parse(\"{\\\"a\\\": [1, 2.5, \\\"s\\\", null, true]}\");"
       " stdout.print(JSON.stringify(o));",
       "{\"a\":[1,2.500000,\"s\",null,true]}"},
      // Unquoted keys and bare words arrive as symbols.
      {"var o = JSON.parse(\"{a: one}\"); stdout.print(typeof o.a); stdout.print(o.a === #one);",
       "symboltrue"},
      {"var o = JSON.parse(\"{a: 1}\"); for (var k in o) stdout.print(typeof k);", "symbol"},
      {"var o = JSON.parse(\"{\\\"a\\\": 1}\"); for (var k in o) stdout.print(typeof k);",
       "string"},
      // Malformed text names its line (from 0) and position.
      {"JSON.parse(\"{\\n  a: [1, 2] ]\");",
       "error 32: JSON parsing error in line 1 at 13 position"},
      {"JSON.parse(\"undefined\");", "error 32: "},
      // The reviver sees each pair with the Object being built as `this`.
      {"var o = JSON.parse(\"{\\\"a\\\": 1, \\\"b\\\": {\\\"c\\\": 2}}\", function(k, v) {"
       " return typeof v == #integer ? v + 100 : v; }); stdout.print(JSON.stringify(o));",
       "{\"a\":101,\"b\":{\"c\":102}}"},
      {"JSON.parse(\"{}\", 5);",
       "error 6: Wrong type - Integer(5), expected instance of script function"},
      {"JSON.parse(\"[1]\", function(k, v) { throw \"no\"; }); stdout.print(\"ok\");", "ok"},
      {"try { JSON.parse(\"{\\\"a\\\": 1}\", function(k, v) { throw \"no\"; }); }"
       " catch (e) { stdout.print(\"caught\", e); }",
       "caught no"},
  };
  check_rows(rows);
}

// Quoted keys are read with dotted names too.
TEST_F(Json, QuotedKeysReadAsNames) {
  EXPECT_EQ(run("var d = JSON.parse(\"[{\\\"id\\\": 7}]\"); stdout.print(d[0].id);"), "7");
}

// Equal texts in one parse are one String.
TEST_F(Json, ParseSharesEqualTexts) {
  EXPECT_EQ(run("var a = JSON.parse(\"[\\\"xy\\\", \\\"xy\\\"]\"); stdout.print(a[0] === a[1]);"),
            "true");
}

// Into a text stream the printer appends runs of units; into any other stream it writes each
// character through the stream. Both give the same text in either form, indented or not.
TEST_F(Json, TextStreamGetsTheCharacterPathsText) {
  eval("var o = {n: -2147483647 - 1, big: 2147483647, f: -0.25, y: symbol(\"a b\"), ok: #ok,"
       " s: \"tab\\tq\\\"b\\\\\\x01\\x07\\uD83D\\uDE00 end\", list: [1, [], {}, null, true, false],"
       " d: new Date(2020, 1, 2), 12: \"integer key\"}; o.self = o; return o;");
  eval("return [\"lone \\uD800 high\", \"\\uDC00\", symbol(\"q\\\"\")];");
  for (size_t which : {size_t(0), size_t(1)})
    for (int form : {form_source, form_json})
      for (const char16_t* indent : {u"", u"  "}) {
        // Lone surrogates have no UTF-8 form: the character path keeps them in JSON form only.
        if (which == 1 && form == form_source) continue;
        print_options o;
        o.form = form;
        o.indent = tool::wstring(indent);
        text_stream units;
        string_stream chars;
        value v = held->items[held->items.size() - 2 + which];
        print_value_with(vm, v, &units, o);
        v = held->items[held->items.size() - 2 + which];
        print_value_with(vm, v, &chars, o);
        EXPECT_EQ(narrow(tool::wchars(units.data(), units.size())), narrow(chars.to_string()))
            << which << " " << form << " " << narrow(o.indent);
      }
}

// Every JSON-form output of the fixture is strict JSON for python3's reader.
TEST_F(Json, OutputsPassAStrictReader) {
  std::string texts;
  for (const char* program : {
           "return JSON.stringify(\"\\x07\\x0b\\x01\\x1f\\u2028\\uD83D\\uDE00 \\uD800 tail\");",
           "return JSON.stringify([#sym, symbol(\"a\\\"b\"), #NaN, 1.5e300, -0.25]);",
           "var a = [1]; a.push(a); return JSON.stringify(a);",
           "var o = {k: 1}; o.self = o; return JSON.stringify(o, null, \"\\t\");",
           "return JSON.stringify({d: new Date(2020, 1, 2, 3, 4, 5), e: new Date(0.0)});",
           "return JSON.stringify({n: null, t: true, f: false, s: \"\", a: [], o: {}}, 3);",
       }) {
    value s = eval(program);
    ASSERT_TRUE(is_string(s)) << program;
    texts += narrow(tool::wchars(string_data(s), string_length(s))) + "\x1e";
  }
  std::string path = ::testing::TempDir() + "json_outputs.txt";
  std::ofstream(path) << texts;
  std::string command =
      "python3 -c 'import json,sys\n"
      "def bad(c): raise ValueError(c)\n"
      "for text in open(sys.argv[1], encoding=\"utf-8\", errors=\"strict\").read().split(\"\\x1e\")[:-1]:\n"
      "  json.loads(text, parse_constant=bad)\n' " + path;
  EXPECT_EQ(std::system(command.c_str()), 0) << texts;
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vks::testing
