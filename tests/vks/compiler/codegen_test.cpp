// Code generation of expression nodes: golden listings of each node in its roles, optional
// chains, literals of arrays, tuples and objects, destructuring, calls and function literals.
#include "compiler_fixture.h"

namespace vks::testing {
namespace {

using Codegen = Compiler;

TEST_F(Codegen, GoldenListings) {
  EXPECT_EQ(listing(u"1 + 2 * 3"),
            "0000 AFRAME 2 0\n"
            "0003 LIT #6 7\n"
            "0006 RETURN\n");
  EXPECT_EQ(listing(u"a = b + 2 * 3"),
            "0000 AFRAME 2 0\n"
            "0003 GREF #6 b\n"
            "0006 PUSHV\n"
            "0007 LIT #7 6\n"
            "0010 ADD\n"
            "0011 GSET #8 a\n"
            "0014 RETURN\n");
  EXPECT_EQ(listing(u"a?.b?.c"),
            "0000 AFRAME 2 0\n"
            "0003 GREF #6 a\n"
            "0006 BRNULL ->0028\n"
            "0009 PUSHV\n"
            "0010 LIT #7 b\n"
            "0013 GETP\n"
            "0014 BRNULL ->0028\n"
            "0017 BRNULL ->0028\n"
            "0020 PUSHV\n"
            "0021 LIT #8 c\n"
            "0024 GETP\n"
            "0025 BRNULL ->0028\n"
            "0028 RETURN\n");
  EXPECT_EQ(listing(u"a?.b ?? 5"),
            "0000 AFRAME 2 0\n"
            "0003 GREF #6 a\n"
            "0006 BRNULL ->0020\n"
            "0009 PUSHV\n"
            "0010 LIT #7 b\n"
            "0013 GETP\n"
            "0014 BRNULL ->0020\n"
            "0017 BR ->0023\n"
            "0020 LIT #8 5\n"
            "0023 RETURN\n");
  EXPECT_EQ(listing(u"[1, ...xs, 4]"),
            "0000 AFRAME 2 0\n"
            "0003 NEWVECTOR 3\n"
            "0006 PUSHV\n"
            "0007 LIT #6 4\n"
            "0010 ARRAY_SET_AT 2\n"
            "0013 GREF #7 xs\n"
            "0016 ARRAY_SPREAD_AT 1\n"
            "0019 LIT #8 1\n"
            "0022 ARRAY_SET_AT 0\n"
            "0025 DROP\n"
            "0026 RETURN\n");
  EXPECT_EQ(listing(u"new Point(1, 2)"),
            "0000 AFRAME 2 0\n"
            "0003 GREF #6 Point\n"
            "0006 NEWOBJECT 1\n"
            "0008 LIT #7 1\n"
            "0011 PUSHV\n"
            "0012 LIT #8 2\n"
            "0015 PUSHV\n"
            "0016 SEND 4\n"
            "0018 DROP\n"
            "0019 RETURN\n");
}

TEST_F(Codegen, NodesInTheirRoles) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"a = 1 + 2", "LIT 3; GSET a"},
      {u"x = y || z", "GREF y; BRT ->0012; GREF z; GSET x"},
      {u"x && y", "GREF x; BRF ->0012; GREF y"},
      {u"c ? 1 : 2", "GREF c; BRF ->0015; LIT 1; BR ->0018; LIT 2"},
      {u"x++", "GREF x; INC; GSET x; DEC"},
      {u"--x", "GREF x; DEC; GSET x"},
      {u"x += 1", "GREF x; PUSH; LIT 1; ADD_INPLACE; GSET x"},
      {u"x -= 1", "GREF x; PUSH; LIT 1; SUB; GSET x"},
      {u"x >>>= 2", "GREF x; PUSH; LIT 2; USHR; GSET x"},
      {u"o.p", "GREF o; PUSHV; LIT p; GETP"},
      {u"o.p = 1", "GREF o; PUSHV; LIT p; PUSHV; LIT 1; SETP"},
      {u"o.p += 1", "GREF o; PUSHV; LIT p; DUP2; GETP; PUSHV; LIT 1; ADD_INPLACE; SETP"},
      {u"o[k]", "GREF o; PUSHV; GREF k; VREF"},
      {u"o[k]++", "GREF o; PUSHV; GREF k; DUP2; VREF; INC; VSET; DEC"},
      {u"o#name", "GREF o; PUSHV; LIT name; VREF"},
      {u"o.(k)", "GREF o; PUSHV; GREF k; GETP"},
      {u"a[1..3]", "GREF a; PUSHV; LIT 1; PUSHV; LIT 3; GETRANGE"},
      {u"a[..3]", "GREF a; PUSHV; NOTHING; PUSHV; LIT 3; GETRANGE"},
      {u"a[1...]", "GREF a; PUSHV; LIT 1; PUSHV; NOTHING; GETRANGE"},
      {u"f(1, ...r)", "GREF f; PUSHV; PUSHSCOPE; LIT 1; PUSHV; GREF r; SPREAD; PUSHV; CALL_SPREAD 4"},
      {u"o.m(1)", "GREF o; PUSHV; LIT m; PUSHV; OVER; LIT 1; PUSHV; SEND 3"},
      {u"o?.m(1)",
       "GREF o; BRNULL ->0026; PUSHV; PUSHV; LIT m; GETP; BRNULL ->0026; PUSHV; OVER; LIT 1; PUSHV; SEND 3"},
      {u"f {a: 1}", "GREF f; PUSHV; PUSHSCOPE; GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; LIT 1; SETPM; DROP; PUSHV; CALL 3"},
      {u"{}", "GREF Object; NEWOBJECT 0"},
      {u"{a: 1, ...o}", "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; LIT 1; SETPM; GREF o; OBJECT_SPREAD; DROP"},
      {u"{a, b as c}", "GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; GREF a; SETPM; DUP; LIT b; PUSHV; GREF c; SETPM; DROP"},
      {u"[point: 1, 2]", "LIT point; PUSHV; NEWTUPLE 2; PUSHV; LIT 2; TUPLE_SET_AT 1; LIT 1; TUPLE_SET_AT 0; DROP"},
      {u"[i++]", "NEWVECTOR 1; PUSHV; GREF i; INC; GSET i; ARRAY_SET_AT 0; DROP"},
      {u"(1, 2)", "LIT 1; PUSHV; LIT 2; PUSHV; NEWVALUES 2; NOP"},
      {u"()", "NEWVALUES 0; NOP"},
      {u"typeof x", "GREF x; TYPEOF"},
      {u"void x", "GREF x; NOTHING"},
      {u"!x", "GREF x; NOT"},
      {u"x !instanceof Y", "GREF x; PUSHV; GREF Y; INSTANCEOF; NOT"},
      {u"x !like y", "GREF x; PUSHV; GREF y; LIKE; NOT"},
      {u"x ~/ y", "GREF x; PUSHV; GREF y; CAR"},
      {u"a === b", "GREF a; PUSHV; GREF b; EQ_STRONG"},
      {u"true", "T"},
      {u"false", "F"},
      {u"null", "NULL"},
      {u"undefined", "UNDEFINED"},
      {u"__TRACE__", "TRACE"},
      {u"/a\\/b/gi", "GREF RegExp; NEWOBJECT 1; LIT a\\/b; PUSHV; LIT gi; PUSHV; SEND 4; DROP"},
      {u"new ns.Foo(1)", "GREF ns; PUSHV; LIT Foo; GETP; NEWOBJECT 1; LIT 1; PUSHV; SEND 3; DROP"},
      {u"new Foo {a: 1}", "GREF Foo; NEWOBJECT 1; GREF Object; NEWOBJECT 0; PUSHV; DUP; LIT a; PUSHV; LIT 1; SETPM; DROP; PUSHV; SEND 3; DROP"},
      {u"$(p.note {i} b)", "GREF $; PUSHV; PUSHSCOPE; LIT p.note ; PUSHV; GREF i; PUSHV; LIT  b; PUSHV; CALL 5"},
      {u"o.$x(a{i})", "GREF o; PUSHV; LIT $x; PUSHV; OVER; LIT a; PUSHV; GREF i; PUSHV; LIT ; PUSHV; SEND 5"},
      {u"f(a ?? 1)?.x",
       "GREF f; PUSHV; PUSHSCOPE; GREF a; BRNULL ->0017; BR ->0020; LIT 1; PUSHV; CALL 3; BRNULL ->0034; "
       "PUSHV; LIT x; GETP; BRNULL ->0034"},
      {u"a?.b.c", "GREF a; BRNULL ->0017; PUSHV; LIT b; GETP; BRNULL ->0017; PUSHV; LIT c; GETP"},
  };
  for (const row& r : rows) EXPECT_EQ(code(r.source), r.code) << utf8(r.source);
}

