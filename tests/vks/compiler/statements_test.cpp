// Listings of compiled statements, declarations, modules and markup literals, and the errors
// and limits of the statement compiler.
#include "compiler_fixture.h"

#include "vks/runtime/layouts.h"

namespace vks::testing {
namespace {

class Statements : public Compiler {
 protected:
  // The top-level code object of a whole source.
  value source_code(const std::u16string& text, bool templ = false, int start_line = 1) {
    CsScope scope(vm, vm->global_namespace());
    value f = cc->compile_stream(&scope, open(text), templ, start_line);
    return f == NULL_VALUE ? NULL_VALUE : word_at(f, fw_code);
  }
  // The listing of a whole source without AFRAME 2 0 and the closing NS; RETURN.
  std::string program(const std::u16string& text) {
    std::string s = compact(disassemble(vm, source_code(text)));
    const std::string tail = "; NS";
    if (s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
      s.erase(s.size() - tail.size());
    return s;
  }
  // The listing of the first function a source declares.
  std::string function(const std::u16string& text) {
    value code = source_code(text);
    for (uint32_t i = code_items; i < vector_count(code); ++i)
      if (is_of(vector_item(code, i), &compiled_code_dispatch)) return inner(code, i);
    return "";
  }
  std::string source_error(const std::u16string& text, bool templ = false, int start_line = 1) {
    try {
      source_code(text, templ, start_line);
    } catch (const script_exception&) {
      return utf8(vm->error_message());
    }
    return "";
  }
  std::string source_message(const std::u16string& text) {
    std::string e = source_error(text);
    const std::string head = "bad syntax : ";
    if (e.compare(0, head.size(), head)) return e;
    return e.substr(head.size(), e.find('\n') - head.size());
  }
};

TEST_F(Statements, FunctionPrologues) {
  EXPECT_EQ(compact(function(u"function f(a, b = 1, c) {}")),
            "AFRAME 3 2; ARGSGE 4; BRT ->0014; LIT 1; ESET 0 4; UNDEFINED; NOTHING");
  EXPECT_EQ(compact(function(u"function g(a, ...rest) {}")), "AFRAMER 3 0; UNDEFINED; NOTHING");
  EXPECT_EQ(source_message(u"function h(...r, a) {}"), "must be last argument");
  // The property body: get runs when the parameter is nothing, set when a value is given.
  EXPECT_EQ(compact(function(u"property p(v) { get return 1; set this._v = v; }")),
            "AFRAME 3 0; EREF 0 3; BRDEF ->0013; LIT 1; RETURN; EREF 0 3; BRUNDEF ->0031; "
            "EREF 0 1; PUSHV; LIT _v; PUSHV; EREF 0 3; SETP; NOTHING");
  EXPECT_EQ(source_message(u"property p(...v) { }"), "property requires at least one not optional argument");
}

TEST_F(Statements, DeclarationsAndClasses) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"namespace A.B { }",
       "GREF A; PUSH_NS; NS; PUSH; LIT B; NEWCLASS 0; PUSH; PUSH_NS; POP_NS; DROP; "
       "GSETNS_NEW_CONST B; POP_NS"},
      {u"var o; delete o.p;", "UNDEFINED; GSETNS_NEW o; GREF o; PUSHV; LIT p; DELETE"},
      {u"var x = 1; const y = 2;", "LIT 1; GSETNS_NEW x; LIT 2; GSETNS_NEW_CONST y"},
      {u"{ var a = 1, b; const c = 2; }",
       "FRAME 3 [: a,b,c]; LIT 1; ESET 0 1; LIT 2; ESET 0 3; UNDEFINED; UNFRAME"},
      {u"{ }", "UNDEFINED"},
      {u"class C : B { constructor(a) { } static function s() {} get p() { return 1; } "
       u"set p(v) {} this var m = 1, n; }",
       "GREF B; PUSH; LIT C; NEWCLASS 1; PUSH; PUSH_NS; LIT [bytecode C.this]; CLOSE 0; "
       "GSETNS_NEW_CONST this; LIT [bytecode C.s]; CLOSE 0; GSETNS_NEW_CONST s; "
       "LIT [bytecode C.p]; CLOSE 0; GGETTER p; LIT [bytecode C.p]; CLOSE 0; GSETTER p; "
       "LIT 1; CLASSFIELD m; NOTHING; CLASSFIELD n; POP_NS; DROP; GSETNS_NEW_CONST C"},
      {u"class D { }", "GREF Object; PUSH; LIT D; NEWCLASS 1; PUSH; PUSH_NS; POP_NS; DROP; "
                       "GSETNS_NEW_CONST D"},
      {u"@dec.x 1, function f() {}",
       "GREF @dec; PUSHV; LIT x; GETP; PUSH; PUSHSCOPE; LIT 1; PUSH; LIT [bytecode f]; CLOSE 0; "
       "PUSH; ROTATE 2; CALL 4; GSETNS_NEW_CONST f"},
      {u"function o.p#q.m() {}",
       "GREF o; PUSH; LIT p; GETP; PUSHV; LIT q; VREF; PUSHV; LIT m; PUSH; "
       "LIT [bytecode o.p#q.m]; CLOSE 0; SETPM"},
      {u"event click (e) { }",
       "LIT event; PUSHV; LIT click; PUSHV; UNDEFINED; PUSHV; UNDEFINED; PUSHV; MAKETUPLE 3; "
       "PUSHV; LIT [bytecode click.|]; CLOSE 5; PUSHV; NS; EVENTFN"},
  };
  for (const row& r : rows) EXPECT_EQ(program(r.source), r.code) << utf8(r.source);
  // A static method has no "this"; a constructor is the function "this".
  EXPECT_EQ(source_message(u"class A { static function s() { return this; } }"),
            " 'this' cannot be used in this function");
}

