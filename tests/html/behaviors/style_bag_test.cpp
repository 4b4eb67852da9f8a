// The style bag: its text is a sheet of the document only while active and enabled; and the frame
// family's registration, which a later maker of the same name replaces.
#include <gtest/gtest.h>

#include "html/behaviors/style_bag_ctl.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "tests/html/behaviors/frame_page.h"

namespace {

using frame_test::frame_page;
using html::behavior::style_bag_ctl;

struct bag_page : frame_page {
  bag_page()
      : frame_page({}, "<style>.bag { behavior: style-bag; display: none }</style>"
                       "<div class=bag id=bag>p { color: #ff0000 }</div><p id=p>text</p>") {}
  style_bag_ctl* bag() { return dynamic_cast<style_bag_ctl*>(el("bag")->find_behavior(tool::chars("style-bag"))); }
  bool call(const char* name, int argc = 0) {
    tool::value result, arg(1);
    bool handled = bag()->on_script_call(view, el("bag"), tool::chars(name), argc, argc ? &arg : nullptr, result);
    lay();
    return handled;
  }
  bool paragraph_red() { return red(el("p")); }
  void disabled(bool on) {
    if (on)
      el("bag")->state |= html::state_disabled;
    else
      el("bag")->state &= ~html::state_disabled;
    html::event_behavior changed(el("bag"), el("bag"), html::DISABLED_STATUS_CHANGED, 0);
    EXPECT_TRUE(bag()->on_behavior_event(view, el("bag"), changed));
    lay();
  }
};

TEST(StyleBag, RulesOnlyBetweenActivateAndDeactivate) {
  bag_page page;
  ASSERT_NE(page.bag(), nullptr);
  EXPECT_FALSE(page.paragraph_red()) << "no sheet before activate";
  EXPECT_TRUE(page.call("activate"));
  EXPECT_TRUE(page.paragraph_red());
  EXPECT_TRUE(page.call("activate")) << "twice replaces, it does not pile up";
  EXPECT_TRUE(page.call("deactivate"));
  EXPECT_FALSE(page.paragraph_red());
  EXPECT_FALSE(page.call("activate", 1)) << "an argument leaves the call unhandled";
  EXPECT_FALSE(page.paragraph_red());
}

TEST(StyleBag, TheDisabledStateRemovesAndAddsTheRules) {
  bag_page page;
  page.call("activate");
  page.disabled(true);
  EXPECT_FALSE(page.paragraph_red());
  page.disabled(false);
  EXPECT_TRUE(page.paragraph_red());
}

html::ctl* made = nullptr;

TEST(FrameFamily, ALaterMakerReplacesTheForm) {
  html::behavior::register_frame_factories();
  for (const char* name : {"frame", "history", "form", "style-bag", "hyperlink"})
    EXPECT_NE(html::find_behavior_maker(tool::chars(name)), nullptr) << name;
  html::set_behavior_maker(tool::chars("form"), [](html::element*) -> tool::handle<html::ctl> {
    tool::handle<html::ctl> c(new html::ctl());
    made = c.ptr();
    return c;
  });
  tool::handle<html::ctl> c = html::find_behavior_maker(tool::chars("form"))(nullptr);
  EXPECT_EQ(c.ptr(), made);
  html::behavior::register_frame_factories();  // the family's own again, for the other cases
}

}  // namespace
