// Transition effects on an offscreen view with the manual clock: names and paired kinds, the type
// test, the drawing of the cross-fades and the directional kinds, reversal, the whole-element
// capture started by a style change and painted by the view, the worker and its update (which
// runs exactly once however the worker ends), oversized captures, clock wrap, and the options of
// the script method "update".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/css/transition_def.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/paint/effect_animator.h"
#include "html/view/offscreen_view.h"
#include "tests/gool/recording_graphics.h"
#include "tool/function_value.h"
#include "tool/utf8.h"

namespace {

using strings = std::vector<std::string>;
using gool::argb;

// A recording surface over a bitmap: drawing moves by the origin offset, and the pixels go back
// into the bitmap when the surface is released.
class picture_surface : public gool_test::recording_graphics {
 public:
  explicit picture_surface(gool::bitmap* b)
      : recording_graphics(b->size().x, b->size().y, true), target(b) {}
  ~picture_surface() override {
    if (target && target->is_valid()) std::copy(pixels.begin(), pixels.end(), target->pixels());
  }
  gool::point set_offset(gool::point o) override {
    gool::point old = origin_offset;
    origin_offset = o;
    return old;
  }
  bool fill_rect(argb c, gool::rect r) override {
    return recording_graphics::fill_rect(
        c, {r.left + origin_offset.x, r.top + origin_offset.y, r.right + origin_offset.x, r.bottom + origin_offset.y});
  }
  tool::handle<gool::bitmap> target;
};

class surface_app : public gool::application {
 public:
  int surfaces = 0;
  tool::handle<gool::graphics> create_bitmap_bits_graphics(gool::bitmap* b, argb, bool) override {
    ++surfaces;
    return new picture_surface(b);
  }
};

constexpr argb red = 0xFFFF0000, blue = 0xFF0000FF;

// A page whose #box is 40 × 20 at the top-left corner, with a "blend" effect of 300 ms, linear.
struct effect_page {
  tool::handle<surface_app> app{new surface_app()};
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {100, 60}, {96, 96})};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::element* box = nullptr;
  tool::handle<html::element> box_hold;

  explicit effect_page(const std::string& box_style =
                           "width:40px; height:20px; background-color:red; transition: blend 300ms linear") {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::css_property_names::register_all();
    view->graphics_app = app;
    view->set_clock(1000);
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = "<html style='margin:0;padding:0'><body style='margin:0;padding:0'><div id=box style='" +
                         box_style + "'></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->update_layout_now(false);
    doc->layout_at_size(view, {100, 60});
    box = doc->element_by_id(tool::wchars(u"box"));
    box_hold = box;
  }

  // Replaces the box's inline style and restyles it; answers the new computed style.
  html::style* restyle(const std::string& style) {
    html::current_view_scope scope(view);
    tool::wstring w(tool::chars(style.data(), style.size()));
    box->attributes.set(html::attribute_names::a_style, w);
    view->schedule_element_update(box);
    view->do_idle_now();
    view->update_layout_now(false);
    return box->current_style();
  }

  html::effect_animator* running() {
    for (html::animation* a = box->rare().animations.ptr(); a; a = a->next.ptr())
      if (a->interface_of(html::effect_animator::tag())) return static_cast<html::effect_animator*>(a);
    return nullptr;
  }

  argb pixel(int x, int y) {
    gool::bitmap* b = view->picture();
    return b ? b->pixels()[size_t(y) * size_t(b->size().x) + size_t(x)] : 0;
  }
};

const std::string red_box = "width:40px; height:20px; background-color:red; transition: blend 300ms linear";
const std::string blue_box = "width:40px; height:20px; background-color:blue; transition: blend 300ms linear";

// An easing that jumps to `level` at x ≥ 0.5 (else 0): progress 0 and 1 exactly, and beyond.
template <int level>
float jump(const html::ease::ease_params&, float t, float b, float c, float) {
  return b + c * (t >= 0.5f ? float(level) : 0.0f);
}

