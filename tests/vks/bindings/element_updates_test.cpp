// Element updates and the state word from script: the rectangles `refresh` and `update` hand to
// the view, the immediate window paint of `update(true)`, a function run as a transition with its
// answer and its errors, the mouse capture forms, and the state changes of setState and
// clearState with and without notification.
#include <vector>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

// A view that records the rectangles of one element it is asked to repaint, and its immediate
// paints.
class recording_view : public test_view {
 public:
  explicit recording_view(const html::window_params& p) : test_view(p) {}
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    if (e == watched) areas.push_back(area);
    test_view::refresh_element(e, area);
  }
  void update_now() override {
    ++immediate_paints;
    test_view::update_now();
  }
  html::element* watched = nullptr;
  std::vector<gool::geom::rect_t<int>> areas;
  int immediate_paints = 0;
};

tool::handle<recording_view> make_recording_view() {
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  return tool::handle<recording_view>(new recording_view(p));
}

constexpr const char* page =
    "<html><body><div id=d style='width:40px;height:30px'>d</div><div id=b tabindex=0>b</div></body></html>";

html::element* by_id(xview* v, const char16_t* id) { return v->current_document()->element_by_id(id); }

TEST(ElementUpdates, RefreshRectangles) {
  auto v = make_recording_view();
  ASSERT_TRUE(load_page(v, page));
  v->watched = by_id(v, u"d");
  struct row {
    const char* call;
    gool::geom::rect_t<int> area;
  } rows[] = {
      {"refresh()", {0, 0, -1, -1}},         {"refresh(10, 10, -5, 5)", {6, 10, 10, 14}},
      {"refresh(2, 3, 4, 5)", {2, 3, 5, 7}}, {"refresh(4, 4, -1, -1)", {4, 4, 4, 4}},
      {"refresh(1, 2, 3)", {0, 0, -1, -1}},
  };
  for (const row& r : rows) {
    v->areas.clear();
    EXPECT_EQ(run(v, std::string("stdout.println($(div#d).") + r.call + ");"), "out: true\n") << r.call;
    ASSERT_EQ(v->areas.size(), 1u) << r.call;
    EXPECT_EQ(v->areas[0], r.area) << r.call;
  }
  EXPECT_EQ(run(v, "var f = Element.create(<p/>); stdout.println(f.refresh(), f.update(), f.capture(true));"),
            "out: false false false\n");
  v->close();
}

TEST(ElementUpdates, UpdateRestylesAndPaints) {
  auto v = make_recording_view();
  ASSERT_TRUE(load_page(v, page));
  html::element* d = by_id(v, u"d");
  ASSERT_NE(d, nullptr);
  v->flush_updates_now();
  v->watched = d;
  // Any argument other than a boolean or a function does nothing.
  EXPECT_EQ(run(v, "stdout.println($(div#d).update(undefined), $(div#d).update(5), $(div#d).update(\"x\"));"),
            "out: true true true\n");
  EXPECT_TRUE(v->areas.empty());
  EXPECT_EQ(v->immediate_paints, 0);
  EXPECT_EQ(run(v, "stdout.println($(div#d).update());"), "out: true\n");
  ASSERT_EQ(v->areas.size(), 1u);
  EXPECT_EQ(v->areas[0], (gool::geom::rect_t<int>{0, 0, -1, -1}));
  EXPECT_NE(d->current_style(), html::style::shared_empty()) << "styled again before the repaint";
  EXPECT_NE(d->ldata.ptr(), nullptr) << "measured";
  EXPECT_EQ(v->immediate_paints, 0);
  EXPECT_EQ(run(v, "stdout.println($(div#d).update(true));"), "out: true\n");
  EXPECT_EQ(v->immediate_paints, 1) << "true paints the window at once";
  v->close();
}

