// Element content with behaviours asked first: text, text and markup setters, control kind, image
// arrival and the element's images, the attribute lookup with a style fallback, the view an element
// is shown in and its position there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_fixture.h"
#include "gool/bitmap.h"
#include "html/css/css_content.h"
#include "html/css/image_ref.h"
#include "html/css/style.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/update_queue.h"
#include "tool/async/request.h"

using namespace dom_test;

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

// A behaviour that notes each content call and answers as set.
class content_behavior : public html::ctl {
 public:
  content_behavior(std::string n, bool takes, int kind = 1) : label(std::move(n)), takes_(takes), kind_(kind) {}
  std::string label;
  bool get_text(html::view*, html::element*, tool::wstring& out) override {
    calls().push_back(label + " get");
    if (takes_) out = tool::wstring(u"from behaviour");
    return takes_;
  }
  bool set_text(html::view*, html::element*, tool::wchars) override {
    calls().push_back(label + " set");
    return takes_;
  }
  bool set_html(html::view*, html::element*, tool::bytes) override {
    calls().push_back(label + " html");
    return takes_;
  }
  int control_kind() override {
    calls().push_back(label + " kind");
    return kind_;
  }
  void image_arrived(html::view*, html::element*, gool::image*) override { calls().push_back(label + " image"); }
  gool::image* foreground_image(html::view*, html::element*) override { return fore; }
  gool::image* fore = nullptr;

 private:
  bool takes_;
  int kind_;
};

void chain(html::element* e, std::initializer_list<content_behavior*> list) {
  for (content_behavior* b : list) e->attach_behavior(nullptr, b);
  calls().clear();
}

std::u16string u16(const tool::wstring& s) { return std::u16string(s.view().start, s.view().length); }

TEST(ElementContent, InnerTextOfChildren) {
  eh p = make("p");
  p->append(text(u"one"), nullptr);
  add(p, make("b"))->append(text(u"two"), nullptr);
  p->append(nh(new html::comment(u"never")), nullptr);
  EXPECT_EQ(u16(p->inner_text(nullptr)), u"onetwo");
  add(p, make("br"));
  p->append(text(u"three"), nullptr);
  EXPECT_EQ(u16(p->inner_text(nullptr)), u"onetwo\r\nthree");
  eh single = make("p");
  single->append(text(u"only"), nullptr);
  EXPECT_EQ(u16(single->inner_text(nullptr)), u"only");
  EXPECT_EQ(u16(make("p")->inner_text(nullptr)), u"");
}

TEST(ElementContent, AtomicElementsGiveTheirValueWithFlagsZero) {
  struct row {
    const char16_t* child_text;  // null: no children
    bool element_child;
    unsigned flags;
    const char16_t* expected;
  };
  const row rows[] = {
      {nullptr, false, 0, u"v"},        // no children: the value
      {nullptr, false, 1, u""},         // flags 1: the children (none)
      {u"kid", false, 0, u"kid"},       // only text children: the children
      {u"kid", true, 0, u"v"},          // an element child: the value
      {u"kid", true, 1, u"kidinner"},   // flags 1: the children
  };
  for (const row& r : rows) {
    eh in = make("input");
    set_attr(in, html::attribute_names::a_value, u"v");
    if (r.child_text) in->append(text(r.child_text), nullptr);
    if (r.element_child) add(in, make("span"))->append(text(u"inner"), nullptr);
    html::text_buffer out;
    in->append_text(out, r.flags, nullptr);
    EXPECT_EQ(std::u16string(out.head(), out.size()), r.expected) << "flags " << r.flags;
  }
}

// The two text forms over one paragraph: the visited nodes' form takes the generated parts first
// (::after before ::before, as they are visited) and every child's characters, comments included;
// the subtree form gives BR's line break and the atomic INPUT's value and leaves comments out.
TEST(ElementContent, VisitedNodesTextAgainstSubtreeText) {
  auto part = [](int tag, const char16_t* t) {
    tool::handle<html::element> e(new html::element(uint32_t(tag)));
    e->append(text(t), nullptr);
    return e;
  };
  eh p = make("p");
  p->css_content()->before = part(html::tag::t_before, u"[");
  p->css_content()->after = part(html::tag::t_after, u"]");
  p->append(text(u"one"), nullptr);
  add(p, make("b"))->append(text(u"two"), nullptr);
  add(p, make("br"));
  p->append(nh(new html::comment(tool::wchars(u"note"))), nullptr);
  html::element* in = add(p, make("input"));
  set_attr(in, html::attribute_names::a_value, u"v");
  html::text_buffer visited;
  p->append_text(visited, nullptr);
  EXPECT_EQ(std::u16string(visited.head(), visited.size()), u"][onetwonote");
  EXPECT_EQ(u16(p->text()), u"onetwo\r\nv");
}

