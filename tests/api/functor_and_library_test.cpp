// Host-callable values and the naming rule of behaviour libraries.
#include <gtest/gtest.h>

#include "api/behavior_libraries.h"
#include "api/native_functor_holder.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"

namespace {

struct functor_log {
  int invokes = 0, releases = 0;
  uint32_t argc = 0;
  uint32_t result_type_seen = 99;
};

void invoke(void* tag, uint32_t argc, const VALUE* argv, VALUE* result) {
  auto* log = static_cast<functor_log*>(tag);
  ++log->invokes;
  log->argc = argc;
  log->result_type_seen = result->t;  // a fresh result: undefined
  reinterpret_cast<tool::value&>(*result) = reinterpret_cast<const tool::value&>(argv[0]);
}
void release(void* tag) { ++static_cast<functor_log*>(tag)->releases; }

TEST(native_functor, invoke_with_a_fresh_result_and_release_once) {
  functor_log log;
  {
    tool::value v;
    api::set_native_functor(v, &invoke, &release, &log);
    EXPECT_EQ(v.type(), uint32_t(tool::value::t_resource));
    EXPECT_EQ(v.units(), 0u);
    EXPECT_TRUE(tool::native_functor_holder::is_holder(v));
    tool::value copy = v;  // a second holder of the same functor
    auto* f = static_cast<tool::native_functor*>(copy.get_resource());
    tool::value arg(int32_t(3));
    EXPECT_EQ(f->invoke(1, &arg), arg);
    EXPECT_EQ(log.result_type_seen, 0u);
    EXPECT_EQ(log.argc, 1u);
    v.clear();
    EXPECT_EQ(log.releases, 0);
  }
  EXPECT_EQ(log.releases, 1);
  EXPECT_EQ(log.invokes, 1);
  EXPECT_FALSE(tool::native_functor_holder::is_holder(tool::value(int32_t(1))));
}

TEST(native_functor, without_invoke_answers_undefined) {
  tool::value v;
  api::set_native_functor(v, nullptr, nullptr, nullptr);
  auto* f = static_cast<tool::native_functor*>(v.get_resource());
  EXPECT_TRUE(f->invoke(0, nullptr).is_undefined());
}

TEST(behavior_libraries, plain_names_only) {
  const char* plain[] = {"probe", "my-lib_2", "a.b", "X"};
  const char* refused[] = {"", ".hidden", "..", "../probe", "/abs", "a/b", "a\\b", "x y", "c:d", "ü"};
  for (const char* n : plain) EXPECT_TRUE(api::plain_library_name(tool::chars(n))) << n;
  for (const char* n : refused) EXPECT_FALSE(api::plain_library_name(tool::chars(n))) << n;
  EXPECT_FALSE(api::plain_library_name(tool::chars(std::string(256, 'a').c_str())));
}

TEST(behavior_libraries, improper_names_load_nothing) {
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  int before = api::library_load_attempts();
  for (const char* n : {"../probe:blink", "/tmp/abs:x", ".hidden:x", "nocolon", ":x"})
    EXPECT_FALSE(api::library_behavior(e, tool::chars(n))) << n;
  EXPECT_EQ(api::library_load_attempts(), before);
  EXPECT_FALSE(api::engine_folder().is_empty());
}

TEST(behavior_libraries, a_missing_library_is_tried_once) {
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  int before = api::library_load_attempts();
  EXPECT_FALSE(api::library_behavior(e, tool::chars("api_tests_missing:x")));
  EXPECT_FALSE(api::library_behavior(e, tool::chars("api_tests_missing:y")));
  EXPECT_EQ(api::library_load_attempts(), before + 1);
}

}  // namespace
