// The progress a script animation hands its step function: a Float of the duration, 0 without
// one, and the symbols #NaN and #Inf for what is not a number.
#include <cmath>

#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/script_animator.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

TEST(ScriptAnimator, ProgressOfTheDuration) {
  tool::handle<test_view> view = make_view(1);
  ASSERT_TRUE(load_page(view, "<html><body></body></html>"));
  struct row {
    int32_t start, end, now;
    double progress;  // NaN: the symbol #NaN; infinity: #Inf
  };
  const row rows[] = {
      {1000, 1500, 1000, 0.0}, {1000, 1500, 1250, 0.5},      {1000, 1500, 1500, 1.0},
      {1000, 0, 1250, 0.0},    {1000, 1000, 1000, NAN},      {1000, 1000, 1200, INFINITY},
      {-100, 100, 0, 0.5},     {2147483547, -2147483549, 2147483647, 0.5},
  };
  for (const row& r : rows) {
    tool::handle<html::script_animator> a(new html::script_animator(view->vm, UNDEFINED_VALUE, UNDEFINED_VALUE, r.end));
    a->start_time = r.start;
    value p = a->progress_at(r.now);
    if (std::isnan(r.progress))
      EXPECT_EQ(p, symbol_of("NaN")) << r.start << " " << r.end << " " << r.now;
    else if (std::isinf(r.progress))
      EXPECT_EQ(p, symbol_of("Inf")) << r.start << " " << r.end << " " << r.now;
    else
      EXPECT_DOUBLE_EQ(to_float(p), r.progress) << r.start << " " << r.end << " " << r.now;
  }
  view->close();
}

}  // namespace
}  // namespace vks::testing