TEST_F(Codegen, Destructuring) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"(a, b) = f()",
       "GREF f; PUSHV; PUSHSCOPE; CALL 2; PUSH; GREF a; GET_RVAL 0; GSET a; GREF b; GET_RVAL 1; GSET b; DROP"},
      {u"[a, b = 2] = s",
       "GREF s; PUSHV; GREF a; DESTRUCT_ITEM 0; BRNULL ->0018; GSET a; LIT 2; GSET b; DESTRUCT_ITEM 1; "
       "BRNULL ->0032; GSET b; DROP"},
      {u"[a, ...r] = s",
       "GREF s; PUSHV; GREF a; DESTRUCT_ITEM 0; BRNULL ->0018; GSET a; GREF r; DESTRUCT_REST 1; "
       "BRNULL ->0029; GSET r; DROP"},
      {u"{x as y, ...r} = o",
       "GREF o; PUSHV; GREF y; DESTRUCT_PROP x; BRNULL ->0019; GSET y; DESTRUCT_PROPS_REST x; "
       "BRNULL ->0029; GSET r; DROP"},
  };
  for (const row& r : rows) EXPECT_EQ(code(r.source), r.code) << utf8(r.source);
  EXPECT_EQ(message(u"{a: 1} = o"), "Expecting name");
  EXPECT_EQ(message(u"{[k]} = o"), "Expecting name of variable");
  // The flags end at the first other letter, which is read again as source.
  EXPECT_EQ(message(u"/ab/x"), "Expecting '<eof>', found '<identifier>'");
  EXPECT_EQ(message(u"[a.b, c] = arr"), "incompatible yet");
  EXPECT_EQ(message(u"{...a, ...b} = o"), "only one rest item is allowed in a pattern");
}