TEST_F(Statements, ControlFlowListings) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"if (a) b; else c;", "GREF a; BRF ->0015; GREF b; BR ->0018; GREF c"},
      {u"while (a) { if (b) break; continue; }",
       "GREF a; BRF ->0024; GREF b; BRF ->0018; BR ->0024; BR ->0003; BR ->0003"},
      {u"do a++; while (a < 3);",
       "BR ->0009; BR ->0016; GREF a; INC; GSET a; GREF a; PUSHV; LIT 3; LT; BRT ->0009"},
      {u"for (var k in o) f(k); otherwise g();",
       "FRAME 1 [: k]; GREF o; PUSHV; NOTHING; PUSHV; NEXT 1; ESET 0 1; BRDEF ->0037; "
       "BR ->0051; NEXT 1; ESET 0 1; BRDEF ->0037; BR ->0058; GREF f; PUSHV; PUSHSCOPE; "
       "EREF 0 1; PUSHV; CALL 3; BR ->0025; GREF g; PUSHV; PUSHSCOPE; CALL 2; DROP; DROP; UNFRAME"},
      // A default written first still lets every case test first.
      {u"switch (x) { default: d; case 1: a; break; case 2: b; }",
       "GREF x; FRAME 1 [: .]; ESET 0 1; BR ->0022; GREF d; BR ->0033; EREF 0 1; PUSHV; "
       "LIT 1; EQ; BRF ->0042; GREF a; BR ->0056; BR ->0053; EREF 0 1; PUSHV; LIT 2; EQ; "
       "BRF ->0016; GREF b; UNFRAME"},
      {u"switch (x) { !like 'a*': a; }",
       "GREF x; FRAME 1 [: .]; ESET 0 1; EREF 0 1; PUSHV; LIT a*; LIKE_ALT; BRT ->0027; "
       "GREF a; UNFRAME"},
      // The catch block has a handler of its own: an exception out of it runs the finally block
      // and goes on.
      {u"try { a; } catch (e) { e; } finally { c; }",
       "EH_PUSH ->0024; FRAME 1 [: -]; ESET 0 1; GREF a; UNFRAME; EH_POP; "
       "BC_S_CALL ->0049; BR ->0055; EH_PUSH ->0045; FRAME 1 [: e]; ESET 0 1; EREF 0 1; "
       "UNFRAME; EH_POP; BC_S_CALL ->0049; BR ->0055; BC_S_CALL ->0049; THROW; PUSH; GREF c; DROP; "
       "BC_S_RETURN"},
      // Without a catch the exception is raised again after the finally block; without a
      // finally the subroutine is BC_S_RETURN alone.
      {u"try { a; } finally { }",
       "EH_PUSH ->0024; FRAME 1 [: -]; ESET 0 1; GREF a; UNFRAME; EH_POP; "
       "BC_S_CALL ->0028; BR ->0032; BC_S_CALL ->0028; THROW; PUSH; UNDEFINED; DROP; BC_S_RETURN"},
      {u"try { a; } catch (e) { }",
       "EH_PUSH ->0024; FRAME 1 [: -]; ESET 0 1; GREF a; UNFRAME; EH_POP; "
       "BC_S_CALL ->0047; BR ->0048; EH_PUSH ->0043; FRAME 1 [: e]; ESET 0 1; UNDEFINED; "
       "UNFRAME; EH_POP; BC_S_CALL ->0047; BR ->0048; BC_S_CALL ->0047; THROW; BC_S_RETURN"},
      // Only the finally block inside the loop runs on break; the outer one is left alone.
      {u"try { while (1) { try { break; } finally { a; } } } finally { b; }",
       "EH_PUSH ->0066; FRAME 1 [: -]; ESET 0 1; LIT 1; BRF ->0058; EH_PUSH ->0045; "
       "FRAME 1 [: -]; ESET 0 1; EH_POP; UNFRAME; BC_S_CALL ->0049; BR ->0058; UNFRAME; "
       "EH_POP; BC_S_CALL ->0049; BR ->0055; BC_S_CALL ->0049; THROW; PUSH; GREF a; DROP; "
       "BC_S_RETURN; BR ->0013; UNFRAME; EH_POP; BC_S_CALL ->0070; BR ->0076; BC_S_CALL ->0070; "
       "THROW; PUSH; GREF b; DROP; BC_S_RETURN"},
      {u"with (o) a;", "GREF o; PUSH_NS; GREF a; POP_NS"},
      // Outside debug mode debug and assert evaluate nothing.
      {u"debug x: y(); assert a > b();", "NOP; NOP"},
  };
  for (const row& r : rows) EXPECT_EQ(program(r.source), r.code) << utf8(r.source);
}