TEST(EffectAnimator, NamesPairsAndTypeTest) {
  for (int32_t kind = 1; kind <= 18; ++kind) {
    const char* name = html::effect_name(kind);
    ASSERT_NE(name, nullptr) << kind;
    int32_t parsed = 0;
    tool::wstring w{tool::chars(name)};
    ASSERT_TRUE(html::effect_kind(w.view(), parsed)) << name;
    EXPECT_EQ(parsed, kind) << name;
  }
  EXPECT_EQ(html::effect_name(0), nullptr);
  EXPECT_EQ(html::effect_name(19), nullptr);
  EXPECT_STREQ(html::effect_name(5), "slide-left");
  const int32_t pairs[][2] = {{1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 6}, {9, 10}, {13, 14}, {17, 18}, {18, 17}};
  for (auto& p : pairs) EXPECT_EQ(html::paired_effect_kind(p[0]), p[1]) << p[0];

  tool::handle<html::effect_animator> a(new html::effect_animator());
  EXPECT_EQ(a->interface_of(html::effect_animator::tag()), a.ptr());
  EXPECT_EQ(a->interface_of(nullptr), a.ptr());
  EXPECT_STREQ(a->name(), "blend");
  EXPECT_EQ(a->type_name(), tool::chars("effect_animator"));
  tool::handle<html::animation> other(new html::animation());
  EXPECT_EQ(other->interface_of(html::effect_animator::tag()), nullptr);
}

// An effect of the kind with two 10 × 10 pictures captured at (2, 3) of the element, its new
// style the box's used style, running from 0 to 100 ms.
struct drawn_effect {
  tool::handle<html::effect_animator> a{new html::effect_animator()};
  drawn_effect(effect_page& page, int32_t kind, int32_t direction, html::ease::function fn) {
    html::animated_effect x;
    x.kind = kind;
    a->effect = html::animated_effect::intern(x);
    a->direction = direction;
    a->timing.fn = fn;
    a->capture = kind <= 2 ? 0 : 1;
    a->before = new gool::bitmap({10, 10}, true);
    a->after = new gool::bitmap({10, 10}, true);
    a->origin_x = 2, a->origin_y = 3, a->width = 10, a->height = 10;
    a->start_at = 0, a->end = 100;
    a->new_style = a->old_style = page.box->current_style();
  }
  strings draw(effect_page& page, int32_t now) {
    a->now = now;
    gool_test::recording_graphics g(200, 200);
    bool drawn = a->capture == 0 ? a->draw(page.view, &g, page.box, {20, 30})
                                 : a->draw_content(page.view, &g, page.box, {20, 30});
    strings out = g.take();
    if (!drawn) out.insert(out.begin(), "not drawn");
    return out;
  }
};

float linear(const html::ease::ease_params&, float t, float b, float c, float) { return b + c * t; }

TEST(EffectAnimator, BlendDrawsBothPicturesAtTheCapturedCorner) {
  effect_page page;
  struct row {
    int32_t kind;
    html::ease::function fn;
    int32_t now;
    strings calls;
  } rows[] = {
      // Progress 0: the old picture whole, the new one invisible; progress 1 the reverse.
      {1, jump<1>, 10, {"render_image 22 33 31 42 from 0 0 9 9 255", "render_image 22 33 31 42 from 0 0 9 9 0"}},
      {1, jump<1>, 60, {"render_image 22 33 31 42 from 0 0 9 9 0", "render_image 22 33 31 42 from 0 0 9 9 255"}},
      // An easing past 1 is clamped.
      {1, jump<2>, 60, {"render_image 22 33 31 42 from 0 0 9 9 0", "render_image 22 33 31 42 from 0 0 9 9 255"}},
      {1, linear, 50, {"render_image 22 33 31 42 from 0 0 9 9 128", "render_image 22 33 31 42 from 0 0 9 9 127"}},
      // blend-atop keeps the old picture whole throughout.
      {2, linear, 50, {"render_image 22 33 31 42 from 0 0 9 9 255", "render_image 22 33 31 42 from 0 0 9 9 127"}},
      // From the end on (and without a timing function) the element paints itself.
      {1, linear, 100, {"not drawn"}},
      {1, nullptr, 50, {"not drawn"}},
  };
  for (const row& r : rows) {
    drawn_effect fx(page, r.kind, html::effect_animator::forward, r.fn);
    EXPECT_EQ(fx.draw(page, r.now), r.calls) << r.kind << " at " << r.now;
  }
  // A content kind does not answer the whole-element hook, nor a whole kind the content hook.
  drawn_effect content(page, 5, 0, linear);
  gool_test::recording_graphics g(100, 100);
  EXPECT_FALSE(content.a->draw(page.view, &g, page.box, {0, 0}));
  drawn_effect whole(page, 1, 0, linear);
  EXPECT_FALSE(whole.a->draw_content(page.view, &g, page.box, {0, 0}));
}

