// Keys: access-key names, which element a key reaches, the ALT bookkeeping, and the view's answers
// to keys nobody handled (TAB, ENTER and ESC buttons, access keys).
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;
namespace an = html::attribute_names;
// Interned on first use: a name interned while the program starts would take an id that
// tests of the name tables expect a new process to hand out.
int32_t accesskey_id() { return html::attribute_name_to_id(tool::chars("accesskey")); }

std::string narrow(const tool::wstring& w) {
  std::string out;
  for (char16_t c : w.view()) out += char(c);
  return out;
}

TEST(Keys, AccessKeyNamesByKeyAndState) {
  struct row {
    uint32_t key, state;
    const char* name;
  };
  const row rows[] = {
      {'A', 4, "A"},          {'A', 0, "!A"},         {'A', 1, "^A"},          {'A', 3, "^_A"},
      {'A', 6, "_A"},         {'A', 5, "^A"},         {'A', 2, ""},            {0x12, 4, ""},
      {0x12, 0, ""},          {116, 0, "!F5"},        {112, 4, "F1"},          {123, 1, "^F12"},
      {9, 0, ""},             {108, 0, ""},           {124, 0, ""},            {96, 0, "!NUMPAD0"},
      {105, 4, "NUMPAD9"},    {13, 0, "!RETURN"},     {27, 0, "!ESCAPE"},      {8, 4, "BACK"},
      {32, 0, "!SPACE"},      {33, 0, "!PRIOR"},      {34, 0, "!NEXT"},        {35, 0, "!END"},
      {36, 0, "!HOME"},       {37, 0, "!LEFT"},       {38, 0, "!UP"},          {39, 0, "!RIGHT"},
      {40, 0, "!DOWN"},       {45, 0, "!INSERT"},     {46, 0, "!DELETE"},      {106, 0, "!MULTIPLY"},
      {107, 0, "!ADD"},       {109, 0, "!SUBTRACT"},  {110, 0, "!DECIMAL"},    {111, 0, "!DIVIDE"},
      {'0', 4, "0"},          {'9', 0, "!9"},         {'a', 4, "NUMPAD1"},            {0xFFFFFFFFu, 4, ""},
  };
  for (const row& r : rows)
    EXPECT_EQ(narrow(html::view::access_key_name(r.key, r.state)), r.name) << r.key << " " << r.state;
}

// A window-level handler that notes behaviour events and key events as "<kind> <target> <code>".
class key_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element* e, html::event_behavior& evt) override {
    if (!evt.is_sinking()) log().push_back("behavior " + name_of(e) + " " + std::to_string(evt.code()));
    return activate_answer && evt.code() == html::ACTIVATE_CHILD;
  }
  bool on_key(html::view*, html::element* e, html::event_key& evt) override {
    if (!evt.is_sinking()) log().push_back("key " + name_of(e) + " " + hex(evt.code_word & 0xFFF));
    return key_answer;
  }
  bool activate_answer = false;
  bool key_answer = false;
};

