// The function table's layout as hosts see it: the version word, the fixed places of the slots
// and the records shared with the engine's own types.
#include <gtest/gtest.h>

#include <cstddef>

#include "api/function_table.h"
#include "tool/value.h"

namespace {

TEST(table_layout, version_and_reserved_slots) {
  const VelkinApi* t = api::function_table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(t), 9u);
  auto slot = [&](int n) { return reinterpret_cast<void* const*>(t)[n]; };
  for (int n : {29, 30, 157, 158, 159, 160}) EXPECT_EQ(slot(n), nullptr) << "slot " << n;
  for (int n : {172, 177, 178}) EXPECT_EQ(slot(n), slot(20)) << "slot " << n;
  ASSERT_NE(slot(20), nullptr);
  EXPECT_EQ(t->reserved_20(), 0u);
}

TEST(table_layout, value_record_is_the_engine_value) {
  static_assert(sizeof(VALUE) == sizeof(tool::value));
  tool::value v(int32_t(42), 7);
  const VALUE* rec = reinterpret_cast<const VALUE*>(&v);
  EXPECT_EQ(rec->t, uint32_t(tool::value::t_int));
  EXPECT_EQ(rec->u, 7u);
  EXPECT_EQ(uint32_t(rec->d), 42u);
}

}  // namespace