TEST(EffectAnimator, DirectionalKindsClipAndBackwardDrawsThePairedKind) {
  effect_page page;
  // slide-left at progress 0.25: the old picture fading at (22, 33), the new one 7.5 px right of
  // it, inside the clip from P over the captured size.
  strings slide_left = {"render_image 22 33 31 42 from 0 0 9 9 191", "render_image 29.5 33 38.5 42 from 0 0 9 9 255"};
  EXPECT_EQ(drawn_effect(page, 5, html::effect_animator::forward, linear).draw(page, 25), slide_left);
  strings slide_right = drawn_effect(page, 6, html::effect_animator::forward, linear).draw(page, 25);
  EXPECT_EQ(slide_right,
            (strings{"render_image 22 33 31 42 from 0 0 9 9 191", "render_image 14.5 33 23.5 42 from 0 0 9 9 255"}));
  EXPECT_EQ(drawn_effect(page, 5, html::effect_animator::backward, linear).draw(page, 25), slide_right);
  // remove-top moves the old picture up over the new; scroll-left moves both.
  EXPECT_EQ(drawn_effect(page, 11, 0, linear).draw(page, 25),
            (strings{"render_image 22 33 31 42 from 0 0 9 9 255", "render_image 22 30.5 31 39.5 from 0 0 9 9 255"}));
  EXPECT_EQ(drawn_effect(page, 17, 0, linear).draw(page, 25),
            (strings{"render_image 19.5 33 28.5 42 from 0 0 9 9 255", "render_image 29.5 33 38.5 42 from 0 0 9 9 255"}));

  // The clip: nothing drawn outside P .. P + size - 1.
  drawn_effect fx(page, 5, 0, linear);
  argb* px = fx.a->after->pixels();
  std::fill(px, px + 100, 0xFF00FF00u);
  fx.a->now = 25;
  gool_test::recording_graphics g(60, 60);
  ASSERT_TRUE(fx.a->draw_content(page.view, &g, page.box, {20, 30}));
  EXPECT_EQ(g.pixel(29, 35), 0xFF00FF00u);
  EXPECT_EQ(g.pixel(30, 35), 0u);  // x = 20 + 10 is outside
}

TEST(EffectAnimator, DrawingAnswersFalseWhenTheUsedStyleIsNotTheReference) {
  effect_page page;
  drawn_effect fx(page, 1, html::effect_animator::forward, linear);
  html::style* red_style = page.box->current_style();
  html::style* blue_style = page.restyle(blue_box);
  ASSERT_NE(red_style, blue_style);
  fx.a->new_style = blue_style;
  fx.a->old_style = red_style;
  EXPECT_EQ(fx.draw(page, 50).size(), 2u);
  // A rollback draws against the old style.
  fx.a->direction = html::effect_animator::rollback_forward;
  EXPECT_EQ(fx.draw(page, 50), strings{"not drawn"});
  page.restyle("width:40px; height:20px; background-color:green; transition: blend 300ms linear");
  fx.a->direction = html::effect_animator::forward;
  EXPECT_EQ(fx.draw(page, 50), strings{"not drawn"});
}

