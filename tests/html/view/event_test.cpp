// Events: the name table row by row (every name parses to its first row, and events are named by
// the first row of their group and code), the code word, bubbling, cloning per class, the wheel
// delta, exchange results and data values, command code tests, and the frozen copy a script
// wrapper keeps.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/clipboard_data.h"
#include "html/view/event_classes.h"
#include "html/view/event_names.h"

namespace {

using eh = tool::handle<html::element>;

std::string narrow(const tool::wstring& w) {
  std::string s;
  for (char16_t c : w) s += char(c);
  return s;
}
tool::wstring wide(const std::string& s) { return tool::wstring(tool::chars(s.c_str())); }

struct row {
  const char* name;
  uint32_t group, code;
  int32_t extra;
};

// The table as the event model publishes it, in its order.
const std::vector<row> table = {
    {"mousemove", 1, 2, -1},        {"mouseenter", 1, 0, -1},         {"mouseleave", 1, 1, -1},
    {"mouseidle", 1, 8, -1},        {"mousetick", 1, 7, -1},          {"mousedown", 1, 4, -1},
    {"mouseup", 1, 3, -1},          {"wheel", 1, 6, -1},              {"mousewheel", 1, 6, -1},
    {"mousedragrequest", 1, 254, -1}, {"dblclick", 1, 5, -1},         {"doubleclick", 1, 5, -1},
    {"tripleclick", 1, 15, -1},     {"click", 256, 22, -1},           {"click", 256, 0, -1},
    {"click", 256, 128, -1},        {"click", 256, 11, -1},           {"click", 1, 255, -1},
    {"change", 256, 23, -1},        {"change", 256, 2, -1},           {"change", 256, 4, -1},
    {"change", 256, 6, -1},         {"change", 256, 13, -1},          {"press", 256, 1, -1},
    {"changing", 256, 3, -1},       {"submit", 256, 150, -1},         {"reset", 256, 151, -1},
    {"expand", 256, 145, -1},       {"collapse", 256, 144, -1},       {"statechange", 256, 149, -1},
    {"visualstatechange", 256, 17, -1}, {"disabledstatechange", 256, 18, -1},
    {"readonlystatechange", 256, 27, -1}, {"contextmenu", 256, 16, -1}, {"contextmenusetup", 256, 15, -1},
    {"animationend", 256, 160, 0},  {"animationstart", 256, 160, 1},  {"animationloop", 256, 160, 2},
    {"mediachange", 256, 24, -1},   {"contentchange", 256, 21, -1},   {"inputlangchange", 256, 25, -1},
    {"pastehtml", 256, 143, -1},    {"pastetext", 256, 142, -1},      {"pasteimage", 256, 141, -1},
    {"popuprequest", 256, 7, -1},   {"popupready", 256, 8, -1},       {"popupdismissed", 256, 9, -1},
    {"popupdismissing", 256, 19, -1}, {"tooltiprequest", 256, 159, -1}, {"focusin", 4, 1, -1},
    {"focusout", 4, 0, -1},         {"focus", 4, 2, -1},              {"blur", 4, 3, -1},
    {"keydown", 2, 0, -1},          {"keyup", 2, 1, -1},              {"keypress", 2, 2, -1},
    {"compositionstart", 2, 3, -1}, {"compositionend", 2, 4, -1},     {"scroll", 8, 6, -1},
    {"scrollanimationstart", 8, 11, -1}, {"scrollanimationend", 8, 12, -1}, {"close", 256, 194, -1},
    {"unload", 256, 194, -1},       {"beforeunload", 256, 198, -1},   {"closerequest", 256, 193, -1},
    {"ready", 256, 195, -1},        {"DOMContentLoaded", 256, 195, -1}, {"parsed", 256, 196, -1},
    {"complete", 256, 152, -1},     {"load", 256, 30, -1},            {"error", 256, 31, -1},
    {"paginationstart", 256, 224, -1}, {"paginationpage", 256, 225, -1}, {"paginationend", 256, 226, -1},
    {"newdocument", 256, 192, -1},  {"reloaddocument", 256, 197, -1}, {"contentmodification", 256, 26, -1},
    {"contentrequired", 256, 254, -1}, {"drag", 4096, 2, -1},         {"dragenter", 4096, 0, -1},
    {"dragleave", 4096, 1, -1},     {"drop", 4096, 3, -1},            {"dragcancel", 4096, 6, -1},
    {"dragaccept", 4096, 7, -1},    {"willacceptdrop", 4096, 7, -1},  {"historystatechange", 256, 157, -1},
    {"play", 256, 210, -1},         {"ended", 256, 211, -1},          {"videocoordinate", 256, 214, -1},
    {"videoframeready", 256, 215, -1},
};

TEST(EventNames, TheTableHoldsTheNinetyRowsInOrder) {
  ASSERT_EQ(table.size(), 90u);
  tool::slice<html::event_name_row> t = html::event_name_table();
  ASSERT_EQ(t.size(), 90u);
  for (size_t i = 0; i < 90; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(narrow(tool::wstring(tool::wchars(t[i].name, t[i].length))), table[i].name);
    EXPECT_EQ(t[i].group, table[i].group);
    EXPECT_EQ(t[i].code, table[i].code);
    EXPECT_EQ(t[i].extra, table[i].extra);
  }
}

TEST(EventNames, EveryNameParsesToItsFirstRowWhateverTheCase) {
  for (size_t i = 0; i < table.size(); ++i) {
    size_t first = 0;
    while (std::string(table[first].name) != table[i].name) ++first;
    std::string upper = table[i].name;
    for (char& c : upper) c = char(toupper(c));
    for (const std::string& spelled : {std::string(table[i].name), upper}) {
      SCOPED_TRACE(spelled);
      const html::event_name_row* hit = html::find_event_name(wide(spelled).view());
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit - html::event_name_table().start, ptrdiff_t(first));
    }
  }
  EXPECT_EQ(html::find_event_name(tool::wchars(u"clic")), nullptr);
  EXPECT_EQ(html::find_event_name(tool::wchars(u"clicks")), nullptr);
  EXPECT_EQ(html::find_event_name(tool::wchars()), nullptr);
}