TEST_F(Codegen, LambdaWithDefaultParameter) {
  value top = code_of(u"|a, b = 1| a + b");
  EXPECT_EQ(compact(disassemble(vm, top)), "LIT [bytecode @1@1]; CLOSE 0");
  EXPECT_EQ(inner(top, 6),
            "0000 AFRAME 3 1\n"
            "0003 ARGSGE 4\n"
            "0005 BRT ->0014\n"
            "0008 LIT #6 1\n"
            "0011 ESET 0 4\n"
            "0014 EREF 0 3\n"
            "0017 PUSHV\n"
            "0018 EREF 0 4\n"
            "0021 ADD\n"
            "0022 RETURN\n");
  value fn = vector_item(top, 6);
  EXPECT_EQ(printed(vm, vector_item(fn, ci_name)), "@1@1");
  EXPECT_EQ(printed(vm, vector_item(fn, ci_params)), "[args: a,b]");
  EXPECT_EQ(printed(vm, vector_item(fn, ci_source)), "test.vks");
}

TEST_F(Codegen, FunctionLiteralForms) {
  struct row {
    const char16_t* source;
    const char* inner;
  } rows[] = {
      {u":x: x * 2", "AFRAME 3 0; EREF 0 3; PUSHV; LIT 2; MUL"},
      {u"|| 42", "LIT 42"},
      {u"x => x + 1", "AFRAME 3 0; EREF 0 3; PUSHV; LIT 1; ADD"},
      {u"(a, ...r) => r", "AFRAMER 3 0; EREF 0 4"},
      {u"function :a: a", "AFRAME 3 0; EREF 0 3"},
      {u"function (a) a", ""},
      {u"function f:a, , b: this", "AFRAME 5 0; EREF 0 1"},
      {u"|a| |b| a + b", "AFRAME 3 0; LIT [bytecode @1@1.@1@5]; CLOSE 0"},
      {u"|a| this", ""},
  };
  for (const row& r : rows) {
    std::string e = message(r.source);
    if (!*r.inner) {
      EXPECT_NE(e, "") << utf8(r.source);
      continue;
    }
    ASSERT_EQ(e, "") << utf8(r.source);
    value top = code_of(r.source);
    EXPECT_EQ(compact(inner(top, 6)), r.inner) << utf8(r.source);
  }
  // An inner lambda reads the outer parameter one frame up.
  value top = code_of(u"|a| |b| a + b");
  EXPECT_EQ(compact(disassemble(vm, vector_item(vector_item(top, 6), 6))),
            "AFRAME 3 0; EREF 1 3; PUSHV; EREF 0 3; ADD");
  EXPECT_EQ(printed(vm, vector_item(vector_item(code_of(u"function f:a: a"), 6), ci_name)), "f");
  // «this super» is the "this" of the next function out that has one.
  value outer = vector_item(code_of(u"function :a: function :b: [this, this super]"), 6);
  EXPECT_EQ(compact(disassemble(vm, vector_item(outer, 6))),
            "AFRAME 3 0; NEWVECTOR 2; PUSHV; EREF 1 1; ARRAY_SET_AT 1; EREF 0 1; ARRAY_SET_AT 0; DROP");
}

TEST_F(Codegen, EventLiteralCapturesItsDescriptor) {
  EXPECT_EQ(code(u"event click.ns $(a.b) :e: e"),
            "LIT event; PUSH; LIT click; PUSH; LIT ns; PUSH; LIT a.b; PUSH; MAKETUPLE 3; PUSH; "
            "LIT [bytecode click.ns|a.b]; CLOSE 5");
  EXPECT_EQ(code(u"event \"mouse-down|li\" :e: e"),
            "LIT event; PUSH; LIT mouse-down; PUSH; UNDEFINED; PUSH; LIT li; PUSH; MAKETUPLE 3; "
            "PUSH; LIT [bytecode mouse-down.|li]; CLOSE 5");
}

TEST_F(Codegen, SuperNeedsAMethod) {
  EXPECT_EQ(message(u"super.m(1)"), "Use of super outside of a method");
  value top = code_of(u"function :x: super.m(x)");
  EXPECT_EQ(compact(inner(top, 6)),
            "AFRAME 3 0; EREF 0 1; PUSHV; LIT m; PUSHV; EREF 0 2; PUSHV; EREF 0 3; PUSHV; SEND 3");
}

}  // namespace
}  // namespace vks::testing
