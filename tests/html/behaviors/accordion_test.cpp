// The expandable and collapsible lists: the initial states, a table of caption clicks and keys
// with the events each posts and the states after it (every item exactly one of :expanded and
// :collapsed), which elements count as captions, and what is handled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/accordion_ctl.h"
#include "html/dom/state_bits.h"
#include "tests/html/behaviors/behavior_event_log.h"

namespace {

using namespace editor_test;

constexpr const char* items =
    "<div id=a><caption id=ca>A</caption><p id=pa>body a</p></div>"
    "<div id=b default><span id=cb class='title caption'>B</span><p id=pb>body b</p></div>"
    "<div id=c default><div id=cc role=caption><b id=bc>C</b></div><p id=pc>body c</p></div>";

struct accordion_page : logged_page {
  explicit accordion_page(const char* behavior)
      : logged_page((html::behavior::register_accordion_makers(),
                     std::string("<div id=l style='behavior:") + behavior + "'>" + items + "</div>")) {
    events->codes = {html::ELEMENT_COLLAPSED, html::ELEMENT_EXPANDED};
    list = el("l");
    ctl = list ? list->find_behavior(tool::chars(behavior)) : nullptr;
  }
  // "a:E+ b:C c:C": E expanded, C collapsed, both or neither as "EC" or "-", + for :current.
  std::string states() {
    std::string out;
    for (const char* id : {"a", "b", "c"}) {
      uint64_t s = el(id)->state;
      std::string w;
      if (s & html::state_expanded) w += "E";
      if (s & html::state_collapsed) w += "C";
      if (w.empty()) w = "-";
      if (s & html::state_current) w += "+";
      out += std::string(out.empty() ? "" : " ") + id + ":" + w;
    }
    return out;
  }
  bool press(const char* id, uint32_t code = html::MOUSE_DOWN, uint32_t buttons = 1) {
    html::event_mouse evt(el(id), {2, 2}, buttons, 0);
    evt.code_word = code;
    bool handled = ctl->on_mouse(view, list, evt);
    lay();
    return handled;
  }
  bool down_key(uint32_t code) {
    html::event_key evt(list, html::KEY_DOWN, code, 0);
    bool handled = ctl->on_key(view, list, evt);
    lay();
    return handled;
  }
  html::element* list = nullptr;
  html::ctl* ctl = nullptr;
};

TEST(AccordionLists, OnlyTheFirstDefaultItemStartsExpanded) {
  for (const char* name : {"expandable-list", "collapsible-list"}) {
    accordion_page p(name);
    ASSERT_NE(p.ctl, nullptr) << name;
    EXPECT_EQ(p.states(), "a:C b:E c:C") << name;
    EXPECT_EQ(p.take(), strings{}) << name;
  }
}

// One step: a press on an element (or a key, "key:38"), the handled answer, the events and the
// states after it.
struct step {
  const char* what;
  bool handled;
  strings events;
  const char* states;
};

void run_steps(const char* behavior, const std::vector<step>& steps) {
  accordion_page p(behavior);
  ASSERT_NE(p.ctl, nullptr);
  for (const step& s : steps) {
    std::string what = s.what;
    bool handled = what.rfind("key:", 0) == 0 ? p.down_key(uint32_t(std::stoi(what.substr(4))))
                                               : p.press(s.what);
    EXPECT_EQ(handled, s.handled) << behavior << " " << what;
    EXPECT_EQ(p.take(), s.events) << behavior << " " << what;
    EXPECT_EQ(p.states(), s.states) << behavior << " " << what;
  }
}

TEST(AccordionLists, ExpandableKeepsOneItemOpen) {
  run_steps("expandable-list",
            {
                // The default item was never current: it still closes when another opens.
                {"ca", true, {"144 b b 0", "145 a a 0"}, "a:E+ b:C c:C"},
                // The expanded item's own caption keeps it open and sends nothing.
                {"ca", true, {}, "a:E+ b:C c:C"},
                // A caption two levels down (the bold text inside role=caption) counts.
                {"bc", true, {"144 a a 0", "145 c c 0"}, "a:C b:C c:E+"},
                // A body click changes nothing but is handled.
                {"pa", true, {}, "a:C b:C c:E+"},
                // DOWN on the last item changes nothing; UP opens the one before.
                {"key:40", true, {}, "a:C b:C c:E+"},
                {"key:38", true, {"144 c c 0", "145 b b 0"}, "a:C b:E+ c:C"},
                {"key:65", false, {}, "a:C b:E+ c:C"},
            });
}

TEST(AccordionLists, CollapsibleClosesTheExpandedItemOnItsOwnCaption) {
  run_steps("collapsible-list",
            {
                {"ca", true, {"144 b b 0", "145 a a 0"}, "a:E+ b:C c:C"},
                // Closed again, and it stays current.
                {"ca", true, {"144 a a 0"}, "a:C+ b:C c:C"},
                // Nothing open: UP and DOWN are handled without change.
                {"key:40", true, {}, "a:C+ b:C c:C"},
                {"cb", true, {"145 b b 0"}, "a:C b:E+ c:C"},
                {"cc", true, {"144 b b 0", "145 c c 0"}, "a:C b:C c:E+"},
                {"key:38", true, {"144 c c 0", "145 b b 0"}, "a:C b:E+ c:C"},
                {"pb", true, {}, "a:C b:E+ c:C"},
            });
}

TEST(AccordionLists, OnlyLeftPressesAndDoubleClicksToggle) {
  accordion_page p("collapsible-list");
  EXPECT_FALSE(p.press("ca", html::MOUSE_DOWN, 2));
  EXPECT_FALSE(p.press("ca", html::MOUSE_UP));
  EXPECT_FALSE(p.press("ca", html::MOUSE_DOWN | html::SINKING));
  EXPECT_EQ(p.states(), "a:C b:E c:C");
  EXPECT_TRUE(p.press("ca", html::MOUSE_DCLICK));
  EXPECT_EQ(p.states(), "a:E+ b:C c:C");
}

TEST(AccordionLists, CaptionsAreChildrenOfItemsOnly) {
  accordion_page p("expandable-list");
  struct row {
    const char* id;
    bool caption;
  } rows[] = {{"ca", true}, {"cb", true}, {"cc", true}, {"bc", false}, {"pa", false}, {"a", false}, {"l", false}};
  for (const row& r : rows)
    EXPECT_EQ(html::behavior::expandable_ctl::is_caption(p.list, p.el(r.id)), r.caption) << r.id;
  // A caption class inside a word does not count.
  html::element* pa = p.el("pa");
  pa->set_attribute(html::attribute_names::a_class, wide("captions"), p.view);
  EXPECT_FALSE(html::behavior::expandable_ctl::is_caption(p.list, pa));
  pa->set_attribute(html::attribute_names::a_class, wide("x  caption"), p.view);
  EXPECT_TRUE(html::behavior::expandable_ctl::is_caption(p.list, pa));
}

}  // namespace
