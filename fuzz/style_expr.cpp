// Fuzz target: arbitrary text (UTF-8) compiled as a condition list and as calc() statements,
// each conduit run against an environment and a self that answer every name, call, member and
// length. Compile errors and runtime errors are expected outcomes; anything else (a crash, a
// hang past the instruction budget, a leak, undefined behaviour) is a finding.
#include <cstddef>
#include <cstdint>

#include "tests/html/css/eval/eval_fixture.h"
#include "tool/utf8.h"

namespace {

void run_all(tool::eval::conduit* c) {
  tool::handle<eval_test::fake_env> env(new eval_test::fake_env);
  tool::handle<eval_test::fake_self> self(new eval_test::fake_self);
  env->answer_all = self->answer_all = true;
  self->items = {tool::value(1), tool::value(u"a"), tool::value::make_range(1, 3)};
  try {
    eval_test::run(c, env.ptr(), self.ptr());
  } catch (const tool::eval::eval_runtime_error&) {
  }
  try {
    eval_test::run(c, env.ptr(), nullptr);  // a media condition has no self
  } catch (const tool::eval::eval_runtime_error&) {
  }
  // The stand-in keeps what was set on it, which may be itself ("self.a = self"): its maps go
  // here, so that no cycle outlives the input.
  self->attrs.clear();
  self->states.clear();
  self->styles.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::wstring text = tool::from_utf8(tool::bytes(data, size));
  try {
    run_all(eval_test::compile_condition(text.view()).ptr());
  } catch (const tool::eval::parse_error&) {
  }
  try {
    run_all(eval_test::compile_calc(text.view()).ptr());
  } catch (const tool::eval::parse_error&) {
  }
  return 0;
}