TEST(EffectAnimator, ReverseMirrorsTheTimeAboutNow) {
  effect_page page;
  html::style* red_style = page.box->current_style();
  html::style* blue_style = page.restyle(blue_box);
  struct row {
    int32_t direction;
    const html::style* given;
    bool answer;
    int32_t next;
  } rows[] = {
      {html::effect_animator::direction_unset, red_style, true, html::effect_animator::rollback_forward},
      {html::effect_animator::forward, red_style, true, html::effect_animator::rollback_forward},
      {html::effect_animator::rollback_forward, blue_style, true, html::effect_animator::forward},
      {html::effect_animator::backward, red_style, true, html::effect_animator::rollback_backward},
      {html::effect_animator::rollback_backward, blue_style, true, html::effect_animator::backward},
      // A third style, or a direction outside the four, cannot reverse.
      {html::effect_animator::forward, blue_style, false, html::effect_animator::forward},
      {7, red_style, false, 7},
  };
  for (const row& r : rows) {
    tool::handle<html::effect_animator> a(new html::effect_animator());
    a->old_style = red_style, a->new_style = blue_style;
    a->direction = r.direction;
    a->start_at = 1000, a->end = 1300, a->now = 1100;
    a->timing.fn = linear;
    const float before = a->progress();
    EXPECT_EQ(a->reverse(page.view, page.box, r.given), r.answer) << r.direction;
    EXPECT_EQ(a->direction, r.next) << r.direction;
    if (!r.answer) continue;
    EXPECT_EQ(a->start_at, 900);
    EXPECT_EQ(a->end, 1200);
    EXPECT_FLOAT_EQ(a->progress(), before);
  }
}