TEST_F(Statements, ReturnRunsEveryFinallyInnermostFirst) {
  EXPECT_EQ(compact(function(u"function r() { try { try { return 1; } finally { a; } } finally { b; } }")),
            "EH_PUSH ->0066; FRAME 1 [: -]; ESET 0 1; EH_PUSH ->0048; "
            "FRAME 1 [: -]; ESET 0 1; LIT 1; EH_POP; UNFRAME; BC_S_CALL ->0052; EH_POP; "
            "UNFRAME; BC_S_CALL ->0070; BR ->0039; RETURN; UNFRAME; EH_POP; BC_S_CALL ->0052; "
            "BR ->0058; BC_S_CALL ->0052; THROW; PUSH; GREF a; DROP; BC_S_RETURN; UNFRAME; EH_POP; "
            "BC_S_CALL ->0070; BR ->0076; BC_S_CALL ->0070; THROW; PUSH; GREF b; DROP; BC_S_RETURN; "
            "NOTHING");
}

TEST_F(Statements, DebugModeCompilesDebugAndAssert) {
  cc->set_debug_mode(true);
  std::string s = program(u"debug break;\ndebug namespace;\ndebug stacktrace;\n"
                          u"debug 'k': a, b;\nassert a > 1 : b;");
  EXPECT_EQ(s,
            "LINE 1; DEBUG 2 line 1; LINE 2; DEBUG 0; LINE 3; DEBUG 1; LINE 4; LIT k; PUSH; GREF a; "
            "PUSH; LIT a:; PUSH; ROTATE 2; GREF b; PUSH; LIT  b:; PUSH; ROTATE 2; DEBUG_LOG 3 5; "
            "LINE 5; GREF a; PUSHV; LIT 1; GT; PUSH; LIT a > 1; PUSH; GREF b; PUSH; ASSERT 3");
  EXPECT_EQ(program(u"debug (n={n}!);"), "LINE 1; LIT n=; PUSHV; GREF n; PUSHV; LIT !; PUSHV; DEBUG_LOG 2 3");
  EXPECT_EQ(source_message(u"debug 5;"), "expecting 'namespace' or 'stacktrace' or ':' after the 'debug'");
}