struct names_case {
  uint32_t group, code, reason;
  const char* name;
};

// A test event of any group, named through the base's table lookup.
class any_event : public html::event {
 public:
  any_event(uint32_t g, uint32_t word, uint32_t r) : event(nullptr, word), g_(g), r_(r) {}
  ~any_event() override { freeze_for_wrapper(); }
  tool::handle<html::event> clone() const override { return tool::handle<html::event>(new any_event(*this)); }
  uint32_t group() const override { return g_; }
  uint32_t reason() const override { return r_; }
  uint32_t g_, r_;
};

TEST(EventNames, EventsAreNamedByTheFirstRowOfTheirGroupAndCode) {
  const names_case cases[] = {
      {1, 255, 0xFFFFFFFF, "click"},      {256, 0, 0xFFFFFFFF, "click"},
      {256, 22, 0, "click"},              {1, 5, 0xFFFFFFFF, "dblclick"},
      {1, 6, 0xFFFFFFFF, "wheel"},        {256, 160, 0, "animationend"},
      {256, 160, 1, "animationstart"},    {256, 160, 2, "animationloop"},
      {256, 160, 0xFFFFFFFF, "animationend"}, {256, 160, 0xFFFFFFFE, "animationend"},
      {256, 160, 3, ""},                  {256, 195, 0xFFFFFFFF, "ready"},
      {256, 194, 0xFFFFFFFF, "close"},    {4096, 7, 0xFFFFFFFF, "dragaccept"},
      {4, 4, 0xFFFFFFFF, ""},             {4, 5, 0xFFFFFFFF, ""},
      {0x8000, 1, 0xFFFFFFFF, ""},        {2, 3, 0xFFFFFFFF, "compositionstart"},
  };
  for (const names_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.code) + "/" + std::to_string(c.reason));
    any_event e(c.group, c.code, c.reason);
    EXPECT_EQ(narrow(e.name()), c.name);
  }
  html::event_mouse click(nullptr, {0, 0}, 0, 0);
  click.code_word = html::MOUSE_CLICK;
  EXPECT_EQ(narrow(click.name()), "click");
  html::event_behavior anim(nullptr, nullptr, html::ANIMATION, 0xFFFFFFFF);
  EXPECT_EQ(narrow(anim.name()), "animationend");
}

