// Whole programs compiled and run: control flow with its exits, declarations, classes,
// namespaces and modules, each checked by what the program prints.
#include "tests/vks/compiler_run/program_fixture.h"
#include "vks/runtime/object.h"

namespace vks::testing {
namespace {

struct row {
  const char16_t* source;
  const char* printed;
};

TEST_F(Program, Runs) {
  for (const row& r : std::initializer_list<row>{
           {u"var a = 1; = a;", "1"},
           {u"if (1 > 2) = 'a'; else = 'b';", "b"},
           {u"var i = 0; while (i < 3) { = i; i++; }", "012"},
           {u"var i = 0; do { = i; i++; } while (i < 3);", "012"},
           {u"for (var i = 0; i < 3; i++) = i;", "012"},
           {u"for (var i = 0; ; i++) { if (i == 2) break; = i; }", "01"},
           {u"for (var i = 0; i < 4; i++) { if (i % 2) continue; = i; }", "02"},
           {u"for (var k in [5, 6]) = k;", "56"},
           {u"for (var k in null) = k; otherwise = 'none';", "none"},
           {u"for (var k in [1]) = k; otherwise = 'none';", "1"},
           {u"for (var (i, v) in [7, 8]) = i + ':' + v + ' ';", "0:7 1:8 "},
           {u"switch (2) { case 1: = 'one'; case 2: = 'two'; case 3: = 'three'; break; case 4: = 'four'; }",
            "twothree"},
           {u"switch (9) { default: = 'd'; break; case 9: = 'nine'; }", "nine"},
           {u"switch (8) { default: = 'd'; break; case 9: = 'nine'; }", "d"},
           {u"switch ('x') { !in ['a']: = 'no a'; break; case 'x': = 'x'; }", "no a"},
           {u"try { throw 1; } catch (e) { = 'caught ' + e; }", "caught 1"},
           {u"try { = 'a'; } finally { = 'f'; }", "af"},
           {u"try { try { throw 2; } finally { = 'f'; } } catch (e) { = e; }", "f2"},
           {u"try { try { throw 1; } catch (e) { throw e + 1; } finally { = 'f'; } } catch (e) { = e; }",
            "f2"},
           {u"function f() { try { throw 1; } catch (e) { return 'r' + e; } finally { = 'f'; } } = f();",
            "fr1"},
           {u"function f() { try { try { return 1; } finally { = 'a'; } } finally { = 'b'; } } = f();",
            "ab1"},
           {u"try { for (var i = 0; i < 3; i++) { try { if (i == 1) break; } finally { = 'i' + i; } } } finally { = 'o'; }",
            "i0i1o"},
           {u"while:outer (true) { for (var k in [1, 2]) { for (var j in [3]) break outer; } } = 'out';",
            "out"},
           {u"var n = 0; for (var a in [1, 2, 3]) { for (var b in [1, 2]) { if (b == 2) continue; n += a; } } = n;",
            "6"},
           {u"function f(a, b = 1, c) { return [a, b, c]; } = f(5);", "5,1,undefined"},
           {u"function g(a, ...rest) { return rest; } = g(1, 2, 3);", "2,3"},
           {u"function fact(n) { if (n < 2) return 1; return n * fact(n - 1); } = fact(5);", "120"},
           {u"function f() { function inner(n) { return n ? inner(n - 1) + 1 : 0; } return inner(3); } = f();",
            "3"},
           {u"{ var a = 1; { var a = 2; = a; } = a; }", "21"},
           {u"{ var {a, b: c, d = 2, ...rest} = {a: 1, b: 3, e: 4}; = [a, c, d, rest.e]; }", "1,3,2,4"},
           {u"{ const [x, , y] = [1, 2, 3]; = x + y; }", "4"},
           {u"var (p, q) = (1, 2); = p + q;", "3"},
           {u"const K = 5; = K;", "5"},
           {u"class A { function m() { return 'm' + this.x; } function this() { this.x = 1; } } = new A().m();", "m1"},
           {u"class B { constructor(v) { this.v = v; } get w() { return this.v * 2; } } = new B(4).w;", "8"},
           {u"namespace N { var z = 3; function f() { return z; } } = N.f();", "3"},
           {u"namespace N { } namespace N.M { const q = 1; } = N.M.q;", "1"},
           {u"with ({a: 9}) = a;", "9"},
           {u"var o = {p: 1}; delete o.p; = o.p;", "undefined"},
           {u"debug x: y; assert 1 > 2; = 'ok';", "ok"},
           {u"function h() {} = typeof h();", "void"},
           {u"if (var x = 5) = x; else = 'no';", "5"},
           {u"var n = [1, 2]; var i = 0; while (var v = n[i++]) = v;", "12"},
           // The decorator's result is what the name is bound to.
           {u"function @twice(g) { return || g() * 2; } @twice function f() { return 3; } = f();",
            "6"},
       }) {
    EXPECT_EQ(run(r.source), r.printed) << narrow(r.source);
  }
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

TEST_F(Program, SyntaxErrors) {
  struct row {
    const char16_t* source;
    const char* message;
  } rows[] = {
      {u"break;", "Break outside of loop or switch"},
      {u"continue;", "Continue outside of loop"},
      {u"while (1) { break\nnope; }", "Loop with such name is not found"},
      {u"for (;;) { try { continue; } finally {} }", "continue exit from try block is not supported"},
      {u"while: (1) ;", "Expecting name of the loop"},
      {u"switch (1) { x; }", "Unexpecteted token in switch"},
      {u"switch (1) { !x: ; }", "Unexpecteted token in switch"},
      {u"case 1:", "'case' outside of switch"},
      {u"default:", "'default' outside of switch"},
      {u"{ property p(v) {} }", "misplaced 'property' declaration, no principal"},
      {u"{ event click {} }", "misplaced 'event' declaration, no principal"},
      {u"{ async x; }", "Expecting 'function' - declaration of async function"},
      {u"try {} x", "Expecting 'catch' or 'finally', found '<identifier>'"},
      {u"var x = 0; do x++; while (x < 3)", "Expecting ';', found '<eof>'"},
      {u"function h(...r, a) {}", "must be last argument"},
      {u"property p() {}", "property requires at least one not optional argument"},
      {u"{ const x; }", "Expecting '=' and constant intialization"},
      {u"const x;", "Expecting '=' and constant intialization"},
      {u"{ function f() {} function f() {} }", "Name already defined"},
      {u"class A { this x; }", " Expecting 'var' - declaration of member variables"},
      {u"class A { 5 }", " Expecting 'const', 'var', 'function' or 'property'"},
      {u"import x 'm';", "expecting 'from'"},
      {u"import * x from 'm';", "expecting 'as'"},
      {u"import x from y;", "Expecting '<string>', found '<identifier>'"},
      {u"{ var 5; }", "Expecting '<identifier>' or '(', found '<integer>'"},
      {u"{ var [a, 5] = 1; }", "invalid destructuring assignment sequence"},
  };
  for (const row& r : rows) EXPECT_EQ(syntax(r.source), r.message) << narrow(r.source);
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

// Exits that leave for-in loops, finally blocks and with statements clean up after them.
TEST_F(Program, ExitsLeaveTheStackAndNamespaceAsFound) {
  EXPECT_EQ(run(u"var a, b; for:outer (a in [1, 2]) { for (b in ['x', 'y']) { = a + b; continue outer; } }"),
            "1x2x");
  EXPECT_EQ(run(u"var a, b; for (a in [1, 2]) { while:w (1) { for (b in [3]) break w; } = a; }"), "12");
  EXPECT_EQ(run(u"for (var k in [1, 2]) { try { = k; } finally { continue; } } = 'done';"), "12done");
  EXPECT_EQ(run(u"var v = 'outer'; while (1) { with ({v: 'inner'}) { = v; break; } } = v;"),
            "innerouter");
  EXPECT_EQ(run(u"function f() { for (var k in [1]) with ({}) try { return 'r'; } finally { = 'f'; } } = f();"),
            "fr");
}

// `new` keeps the object the class allocated, so native constructors fill it in place; class
// fields are copied into each instance, and writes on instances run inherited property functions.
TEST_F(Program, ConstructedInstances) {
  for (const row& r : std::initializer_list<row>{
           {u"var e = new Error('x'); = [e.message, e.id, e instanceof Error];", "x,8192,true"},
           {u"var e = Error('y'); = e.message;", "y"},
           {u"function f() { return new Error('t'); } = f().stackTrace.indexOf('at f') >= 0;",
            "true"},
           {u"var f = new Function('a', 'b', 'return a * b;'); = f(6, 7);", "42"},
           {u"var f = Function('return 5;'); = f();", "5"},
           {u"var f = new Function('return this;'); = typeof f;", "function"},
           {u"class P { this var a = 1; this var l = []; } var p = new P(), q = new P(); q.l[0] = 2;"
            u" = [p.a, p.l.length, q.l.length];",
            "1,0,1"},
           {u"class P { this var n = 3; } class Q : P { this var m = 4; function this() { this.k = 5; } }"
            u" var q = new Q(); = q.n + q.m + q.k;",
            "12"},
           {u"class P { this var _v = 0; property v(x) { get return this._v; set this._v = x * 2; } }"
            u" var p = new P(); p.v = 4; p.v += 1; = p.v;",
            "18"},
       }) {
    EXPECT_EQ(run(r.source), r.printed) << narrow(r.source);
  }
}

TEST_F(Program, MarkupLiteralsBuildElementTuples) {
  EXPECT_EQ(run(u"var u = 'you'; = <p>Hello, {u}!</p>;"), "[p: null,Hello, ,you,!]");
  // Arrays spread into the children; an element value stays one child.
  EXPECT_EQ(run(u"var t = <ul>{[1, 2]}{<br/>}</ul>; = t[1][2];"), "[br: null,null]");
  EXPECT_EQ(run(u"var x = 0; var t = <a @{x}/>; t[2]['@'](5); = x;"), "5");
}

TEST_F(Program, ModuleResults) {
  // A module with exports returns its export object, the default export first.
  EXPECT_EQ(run(u"var a = 1;", false, true), "=> [namespace program]");
  std::u16string text = u"export const b = 2; export default function f() { return 7; } const c = 3;";
  string_i_stream in(text.data(), text.size());
  CsScope scope(vm, vm->global_namespace());
  value f = cc->compile_stream(&scope, &in, false, 1);
  value r = call_function_from_native(vm, f, vm->global_namespace(), nullptr, 0);
  protector_t hold(vm, r);
  EXPECT_EQ(narrow(std::u16string(print_to_string(vm, r).c_str())), "[object Object]");
  // f was exported as default: it is the first property, where a default import looks.
  vm->set_prop(vm->global_namespace(), symbol_of("m"), r);
  std::u16string keys = u"Object.keys(m)";
  string_i_stream kin(keys.data(), keys.size());
  value k = call_function_from_native(vm, cc->compile_expression(&kin), vm->global_namespace(), nullptr, 0);
  EXPECT_EQ(narrow(std::u16string(print_to_string(vm, k).c_str())), "f,b");
}

TEST_F(Program, TemplatesAndEntries) {
  EXPECT_EQ(run(u"Hello <%= 1+1 %> world", true), "Hello 2 world");
  EXPECT_EQ(run(u"", true), "null");
  std::u16string body = u"return [a, b];";
  string_i_stream in(body.data(), body.size());
  value f = cc->compile_function_source(&in, {tool::wstring(u"a"), tool::wstring(u"b")}, 1);
  protector_t hold(vm, f);
  value args[] = {int_value(1), int_value(2)};
  for (int n = 0; n <= 2; ++n) {
    value r = call_function_from_native(vm, f, vm->global_namespace(), args, n);
    EXPECT_EQ(narrow(std::u16string(print_to_string(vm, r).c_str())),
              n == 0 ? "undefined,undefined" : n == 1 ? "1,undefined" : "1,2");
  }
}

}  // namespace
}  // namespace vks::testing