TEST(EffectAnimator, StyleChangeCapturesBothPicturesAndTheViewPaintsTheBlend) {
  effect_page page;
  tool::handle<html::style> old_style(page.box->current_style());
  html::style* new_style = page.restyle(blue_box);
  html::current_view_scope scope(page.view);
  ASSERT_TRUE(html::effect_style_change(page.view, page.box, new_style, old_style));
  html::effect_animator* fx = page.running();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->before && fx->after);
  EXPECT_EQ(fx->capture, 0);
  EXPECT_EQ(fx->width, 40);
  EXPECT_EQ(fx->height, 20);
  EXPECT_EQ(fx->before->pixels()[5 * 40 + 5], red);
  EXPECT_EQ(fx->after->pixels()[5 * 40 + 5], blue);
  EXPECT_EQ(page.box->current_style(), new_style);  // the capture ends on the new style
  EXPECT_EQ(fx->end - fx->start_at, 300);

  // At 150 ms the view paints half of each over the white page: red at 128, then blue at 127.
  page.view->set_clock(1150);
  ASSERT_TRUE(page.view->paint());
  const argb mid = page.pixel(10, 10);
  EXPECT_NEAR(int((mid >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(int((mid >> 8) & 0xFF), 64, 2);
  EXPECT_NEAR(int(mid & 0xFF), 190, 2);
  page.view->set_clock(1301);
  ASSERT_TRUE(page.view->paint());
  EXPECT_EQ(page.running(), nullptr);
  EXPECT_EQ(page.pixel(10, 10), blue);
}

TEST(EffectAnimator, AReversedHoverBlendEndsWhereItBeganAfterTheSameTime) {
  effect_page page;
  tool::handle<html::style> red_style(page.box->current_style());
  tool::handle<html::style> blue_style(page.restyle(blue_box));
  html::current_view_scope scope(page.view);
  ASSERT_TRUE(html::effect_style_change(page.view, page.box, blue_style, red_style));
  page.view->set_clock(1150);
  ASSERT_TRUE(page.view->paint());
  // The hover goes half-way: the same effect runs back.
  html::effect_animator* fx = page.running();
  html::style* back = page.restyle(red_box);
  ASSERT_EQ(back, red_style.ptr());
  ASSERT_TRUE(html::effect_style_change(page.view, page.box, back, blue_style));
  ASSERT_EQ(page.running(), fx);
  EXPECT_EQ(fx->direction, html::effect_animator::rollback_forward);
  page.view->set_clock(1290);
  ASSERT_TRUE(page.view->paint());
  EXPECT_NE(page.running(), nullptr);
  EXPECT_NEAR(int((page.pixel(10, 10) >> 16) & 0xFF), 255 - 255 * 10 / 300, 2);  // nearly all red again
  page.view->set_clock(1301);
  ASSERT_TRUE(page.view->paint());
  EXPECT_EQ(page.running(), nullptr);
  EXPECT_EQ(page.pixel(10, 10), red);
}

TEST(EffectAnimator, StyleChangesThatStartNoEffect) {
  // A change that needs relayout, a style without an effect, and animations that cannot start
  // on a minimised window.
  {
    effect_page page;
    tool::handle<html::style> old_style(page.box->current_style());
    html::style* wider = page.restyle("width:50px; height:20px; background-color:red; transition: blend 300ms linear");
    EXPECT_FALSE(html::effect_style_change(page.view, page.box, wider, old_style));
    EXPECT_EQ(page.running(), nullptr);
  }
  {
    effect_page page("width:40px; height:20px; background-color:red");
    tool::handle<html::style> old_style(page.box->current_style());
    html::style* now = page.restyle("width:40px; height:20px; background-color:blue");
    EXPECT_FALSE(html::effect_style_change(page.view, page.box, now, old_style));
  }
  {
    // A zero-size element: no pictures, the effect ends at once.
    effect_page page("width:0; height:0; transition: blend 300ms linear");
    tool::handle<html::style> old_style(page.box->current_style());
    html::style* now = page.restyle("width:0; height:0; color:blue; transition: blend 300ms linear");
    html::current_view_scope scope(page.view);
    EXPECT_TRUE(html::effect_style_change(page.view, page.box, now, old_style));
    EXPECT_EQ(page.running(), nullptr);
    EXPECT_EQ(page.app->surfaces, 0);
  }
}

// A class switched on a whole page restyles the outer element first: its capture paints the
// children, whose own changes restyle them inside that paint. A child's effect must not lay the
// page out again there (the paint walks the parent's children); it shows its new style instead.
TEST(EffectAnimator, AChangeRestyledInsideAnotherCaptureStartsNoEffect) {
  tool::handle<surface_app> app(new surface_app());
  tool::handle<html::offscreen_view> view(new html::offscreen_view(nullptr, {100, 60}, {96, 96}));
  tool::handle<html::document> doc(new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html));
  view->graphics_app = app;
  view->set_clock(1000);
  doc->attach_view(view);
  view->root_element = doc.ptr();
  html::current_view_scope scope(view);
  const std::string markup =
      "<html><head><style>div { height: 10px } .on { transition: slide-left 300ms linear; background-color: blue }"
      " .gone.on { display: none }</style></head><body><div id=box><div class=gone></div><div></div></div>"
      "</body></html>";
  html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                   tool::chars("file:///t/index.htm"));
  html::parse_html(view, in, doc, nullptr, nullptr);
  view->update_layout_now(false);
  doc->layout_at_size(view, {100, 60});
  doc->load_state = 1;  // loaded: style changes may animate
  html::element* box = doc->element_by_id(tool::wchars(u"box"));
  ASSERT_NE(box, nullptr);
  html::element* gone = box->first_element_child();
  html::element* kept = gone->next_element_sibling();
  for (html::element* e : {box, gone, kept}) {
    tool::wstring cls = e->attributes.get(html::attribute_names::a_class);
    cls += cls.length() ? u" on" : u"on";
    e->attributes.set(html::attribute_names::a_class, cls);
    view->schedule_element_update(e);
  }
  view->do_idle_now();
  view->update_layout_now(false);

  auto effect_of = [](html::element* e) -> html::effect_animator* {
    for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr())
      if (a->interface_of(html::effect_animator::tag())) return static_cast<html::effect_animator*>(a);
    return nullptr;
  };
  html::effect_animator* outer = effect_of(box);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->capture, 1);
  EXPECT_TRUE(outer->before && outer->after);
  EXPECT_EQ(effect_of(gone), nullptr);
  EXPECT_EQ(effect_of(kept), nullptr);
  EXPECT_EQ(html::enum_value(gone->used_style_now()->display), html::display_none);
  EXPECT_TRUE(view->paint());
}

// ---- The worker

struct counted_update {
  int runs = 0;
  html::effect_update fn() {
    return [this](html::view*, html::element* e) {
      ++runs;
      e->attributes.set(html::attribute_names::a_style,
                        tool::wstring(tool::wchars(u"width:40px; height:20px; background-color:blue")));
      return true;
    };
  }
};