TEST(EventNames, CustomEventsAreNamedByTheirNameWithSinkingAndNamespace) {
  html::event_behavior e(nullptr, nullptr, html::CUSTOM, 0);
  e.custom_name = u"my-event";
  EXPECT_EQ(narrow(e.full_name()), "my-event");
  e.code_word |= html::SINKING;
  EXPECT_EQ(narrow(e.full_name()), "~my-event");
  e.ns = u"ns.x";
  EXPECT_EQ(narrow(e.full_name()), "~my-event.ns.x");
  html::event_behavior click(nullptr, nullptr, html::BUTTON_CLICK, 0);
  click.custom_name = u"ignored";
  EXPECT_EQ(narrow(click.full_name()), "click");
}

TEST(Events, CodeWordTypeAndKeyboardState) {
  html::set_last_keyboard_state(0x06);
  html::event_behavior e(nullptr, nullptr, html::CHANGE | html::SINKING | html::HANDLED | html::EVENT_REFUSED, 7);
  EXPECT_EQ(e.code(), html::CHANGE);
  EXPECT_EQ(e.type(), html::CHANGE | html::SINKING | html::HANDLED);
  EXPECT_EQ(e.keyboard_state(), 0x06u);
  EXPECT_EQ(e.flag_byte(), 1);
  EXPECT_TRUE(e.data().is_undefined());
  html::set_last_keyboard_state(0x01);
  html::event_key k(nullptr, html::KEY_DOWN, 0x41, 0x02);
  EXPECT_EQ(k.keyboard_state(), 0x02u);  // a key event carries the state it was given
  html::event_focus f(nullptr, html::GOT_FOCUS, 2, false);
  EXPECT_EQ(f.keyboard_state(), 0x01u);
  EXPECT_EQ(f.reason(), 2u);
  html::set_last_keyboard_state(0);
}

TEST(Events, BubblingByClassAndOverride) {
  struct {
    uint32_t code;
    uint32_t override_byte;
    bool bubbles;
  } cases[] = {
      {html::LOAD, 255, false},   {html::LOAD_ERROR, 255, false}, {html::CHANGE, 255, true},
      {html::CHANGE, 0, false},   {html::LOAD, 1, true},          {html::LOAD_ERROR, 1, true},
  };
  for (const auto& c : cases) {
    html::event_behavior e(nullptr, nullptr, c.code, 0);
    if (c.override_byte != 255) e.set_bubbling(uint8_t(c.override_byte));
    EXPECT_EQ(e.bubbles(), c.bubbles) << c.code << " " << c.override_byte;
  }
  html::event_scroll s(nullptr, html::SCROLL_POS, 10, true, 2, 0x1234);
  s.set_bubbling(1);
  EXPECT_FALSE(s.bubbles());
  EXPECT_EQ(s.reason(), ((2u | 0x8000u) << 16) | 0x1234u);
  EXPECT_TRUE(html::event_mouse(nullptr, {0, 0}, 0, 0).bubbles());
}

TEST(Events, MouseButtonsAndWheel) {
  html::event_mouse m(nullptr, {3, 4}, 0x0000FF88, 0);
  m.code_word = html::MOUSE_WHEEL;
  EXPECT_FLOAT_EQ(m.wheel_delta(), -7.5f);
  EXPECT_EQ(m.button_state(), 0x80000000u);  // the wheel carries no button state
  for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 15u, 255u}) {
    m.code_word = code;
    m.button_word = 1;
    EXPECT_EQ(m.button_state(), 1u) << code;
    m.button_word = 0;
    EXPECT_EQ(m.button_state(), 0u) << code;
  }
  for (uint32_t code : {6u, 8u, 9u, 254u, 256u, 4095u}) {
    m.code_word = code;
    EXPECT_EQ(m.button_state(), 0x80000000u) << code;
  }
}