struct key_page : shown_page {
  tool::handle<key_log> keys{new key_log()};
  key_page() {
    window->record_view = false;
    keys->subscriptions = html::HANDLE_KEY | html::HANDLE_BEHAVIOR_EVENT;
    window->attach_window_handler(keys);
  }
  html::element* add_with(html::element* parent, const char* id, int attr, const char16_t* value) {
    eh e(new html::element(html::tag::t_div));
    e->retype(recording_element::instance());
    e->attributes.set(4, tool::wstring(tool::chars(id)));
    if (value) e->attributes.set(attr, tool::wstring(value));
    parent->append(e, window);
    return e;
  }
  void lay() {
    window->flush_updates_now();
    doc->layout_at_size(window, {400, 300});
  }
  bool key(uint32_t code, uint32_t key_code, uint32_t state) {
    html::view* v = window;
    return v->on_key(code, key_code, state);
  }
  strings entries(const char* prefix) {
    strings out;
    for (const std::string& s : log())
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
};

TEST(Keys, ControlCharactersAreNeverDispatchedAndKeysReachTheCurrentItem) {
  key_page p;
  html::element* list = p.add_with(p.doc, "list", an::a_tabindex, u"0");
  html::element* group = p.add_with(list, "group", 0, nullptr);
  p.add_with(group, "one", 0, nullptr);
  html::element* two = p.add_with(group, "two", 0, nullptr);
  html::element* inner = p.add_with(p.doc, "other", an::a_tabindex, u"0");
  html::element* nested = p.add_with(inner, "nested", an::a_tabindex, u"0");
  html::element* deep = p.add_with(nested, "deep", 0, nullptr);
  deep->state |= html::state_current;  // inside a focusable element: never reached from other
  two->state |= html::state_current;
  p.lay();
  p.window->set_focus_element(list, 0);
  log().clear();
  EXPECT_FALSE(p.key(html::KEY_CHAR, 13, 0));
  EXPECT_FALSE(p.key(html::KEY_CHAR, 31, 0));
  EXPECT_TRUE(p.entries("key").empty());
  p.key(html::KEY_CHAR, 'x', 0);
  EXPECT_EQ(p.entries("key"), (strings{"key two 2"}));
  log().clear();
  p.window->set_focus_element(inner, 0);
  log().clear();
  p.key(html::KEY_DOWN, 'X', 0);
  EXPECT_EQ(p.entries("key"), (strings{"key other 0"}));
  // A focusable element that is itself current is found; the walk only keeps out of its children.
  nested->state |= html::state_current;
  log().clear();
  p.key(html::KEY_DOWN, 'X', 0);
  EXPECT_EQ(p.entries("key"), (strings{"key deep 0"}));
  // Current items nested deeper than 32 passes give nothing: the key goes to the key target.
  html::element* at = p.add_with(p.doc, "chain", an::a_tabindex, u"0");
  for (int i = 0; i < 40; ++i) {
    at = p.add_with(at, "link", 0, nullptr);
    at->state |= html::state_current;
  }
  p.lay();
  p.window->set_focus_element(p.window->current_document()->element_by_id(u"chain"), 0);
  log().clear();
  p.key(html::KEY_DOWN, 'X', 0);
  EXPECT_EQ(p.entries("key"), (strings{"key chain 0"}));
}

TEST(Keys, AHandledAltCombinationMakesItsCharacterHandled) {
  key_page p;
  p.lay();
  p.keys->key_answer = true;
  EXPECT_TRUE(p.key(html::KEY_DOWN, 'F', 4));
  p.keys->key_answer = false;
  EXPECT_TRUE(p.key(html::KEY_CHAR, 'f', 4));  // nobody handles the character itself
  EXPECT_FALSE(p.key(html::KEY_DOWN, 'G', 4));
  EXPECT_FALSE(p.key(html::KEY_CHAR, 'g', 4));
  EXPECT_FALSE(p.key(html::KEY_CHAR, 'g', 0));
}

TEST(Keys, TabMovesTheFocusUnlessControlOrAltIsHeld) {
  struct row {
    uint32_t state;
    bool handled;
    const char* focus;
  };
  const row rows[] = {{0, true, "b"}, {2, true, "a"}, {1, false, "a"}, {4, false, "a"}, {3, false, "a"}};
  for (const row& r : rows) {
    key_page p;
    html::element* a = p.add_with(p.doc, "a", an::a_tabindex, u"0");
    p.add_with(p.doc, "b", an::a_tabindex, u"0");
    p.lay();
    p.window->set_focus_element(a, 0);
    if (r.state == 2) p.window->set_focus_element(p.doc->last_element_child(), 0);
    EXPECT_EQ(p.key(html::KEY_DOWN, 9, r.state), r.handled) << r.state;
    EXPECT_EQ(name_of(p.window->focus_element), r.focus) << r.state;
  }
}

TEST(Keys, EnterWithoutDefaultButtonFallsToAccessKeysWhichActivateAndFocus) {
  key_page p;
  html::element* ret = p.add_with(p.doc, "ret", accesskey_id(), u"X !RETURN");
  ret->attributes.set(an::a_tabindex, tool::wstring(u"0"));
  html::element* off = p.add_with(p.doc, "off", 0, nullptr);
  off->state |= html::state_disabled;
  p.add_with(p.doc, "self-off", accesskey_id(), u"!W")->state |= html::state_disabled;
  p.lay();
  log().clear();
  EXPECT_TRUE(p.key(html::KEY_DOWN, 13, 0));
  EXPECT_EQ(p.entries("behavior"), (strings{"behavior ret 146"}));
  EXPECT_EQ(p.window->focus_element.ptr(), ret);
  EXPECT_TRUE(ret->state & html::state_focus);

  // A handled ACTIVATE_CHILD ends there; the focus stays.
  log().clear();
  p.keys->activate_answer = true;
  p.window->set_focus_element(nullptr, 0, true);
  EXPECT_TRUE(p.key(html::KEY_DOWN, 13, 0));
  EXPECT_NE(p.window->focus_element.ptr(), ret);
  p.keys->activate_answer = false;

  log().clear();
  EXPECT_FALSE(p.key(html::KEY_DOWN, 'W', 0));  // the element itself is disabled
  EXPECT_TRUE(p.entries("behavior").empty());
  EXPECT_FALSE(p.key(html::KEY_DOWN, 'A', 2));  // SHIFT alone has no access key
  EXPECT_FALSE(p.key(html::KEY_UP, 13, 0));     // only KEY_DOWN is looked at
}

TEST(Keys, EnterAndEscapeCallTheButtonsClickMethod) {
  struct row {
    uint32_t key;
    const char* role;
  };
  for (const row& r : {row{13, "default-button"}, row{27, "cancel-button"}}) {
    key_page p;
    html::element* button = p.add_with(p.doc, "button", an::a_tabindex, u"0");
    button->attributes.set(an::a_role, tool::wstring(tool::chars(r.role)));
    html::element* decoy = p.add_with(p.doc, "decoy", accesskey_id(), r.key == 13 ? u"!RETURN" : u"!ESCAPE");
    p.lay();
    log().clear();
    // The click method nobody takes focuses the focusable button; the access key is not looked at.
    p.key(html::KEY_DOWN, r.key, 0);
    EXPECT_EQ(p.window->focus_element.ptr(), button) << r.role;
    EXPECT_TRUE(p.entries("behavior").empty()) << r.role;
    (void)decoy;
  }
}

}  // namespace
