// What follows a new computed style on a parsed, styled and laid-out page: the first styling, a
// repaint-only change, a change that hides an element, generated text and parts made and dropped,
// the one scroll-bar relayout after overflow changes, the positioned list and the owner's marks;
// the text of "content" values; restyle_heavy and apply_style_bindings reaching each
// element once, also over 100,000 nested elements; and the layout root.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_generated.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "html/dom/tree_walk.h"
#include "html/layout/positioned_list.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "html/view/update_queue.h"
#include "html/view/update_scope.h"
#include "tests/html/view/test_window.h"
#include "tool/function_value.h"
#include "tool/utf8.h"

namespace {

using namespace view_test;

constexpr uint64_t state_ready = html::state_bit(30);

// Records repaints and visibility notices.
struct change_window : test_window {
  strings calls;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& r) override {
    calls.push_back("refresh " + name_of(e));
    test_window::refresh_element(e, r);
  }
  void notify_visual_status(html::element* e, uint8_t reason) override {
    calls.push_back("visual " + name_of(e) + " " + std::to_string(reason));
    test_window::notify_visual_status(e, reason);
  }
  // The script view's hooks: style bindings and cursor marks recorded, "size" answered.
  strings hooks;
  void bind_element_class(html::element* e, const html::style* previous) override {
    if (name_of(e) == "b") hooks.push_back("bind " + name_of(e) + (previous == html::style::shared_empty() ? " first" : ""));
  }
  void mark_cursor_update() override {
    hooks.push_back("cursor");  // only element b changes its cursor in these tests
    test_window::mark_cursor_update();
  }
  bool element_property(html::element* e, tool::wchars name, tool::wstring& out) override {
    if (!(name == tool::wchars(u"size"))) return false;
    out = tool::from_utf8(tool::chars(("P:" + name_of(e)).c_str()));
    return true;
  }
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

const char* const page_markup =
    "<html><head><style>"
    "#a.red { color: red }"
    "#a.none { display: none }"
    "#c.t { content: attr(title) }"
    "#g.b::before { content: 'b' }"
    "#g.a::after { content: 'a' }"
    "#g.m::marker { color: red }"
    "#g.s::shade { color: red }"
    "#o.s1 { overflow-y: auto }"
    "#o.s2 { overflow-y: scroll }"
    "#r { position: relative; z-index: 1 }"
    "#r.static { position: static }"
    "#r.z { z-index: 2 }"
    "#k.t { transform: rotate(10deg) }"
    "#k.l { letter-spacing: 2px }"
    ".gen::before { content: 'new' }"
    "</style></head><body>"
    "<div id=a>text</div>"
    "<div id=c title=Hello>c</div>"
    "<div id=g>g</div>"
    "<div id=o style='height: 40px'>o</div>"
    "<div id=host style='height: 60px'><div id=r>r</div><div id=k>k</div></div>"
    "</body></html>";

struct change_page {
  tool::handle<change_window> window{new change_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::current_view_scope current{window};

  explicit change_page(const std::string& markup = page_markup) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(window);
    window->root_element = doc.ptr();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(window, in, doc, nullptr, nullptr);
    doc->layout_at_size(window, window->client_size);
    reset();
  }
  void reset() {
    window->updates.clear();
    window->pending_restyle_root = nullptr;
    window->posted_closures.clear();
    window->calls.clear();
  }
  html::element* find(const char* id) { return doc->element_by_id(tool::from_utf8(tool::chars(id)).view()); }
  // Gives the element a class and computes its style again, as a restyle does.
  void set_class(const char* id, const char16_t* cls) {
    html::element* e = find(id);
    e->attributes.set(html::attribute_names::a_class, tool::wstring(cls));
    e->style_changed(window);
  }
  html::element* part(const char* id, int tag) {
    html::css_content* c = find(id)->generated_content();
    return c ? c->part(tag) : nullptr;
  }
};

TEST(StyleChange, FirstStylingMakesReadyAndGeneratedPartsWithoutAContainerUpdate) {
  change_page p;
  html::element* body = p.find("a")->parent();
  tool::handle<html::element> n(new html::element(html::tag::t_div));
  n->attributes.set(html::attribute_names::a_id, tool::wstring(u"n"));
  n->attributes.set(html::attribute_names::a_class, tool::wstring(u"gen"));
  body->append(n, p.window);
  ASSERT_EQ(n->current_style(), html::style::shared_empty());
  p.reset();

  n->style(p.window, nullptr, 1);
  EXPECT_TRUE(n->state & state_ready);
  html::element* before = p.part("n", html::tag::t_before);
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->flags & html::flag_generated);
  EXPECT_EQ(before->parent(), n.ptr());
  EXPECT_EQ(p.window->queued_kind(body), 0u);
  EXPECT_EQ(p.window->queued_kind(n), 0u);
  EXPECT_EQ(p.window->count("visual"), 0u);
  // The document is styled too, but never gets the ready state.
  EXPECT_FALSE(p.doc->state & state_ready);
  EXPECT_TRUE(p.find("a")->state & state_ready);
}