TEST(Events, ClonesKeepWhatTheirClassCopies) {
  eh target(new html::element(html::tag::t_div));
  eh dragged(new html::element(html::tag::t_span));

  html::set_current_input_device(3);
  html::event_mouse m(target, {5, 6}, 1, 0x02);
  html::set_current_input_device(0);
  m.code_word = html::MOUSE_DOWN | html::HANDLED;
  m.view_pos = {50, 60};
  m.on_icon = 1;
  m.dragging = dragged;
  m.drag_mode = html::DRAGGING_COPY;
  m.ns = u"n";
  m.set_data(tool::value(7));
  m.aux = new tool::resource();
  tool::handle<html::event> c = m.clone();
  auto* mc = html::event_cast<html::event_mouse>(c.ptr());
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(mc->code_word, html::MOUSE_DOWN | html::HANDLED);
  EXPECT_EQ(mc->target.ptr(), target.ptr());
  EXPECT_EQ(mc->position(), (gool::geom::point_t<int>{5, 6}));
  EXPECT_EQ(mc->view_position(), (gool::geom::point_t<int>{50, 60}));
  EXPECT_EQ(mc->buttons(), 1u);
  EXPECT_EQ(mc->device(), 3u);
  EXPECT_EQ(mc->keyboard_state(), 0x02u);
  EXPECT_EQ(narrow(mc->event_namespace()), "n");
  EXPECT_EQ(mc->data().get_int(), 7);
  EXPECT_FALSE(mc->is_on_icon());
  EXPECT_EQ(mc->dragging.ptr(), nullptr);
  uint32_t mode = 9;
  EXPECT_TRUE(mc->get_drag_mode(mode));
  EXPECT_EQ(mode, 0u);
  EXPECT_EQ(mc->aux.ptr(), nullptr);

  html::event_behavior b(dragged, target, html::CUSTOM, 5);
  b.custom_name = u"x";
  b.internal = 1;
  b.set_bubbling(0);
  tool::handle<html::event> bc = b.clone();
  auto* bb = html::event_cast<html::event_behavior>(bc.ptr());
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(bb->source(), dragged.ptr());
  EXPECT_EQ(bb->reason(), 5u);
  EXPECT_EQ(narrow(bb->name()), "x");
  EXPECT_EQ(bb->internal, 1);
  EXPECT_FALSE(bb->bubbles());

  // A queued event reports itself as a behaviour event, and its clone is a plain one.
  html::posted_event p(dragged, target, html::CHANGE, 0);
  EXPECT_TRUE(p.is_posted());
  EXPECT_EQ(std::string(p.type_name().start, p.type_name().length), "event_behavior");
  EXPECT_TRUE(p.is_type(html::event_behavior::tag()));
  EXPECT_FALSE(p.clone()->is_posted());
  html::internal_event_behavior ie(target, target, 2, 0);
  EXPECT_EQ(ie.group(), uint32_t(html::HANDLE_INTERNAL));
  EXPECT_EQ(ie.clone()->group(), uint32_t(html::HANDLE_BEHAVIOR_EVENT));

  html::event_key k(target, html::KEY_COMPOSITION, 0, 0);
  k.clause_start = 1;
  k.clause_end = 3;
  k.caret = 2;
  tool::handle<html::event> kept = k.clone();
  auto* kc = html::event_cast<html::event_key>(kept.ptr());
  ASSERT_NE(kc, nullptr);
  EXPECT_EQ(std::make_tuple(kc->clause_start, kc->clause_end, kc->caret), std::make_tuple(1, 3, 2));
  EXPECT_EQ(html::event_cast<html::event_mouse>(&k), nullptr);

  html::event_gesture g(target, html::GESTURE_ZOOM, {1, 2});
  g.set_reason(0x21u);
  g.delta_value = 1.5;
  tool::handle<html::event> gc = g.clone();
  auto* gg = html::event_cast<html::event_gesture>(gc.ptr());
  ASSERT_NE(gg, nullptr);
  EXPECT_EQ(gg->reason(), 0x21u);
  EXPECT_DOUBLE_EQ(gg->delta_value, 1.5);
}