TEST_F(Statements, Modules) {
  EXPECT_EQ(program(u"export default function f() {} export function g() {} export const a = 1; const b = 2;"),
            "LIT [bytecode f]; CLOSE 0; GSETNS_NEW_CONST f; LIT [bytecode g]; CLOSE 0; "
            "GSETNS_NEW_CONST g; LIT 1; GSETNS_NEW_CONST a; LIT 2; GSETNS_NEW_CONST b; GREF Object; "
            "NEWOBJECT 0; PUSHV; DUP; LIT f; PUSHV; GREF f; SETPM; DUP; LIT g; PUSHV; GREF g; SETPM; "
            "DUP; LIT a; PUSHV; GREF a; SETPM; DROP; RETURN");
  EXPECT_EQ(program(u"export {k as v};"),
            "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT k; PUSHV; GREF v; SETPM; DROP; RETURN");
  EXPECT_EQ(program(u"import * as m from 'mod'; import d from 'mod'; import {a, b as c} from 'mod';"),
            "LIT mod; IMPORT; GSETNS_NEW_CONST m; LIT mod; IMPORT; PROP_AT 0; GSETNS_NEW_CONST d; "
            "LIT mod; IMPORT; PUSHV; DESTRUCT_PROP a; GSETNS_NEW_CONST a; DESTRUCT_PROP b; "
            "GSETNS_NEW_CONST c; DROP");
  EXPECT_EQ(program(u"include 'lib.vks'; include library 'x';"),
            "LIT lib.vks; INCLUDE; LIT x; INCLUDE LIBRARY");
  // The directive counts only before the first other member.
  EXPECT_EQ(program(u"'disable $tringizers'; $(a)"), "GREF $; PUSHV; PUSHSCOPE; GREF a; PUSHV; CALL 3");
  EXPECT_EQ(program(u"var q; 'disable $tringizers'; $(a)"),
            "UNDEFINED; GSETNS_NEW q; LIT disable $tringizers; GREF $; PUSHV; PUSHSCOPE; LIT a; "
            "PUSHV; CALL 3");
}

TEST_F(Statements, MarkupLiterals) {
  EXPECT_EQ(program(u"<br/>"), "LIT br; PUSHV; NEWTUPLE 2; PUSHV; NULL; TUPLE_SET_AT 1; NULL; "
                               "TUPLE_SET_AT 0; DROP");
  // Attributes in source order, class last.
  EXPECT_EQ(program(u"<input#name(first).wide.big|text disabled value={v} />"),
            "LIT input; PUSHV; NEWTUPLE 2; PUSHV; NULL; TUPLE_SET_AT 1; GREF Object; NEWOBJECT 0; "
            "PUSHV; DUP; LIT id; PUSHV; LIT name; SETPM; DUP; LIT name; PUSHV; LIT first; SETPM; "
            "DUP; LIT type; PUSHV; LIT text; SETPM; DUP; LIT disabled; PUSHV; LIT ; SETPM; DUP; "
            "LIT value; PUSHV; GREF v; SETPM; DUP; LIT class; PUSHV; LIT wide big; SETPM; DROP; "
            "TUPLE_SET_AT 0; DROP");
  EXPECT_EQ(program(u"<img src={path}/>"),
            "LIT img; PUSHV; NEWTUPLE 2; PUSHV; NULL; TUPLE_SET_AT 1; GREF Object; NEWOBJECT 0; "
            "PUSHV; DUP; LIT src; PUSHV; GREF path; PUSHV; LIT toUrlString; PUSHV; OVER; SEND 2; "
            "SETPM; DROP; TUPLE_SET_AT 0; DROP");
  EXPECT_EQ(program(u"<Forms.Input :focus />"),
            "GREF Forms; PUSHV; LIT Input; GETP; PUSHV; NEWTUPLE 3; PUSHV; GREF Object; "
            "NEWOBJECT 0; PUSHV; DUP; LIT focus; PUSHV; LIT ; SETPM; DROP; TUPLE_SET_AT 2; NULL; "
            "TUPLE_SET_AT 1; NULL; TUPLE_SET_AT 0; DROP");
  // Only a lower-case first letter makes a symbol tag; "_", "$" and capitals name a value.
  EXPECT_EQ(program(u"<_x/>").substr(0, 14), "GREF _x; PUSHV");
  EXPECT_EQ(program(u"<\u00fcber/>").substr(0, 16), "LIT \u00fcber; PUSHV");
  // White space between tags is dropped.
  EXPECT_EQ(program(u"<ul>\n  </ul>"), program(u"<ul/>"));
  struct row {
    const char16_t* source;
    const char* message;
  } errors[] = {
      {u"<div>text</span>", "tag <div> is not closed, </span> was seen instead"},
      {u"<div :s=+ />", "bad state value"},
      {u"<div a=5 />", "Expecting '<string>' or '{', found '<integer>'"},
      {u"<5/>", "Expecting '<symbol>', found '<integer>'"},
      {u"<div>text", "end of file in SSX expression"},
  };
  for (const row& r : errors) EXPECT_EQ(source_message(r.source), r.message) << utf8(r.source);
}