TEST(ElementUpdates, UpdateWithAFunction) {
  auto v = make_recording_view();
  ASSERT_TRUE(load_page(v, page));
  html::element* d = by_id(v, u"d");
  ASSERT_NE(d, nullptr);
  // The function runs with the element as this and its answer is the result; options that give
  // no effect (an unknown easing, a zero duration, an unknown effect) run it without animation.
  const char* options[] = {"", ", {ease: \"no-such-ease\"}", ", {duration: 0}", ", {effect: \"no-such\"}", ", 5"};
  for (const char* o : options) {
    EXPECT_EQ(run(v, std::string("stdout.println($(div#d).update(function() { this.attributes[\"title\"] = \"t\"; "
                                 "return this.id + \"!\"; }") +
                         o + "));"),
              "out: d!\n")
        << o;
    EXPECT_EQ(d->rare().animations.ptr(), nullptr) << o;
    EXPECT_EQ(d->attributes.get(html::attribute_names::a_title), u"t");
  }
  // With a valid effect the function still runs once and gives the result.
  EXPECT_EQ(run(v,
                "var n = 0; stdout.println($(div#d).update(function() { return ++n; }, {duration: 0.5, "
                "effect: \"blend\", direction: \"backward\"}), n);"),
            "out: 1 1\n");
  // An error in the function is reported and does not escape: the result is true.
  std::string out = run(v, "stdout.println(\"result\", $(div#d).update(function() { throw \"boom\"; }));");
  EXPECT_NE(out.find("err: "), std::string::npos) << out;
  EXPECT_NE(out.find("boom"), std::string::npos) << out;
  EXPECT_NE(out.find("out: result true\n"), std::string::npos) << out;
  v->close();
}

TEST(ElementUpdates, CaptureForms) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* d = by_id(v, u"d");
  EXPECT_EQ(run(v, "stdout.println($(div#d).capture(true));"), "out: true\n");
  EXPECT_EQ(v->get_capture(), d);
  EXPECT_FALSE(v->capture_strict);
  EXPECT_EQ(run(v, "stdout.println($(div#d).capture(false));"), "out: true\n");
  EXPECT_EQ(v->get_capture(), nullptr);
  EXPECT_EQ(run(v, "stdout.println($(div#d).capture(#strict));"), "out: true\n");
  EXPECT_EQ(v->get_capture(), d);
  EXPECT_TRUE(v->capture_strict);
  for (const char* bad : {"\"strict\"", "1", "#loose", ""})
    EXPECT_NE(run(v, std::string("try { $(div#d).capture(") + bad + "); } catch (e) { stdout.println(e.message); }")
                  .find("expected instance of boolean"),
              std::string::npos)
        << bad;
  v->close();
}

TEST(ElementUpdates, SetAndClearState) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* d = by_id(v, u"d");
  html::element* b = by_id(v, u"b");
  ASSERT_TRUE(d && b);
  v->flush_updates_now();
  v->current_document()->layout_at_size(v, {200, 100});
  // One of two bits set already: nothing changes.
  d->state |= html::state_checked;
  run(v, "$(div#d).setState(Element.STATE_CHECKED | Element.STATE_VISITED);");
  EXPECT_FALSE(d->state & html::state_visited);
  // Without notification the bits go in directly and the element is restyled; paired bits stay
  // exclusive.
  d->state |= html::state_collapsed;
  v->pending_restyle_root = nullptr;
  run(v, "$(div#d).setState(Element.STATE_EXPANDED, false);");
  EXPECT_TRUE(d->state & html::state_expanded);
  EXPECT_FALSE(d->state & html::state_collapsed);
  EXPECT_EQ(v->pending_restyle_root.ptr(), d);
  // clearState of bits none of which is set does nothing, also with notify.
  uint64_t before = d->state;
  run(v, "$(div#d).clearState(Element.STATE_BUSY | Element.STATE_ANCHOR, true);");
  EXPECT_EQ(d->state, before);
  // Any bit set clears them all; without notification only the bits change.
  d->state |= html::state_busy;
  run(v, "$(div#d).clearState(Element.STATE_BUSY | Element.STATE_CHECKED | Element.STATE_ANCHOR, false);");
  EXPECT_FALSE(d->state & (html::state_busy | html::state_checked));
  // With notification the focus bit becomes a focus request of the view.
  EXPECT_EQ(run(v,
                "$(div#b).setState(Element.STATE_FOCUS); stdout.println($(div#b).getState(), "
                "$(div#b).getState(Element.STATE_FOCUS));"),
            "out: 0 8\n");
  EXPECT_EQ(v->focus_element.ptr(), b);
  EXPECT_EQ(run(v, "stdout.println($(div#b).getState(0xFFFFFFFF) == $(div#b).state.get());"), "out: true\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
