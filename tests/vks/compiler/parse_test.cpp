// The expression grammar: operator levels and their associativity, compared as the code of a
// text and of its explicitly grouped form; primaries; and the syntax errors with their texts,
// lines and carets.
#include "compiler_fixture.h"

namespace vks::testing {
namespace {

using Parse = Compiler;

TEST_F(Parse, PrecedenceLevels) {
  struct row {
    const char16_t* source;
    const char16_t* grouped;
  } rows[] = {
      {u"a - b - c", u"(a - b) - c"},
      {u"a = b = c", u"a = (b = c)"},
      {u"a || b ? c : d", u"(a || b) ? c : d"},
      {u"a ? b : c ? d : e", u"a ? b : (c ? d : e)"},
      {u"a || b && c", u"a || (b && c)"},
      {u"a && b | c", u"a && (b | c)"},
      {u"a | b ^ c", u"a | (b ^ c)"},
      {u"a ^ b & c", u"a ^ (b & c)"},
      {u"a & b == c", u"a & (b == c)"},
      {u"a == b < c", u"a == (b < c)"},
      {u"a < b << c", u"a < (b << c)"},
      {u"a << b + c", u"a << (b + c)"},
      {u"a + b * c", u"a + (b * c)"},
      {u"a * b instanceof C", u"a * (b instanceof C)"},
      {u"a / b like c", u"a / (b like c)"},
      {u"-a ?? b", u"-(a ?? b)"},
      {u"a ?? b * c", u"(a ?? b) * c"},
      {u"!!x", u"!(!x)"},
      {u"x in o && y", u"(x in o) && y"},
      {u"+a", u"a"},
      {u"(x)", u"x"},
      {u"a ?? b ?? c", u"(a ?? b) ?? c"},
  };
  for (const row& r : rows) EXPECT_EQ(code(r.source), code(r.grouped)) << utf8(r.source);
  // The grouping is not the other one.
  EXPECT_NE(code(u"a || b ? c : d"), code(u"a || (b ? c : d)"));
  EXPECT_NE(code(u"-a ?? b"), code(u"(-a) ?? b"));
}

TEST_F(Parse, Primaries) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"'ab' \"cd\"", "LIT abcd"},
      {u"#sym", "LIT sym"},
      {u"[a-b: 1]", "LIT a-b; PUSHV; NEWTUPLE 1; PUSHV; LIT 1; TUPLE_SET_AT 0; DROP"},
      {u"[1, 2, ]", "NEWVECTOR 2; PUSHV; LIT 2; ARRAY_SET_AT 1; LIT 1; ARRAY_SET_AT 0; DROP"},
      {u"[]", "NEWVECTOR 0; PUSHV; DROP"},
      {u"{'e': 5, [k]: 6, 7: x, if: 1}",
       "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT e; PUSHV; LIT 5; SETPM; DUP; GREF k; PUSHV; LIT 6; "
       "SETPM; DUP; LIT 7; PUSHV; GREF x; SETPM; DUP; LIT if; PUSHV; LIT 1; SETPM; DROP"},
      {u"{margin-top: -1}", "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT margin-top; PUSHV; LIT -1; SETPM; DROP"},
      {u"{a = 2}", "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; LIT 2; GSET a; SETPM; DROP"},
      {u"this function", "THIS_FUNCTION"},
      {u"__FILE__", "LIT test.vks"},
      {u"\\name", "LIT name"},
      {u"f([1])", "GREF f; PUSHV; PUSHSCOPE; NEWVECTOR 1; PUSHV; LIT 1; ARRAY_SET_AT 0; DROP; PUSHV; CALL 3"},
      {u"obj.if", "GREF obj; PUSHV; LIT if; GETP"},
      {u"obj.class", "GREF obj; PUSHV; LIT class; GETP"},
      {u"obj.m {a: 1}",
       "GREF obj; PUSHV; LIT m; PUSHV; OVER; GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; LIT 1; "
       "SETPM; DROP; PUSHV; SEND 3"},
  };
  for (const row& r : rows) EXPECT_EQ(code(r.source), r.code) << utf8(r.source);
  EXPECT_EQ(code(u"\n\n__LINE__"), "LIT 3");
  EXPECT_EQ(code(u"{x: 1 2 3}"), code(u"{x: [1, 2, 3]}"));

  // __FOLDER__ is the name up to and including its last "/".
  cc->compile_expression(open(u"__FOLDER__", u"/app/ui/main.vks"));
  EXPECT_EQ(listing(u"1"), listing(u"1"));
  value f = cc->compile_expression(open(u"__FOLDER__", u"/app/ui/main.vks"));
  EXPECT_EQ(printed(vm, vector_item(word_at(f, fw_code), 6)), "/app/ui/");
  f = cc->compile_expression(open(u"__FOLDER__", u"main.vks"));
  EXPECT_EQ(printed(vm, vector_item(word_at(f, fw_code), 6)), "");
}