TEST_F(Statements, DeepNestingEndsInAnError) {
  for (const char16_t* unit : {u"{", u"if (1) ", u"<a>", u"namespace N { ", u"try { ",
                               u"function f() { ", u"class C { "}) {
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += unit;
    EXPECT_EQ(source_message(text), "nesting too deep") << utf8(unit);
  }
  std::u16string dotted = u"namespace A";
  for (int i = 0; i < 100000; ++i) dotted += u".A";
  EXPECT_EQ(source_message(dotted + u" {}"), "nesting too deep");
}

TEST_F(Statements, LoopRecordLimits) {
  std::u16string twenty, twenty_one;
  for (int i = 0; i < 20; ++i) twenty += u"while (1) ";
  twenty_one = twenty + u"while (1) ";
  EXPECT_EQ(source_message(twenty + u";"), "");
  EXPECT_EQ(source_message(twenty_one + u";"), "Too many nested loops");
}

TEST_F(Statements, EntriesAndLines) {
  EXPECT_EQ(source_code(u"  // nothing\n"), NULL_VALUE);
  EXPECT_EQ(source_code(u"", true), NULL_VALUE);
  // A start line numbers the first line.
  std::string e = source_error(u"var = 1;", false, 10);
  EXPECT_NE(e.find("test.vks(10)"), std::string::npos) << e;
  // Templates begin as text.
  EXPECT_EQ(compact(disassemble(vm, source_code(u"Hello <%= 1+1 %> world", true))),
            "LIT Hello ; OUTPUT; LIT 2; OUTPUT; LIT  world; OUTPUT; NS");
  // A function from parameter names: its parameters are optional, its name the source's.
  string_i_stream in(u"return a;", 9);
  in.set_name(u"fn.vks");
  value f = cc->compile_function_source(&in, {tool::wstring(u"a"), tool::wstring(u"b")}, 1);
  value code = word_at(f, fw_code);
  EXPECT_EQ(compact(disassemble(vm, code)), "AFRAME 2 2; EREF 0 3; RETURN");
  EXPECT_EQ(printed(vm, vector_item(code, ci_name)), "fn.vks");
}

// A compile started while the compiler runs, from a callback told of a declaration.
class Recompiling : public CsCompilerCallback {
 public:
  explicit Recompiling(script_compiler* c) : cc(c) {}
  void on_function(bool begin, const char* name, int kind, int line) override {
    told += std::string(begin ? "+" : "-") + name + ":" + std::to_string(kind) + "@" +
            std::to_string(line) + " ";
    if (!begin) return;
    std::u16string text = u"1";
    string_i_stream in(text.data(), text.size());
    codes.push_back(error_of([&] { cc->compile_expression(&in); }));
  }
  void on_class(bool begin, const char* name, int kind, int) override {
    told += std::string(begin ? "+" : "-") + name + ":" + std::to_string(kind) + " ";
  }
  script_compiler* cc;
  std::string told;
  std::vector<int> codes;
};

TEST_F(Statements, CompilerCallbackCannotRestartTheCompiler) {
  Recompiling cb(cc);
  cc->set_callback(&cb);
  value code = source_code(u"class K {\n function m() { return 1; }\n}\nfunction g() {}");
  cc->set_callback(nullptr);
  EXPECT_EQ(cb.told, "+K:321 +m:0@2 -m:0@2 -K:321 +g:0@4 -g:0@4 ");
  EXPECT_EQ(cb.codes, (std::vector<int>{31, 31}));
  EXPECT_NE(vm->error_message().find(u"compiler is busy"), std::u16string::npos);
  // The outer compilation completed as if nothing had happened.
  EXPECT_EQ(compact(disassemble(vm, code)).substr(0, 19), "GREF Object; PUSH; ");
  EXPECT_NE(compact(disassemble(vm, code)).find("GSETNS_NEW_CONST g"), std::string::npos);
}

}  // namespace
}  // namespace vks::testing
