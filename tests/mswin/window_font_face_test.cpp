// A face a sheet declares with @font-face installs in an engine window, as it does in the offscreen
// views: text in the declared family takes the face's metrics (each Ahem glyph is a 1 em square),
// on both backends, headless.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/message_queue.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"

namespace {

class WindowFontFace : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { app = backend.start(GetParam()); }
  void TearDown() override {
    if (auto* w = dynamic_cast<mswin::window*>(view.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    view = nullptr;
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
    backend.stop();
  }
  mswin_test::backend_application backend;
  mswin::application* app = nullptr;
  tool::handle<html::view> view;
};

TEST_P(WindowFontFace, TextInTheDeclaredFamilyTakesTheFacesMetrics) {
  ASSERT_TRUE(app);
  const std::string page =
      "<html><head><style>@font-face { font-family: 'Boxes'; src: url(../pages/features/ahem.ttf); }"
      "span { display: inline-block; font: 20px 'Boxes', monospace; }</style></head>"
      "<body><span id=s>XXXXX</span></body></html>";
  html::window_params p(html::window_frame);
  p.x = 100, p.y = 100, p.width = 320, p.height = 120;
  p.client = 1;
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
  p.url = tool::string("file://" LX_SOURCE_DIR "/tests/mswin/font_face.htm");
  app->create_frame(view, p);
  auto* w = dynamic_cast<mswin::window*>(view.ptr());
  ASSERT_TRUE(w && w->hwnd());
  pal::show_window(w->hwnd(), pal::SW_SHOW);
  w->update_now();
  html::element* span = w->current_document()->element_by_id(tool::wchars(u"s"));
  ASSERT_TRUE(span);
  const gool::geom::rect_t<int> box = span->content_box(w, 0);
  EXPECT_EQ(box.width(), 100);  // five 20 px squares; the fallback's glyphs are narrower
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowFontFace, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return mswin_test::backend_name(i.param); });

}  // namespace
