// A page on the offscreen script view for the event tests, with the test natives its scripts
// call until Element.on and sendEvent exist: Test.mouse and Test.behavior send events through
// the view's dispatch passes, Test.observe and Test.unobserve put records on objects and take
// them off, Test.space answers the document namespace, Test.timer arms a script timer and
// Test.post posts a function for an element.
#pragma once

#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"

namespace vks::testing {

class EventPage : public ::testing::Test {
 protected:
  tool::handle<offscreen_xview> view;
  size_t shown = 0;  // script output already returned

  void TearDown() override { close(); }

  // The page with the Test natives in its machine; the document laid out at 200 × 100.
  void load(const char* markup, bool stress = false);
  void close();
  // Runs script in the page's namespace; answers what was printed since the last answer.
  std::string run(const std::string& source);
  std::string output();
  html::element* element(const char* id);
};

}  // namespace vks::testing