TEST_F(Parse, StringizersCanBeDisabled) {
  cc->stringizers_disabled = true;
  EXPECT_EQ(code(u"$(x)"), "GREF $; PUSHV; PUSHSCOPE; GREF x; PUSHV; CALL 3");
}

TEST_F(Parse, DataMode) {
  EXPECT_EQ(listing(u"{a: b, c: [1, true], d: -2}", true).find("LINE"), std::string::npos);
  EXPECT_EQ(compact(listing(u"{a: b}", true)),
            "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; LIT b; SETPM; DROP");
  EXPECT_EQ(compact(listing(u"[true, null, x]", true)),
            "NEWVECTOR 3; PUSHV; LIT x; ARRAY_SET_AT 2; NULL; ARRAY_SET_AT 1; LIT true; ARRAY_SET_AT 0; DROP");
  EXPECT_EQ(compact(listing(u"-(2)", true)), "LIT -2");
  EXPECT_EQ(listing(u"  // nothing\n", true), "null");
  // The first literal is the source's name.
  value f = cc->compile_data_expression(open(u"1"));
  EXPECT_EQ(printed(vm, vector_item(word_at(f, fw_code), 6)), "test.vks");
  EXPECT_EQ(message(u"a + ", true), "");  // text after the expression is not read
  EXPECT_EQ(message(u"+ *", true), "Expecting a primary expression");
  // Data reads no variable, writes none and calls nothing.
  EXPECT_EQ(message(u"{a}", true), "Expecting ':', found '}'");
  EXPECT_EQ(message(u"{a: 1 = 2}", true), "Expecting a primary expression");
  EXPECT_EQ(message(u"{...a}", true), "expecting property key");
  EXPECT_EQ(compact(listing(u"[...a]", true)), "NEWVECTOR 1; PUSHV; LIT a; ARRAY_SPREAD_AT 0; DROP");
  for (const char16_t* text : {u"{a: b, c: [d, ...e], (f): {g: h}}", u"[x, {y: -z}]"}) {
    std::string l = compact(listing(text, true));
    for (size_t at = 0; (at = l.find("GREF", at)) != std::string::npos; ++at)
      EXPECT_EQ(l.compare(at, 11, "GREF Object"), 0) << l;  // only the Object class is read
    EXPECT_EQ(l.find("GSET"), std::string::npos) << l;
    EXPECT_EQ(l.find("CALL"), std::string::npos) << l;
  }
}

TEST_F(Parse, ErrorsCarryLineAndCaret) {
  // Whole messages: the text, the line, the caret and the source with its line.
  EXPECT_EQ(error(u"a +\n  * b"),
            "bad syntax : Expecting a primary expression\nline:  * b\nhere:__^\nfile:(test.vks(2))");
  // An error found while a node emits its code points where the node began.
  EXPECT_EQ(error(u"x = 1 +\n2 + ({a: 1} = o)"),
            "bad syntax : Expecting name\nline:2 + ({a: 1} = o)\nhere:__________^\nfile:(test.vks(2))");
  EXPECT_EQ(error(u"1 = x"), "bad syntax : Expecting an lvalue\nline:1 = x\nhere:^\nfile:(test.vks(1))");
  // The parser has read line 2 when the tree is emitted; the error still shows line 1.
  EXPECT_EQ(error(u"({a: 1} = o) +\n  2"),
            "bad syntax : Expecting name\nline:({a: 1} = o) +\nhere:______^\nfile:(test.vks(1))");
}