TEST(StyleChange, AColourChangeRepaintsOnceAndQueuesNothing) {
  change_page p;
  p.set_class("a", u"red");
  EXPECT_EQ(p.window->count("refresh"), 1u);
  EXPECT_TRUE(p.window->updates.entries.is_empty());
  EXPECT_EQ(p.window->count("visual"), 0u);
}

TEST(StyleChange, HidingQueuesTheOwnerAndPostsTheVisualStatus) {
  change_page p;
  html::element* a = p.find("a");
  p.set_class("a", u"none");
  EXPECT_EQ(p.window->queued_kind(a->owner_or_parent()), html::update_relayout);
  EXPECT_EQ(p.window->queued_kind(a), 0u);
  EXPECT_EQ(p.window->calls, strings{"visual a 0"});
  p.reset();
  p.set_class("a", u"");
  EXPECT_EQ(p.window->queued_kind(a), html::update_relayout);
  EXPECT_EQ(p.window->calls, strings{"visual a 1"});
}

TEST(StyleChange, ContentAttrMakesTheGeneratedTextAndItsRemovalDropsIt) {
  change_page p;
  p.set_class("c", u"t");
  html::css_content* c = p.find("c")->generated_content();
  ASSERT_TRUE(c && c->text);
  EXPECT_EQ(tool::wstring(c->text->chars()), tool::wstring(u"Hello"));
  EXPECT_EQ(c->text->parent(), p.find("c"));
  html::text* first = c->text.ptr();
  // The same text again keeps the node.
  p.find("c")->style_changed(p.window);
  EXPECT_EQ(c->text.ptr(), first);
  p.set_class("c", u"");
  EXPECT_FALSE(c->text);
}

// Counts the layout resets of its elements.
struct reset_counting : html::element_class {
  static const reset_counting& instance() {
    static const reset_counting cls;
    return cls;
  }
  static inline int resets = 0;
  void reset_layout(html::element* self, html::view* v) const override {
    ++resets;
    element_class::reset_layout(self, v);
  }
};

TEST(StyleChange, GeneratedPartsComeAndGoAndOnlyBeforeAndAfterResetTheLayout) {
  struct step {
    const char16_t* cls;
    int tag;
    bool made;
    bool resets_on_drop;
  };
  for (const step& s : {step{u"b", html::tag::t_before, true, true}, step{u"a", html::tag::t_after, true, true},
                        step{u"m", html::tag::t_marker, true, false}, step{u"s", html::tag::t_shade, true, false}}) {
    SCOPED_TRACE(tool::string(tool::wchars(s.cls)).c_str());
    change_page p;
    html::element* g = p.find("g");
    g->retype(reset_counting::instance());
    p.set_class("g", s.cls);
    html::element* made = p.part("g", s.tag);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag_id(), s.tag);
    EXPECT_EQ(made->parent(), g);
    if (s.tag == html::tag::t_marker || s.tag == html::tag::t_shade) {
      EXPECT_TRUE(made->flags & html::flag_rendering_part);
    }
    tool::handle<html::element> held(made);
    g->flags |= html::flag_layout_in_place;
    reset_counting::resets = 0;
    p.set_class("g", u"");
    EXPECT_EQ(p.part("g", s.tag), nullptr);
    EXPECT_EQ(reset_counting::resets > 0, s.resets_on_drop);
  }
}