TEST(ElementContent, BehavioursAnswerFirstInChainOrder) {
  eh e = make("div");
  e->append(text(u"own"), nullptr);
  chain(e, {new content_behavior("a", false), new content_behavior("b", true), new content_behavior("c", true)});
  EXPECT_EQ(u16(e->inner_text(nullptr)), u"from behaviour");
  e->set_inner_text(nullptr, tool::wchars(u"new"));
  EXPECT_TRUE(e->set_inner_html(nullptr, tool::bytes()));
  EXPECT_EQ(calls(), (std::vector<std::string>{"a get", "b get", "a set", "b set", "a html", "b html"}));
  EXPECT_EQ(u16(e->child(0)->chars()), u"own");  // the behaviour took the text

  // Nobody takes it: the children are replaced.
  eh f = make("div");
  f->append(text(u"old"), nullptr);
  chain(f, {new content_behavior("x", false)});
  f->set_inner_text(nullptr, tool::wchars(u"new"));
  ASSERT_EQ(f->child_count(), 1);
  EXPECT_EQ(u16(f->child(0)->chars()), u"new");
  EXPECT_EQ(u16(f->inner_text(nullptr)), u"new");
}

TEST(ElementContent, ControlKind) {
  // The first behaviour answer other than 1 wins.
  eh e = make("input");
  set_attr(e, html::attribute_names::a_type, u"hidden");
  chain(e, {new content_behavior("a", false, 1), new content_behavior("b", false, 7), new content_behavior("c", false, 9)});
  EXPECT_EQ(e->control_kind(), 7);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a kind", "b kind"}));

  struct row {
    const char* tag;
    int attribute;
    const char16_t* value;
    uint64_t state;
    int expected;
  };
  const row rows[] = {
      {"input", html::attribute_names::a_type, u"hidden", 0, 34},
      {"widget", html::attribute_names::a_type, u"hidden", 0, 34},
      {"input", html::attribute_names::a_type, u"HIDDEN", 0, 0},  // exact comparison
      {"div", html::attribute_names::a_type, u"hidden", 0, 0},
      {"div", html::attribute_names::a_role, u"tooltip", html::state_popup, 33},
      {"div", html::attribute_names::a_role, u"tooltip", 0, 0},
  };
  for (const row& r : rows) {
    eh x = make(r.tag);
    set_attr(x, r.attribute, r.value);
    x->state |= r.state;
    EXPECT_EQ(x->control_kind(), r.expected) << r.tag;
  }
  eh scripted = make("div");
  scripted->script_object = 1;
  EXPECT_EQ(scripted->control_kind(), 1);
}

TEST(ElementContent, ImageArrivalRepaintsWhenTheStyleShowsIt) {
  shown_document sd;
  html::element* body = add(sd.doc, make("body"));
  html::element* e = add(body, make("div"));
  tool::handle<gool::image> shown(new gool::bitmap({2, 2}, true)), other(new gool::bitmap({2, 2}, true));
  tool::handle<html::style> s = restyle(e);
  s->background.image.base = shown;
  chain(e, {new content_behavior("a", true), new content_behavior("b", true)});
  sd.clear_queues();
  e->image_arrived(sd.view, other);
  EXPECT_TRUE(sd.view->updates.is_empty());
  e->image_arrived(sd.view, shown);
  EXPECT_FALSE(sd.view->updates.is_empty());
  // Every behaviour hears of both images.
  EXPECT_EQ(calls(), (std::vector<std::string>{"a image", "b image", "a image", "b image"}));
}

TEST(ElementContent, EachImageForeThenBackThenChildren) {
  tool::handle<gool::image> i1(new gool::bitmap({1, 1}, true)), i2(new gool::bitmap({1, 1}, true)),
      i3(new gool::bitmap({1, 1}, true));
  eh top = make("div");
  html::element* a = add(top, make("div"));
  html::element* b = add(top, make("div"));
  restyle(top)->background.image.base = i1;
  tool::handle<html::style> sa = restyle(a);
  sa->background.image.base = i3;
  sa->foreground.image.rec = tool::handle<html::image_rec>(new html::image_rec());
  sa->foreground.image.rec->img = i2;
  sa->foreground.image.rec->url = tool::string("i2.png");
  restyle(b);
  std::vector<std::pair<std::string, gool::image*>> seen;
  top->each_image(nullptr, [&](tool::chars url, gool::image* img) { seen.push_back({std::string(url.start, url.length), img}); });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, gool::image*>>{{"", i1.ptr()}, {"i2.png", i2.ptr()}, {"", i3.ptr()}}));
}