TEST(Events, CommandCodeTestsCompareTheWholeWord) {
  html::event_command c(nullptr, nullptr);
  EXPECT_TRUE(c.is_exec());
  EXPECT_FALSE(c.is_query());
  c.code_word = html::COMMAND_EXEC | html::SINKING;
  EXPECT_FALSE(c.is_exec());
  c.code_word = html::COMMAND_QUERY;
  EXPECT_TRUE(c.is_query());
  c.code_word |= html::HANDLED;
  EXPECT_FALSE(c.is_query());
  c.set_result(tool::value(2));
  EXPECT_EQ(c.result().get_int(), 2);
}

TEST(Events, ExchangeResultAndDataValues) {
  tool::handle<html::clipboard::data> d(new html::clipboard::data());
  html::event_exchange x(nullptr, html::X_DROP, html::DRAGGING_MOVE, d, {1, 1}, nullptr);
  EXPECT_TRUE(x.data_value().is_null());  // data without items
  EXPECT_TRUE(x.export_value().is_undefined());
  x.set_result(tool::value(0));
  EXPECT_TRUE(x.result().get_bool());
  x.set_result(tool::value(false));
  EXPECT_FALSE(x.result().get_bool());
  EXPECT_EQ(x.type(), uint32_t(html::X_DROP));
  EXPECT_NE(x.code_word & html::EVENT_REFUSED, 0u);

  html::event_exchange none(nullptr, html::X_DROP, 0, nullptr, {0, 0}, nullptr);
  EXPECT_TRUE(none.data_value().is_undefined());

  tool::array<tool::wstring> one{tool::wstring(u"/a.txt")};
  d->set_item(new html::clipboard::file_item(one));
  EXPECT_EQ(narrow(x.data_value().get_string()), "/a.txt");
  tool::array<tool::wstring> two{tool::wstring(u"/a"), tool::wstring(u"/b")};
  d->set_item(new html::clipboard::file_item(two));
  ASSERT_EQ(d->items.size(), 1u);
  tool::value files = x.data_value();
  ASSERT_TRUE(files.is_array());
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(narrow(files.get_item(size_t(1)).get_string()), "/b");
  tool::value exported = x.export_value();
  EXPECT_EQ(narrow(exported.get_item("dataType").get_string()), "file");

  d->items.clear();
  d->set_item(new html::clipboard::link_item(u"cap", u"http://x/"));
  EXPECT_EQ(narrow(x.data_value().get_item("url").get_string()), "http://x/");
  EXPECT_EQ(narrow(x.data_value().get_item("caption").get_string()), "cap");
  d->items.clear();
  d->set_item(new html::clipboard::json_item("{\"a\": [1, 2]}"));
  EXPECT_EQ(x.data_value().get_item("a").size(), 2u);
  d->items.clear();
  d->set_item(new html::clipboard::json_item("{broken"));
  EXPECT_TRUE(x.data_value().is_undefined());  // unreadable JSON gives no value, never a crash
  d->items.clear();
  d->set_item(new html::clipboard::item(html::clipboard::cf_picture));
  EXPECT_TRUE(x.data_value().is_null());
}

TEST(Events, AWrapperKeepsAFrozenCopyWhenItsEventDies) {
  html::event_wrapper w;
  {
    html::event_behavior e(nullptr, nullptr, html::CHANGE, 3);
    e.wrapper = &w;
    w.native = &e;
    e.code_word |= html::HANDLED | html::SINKING;
  }
  EXPECT_EQ(w.native, nullptr);
  ASSERT_TRUE(w.copy);
  EXPECT_EQ(w.copy->code_word, html::CHANGE | html::HANDLED | html::SINKING);
  EXPECT_EQ(w.copy->reason(), 3u);
  EXPECT_EQ(w.copy->wrapper, nullptr);

  // A wrapper that moved on to another event is left alone.
  html::event_wrapper other;
  html::event_key k2(nullptr, 0, 0, 0);
  {
    html::event_key k(nullptr, html::KEY_UP, 65, 0);
    k.wrapper = &other;
    other.native = &k2;
  }
  EXPECT_EQ(other.native, &k2);
  EXPECT_FALSE(other.copy);
}

}  // namespace
