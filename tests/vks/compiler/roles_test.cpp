// Node roles that statements ask for (delete, element, store into a declared local) and block
// frames, driven through the compiler's own interface.
#include "compiler_fixture.h"
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"

namespace vks::testing {
namespace {

class Roles : public Compiler {
 protected:
  // Parses one expression and lists the code a role writes for it.
  template <typename F>
  std::string role(const char16_t* text, F emit_role) {
    cc->reset(false);
    cc->open_source(open(text));
    cc->emit(op_AFRAME);
    cc->emit_byte(2);
    cc->emit_byte(0);
    node_ref n;
    cc->assignment_expression(n, true);
    emit_role(n);
    cc->emit(op_RETURN);
    return compact(disassemble(vm, word_at(cc->finish_top_level(), fw_code)));
  }
};

TEST_F(Roles, Delete) {
  auto del = [&](node_ref& n) { n->emit_delete(cc); };
  EXPECT_EQ(role(u"o.p", del), "GREF o; PUSHV; LIT p; DELETE");
  EXPECT_EQ(role(u"o[1]", del), "GREF o; PUSHV; LIT 1; DELETEP");
  EXPECT_EQ(role(u"g", del), "GDELETE g");
  EXPECT_EQ(error_of([&] { role(u"5", del); }), 4096);
  // A local is never removed: it becomes undefined.
  auto local_del = [&](node_ref& n) {
    cc->new_scope(1);
    cc->declare_name(cc->scopes, "x", false);
    cc->local_variable_node("x")->emit_delete(cc);
    (void)n;
  };
  EXPECT_EQ(role(u"0", local_del), "UNDEFINED; ESET 0 1");
  EXPECT_EQ(message(u"5"), "");
}

TEST_F(Roles, ElementOfPostfixUpdateIsTheNewValue) {
  auto element = [&](node_ref& n) { cc->emit_node(n); };
  EXPECT_EQ(role(u"i++", element), "GREF i; INC; GSET i");
  // An expression statement emits each expression's element code in turn.
  cc->reset(false);
  cc->open_source(open(u"i++, j = 2"));
  cc->expression_statement();
  EXPECT_EQ(compact(disassemble(vm, word_at(cc->finish_top_level(), fw_code))),
            "GREF i; INC; GSET i; LIT 2; GSET j");
  EXPECT_EQ(role(u"o.n--", element), "GREF o; PUSHV; LIT n; DUP2; GETP; DEC; SETP");
}

TEST_F(Roles, BlockFramesNameTheirLocals) {
  cc->reset(false);
  cc->open_source(open(u"a = b"));
  cc->new_scope(1);
  cc->declare_name(cc->scopes, "this", true);
  cc->declare_name(cc->scopes, "!next", true);
  cc->emit(op_AFRAME);
  cc->emit_byte(2);
  cc->emit_byte(0);
  auto frame = cc->open_block_scope();
  cc->declare_name(frame.s, "a", false);
  cc->declare_name(frame.s, "b", true);
  EXPECT_EQ(error_of([&] { cc->declare_name(frame.s, "a", false); }), 4096);
  node_ref n;
  cc->assignment_expression(n, true);
  EXPECT_EQ(error_of([&] { cc->emit_node(n); }), -1);
  cc->close_block_scope(frame);
  cc->emit(op_RETURN);
  value code = word_at(cc->finish_top_level(), fw_code);
  EXPECT_EQ(compact(disassemble(vm, code)), "FRAME 2 [: a,b]; EREF 0 2; ESET 0 1; UNFRAME");
  // A read-only local is no target.
  cc->reset(false);
  cc->open_source(open(u"b = 1"));
  cc->new_scope(1);
  cc->declare_name(cc->scopes, "b", true);
  node_ref m;
  EXPECT_EQ(error_of([&] { cc->assignment_expression(m, true); }), 4096);
  EXPECT_EQ(utf8(vm->error_message()).substr(0, 32), "bad syntax : Expecting an lvalue");
}

TEST_F(Roles, DottedPaths) {
  auto path = [&](const char16_t* text) {
    cc->reset(false);
    cc->open_source(open(text));
    cc->dotted_path();
    return compact(disassemble(vm, word_at(cc->finish_top_level(), fw_code)));
  };
  EXPECT_EQ(path(u".ui.Button"), "ROOT_NS; PUSHV; LIT ui; GETP; PUSHV; LIT Button; GETP");
  EXPECT_EQ(path(u"a.b"), "GREF a; PUSHV; LIT b; GETP");
  EXPECT_EQ(error_of([&] { path(u"1"); }), 4096);
  EXPECT_EQ(utf8(vm->error_message()).substr(0, 63),
            "bad syntax : Expecting '<identifier>' or '.', found '<integer>'");
}

TEST_F(Roles, InIsLeftToTheCallerWhereNotAllowed) {
  // The head of a for-in loop reads the name alone; elsewhere "in" is a comparison.
  cc->reset(false);
  cc->open_source(open(u"k in obj"));
  node_ref head;
  cc->assignment_expression(head, false);
  EXPECT_EQ(cc->read_token(), tk_in);
  EXPECT_EQ(role(u"k in obj", [&](node_ref& n) { n->value(cc); }), "GREF k; PUSHV; GREF obj; IN");
  // «!in» is a match operator and always allowed.
  cc->reset(false);
  cc->open_source(open(u"k !in obj"));
  cc->assignment_expression(head, false);
  EXPECT_EQ(cc->read_token(), tk_eof);
}

TEST_F(Roles, VisitCallsTheNodeThenItsDirectChildren) {
  auto visited = [&](const char16_t* text) {
    cc->reset(false);
    cc->open_source(open(text));
    node_ref n;
    cc->assignment_expression(n, true);
    std::string out;
    n->visit([&](expr::node* v) {
      std::string name;
      tool::value k;
      if (!out.empty()) out += ' ';
      if (v->variable_name(name)) out += name;
      else if (v->constant_value(k)) out += utf8(std::u16string(k.to_string().c_str()));
      else out += '.';
    });
    return out;
  };
  EXPECT_EQ(visited(u"f(a, b + 1)"), ". f a .");
  EXPECT_EQ(visited(u"o.m(x)"), ". o m x");
  EXPECT_EQ(visited(u"[t: a, 2]"), ". a 2 t");
  EXPECT_EQ(visited(u"c ? d : 3"), ". c d 3");
  EXPECT_EQ(visited(u"x"), "x");
}

}  // namespace
}  // namespace vks::testing