tool::handle<html::animated_effect> blend_effect() {
  html::animated_effect x;
  x.kind = html::effect_blend;
  x.easing.fn = linear;
  x.duration = 300;
  return html::animated_effect::intern(x);
}

TEST(EffectAnimatorWorker, RunsTheUpdateBetweenThePictures) {
  effect_page page("width:40px; height:20px; background-color:red");
  counted_update u;
  html::current_view_scope scope(page.view);
  html::create_effect_animator_worker(page.box, page.view, u.fn(), blend_effect(), 0);
  EXPECT_EQ(u.runs, 1);
  html::effect_animator* fx = page.running();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->before && fx->after);
  EXPECT_EQ(fx->before->pixels()[5 * 40 + 5], red);
  EXPECT_EQ(fx->after->pixels()[5 * 40 + 5], blue);
  EXPECT_TRUE(fx->uses_given_effect());
}

TEST(EffectAnimatorWorker, TheSecondPictureShowsTheCommittedUpdate) {
  // The update makes the box narrower; the relayout that asks for is committed before the second
  // picture, which covers the rectangle of the first.
  effect_page page("width:40px; height:20px; background-color:red");
  int runs = 0;
  html::current_view_scope scope(page.view);
  html::create_effect_animator_worker(
      page.box, page.view,
      [&runs](html::view*, html::element* e) {
        ++runs;
        e->attributes.set(html::attribute_names::a_style,
                          tool::wstring(tool::wchars(u"width:20px; height:20px; background-color:blue")));
        return true;
      },
      blend_effect(), 0);
  EXPECT_EQ(runs, 1);
  html::effect_animator* fx = page.running();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->after);
  EXPECT_EQ(fx->width, 40);
  EXPECT_EQ(fx->before->pixels()[5 * 40 + 30], red);
  EXPECT_EQ(fx->after->pixels()[5 * 40 + 5], blue);
  EXPECT_EQ(fx->after->pixels()[5 * 40 + 30], 0u);
  EXPECT_EQ(page.box->ldata->width, 20);
}

TEST(EffectAnimatorWorker, TheUpdateRunsExactlyOnceWhenNoEffectPlays) {
  struct row {
    const char* what;
    std::string style;
    bool with_effect;
    void (*arrange)(effect_page&);
    bool animates;
  } rows[] = {
      {"an effect plays", red_box, true, [](effect_page&) {}, true},
      {"no effect given, none in the style", "width:40px; height:20px", false, [](effect_page&) {}, false},
      {"animations off", red_box, true, [](effect_page& p) { p.view->animations_disabled = true; }, false},
      {"minimised window", red_box, true, [](effect_page& p) { p.view->minimized = true; }, false},
      {"detached element",
       red_box,
       true,
       [](effect_page& p) {
         p.box_hold = new html::element(html::tag::t_div);
         p.box = p.box_hold.ptr();
         EXPECT_EQ(p.box->view(), nullptr);
       },
       false},
      {"empty box", "width:0; height:0; transition: blend 300ms linear", true, [](effect_page&) {}, false},
      {"oversized capture", "width:20000px; height:1000px", true, [](effect_page&) {}, false},
  };
  for (const row& r : rows) {
    effect_page page(r.style);
    r.arrange(page);
    counted_update u;
    html::current_view_scope scope(page.view);
    html::create_effect_animator_worker(page.box, page.view, u.fn(), r.with_effect ? blend_effect() : nullptr, 0);
    EXPECT_EQ(u.runs, 1) << r.what;
    EXPECT_EQ(page.running() != nullptr, r.animates) << r.what;
    EXPECT_EQ(page.box->attributes.get(html::attribute_names::a_style).view(),
              tool::wchars(u"width:40px; height:20px; background-color:blue"))
        << r.what;
  }
}

TEST(EffectAnimatorWorker, CaptureSizeLimits) {
  EXPECT_TRUE(html::effect_capture_fits(16384, 1024));
  EXPECT_FALSE(html::effect_capture_fits(16385, 10));
  EXPECT_FALSE(html::effect_capture_fits(10, 16385));
  EXPECT_FALSE(html::effect_capture_fits(16384, 1025));  // above 2^24 pixels
  EXPECT_FALSE(html::effect_capture_fits(0, 10));
}