// Images as the layers show them: the element's own answer before the style's, mirrored (mapping
// code 3) or transposed (code 4), with the URL of the image itself, else of its style record.
TEST(ElementContent, EachImageMappedWithItsUrl) {
  tool::handle<gool::bitmap> own(new gool::bitmap({2, 1}, true)), styled(new gool::bitmap({2, 1}, true)),
      back(new gool::bitmap({2, 1}, true));
  own->url = tool::string("own.png");
  eh e = make("div");
  auto* b = new content_behavior("a", false);
  b->fore = own.ptr();
  chain(e, {b});
  tool::handle<html::style> s = restyle(e);
  s->foreground.image.base = styled;
  s->background.image.rec = tool::handle<html::image_rec>(new html::image_rec());
  s->background.image.rec->img = back;
  s->background.image.rec->url = tool::string("back.png");
  std::vector<std::pair<std::string, gool::image*>> seen;
  auto note = [&](tool::chars url, gool::image* img) { seen.push_back({std::string(url.start, url.length), img}); };
  e->each_image(nullptr, note);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, gool::image*>>{{"own.png", own.ptr()}, {"back.png", back.ptr()}}));

  s->mapping = (3u << (3 * html::mapping_foreground_image)) | (4u << (3 * html::mapping_background_image));
  seen.clear();
  e->each_image(nullptr, note);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<std::string, gool::image*>{"own.png", own->mirrored().ptr()}));
  EXPECT_EQ(seen[1], (std::pair<std::string, gool::image*>{"back.png", back->transposed().ptr()}));
  EXPECT_NE(seen[0].second, own.ptr());
  EXPECT_NE(seen[1].second, back.ptr());
}

TEST(ElementContent, AttributeOrStyleValue) {
  eh e = make("div");
  tool::handle<html::style> s = restyle(e);
  s->custom_properties.set(uint32_t(html::attribute_name_to_id(tool::chars("-aria-label"))), tool::value(tool::wstring(u"styled")));
  tool::wstring out;
  EXPECT_TRUE(e->attribute_or_style_value(tool::chars("-aria-label"), out));
  EXPECT_EQ(u16(out), u"styled");
  e->attributes.set(html::attribute_name_to_id(tool::chars("aria-label")), tool::wstring(u"attr"));
  EXPECT_TRUE(e->attribute_or_style_value(tool::chars("-aria-label"), out));
  EXPECT_EQ(u16(out), u"attr");
  EXPECT_FALSE(e->attribute_or_style_value(tool::chars("-aria-nothing"), out));
}

TEST(ElementContent, HostingViewAndWindowPosition) {
  shown_document sd;
  sd.view->root_element = sd.doc.ptr();
  html::element* body = add(sd.doc, make("body"));
  EXPECT_EQ(body->hosting_view(sd.view), nullptr);
  EXPECT_EQ(sd.doc->hosting_view(sd.view), sd.view.ptr());
  gool::geom::point_t<int> at{-1, -1};
  EXPECT_TRUE(body->window_position(sd.view, at));
  EXPECT_EQ(at, (gool::geom::point_t<int>{0, 0}));
  // An element outside any view's roots has no window position.
  eh loose = make("div");
  html::element* inner = add(loose, make("span"));
  EXPECT_FALSE(inner->window_position(sd.view, at));
}

// A view that answers every request at once with the markup it holds (none: nothing).
class serving_view : public noting_view {
 public:
  std::string body;
  std::vector<std::string> urls;
  bool load_data(html::request* rq) override {
    urls.push_back(std::string(rq->url.c_str()));
    rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(body.data()), body.size()));
    rq->succeeded = 1;
    rq->done_flag = 1;
    return true;
  }
};

TEST(ElementContent, LoadPopup) {
  tool::handle<serving_view> v(new serving_view());
  tool::handle<html::document> doc(new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html));
  doc->attach_view(v);
  html::element* body = add(doc, make("body"));
  html::element* e = add(body, make("div"));
  v->body = "<menu id=m><li>x</li></menu>";
  eh popup;
  ASSERT_TRUE(e->load_popup(v, tool::wchars(u"file:///t/menu.htm"), popup));
  EXPECT_EQ(v->urls, std::vector<std::string>{"file:///t/menu.htm"});
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->tag_id(), html::tag::t_menu);
  EXPECT_TRUE(popup->state & html::state_synthetic);
  ASSERT_EQ(doc->popups.size(), 1u);
  EXPECT_EQ(doc->popups[0].ptr(), popup.ptr());
  // Empty data, or an element without a document: no popup.
  v->body.clear();
  eh none;
  EXPECT_FALSE(e->load_popup(v, tool::wchars(u"file:///t/empty.htm"), none));
  EXPECT_FALSE(none);
  eh loose = make("div");
  EXPECT_FALSE(loose->load_popup(v, tool::wchars(u"file:///t/menu.htm"), none));
  EXPECT_EQ(doc->popups.size(), 1u);
  doc->clear_children(nullptr);
}

}  // namespace
