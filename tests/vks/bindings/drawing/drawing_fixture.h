// Shared setup of the Graphics and Image tests: an offscreen script view drawing through the
// default backend, with a page whose script has helpers that read pixels as BGRA byte lists.
#pragma once

#include <string>

#include "gool/d2d/application.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {

inline constexpr const char* drawing_page = R"page(<html><body>
<div id="d" style="width:50px;height:30px;background:rgb(255,0,0)"></div>
<script type="text/vkscript">
function px(img, x, y) { var b = img.toBytes(#raw); var i = (y * img.width + x) * 4; return [b[i], b[i+1], b[i+2], b[i+3]].join(","); }
function paint(w, h, f) { return new Image(w, h, function(g) { g.noStroke(); f(g); }); }
function caught(f) { try { f(); return "no error"; } catch (e) { return e.message; } }
</script></body></html>)page";

class drawing_test : public ::testing::Test {
 protected:
  void SetUp() override {
    app = d2d::create_application();
    ASSERT_TRUE(app);
    view = make_view(1);
    view->graphics_app = app.ptr();
    ASSERT_TRUE(load_page(view, drawing_page));
  }
  void TearDown() override {
    if (view) view->close();
  }
  // The script's printed lines.
  std::string out(const std::string& script) { return run(view, script); }

  tool::handle<d2d::application> app;
  tool::handle<test_view> view;
};

}  // namespace vks::testing
