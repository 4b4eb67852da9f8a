// The background layer: a behaviour that paints it suppresses the background and the borders, a
// script handler likewise only when it answers true, and a clipping element gets its background
// here but its borders later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/block.h"
#include "html/layout/background_layer.h"
#include "html/view/ctl.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}

// The element's own painters, recorded with their area.
class painted_block : public html::block_class {
 public:
  static const painted_block& instance() {
    static const painted_block cls;
    return cls;
  }
  void draw_background_layer(html::element*, html::view*, gool::graphics*, gool::geom::point_t<int> at) const override {
    log().push_back("background " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  void draw_borders(html::element*, html::view*, gool::graphics*, gool::geom::point_t<int>) const override {
    log().push_back("borders");
  }
};

class painting_behavior : public html::ctl {
 public:
  explicit painting_behavior(bool a) : answer(a) {}
  bool answer;
  bool draw_background(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) override {
    log().push_back(answer ? "behavior paints" : "behavior declines");
    return answer;
  }
};

class script_view : public parse_test::loader_view {
 public:
  handler_answer answer = handler_declined;
  handler_answer call_paint_handler(gool::graphics*, html::element*, paint_layer layer, gool::geom::point_t<int>) override {
    if (layer == paint_background) log().push_back("script");
    return answer;
  }
};

struct background_page {
  tool::handle<script_view> view{new script_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/b.htm"), html::tag::t_html)};
  gool_test::recording_graphics g{50, 50};
  html::element* e = nullptr;
  explicit background_page(const char* style = "") {
    doc->attach_view(view);
    view->root_element = doc.ptr();
    std::string markup = std::string("<div id=e style='") + style + "'></div>";
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/b.htm"));
    html::bookmark start, end;
    html::parse_html(view, in, doc, &start, &end);
    e = doc->find_by_id(u"e", true, false);
    e->retype(painted_block::instance());
    e->ldata = new html::layout_data();
    e->ldata->width = 10;
    e->ldata->height = 4;
    log().clear();
  }
  std::vector<std::string> paint() {
    html::current_view_scope scope(view);
    html::draw_background(e, view, &g, {5, 6});
    return log();
  }
};

using strings = std::vector<std::string>;

TEST(BackgroundLayer, BehavioursThenScriptThenOwnPainters) {
  background_page plain;
  EXPECT_EQ(plain.paint(), (strings{"background 5,6", "borders"}));

  background_page behaved;
  behaved.e->insert_behavior(behaved.view, new painting_behavior(true));
  behaved.e->insert_behavior(behaved.view, new painting_behavior(false));  // the new head
  EXPECT_EQ(behaved.paint(), (strings{"behavior declines", "behavior paints"}));

  background_page scripted;
  scripted.e->flags |= html::flag_paint_background_handler;
  EXPECT_EQ(scripted.paint(), (strings{"script", "background 5,6", "borders"}));
  scripted.view->answer = html::view::handler_painted;
  log().clear();
  EXPECT_EQ(scripted.paint(), (strings{"script"}));
}

TEST(BackgroundLayer, ClippingElementsDrawTheirBordersLater) {
  background_page clipped("overflow: hidden");
  EXPECT_EQ(clipped.paint(), (strings{"background 5,6"}));
}

}  // namespace
