// The Event class's constant table: its size and order, the rows where the order is unusual,
// and every value against the engine's own event constants and the window layer's keys.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "html/view/event_constants.h"
#include "vks/bindings/event_constants.h"
#include "vks/runtime/value.h"

namespace vks {
namespace {

std::vector<const constant_def*> table() {
  std::vector<const constant_def*> rows;
  for (const constant_def* c = event_class_constants(); c->name; ++c) rows.push_back(c);
  return rows;
}

int index_of(const char* name) {
  std::vector<const constant_def*> rows = table();
  for (size_t i = 0; i < rows.size(); ++i)
    if (!std::strcmp(rows[i]->name, name)) return int(i);
  return -1;
}

TEST(EventConstants, TwoHundredTwentyFiveDistinctIntegers) {
  std::vector<const constant_def*> rows = table();
  ASSERT_EQ(rows.size(), 225u);
  std::set<std::string> names;
  for (const constant_def* c : rows) {
    EXPECT_TRUE(is_int(c->val)) << c->name;
    names.insert(c->name);
  }
  EXPECT_EQ(names.size(), rows.size());
}

TEST(EventConstants, PublishedOrder) {
  struct row {
    int index;
    const char* name;
    int32_t value;
  } rows[] = {
      {0, "SINKING", 0x8000},        {1, "HANDLED", 0x10000},
      {2, "MOUSE_ENTER", 0},         {8, "MOUSE_CLICK", 255},
      {18, "DRAG_LEAVE", 11},        {19, "KEY_DOWN", 0},
      {29, "SCROLL_SLIDER_PRESSED", 10}, {33, "LOST_FOCUS", 3},
      {36, "FOCUS_OUT", 0},          {37, "BUTTON_CLICK", 0},
      {44, "SHOW_POPUP", 184},       {70, "DRAGGING_MOVE", 1},
      {87, "CONTENT_CHANGED", 21},   {88, "X_DRAG_ENTER", 0},
      {96, "GESTURE_REQUEST", 0},    {113, "GESTURE_FLAGS_ALL", 0xFFFF},
      {114, "COMMAND_EXEC", 1},      {116, "MOUSE", 1},
      {126, "COMMAND", 0x8000},      {127, "EXCHANGE", 0x1000},
      {128, "VK_BACK", 8},           {149, "VK_PLUS", 187},
      {186, "VK_A", 'A'},            {187, "VK_S", 'S'},
      {203, "VK_1", '1'},            {207, "VK_6", '6'},
      {208, "VK_5", '5'},            {212, "VK_0", '0'},
      {221, "VK_M", 'M'},            {222, "COMMAND_AVAILABLE", 0},
      {224, "COMMAND_DISABLED", 2},
  };
  std::vector<const constant_def*> t = table();
  for (const row& r : rows) {
    ASSERT_LT(size_t(r.index), t.size());
    EXPECT_STREQ(t[size_t(r.index)]->name, r.name) << r.index;
    EXPECT_EQ(to_int(t[size_t(r.index)]->val), r.value) << r.name;
  }
  EXPECT_EQ(index_of("GESTURE"), -1);  // there is no gesture-group constant
}

// The engine publishes the same names in an order of its own (the window layer gives the keys):
// every name is there, with the same value.
TEST(EventConstants, ValuesAgreeWithTheEngine) {
  int shared = 0;
  for (const constant_def* c : table()) {
    uint32_t engine = 0;
    if (!html::event_constant_value(tool::chars(c->name), engine)) continue;
    ++shared;
    EXPECT_EQ(uint32_t(to_int(c->val)), engine) << c->name;
  }
  EXPECT_EQ(shared, 225);
}

}  // namespace
}  // namespace vks
