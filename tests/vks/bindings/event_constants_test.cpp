// The Event class's published tables: every constant row with its value in order (also against the
// engine's own event constants), the property rows with the ones that take writes, and the methods.
#include "html/view/event_constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vks/bindings/event_constants.h"
#include "vks/bindings/event_properties.h"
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

// Every row of the class's table, in the published order, with its published value.
TEST(EventConstants, PublishedOrder) {
  struct row {
    const char* name;
    int32_t value;
  };
  const row rows[] = {
      // flags
      {"SINKING", 0x8000},
      {"HANDLED", 0x10000},
      // mouse
      {"MOUSE_ENTER", 0},
      {"MOUSE_LEAVE", 1},
      {"MOUSE_MOVE", 2},
      {"MOUSE_UP", 3},
      {"MOUSE_DOWN", 4},
      {"MOUSE_DCLICK", 5},
      {"MOUSE_CLICK", 255},
      {"MOUSE_WHEEL", 6},
      {"MOUSE_TICK", 7},
      {"MOUSE_IDLE", 8},
      {"MOUSE_CHECK", 4095},
      {"MOUSE_DRAG_REQUEST", 254},
      {"DRAGGING", 256},
      {"DROP", 9},
      {"DRAG_REQUEST", 12},
      {"DRAG_ENTER", 10},
      {"DRAG_LEAVE", 11},
      // keys
      {"KEY_DOWN", 0},
      {"KEY_UP", 1},
      {"KEY_CHAR", 2},
      // scrolling
      {"SCROLL_HOME", 0},
      {"SCROLL_END", 1},
      {"SCROLL_STEP_PLUS", 2},
      {"SCROLL_STEP_MINUS", 3},
      {"SCROLL_PAGE_PLUS", 4},
      {"SCROLL_PAGE_MINUS", 5},
      {"SCROLL_POS", 6},
      {"SCROLL_SLIDER_PRESSED", 10},
      {"SCROLL_SLIDER_RELEASED", 7},
      {"SCROLL_CORNER_PRESSED", 8},
      {"SCROLL_CORNER_RELEASED", 9},
      // focus
      {"LOST_FOCUS", 3},
      {"GOT_FOCUS", 2},
      {"FOCUS_IN", 1},
      {"FOCUS_OUT", 0},
      // behaviour events
      {"BUTTON_CLICK", 0},
      {"BUTTON_PRESS", 1},
      {"BUTTON_STATE_CHANGED", 2},
      {"EDIT_VALUE_CHANGING", 3},
      {"EDIT_VALUE_CHANGED", 4},
      {"SELECT_SELECTION_CHANGED", 5},
      {"SELECT_SELECTION_CHANGING", 12},
      {"SHOW_POPUP", 184},
      {"SELECT_VALUE_CHANGED", 6},
      {"SELECT_STATE_CHANGED", 6},
      {"HYPERLINK_CLICK", 128},
      {"CLICK", 22},
      {"CHANGE", 23},
      {"ACTIVATE_CHILD", 146},
      {"POPUP_REQUEST", 7},
      {"POPUP_READY", 8},
      {"POPUP_DISMISSED", 9},
      {"POPUP_DISMISSING", 19},
      {"MENU_ITEM_ACTIVE", 10},
      {"MENU_ITEM_CLICK", 11},
      {"CONTEXT_MENU_REQUEST", 16},
      {"CONTEXT_MENU_SETUP", 15},
      {"VISUAL_STATUS_CHANGED", 17},
      {"DISABLED_STATUS_CHANGED", 18},
      {"UI_STATE_CHANGED", 149},
      {"MEDIA_CHANGED", 24},
      {"INPUT_LANGUAGE_CHANGED", 25},
      {"CONTENT_MODIFIED", 26},
      {"ELEMENT_COLLAPSED", 144},
      {"ELEMENT_EXPANDED", 145},
      {"FORM_SUBMIT", 150},
      {"FORM_RESET", 151},
      {"FORM_VALUE_CHANGED", 13},
      {"DRAGGING_MOVE", 1},
      {"DRAGGING_COPY", 2},
      {"DOCUMENT_COMPLETE", 152},
      {"HISTORY_PUSH", 153},
      {"HISTORY_DROP", 154},
      {"HISTORY_NEXT", 156},
      {"HISTORY_PRIOR", 155},
      {"HISTORY_STATE_CHANGED", 157},
      {"CLOSE_POPUP", 158},
      {"REQUEST_TOOLTIP", 159},
      {"TOOLTIP_REQUEST", 159},
      {"ANIMATION", 160},
      {"SWIPE", 176},
      {"VIDEO_INITIALIZED", 209},
      {"VIDEO_STARTED", 210},
      {"VIDEO_STOPPED", 211},
      {"CUSTOM", 240},
      {"CONTENT_CHANGED", 21},
      // exchange
      {"X_DRAG_ENTER", 0},
      {"X_DRAG_LEAVE", 1},
      {"X_DRAG", 2},
      {"X_DROP", 3},
      {"X_PASTE", 4},
      {"X_DRAG_REQUEST", 5},
      {"X_DRAG_CANCEL", 6},
      {"X_WILL_ACCEPT_DROP", 7},
      // gestures: codes, states, flags
      {"GESTURE_REQUEST", 0},
      {"GESTURE_ZOOM", 2},
      {"GESTURE_PAN", 3},
      {"GESTURE_ROTATE", 4},
      {"GESTURE_TAP1", 5},
      {"GESTURE_TAP2", 6},
      {"GESTURE_STATE_BEGIN", 1},
      {"GESTURE_STATE_END", 4},
      {"GESTURE_STATE_INERTIA", 2},
      {"GESTURE_FLAG_ZOOM", 1},
      {"GESTURE_FLAG_ROTATE", 2},
      {"GESTURE_FLAG_PAN_VERTICAL", 4},
      {"GESTURE_FLAG_PAN_HORIZONTAL", 8},
      {"GESTURE_FLAG_TAP1", 16},
      {"GESTURE_FLAG_TAP2", 32},
      {"GESTURE_FLAG_PAN_WITH_GUTTER", 0x4000},
      {"GESTURE_FLAG_PAN_WITH_INERTIA", 0x8000},
      {"GESTURE_FLAGS_ALL", 0xFFFF},
      // commands
      {"COMMAND_EXEC", 1},
      {"COMMAND_QUERY", 0},
      // groups
      {"MOUSE", 1},
      {"KEY", 2},
      {"FOCUS", 4},
      {"SCROLL", 8},
      {"TIMER", 16},
      {"SIZE", 32},
      {"DRAW", 64},
      {"DATA_ARRIVED", 128},
      {"BEHAVIOR_EVENT", 256},
      {"METHOD_CALL", 512},
      {"COMMAND", 0x8000},
      {"EXCHANGE", 0x1000},
      // virtual keys: editing and navigation
      {"VK_BACK", 8},
      {"VK_TAB", 9},
      {"VK_RETURN", 13},
      {"VK_ENTER", 13},
      {"VK_SHIFT", 16},
      {"VK_CONTROL", 17},
      {"VK_SHORTCUT", 17},
      {"VK_MENU", 18},
      {"VK_CAPITAL", 20},
      {"VK_ESCAPE", 27},
      {"VK_SPACE", 32},
      {"VK_PRIOR", 33},
      {"VK_NEXT", 34},
      {"VK_END", 35},
      {"VK_HOME", 36},
      {"VK_LEFT", 37},
      {"VK_UP", 38},
      {"VK_RIGHT", 39},
      {"VK_DOWN", 40},
      {"VK_INSERT", 45},
      {"VK_DELETE", 46},
      // punctuation
      {"VK_PLUS", 187},
      {"VK_MINUS", 189},
      {"VK_RBRACKET", 221},
      {"VK_LBRACKET", 219},
      {"VK_SEMICOLON", 186},
      {"VK_BACKSLASH", 220},
      {"VK_COMMA", 188},
      {"VK_SLASH", 191},
      {"VK_QUOTE", 222},
      // keypad
      {"VK_NUMPAD0", 96},
      {"VK_NUMPAD1", 97},
      {"VK_NUMPAD2", 98},
      {"VK_NUMPAD3", 99},
      {"VK_NUMPAD4", 100},
      {"VK_NUMPAD5", 101},
      {"VK_NUMPAD6", 102},
      {"VK_NUMPAD7", 103},
      {"VK_NUMPAD8", 104},
      {"VK_NUMPAD9", 105},
      {"VK_MULTIPLY", 106},
      {"VK_ADD", 107},
      {"VK_SEPARATOR", 108},
      {"VK_SUBTRACT", 109},
      {"VK_DECIMAL", 110},
      {"VK_DIVIDE", 111},
      // function keys
      {"VK_F1", 112},
      {"VK_F2", 113},
      {"VK_F3", 114},
      {"VK_F4", 115},
      {"VK_F5", 116},
      {"VK_F6", 117},
      {"VK_F7", 118},
      {"VK_F8", 119},
      {"VK_F9", 120},
      {"VK_F10", 121},
      {"VK_F11", 122},
      {"VK_F12", 123},
      // letters and digits, in the keyboard-layout order of the table
      {"VK_A", 'A'},
      {"VK_S", 'S'},
      {"VK_D", 'D'},
      {"VK_F", 'F'},
      {"VK_H", 'H'},
      {"VK_G", 'G'},
      {"VK_Z", 'Z'},
      {"VK_X", 'X'},
      {"VK_C", 'C'},
      {"VK_V", 'V'},
      {"VK_B", 'B'},
      {"VK_Q", 'Q'},
      {"VK_W", 'W'},
      {"VK_E", 'E'},
      {"VK_R", 'R'},
      {"VK_Y", 'Y'},
      {"VK_T", 'T'},
      {"VK_1", '1'},
      {"VK_2", '2'},
      {"VK_3", '3'},
      {"VK_4", '4'},
      {"VK_6", '6'},
      {"VK_5", '5'},
      {"VK_9", '9'},
      {"VK_7", '7'},
      {"VK_8", '8'},
      {"VK_0", '0'},
      {"VK_O", 'O'},
      {"VK_U", 'U'},
      {"VK_I", 'I'},
      {"VK_P", 'P'},
      {"VK_L", 'L'},
      {"VK_J", 'J'},
      {"VK_K", 'K'},
      {"VK_N", 'N'},
      {"VK_M", 'M'},
      // command states
      {"COMMAND_AVAILABLE", 0},
      {"COMMAND_SELECTED", 1},
      {"COMMAND_DISABLED", 2},
  };
  std::vector<const constant_def*> t = table();
  ASSERT_EQ(std::size(rows), 225u);
  ASSERT_EQ(t.size(), std::size(rows));
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_STREQ(t[i]->name, rows[i].name) << "row " << i;
    EXPECT_EQ(to_int(t[i]->val), rows[i].value) << rows[i].name;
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

// The 44 property rows in order; the writable ones are those the class documents with a write.
TEST(EventProperties, PublishedOrderAndWritableRows) {
  struct row {
    const char* name;
    bool writable;
  };
  const row rows[] = {
      {"sinking", false},    {"buttons", false},     {"keyCode", true},      {"ctrlKey", false},
      {"shiftKey", false},   {"altKey", false},      {"isTouch", false},     {"shortcutKey", false},
      {"commandKey", false}, {"extendedKey", false}, {"mainButton", false},  {"propButton", false},
      {"target", false},     {"type", false},        {"group", false},       {"source", true},
      {"owner", true},       {"reason", true},       {"flags", true},        {"data", true},
      {"wheelDelta", false}, {"wheelDeltas", false}, {"x", false},           {"y", false},
      {"xRoot", false},      {"yRoot", false},       {"xView", false},       {"yView", false},
      {"xScreen", false},    {"yScreen", false},     {"scrollPos", false},   {"cancel", true},
      {"isOnIcon", false},   {"dragging", true},     {"draggingMode", true}, {"draggingDataType", false},
      {"deltaX", false},     {"deltaY", false},      {"deltaV", false},      {"scrollAxis", false},
      {"result", true},      {"command", false},     {"cursor", true},       {"device", false},
  };
  std::vector<const native_property_def*> t;
  for (const native_property_def* p = event_class_properties(); p->name; ++p) t.push_back(p);
  ASSERT_EQ(std::size(rows), 44u);
  ASSERT_EQ(t.size(), std::size(rows));
  auto at = [&](const char* name) -> const native_property_def* {
    for (const native_property_def* p : t)
      if (!std::strcmp(p->name, name)) return p;
    return nullptr;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_STREQ(t[i]->name, rows[i].name) << "row " << i;
    EXPECT_NE(t[i]->get, nullptr) << rows[i].name;
    EXPECT_EQ(t[i]->set != nullptr, rows[i].writable) << rows[i].name;
  }
  // Synonyms share their accessors.
  for (auto [a, b] : {std::pair{"shortcutKey", "ctrlKey"}, {"owner", "source"}, {"flags", "reason"}}) {
    ASSERT_TRUE(at(a) && at(b));
    EXPECT_EQ(at(a)->get, at(b)->get) << a;
    EXPECT_EQ(at(a)->set, at(b)->set) << a;
  }

  const char* const methods[] = {"preventDefault", "stopPropagation", "match", "exchangeData", "keyPressed"};
  std::vector<const native_method_def*> m;
  for (const native_method_def* d = event_class_methods(); d->name; ++d) m.push_back(d);
  ASSERT_EQ(m.size(), std::size(methods));
  for (size_t i = 0; i < m.size(); ++i) EXPECT_STREQ(m[i]->name, methods[i]) << "method " << i;
  EXPECT_EQ(m[0]->fn, m[1]->fn) << "stopPropagation is preventDefault's native";
}

}  // namespace
}  // namespace vks