TEST(StyleChange, EngineGeneratedElementsGetNoParts) {
  change_page p;
  html::element* g = p.find("g");
  g->flags |= html::flag_generated;
  p.set_class("g", u"b");
  EXPECT_EQ(p.part("g", html::tag::t_before), nullptr);
}

// Records the scroll-bar relayouts it is asked for.
struct relayout_counting : html::element_class {
  static const relayout_counting& instance() {
    static const relayout_counting cls;
    return cls;
  }
  static inline int relayouts = 0;
  void relayout_with_scrollbars(html::element*, html::view*) const override { ++relayouts; }
};

TEST(StyleChange, OverflowChangesPostOneScrollbarRelayout) {
  change_page p;
  html::element* o = p.find("o");
  o->retype(relayout_counting::instance());
  relayout_counting::relayouts = 0;
  p.set_class("o", u"s1");
  p.set_class("o", u"s2");
  EXPECT_EQ(p.window->posted_closures.size(), 1u);
  p.window->deliver_queues(false);
  EXPECT_EQ(relayout_counting::relayouts, 1);
  // Once run, the next change posts it again.
  p.set_class("o", u"");
  EXPECT_EQ(p.window->posted_closures.size(), 1u);
  // An element gone before the idle pass is not relaid out.
  o->detach(false, p.window);
  p.window->deliver_queues(false);
  EXPECT_EQ(relayout_counting::relayouts, 1);
}

TEST(StyleChange, StaticOrRestackedElementsLeaveThePositionedList) {
  for (const char16_t* cls : {u"static", u"z"}) {
    change_page p;
    html::element* r = p.find("r");
    html::element* container = r->rare().positioned_in.ptr();
    ASSERT_NE(container, nullptr);
    html::positioned_list* list = html::positioned_list::of(container);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->index_of(r), 0);
    p.set_class("r", cls);
    EXPECT_EQ(r->rare().positioned_in.ptr(), nullptr);
    EXPECT_LT(list->index_of(r), 0);
  }
  change_page p;  // a colour change keeps it listed
  p.find("r")->attributes.set(html::attribute_names::a_style, tool::wstring(u"color: red"));
  p.find("r")->style_changed(p.window);
  EXPECT_NE(p.find("r")->rare().positioned_in.ptr(), nullptr);
}

TEST(StyleChange, OwnerMarks) {
  change_page p;
  html::element* k = p.find("k");
  html::element* host = p.find("host");
  host->flags &= ~(html::flag_child_transform | html::flag_letter_spacing);
  p.set_class("k", u"t");
  EXPECT_TRUE(host->flags & html::flag_child_transform);
  EXPECT_FALSE(host->flags & html::flag_letter_spacing);
  p.set_class("k", u"l");
  EXPECT_TRUE(host->flags & html::flag_letter_spacing);
  EXPECT_TRUE(k->flags & html::flag_letter_spacing);
}

// ---- content_text

tool::value call(const char16_t* name, std::initializer_list<tool::value> args) {
  tool::handle<tool::function_value> f(new tool::function_value(tool::wchars(name)));
  for (const tool::value& a : args) f->append(tool::value(), a);
  return tool::value::make_function(f.ptr());
}