TEST_F(Parse, ErrorMessages) {
  struct row {
    const char16_t* source;
    const char* message;
  } rows[] = {
      {u"x ! y", "'!' is invalid here"},
      {u"-!a", "Expecting a primary expression"},
      {u"a ?? -1", "Expecting a primary expression"},
      {u"typeof -x", "Expecting a primary expression"},
      {u"x++ = 1", "Expecting an lvalue"},
      {u"1 = x", "Expecting an lvalue"},
      {u"++1", "Expecting an lvalue"},
      {u"obj.yield", "Expecting a property selector"},
      {u"f([1, 2].length)", "Expecting ')', found '.'"},
      {u"yield 1", "'yield' can be used only inside function"},
      {u"await 1", "'await' can be used only inside function"},
      {u"|x| (yield x) + (await x)", "'yield' and 'await' cannot be used in the same function"},
      {u"new Foo", "Expecting name, '(' or '{'"},
      {u"new Foo.(1)", "Expecting name, '(' or '{'"},
      {u"new 1", "Expecting name, '(' or '{'"},
      {u"async 1", " Expecting 'function' - declaration of async function"},
      {u"this", " 'this' cannot be used in this function"},
      {u"|x| this super", "no 'this' at this level"},
      {u"function* () {}", "expecting name or parameter list"},
      {u"|x, x| 1", "Name already defined"},
      {u"|...r, a| r", "must be last argument"},
      {u"|1| 2", "invalid destructuring assignment sequence"},
      {u"(a, 1) => a", "invalid argument of arrow function"},
      {u"property :: 1", "property requires at least one not optional argument"},
      {u"function f 1", "Expecting '(', ':', '{' or '|', found '<integer>'"},
      {u"[point : 1]", "Expecting ']', found ':'"},
      {u"[1,,2]", "Expecting a primary expression"},
      {u"[tag:]", "Expecting a primary expression"},
      {u"{a: 1", "expecting property key"},
      {u"{...1}", "Expecting '<identifier>', found '<integer>'"},
      {u"\\1", "Expecting literal symbol, array, object or regexp"},
      {u"/abc", "end of file in literal regexp"},
      {u"a ? b c", "Expecting ':', found '<identifier>'"},
      {u"a[1", "Expecting ']', found '<eof>'"},
      {u"$(a {b)", "Expecting '}', found ')'"},
      {u"event 1 :e: e", "Expecting '<symbol>', '<string>' or '~', found '<integer>'"},
      {u"event click $ x", "expecting selector"},
      // Braced bodies are statements: loop records belong to the function being compiled.
      {u"|x { break; }", "Break outside of loop or switch"},
      {u"function f(x) { continue; }", "Continue outside of loop"},
  };
  for (const row& r : rows) EXPECT_EQ(message(r.source), r.message) << utf8(r.source);
}

TEST_F(Parse, YieldAndAwaitWarnInPlainFunctions) {
  string_stream err;
  vm->std_err = &err;
  EXPECT_EQ(message(u"|x| yield x"), "");
  EXPECT_EQ(message(u"async function :x: await x"), "");
  EXPECT_EQ(message(u"async function :x: x"), "");
  vm->std_err = nullptr;
  EXPECT_EQ(utf8(std::u16string(err.to_string().c_str())),
            "test.vks(1) : warning :'yield' should be used only inside 'generator'\n"
            "test.vks(1) : warning :'async' does not contain any 'await'\n");
}

TEST_F(Parse, FlagsOfGeneratorsAndAsyncFunctions) {
  value top = code_of(u"async function :x: await x");
  EXPECT_EQ(printed(vm, vector_item(vector_item(top, 6), ci_flags)), "2");
  top = code_of(u"|x| yield x");
  EXPECT_EQ(printed(vm, vector_item(vector_item(top, 6), ci_flags)), "1");
  EXPECT_EQ(compact(inner(top, 6)), "AFRAME 3 0; EREF 0 3; YIELD");
}

}  // namespace
}  // namespace vks::testing