TEST(EffectAnimator, StepsCompareTimesAcrossTheClockWrap) {
  effect_page page;
  page.view->set_clock(0xFFFFFF00u);
  tool::handle<html::style> old_style(page.box->current_style());
  html::style* new_style = page.restyle(blue_box);
  html::current_view_scope scope(page.view);
  ASSERT_TRUE(html::effect_style_change(page.view, page.box, new_style, old_style));
  html::effect_animator* fx = page.running();
  ASSERT_NE(fx, nullptr);
  // 256 + 44 ms later the clock has wrapped; the effect is still running.
  EXPECT_EQ(fx->step(page.view, page.box, 0x0000002C), 16);
  EXPECT_EQ(fx->step(page.view, page.box, 0x0000002D), 0);
}

// ---- The options of "update"

tool::value options_map(std::vector<std::pair<const char16_t*, tool::value>> items) {
  tool::handle<tool::function_value> m(new tool::function_value());
  for (auto& [k, v] : items) m->append(tool::value::make_string(tool::wchars(k)), v);
  return tool::value::make_map(m);
}

tool::value text(const char16_t* s) { return tool::value::make_string(tool::wchars(s)); }

TEST(EffectUpdateOptions, DefaultsNamesAndTheRuleThatPassesTheEffect) {
  html::effect_update_options d = html::read_effect_update_options(tool::value());
  ASSERT_TRUE(d.effect);
  EXPECT_EQ(d.effect->kind, html::effect_blend);
  EXPECT_EQ(d.effect->duration, 200);
  EXPECT_EQ(d.effect->easing.fn, html::ease::curve(u"linear"));
  EXPECT_EQ(d.direction, 0);

  html::effect_update_options o = html::read_effect_update_options(
      options_map({{u"duration", tool::value(1.5)}, {u"ease", text(u"ease-in")}, {u"effect", text(u"scroll-left")},
                   {u"direction", text(u"rollback-backward")}}));
  ASSERT_TRUE(o.effect);
  EXPECT_EQ(o.effect->kind, 17);
  EXPECT_EQ(o.effect->duration, 1500);
  EXPECT_EQ(o.effect->easing.fn, html::ease::curve(u"ease-in"));
  EXPECT_EQ(o.direction, 3);

  struct row {
    const char* what;
    tool::value options;
    bool passed;
    int32_t direction;
  } rows[] = {
      {"unknown effect", options_map({{u"effect", text(u"blend-in")}}), false, 0},
      {"unknown easing", options_map({{u"ease", text(u"wobble")}}), false, 0},
      {"zero duration", options_map({{u"duration", tool::value(0.0)}}), false, 0},
      {"under a millisecond", options_map({{u"duration", tool::value(0.0009)}}), false, 0},
      {"a millisecond", options_map({{u"duration", tool::value(0.001)}}), true, 0},
      {"unknown direction", options_map({{u"direction", text(u"sideways")}}), true, 0},
      {"backward", options_map({{u"direction", text(u"backward")}}), true, 2},
  };
  for (const row& r : rows) {
    html::effect_update_options got = html::read_effect_update_options(r.options);
    EXPECT_EQ(bool(got.effect), r.passed) << r.what;
    EXPECT_EQ(got.direction, r.direction) << r.what;
  }
}

TEST(EffectUpdateOptions, AnUnknownEffectRunsTheCallbackAtOnce) {
  effect_page page("width:40px; height:20px; background-color:red");
  counted_update u;
  html::current_view_scope scope(page.view);
  html::effect_update_options o = html::read_effect_update_options(options_map({{u"effect", text(u"fade")}}));
  html::create_effect_animator_worker(page.box, page.view, u.fn(), o.effect, o.direction);
  EXPECT_EQ(u.runs, 1);
  EXPECT_EQ(page.running(), nullptr);
  EXPECT_EQ(page.box->attributes.get(html::attribute_names::a_style).view(),
            tool::wchars(u"width:40px; height:20px; background-color:blue"));
}

}  // namespace