TEST(ContentText, ValuesAndFunctionsAsTabled) {
  change_page p;
  html::element* c = p.find("c");
  html::element* body = c->parent();
  body->attributes.set(html::attribute_names::a_title, tool::wstring(u"Body"));
  tool::handle<html::element> after(new html::element(html::tag::t_after));
  after->set_parent(c);
  after->set_owner(c);
  // After attr(title) with two arguments: the function's own text form.
  std::string two = std::string(tool::string(call(u"attr", {tool::value(u"a"), tool::value(u"b")}).get_map()->to_string()).c_str());

  struct row {
    const char* what;
    html::element* e;
    tool::value content;
    const char* text;
  };
  const row rows[] = {
      {"string", c, tool::value(u"plain"), "plain"},
      {"attr", c, call(u"attr", {tool::value(u"title")}), "Hello"},
      {"attr of a part reads the owner", after, call(u"attr", {tool::value(u"title")}), "Hello"},
      {"absent attribute", c, call(u"attr", {tool::value(u"nothing")}), ""},
      {"parent-attr", c, call(u"parent-attr", {tool::value(u"title")}), "Body"},
      {"parent-attr of a part", after, call(u"parent-attr", {tool::value(u"title")}), "Body"},
      {"unknown function", c, call(u"attrs", {tool::value(u"title")}), ""},
      {"two arguments", c, call(u"attr", {tool::value(u"a"), tool::value(u"b")}), two.c_str()},
      {"a number", c, tool::value(int32_t(3)), ""},
      {"undefined", c, tool::value(), ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(std::string(tool::string(html::content_text(p.window, r.e, r.content)).c_str()), r.text);
  }
  // A property the view does not answer, or no view: the function's text form.
  tool::value unknown = call(u"prop", {tool::value(u"q")});
  tool::wstring form = unknown.get_map()->to_string();
  EXPECT_EQ(html::content_text(p.window, c, unknown), form);
  EXPECT_EQ(html::content_text(nullptr, c, unknown), form);
  EXPECT_FALSE(form.is_empty());
  EXPECT_EQ(html::content_text(p.window, c, call(u"attr", {tool::value(int32_t(1))})),
            call(u"attr", {tool::value(int32_t(1))}).get_map()->to_string());
}

TEST(ContentText, PropertiesComeFromTheView) {
  change_page p;
  html::element* c = p.find("c");
  tool::handle<html::element> after(new html::element(html::tag::t_after));
  after->set_parent(c);
  after->set_owner(c);
  auto text = [&](html::element* e, const char16_t* fn, const char16_t* name) {
    return std::string(tool::string(html::content_text(p.window, e, call(fn, {tool::value(name)}))).c_str());
  };
  EXPECT_EQ(text(c, u"prop", u"size"), "P:c");
  EXPECT_EQ(text(after, u"prop", u"size"), "P:c");  // a generated part asks for its parent's
  EXPECT_EQ(text(c, u"parent-prop", u"size"), "P:body");
  EXPECT_EQ(text(after, u"parent-prop", u"size"), "P:body");
}

TEST(StyleChange, BindingsAndCursorHooks) {
  change_page p(
      "<html><head><style>#b.p { prototype: Foo } #b.h { cursor: pointer } #b.h2 { cursor: pointer; color: red }"
      "</style></head><body><div id=a>a</div><div id=b>b</div></body></html>");
  // Every new style is handed to the binding hook with the previous computed style.
  p.window->hooks.clear();
  p.set_class("b", u"p");
  EXPECT_EQ(p.window->hooks, (strings{"bind b"}));
  // Re-applying bindings over the tree reaches only styles that name a prototype or an aspect.
  p.window->hooks.clear();
  p.doc->apply_style_bindings(p.window);
  EXPECT_EQ(p.window->hooks, (strings{"bind b"}));
  // A new cursor marks the view's cursor; a change that keeps it does not.
  p.window->hooks.clear();
  p.set_class("b", u"h");
  EXPECT_EQ(p.window->hooks, (strings{"bind b", "cursor"}));
  p.window->hooks.clear();
  p.set_class("b", u"h2");
  EXPECT_EQ(p.window->hooks, (strings{"bind b"}));
  // The end of an update scope takes the mark.
  EXPECT_TRUE(p.window->cursor_update_pending);
  { html::update_scope scope(p.window); }
  EXPECT_FALSE(p.window->cursor_update_pending);
}

// A behaviour that records the values it is given.
struct value_behavior : html::ctl {
  static inline strings* log = nullptr;
  tool::chars name() const override { return tool::chars("valrec"); }
  bool set_value(html::view*, html::element* e, const tool::value& v) override {
    if (log) log->push_back("value " + name_of(e) + " " + std::string(tool::string(v.to_string()).c_str()));
    return true;
  }
};
struct value_factory : html::ctl_factory {
  value_factory() : ctl_factory(tool::chars("valrec")) {}
  tool::handle<html::ctl> create(html::element*) override { return new value_behavior(); }
};

TEST(StyleChange, AValueSetBeforeInsertionReachesTheStyledBehaviour) {
  html::ctl_factory::clear_all();
  html::ctl_factory::register_factory(new value_factory());
  strings heard;
  value_behavior::log = &heard;
  {
    change_page p("<html><head><style>.v { behavior: valrec }</style></head><body><div id=a>a</div></body></html>");
    tool::handle<html::element> e(new html::element(html::tag::t_div));
    e->attributes.set(html::attribute_names::a_id, tool::wstring(u"late"));
    e->attributes.set(html::attribute_names::a_class, tool::wstring(u"v"));
    html::setting_list list;
    list.push(html::id_value{uint32_t(html::attribute_names::a_value), tool::value(int32_t(42))});
    ASSERT_TRUE(e->apply_value_and_states(list, p.window));
    EXPECT_TRUE(heard.empty());
    p.find("a")->parent()->append(e, p.window);
    p.window->flush_updates_now();
    p.doc->layout_at_size(p.window, p.window->client_size);
    ASSERT_NE(e->find_behavior(tool::chars("valrec")), nullptr);
    EXPECT_EQ(heard, (strings{"value late 42"}));
    // Delivered once: a later style change finds no holder.
    p.set_class("late", u"v w");
    EXPECT_EQ(heard.size(), 1u);
  }
  value_behavior::log = nullptr;
  html::ctl_factory::clear_all();
}

// ---- The subtree walks

// Records, per element id, each cache purge (on the way down) and layout reset (after children).
struct walk_recording : html::element_class {
  static const walk_recording& instance() {
    static const walk_recording cls;
    return cls;
  }
  static inline strings* out = nullptr;
  static inline std::map<html::element*, html::element*> wrappers;  // an extra layout child
  void purge_caches(html::element* self) const override {
    if (out) out->push_back("purge " + name_of(self));
  }
  void reset_layout(html::element* self, html::view* v) const override {
    if (out) out->push_back("reset " + name_of(self));
    element_class::reset_layout(self, v);
  }
  bool visit_layout_children(html::element* self, const html::element_predicate& pred) const override {
    auto w = wrappers.find(self);
    if (w != wrappers.end() && pred(w->second)) return true;
    return element_class::visit_layout_children(self, pred);
  }
};

tool::handle<html::element> recording_element(const std::string& id) {
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  e->retype(walk_recording::instance());
  e->attributes.set(html::attribute_names::a_id, tool::wstring(tool::chars(id.c_str())));
  return e;
}

TEST(RestyleHeavy, ReachesEachChildOnceBeforeItsParent) {
  strings log;
  walk_recording::out = &log;
  for (int n : {7, 8}) {
    SCOPED_TRACE(n);
    log.clear();
    tool::handle<html::element> parent = recording_element("p");
    for (int i = 0; i < n; ++i) parent->append(recording_element("c" + std::to_string(i)), nullptr);
    parent->restyle_heavy(nullptr, true);
    strings expected{"purge p"};
    for (int i = 0; i < n; ++i) {
      expected.push_back("purge c" + std::to_string(i));
      expected.push_back("reset c" + std::to_string(i));
    }
    expected.push_back("reset p");
    EXPECT_EQ(log, expected);
  }
  walk_recording::out = nullptr;
}

TEST(RestyleHeavy, AnElementReachedThroughALayoutWrapperAndAsAChildIsDoneOnce) {
  // Each level's child is also the child of a layout wrapper the level offers first, as an
  // anonymous block wraps a run of inline children: reached twice per level, a walk that did not
  // remember them would do the deepest element 2^levels times.
  strings log;
  walk_recording::out = &log;
  std::vector<tool::handle<html::element>> wrappers;
  tool::handle<html::element> top = recording_element("l0");
  html::element* at = top;
  const int levels = 20;
  for (int i = 1; i <= levels; ++i) {
    tool::handle<html::element> child = recording_element("l" + std::to_string(i));
    at->append(child, nullptr);
    tool::handle<html::element> w = recording_element("w" + std::to_string(i));
    w->children.push(tool::handle<html::node>(child.ptr()));
    walk_recording::wrappers[at] = w;
    wrappers.push_back(w);
    at = child;
  }
  top->restyle_heavy(nullptr, true);
  walk_recording::out = nullptr;
  walk_recording::wrappers.clear();
  for (tool::handle<html::element>& w : wrappers) w->children.clear();
  size_t deepest = 0, purges = 0;
  for (const std::string& s : log) {
    deepest += s == "reset l" + std::to_string(levels);
    purges += s.rfind("purge ", 0) == 0;
  }
  EXPECT_EQ(deepest, 1u);
  EXPECT_EQ(purges, size_t(2 * levels + 1));
}

TEST(RestyleHeavy, WithoutTheFlagSkipsUnstyledAndUndisplayedSubtrees) {
  change_page p;
  html::element* a = p.find("a");
  html::element* g = p.find("g");
  a->lang_cache = tool::wstring(u"x");
  g->lang_cache = tool::wstring(u"x");
  p.set_class("a", u"none");
  p.find("a")->parent()->restyle_heavy(p.window, false);
  EXPECT_EQ(a->lang_cache, tool::wstring(u"x"));  // not rendered: left as it is
  EXPECT_TRUE(g->lang_cache.is_empty());
  EXPECT_EQ(g->current_style(), html::style::shared_empty());
  EXPECT_FALSE(g->flags & html::flag_layout_in_place);
  // A detached element never styled is left alone.
  tool::handle<html::element> lone(new html::element(html::tag::t_div));
  lone->lang_cache = tool::wstring(u"x");
  lone->restyle_heavy(nullptr, false);
  EXPECT_EQ(lone->lang_cache, tool::wstring(u"x"));
}

TEST(SubtreeWalks, HundredThousandNestedElements) {
  tool::handle<html::element> top(new html::element(html::tag::t_div));
  html::element* e = top;
  const int depth = 100000;
  for (int i = 1; i < depth; ++i) {
    tool::handle<html::element> c(new html::element(html::tag::t_div));
    e->append(c, nullptr);
    e->lang_cache = tool::wstring(u"x");
    e = c;
  }
  e->lang_cache = tool::wstring(u"x");
  top->apply_style_bindings(nullptr);
  top->restyle_heavy(nullptr, true);
  EXPECT_TRUE(e->lang_cache.is_empty());
  EXPECT_TRUE(html::as_element(top->child(0))->lang_cache.is_empty());
}

// ---- The layout root

TEST(LayoutRoot, ClimbsToALaidOutBlockWithASizeOrAPopup) {
  change_page p(
      "<html><body>"
      "<div id=outer style='height: 50px'><div id=collapsed style='height: 0'><span id=in>x</span></div></div>"
      "<div id=pop style='display: none'><span id=inpop>y</span></div>"
      "</body></html>");
  EXPECT_EQ(p.find("in")->layout_root(p.window), p.find("outer"));
  EXPECT_EQ(p.find("outer")->layout_root(p.window), p.find("outer"));
  // Not laid out: up to the next laid-out block, or to a popup on the way.
  EXPECT_EQ(p.find("inpop")->layout_root(p.window), p.find("pop")->parent());
  p.find("pop")->state |= html::state_popup;
  EXPECT_EQ(p.find("inpop")->layout_root(p.window), p.find("pop"));
  // A detached element is its own root.
  tool::handle<html::element> lone(new html::element(html::tag::t_span));
  EXPECT_EQ(lone->layout_root(p.window), lone.ptr());
}

}  // namespace
