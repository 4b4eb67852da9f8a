// The program of a calc() body: what the declaration reader compiles for "calc(...)".
#include "html/css/eval/compiler.h"
#include "html/css/eval/conduit.h"
#include "html/css/eval/opcodes.h"

namespace tool::eval {

void compile_calc_body(conduit* target, wchars text, int first_line, const_resolver* resolver) {
  compiler comp(target, first_line, resolver);
  comp.set_text(text);
  int enter_at = comp.emit(op_enter, 0);
  for (;;) {
    comp.compile_statement();
    int t = comp.next_token();
    if (t == ',') continue;
    if (t == tk_eof || t == ';') break;
    comp.raise_error(1, compiler::token_name(t).c_str());
  }
  comp.set_operand(enter_at, comp.root_local_count());
  comp.emit(op_ret);
}

}  // namespace tool::eval
