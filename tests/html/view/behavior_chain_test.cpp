// The behaviour chain of an element: the chain's update from the "behavior" names of two styles
// (kept, detached and created behaviours, display and rendering changes, "video"), chain order by
// name with follow-first behaviours, attaching by object, keep-on-detach, the refusal message of
// visible elements only, behaviours that detach themselves or others from inside a call, emptying
// the chain, the chain queries, and a behaviour event routed down a subtree (100,000 levels too).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/view_selection.h"
#include "html/view/ctl_factory.h"
#include "html/view/event_classes.h"
#include "tests/html/view/test_window.h"

namespace {

using view_test::log;
using view_test::name_of;
using view_test::strings;

// A behaviour of the test factory: records attached, detached and chain-changed calls as
// "<name> <call> <element>", with the answers the test gives its name.
struct chain_behavior : html::ctl {
  explicit chain_behavior(std::string n) : label(std::move(n)) {}
  std::string label;
  bool auxiliary = false, keep = false, accept = true;
  std::function<void(html::view*, html::element*, chain_behavior*)> during_attach;
  tool::chars name() const override { return tool::chars(label.c_str(), label.size()); }
  bool is_auxiliary() const override { return auxiliary; }
  bool keep_on_detach() const override { return keep; }
  bool attached(html::view* v, html::element* e) override {
    log().push_back(label + " attached " + name_of(e));
    if (during_attach) during_attach(v, e, this);
    return accept;
  }
  void detached(html::view*, html::element* e) override { log().push_back(label + " detached " + name_of(e)); }
  void on_behaviors_changed(html::view*, html::element* e) override { log().push_back(label + " changed " + name_of(e)); }
};

// Makes a chain_behavior for every name it is asked for; names starting with "h" follow first,
// "picky" refuses to attach.
struct chain_factory : html::ctl_factory {
  explicit chain_factory(const char* n) : ctl_factory(tool::chars(n)) {}
  tool::handle<html::ctl> create(html::element*) override {
    auto* b = new chain_behavior(std::string(name.c_str()));
    b->auxiliary = name.c_str()[0] == 'h';
    b->accept = std::string(name.c_str()) != "picky";
    return b;
  }
};

struct factories {
  factories() {
    html::ctl_factory::clear_all();
    for (const char* n : {"a", "b", "c", "x", "video", "h", "h2", "picky", "killer"})
      html::ctl_factory::register_factory(new chain_factory(n));
  }
  ~factories() { html::ctl_factory::clear_all(); }
};

tool::handle<html::style> style_of(const char* behavior, int32_t display = html::display_block,
                                   int32_t visibility = html::visibility_visible) {
  tool::handle<html::style> s(new html::style());
  s->behavior = tool::string(tool::chars(behavior));
  s->display = display;
  s->visibility = visibility;
  return s;
}

std::string chain_of(html::element* e) {
  std::string out;
  for (html::ctl* b = e->first_behavior(); b; b = b->next.ptr())
    out += (out.empty() ? "" : " ") + std::string(b->name().start, b->name().length);
  return out;
}

html::ctl* named(html::element* e, const char* n) { return e->find_behavior(tool::chars(n)); }

struct chain_page : factories {
  view_test::shown_page page;
  html::element* e = page.add(page.doc, "e");
  html::view* v = page.window.ptr();
};

TEST(BehaviorChain, StyleUpdateFollowsTheNames) {
  struct row {
    const char* what;
    tool::handle<html::style> from, to;
    strings heard;
    std::string chain;
  };
  const int32_t block = html::display_block, none = html::display_none;
  row rows[] = {
      {"a b to b c keeps b in place", style_of("a b"), style_of("b c"),
       {"a detached e", "c attached e", "c changed e", "b changed e"}, "c b"},
      {"none detaches every name", style_of("a b"), style_of("none"),
       {"b detached e", "a detached e"}, ""},
      {"the empty text detaches too", style_of("a"), style_of(""), {"a detached e"}, ""},
      {"display only re-runs, names stay", style_of("a", block), style_of("a", none), {"a changed e"}, "a"},
      {"visibility none re-runs", style_of("a"), style_of("a", block, html::visibility_none), {"a changed e"}, "a"},
      {"nothing that counts changed", style_of("a"), style_of("a", block, html::visibility_hidden), {}, "a"},
      {"video re-creates all in text order", style_of("video a"), style_of("video a", none),
       {"a detached e", "video detached e", "video attached e", "a attached e", "a changed e", "video changed e"},
       "a video"},
      {"a blank splits, doubled blanks name nothing", style_of("a"), style_of("a  b"),
       {"b attached e", "b changed e", "a changed e"}, "b a"},
  };
  for (row& r : rows) {
    SCOPED_TRACE(r.what);
    chain_page p;
    EXPECT_TRUE(p.e->update_behaviors_from_style(p.v, html::style::shared_empty(), r.from));
    std::map<std::string, tool::handle<html::ctl>> before;  // held: a new one cannot reuse the address
    for (html::ctl* b = p.e->first_behavior(); b; b = b->next.ptr()) before[std::string(b->name().start)] = b;
    log().clear();
    EXPECT_TRUE(p.e->update_behaviors_from_style(p.v, r.from, r.to));
    EXPECT_EQ(log(), r.heard);
    EXPECT_EQ(chain_of(p.e), r.chain);
    bool recreated = std::string(r.what).find("video") != std::string::npos;
    for (auto& [n, b] : before)
      if (html::ctl* now = named(p.e, n.c_str())) {
        EXPECT_EQ(now == b.ptr(), !recreated) << n;
      }
    EXPECT_EQ(p.e->flags & html::flag_behavior_update, 0u);
  }
}

TEST(BehaviorChain, InternalNamesStayAndTheUpdateFlagIsSetMeanwhile) {
  chain_page p;
  tool::handle<chain_behavior> inner(new chain_behavior(" inner"));
  tool::handle<chain_behavior> by_object(new chain_behavior("x"));
  p.e->attach_behavior(p.v, inner);
  p.e->attach_behavior(p.v, by_object);
  tool::array<tool::string> names;
  p.e->behavior_names(names);
  ASSERT_EQ(names.size(), 1u);  // the internal name is never listed
  EXPECT_EQ(std::string(names[0].c_str()), "x");

  uint32_t seen = 0;
  p.e->flags |= 0x4;  // unrelated bits survive
  // The bit is up while the chain changes and its earlier value comes back.
  struct spying_factory : html::ctl_factory {
    uint32_t* seen;
    explicit spying_factory(uint32_t* s) : ctl_factory(tool::chars("spy")), seen(s) {}
    tool::handle<html::ctl> create(html::element* e) override {
      *seen = e->flags;
      return new chain_behavior("spy");
    }
  };
  html::ctl_factory::register_factory(new spying_factory(&seen));
  p.e->update_behaviors_from_style(p.v, style_of(""), style_of("spy"));
  EXPECT_NE(seen & html::flag_behavior_update, 0u);
  EXPECT_EQ(p.e->flags & html::flag_behavior_update, 0u);
  p.e->flags |= html::flag_behavior_update;
  p.e->update_behaviors_from_style(p.v, style_of("spy"), style_of("none"));
  EXPECT_NE(p.e->flags & html::flag_behavior_update, 0u);  // restored, not cleared
  EXPECT_NE(p.e->flags & 0x4, 0u);
  EXPECT_EQ(chain_of(p.e), " inner");  // x and spy went, the internal one never does
}

TEST(BehaviorChain, UnboundOrParentlessElementsEndTheProcessing) {
  chain_page p;
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  EXPECT_FALSE(loose->update_behaviors_from_style(p.v, style_of(""), style_of("a")));
  EXPECT_EQ(chain_of(loose), "a");
  p.e->update_behaviors_from_style(p.v, style_of(""), style_of("a b"));
  p.e->flags |= html::flag_unbinding;
  log().clear();
  EXPECT_FALSE(p.e->update_behaviors_from_style(p.v, style_of("a b"), style_of("a b c")));
  EXPECT_EQ(log(), (strings{"b detached e", "a detached e"}));  // nothing attached while unbinding
  p.e->flags &= ~html::flag_unbinding;
}

TEST(BehaviorChain, OrderByNameAndByObject) {
  struct row {
    const char* names;
    std::string chain;
  };
  // The later one first, except that a follow-first behaviour goes second behind a head that is
  // not one.
  for (const row& r : {row{"a b c", "c b a"}, row{"a h b", "b a h"}, row{"h a", "a h"}, row{"h h2", "h2 h"}}) {
    SCOPED_TRACE(r.names);
    chain_page p;
    p.e->update_behaviors_from_style(p.v, html::style::shared_empty(), style_of(r.names));
    EXPECT_EQ(chain_of(p.e), r.chain);
  }

  chain_page p;
  tool::handle<chain_behavior> one(new chain_behavior("one"));
  tool::handle<chain_behavior> two(new chain_behavior("two"));
  EXPECT_TRUE(p.e->attach_behavior(p.v, one));
  EXPECT_TRUE(p.e->attach_behavior(p.v, two));    // appended
  EXPECT_FALSE(p.e->attach_behavior(p.v, one));  // already there: no second call
  EXPECT_EQ(chain_of(p.e), "one two");
  EXPECT_EQ(log(), (strings{"one attached e", "two attached e"}));
  EXPECT_FALSE(p.e->detach_behavior(p.v, nullptr));
  EXPECT_FALSE(p.e->attach_behavior_by_name(p.v, tool::chars("nobody")));  // no maker: nothing
  EXPECT_FALSE(p.e->detach_behavior_by_name(p.v, tool::chars("nobody")));
  EXPECT_EQ(chain_of(p.e), "one two");
}

TEST(BehaviorChain, DetachByNamePassesOverKeptOnes) {
  chain_page p;
  tool::handle<chain_behavior> kept(new chain_behavior("v"));
  tool::handle<chain_behavior> plain(new chain_behavior("v"));
  kept->keep = true;
  p.e->attach_behavior(p.v, kept);
  p.e->attach_behavior(p.v, plain);
  log().clear();
  EXPECT_TRUE(p.e->detach_behavior_by_name(p.v, tool::chars("v")));
  EXPECT_EQ(log(), (strings{"v detached e"}));
  EXPECT_EQ(p.e->first_behavior(), kept.ptr());
  EXPECT_EQ(kept->next.ptr(), nullptr);
  EXPECT_FALSE(p.e->detach_behavior_by_name(p.v, tool::chars("v")));  // only the kept one is left
  EXPECT_FALSE(p.e->detach_behavior_by_name(p.v, tool::chars("V")));  // names compare exactly
}

const char* visibility_page =
    "<html><body><div id=shown></div><div id=hidden style='display:none'></div></body></html>";

TEST(BehaviorChain, RefusalIsReportedForVisibleElementsOnly) {
  factories f;
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<view_test::test_window> window(new view_test::test_window());
  std::string m = visibility_page;
  ASSERT_TRUE(window->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/chain.htm")));
  window->flush_updates_now();
  html::current_view_scope scope(window);
  html::document* d = window->current_document();
  for (const char* id : {"shown", "hidden"}) {
    SCOPED_TRACE(id);
    html::element* e = d->element_by_id(tool::wstring(tool::chars(id)).view());
    ASSERT_TRUE(e);
    window->messages.clear();
    log().clear();
    EXPECT_FALSE(e->attach_behavior_by_name(window, tool::chars("picky")));
    EXPECT_EQ(log(), (strings{"picky attached " + std::string(id), "picky detached " + std::string(id)}));
    EXPECT_EQ(e->first_behavior(), nullptr);
    if (std::string(id) == "shown") {
      ASSERT_EQ(window->messages.size(), 1u);
      EXPECT_EQ(window->messages[0].severity, 2);
      EXPECT_EQ(window->messages[0].text,
                tool::wstring(u"Creation of behavior picky was rejected by <div> element. Wrong DOM model.\n"));
    } else {
      EXPECT_EQ(window->messages.size(), 0u);
    }
  }
}

TEST(BehaviorChain, BehavioursDetachingThemselvesAndOthersMidCall) {
  chain_page p;
  p.e->attach_behavior_by_name(p.v, tool::chars("a"));
  // Inside attached, the new head detaches itself and then the behaviour after it.
  struct killer_factory : html::ctl_factory {
    killer_factory() : ctl_factory(tool::chars("killer")) {}
    tool::handle<html::ctl> create(html::element*) override {
      auto* b = new chain_behavior("killer");
      b->during_attach = [](html::view* v, html::element* e, chain_behavior* self) {
        tool::handle<html::ctl> after = self->next;
        e->detach_behavior(v, self);
        e->detach_behavior(v, after);
      };
      return b;
    }
  };
  html::ctl_factory::register_factory(new killer_factory());
  log().clear();
  EXPECT_FALSE(p.e->attach_behavior_by_name(p.v, tool::chars("killer")));
  EXPECT_EQ(log(), (strings{"killer attached e", "killer detached e", "a detached e"}));
  EXPECT_EQ(p.e->first_behavior(), nullptr);

  // A walk goes on past a behaviour that detached itself, and does not reach one detached ahead.
  tool::handle<chain_behavior> one(new chain_behavior("one")), two(new chain_behavior("two")),
      three(new chain_behavior("three"));
  for (chain_behavior* b : {one.ptr(), two.ptr(), three.ptr()}) p.e->attach_behavior(p.v, b);
  strings visited;
  p.e->for_each_behavior([&](html::ctl* b) {
    visited.push_back(std::string(b->name().start));
    if (b == one.ptr()) p.e->detach_behavior(p.v, one);
    if (b == two.ptr()) p.e->detach_behavior(p.v, three);
    return false;
  });
  EXPECT_EQ(visited, (strings{"one", "two"}));
  EXPECT_EQ(chain_of(p.e), "two");
  EXPECT_TRUE(p.e->for_each_behavior([](html::ctl*) { return true; }));
}

TEST(BehaviorChain, DetachAllEmptiesFirstThenTellsEachInOrder) {
  chain_page p;
  strings chains_seen;
  tool::handle<chain_behavior> bs[] = {new chain_behavior("a"), new chain_behavior("b"), new chain_behavior("c")};
  for (auto& b : bs) p.e->attach_behavior(p.v, b);
  struct watcher : chain_behavior {
    using chain_behavior::chain_behavior;
    strings* seen;
    void detached(html::view* v, html::element* e) override {
      seen->push_back(chain_of(e));
      chain_behavior::detached(v, e);
    }
  };
  tool::handle<watcher> w(new watcher("w"));
  w->seen = &chains_seen;
  p.e->attach_behavior(p.v, w);
  log().clear();
  p.e->detach_all_behaviors(p.v);
  EXPECT_EQ(log(), (strings{"a detached e", "b detached e", "c detached e", "w detached e"}));
  EXPECT_EQ(chains_seen, (strings{""}));
  EXPECT_EQ(p.e->first_behavior(), nullptr);

  // Unbinding an element detaches its behaviours, and those of its descendants.
  html::element* child = p.page.add(p.e, "child");
  p.e->attach_behavior(p.v, bs[0]);
  child->attach_behavior(p.v, bs[1]);
  log().clear();
  p.e->unbind(p.v);
  EXPECT_EQ(log(), (strings{"b detached child", "a detached e"}));
  EXPECT_EQ(child->first_behavior(), nullptr);
}

// Answers the chain queries with what the test sets.
struct answering_behavior : chain_behavior {
  using chain_behavior::chain_behavior;
  bool caret = false, edits = false;
  gool::geom::rect_t<int> rect{0, 0, -1, -1};
  tool::handle<html::view_selection> selection;
  bool get_caret_rect(html::view*, html::element*, gool::geom::rect_t<int>& out) override {
    if (caret) out = rect;
    return caret;
  }
  bool edits_content(html::element*) override { return edits; }
  html::view_selection* get_selection() override { return selection.ptr(); }
};

TEST(BehaviorChain, QueriesGoToTheFirstThatAnswers) {
  chain_page p;
  html::element* inner = p.page.add(p.e, "inner");
  tool::handle<answering_behavior> quiet(new answering_behavior("quiet")), first(new answering_behavior("first")),
      second(new answering_behavior("second"));
  for (answering_behavior* b : {quiet.ptr(), first.ptr(), second.ptr()}) inner->attach_behavior(p.v, b);
  gool::geom::rect_t<int> r;
  EXPECT_FALSE(inner->ask_behaviors(p.v, r));
  first->caret = second->caret = true;
  first->rect = {1, 2, 3, 4};
  second->rect = {9, 9, 9, 9};
  EXPECT_TRUE(inner->ask_behaviors(p.v, r));
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);

  EXPECT_FALSE(inner->behavior_is_editable(p.v));
  second->edits = true;
  EXPECT_TRUE(inner->behavior_is_editable(p.v));

  // The selection: this chain first, then the ancestors' chains.
  EXPECT_EQ(inner->selection_provider(), nullptr);
  tool::handle<answering_behavior> outer(new answering_behavior("outer"));
  outer->selection = new html::view_selection();
  p.e->attach_behavior(p.v, outer);
  EXPECT_EQ(inner->selection_provider(), outer->selection.ptr());
  second->selection = new html::view_selection();
  EXPECT_EQ(inner->selection_provider(), second->selection.ptr());
}

// Elements that record each behaviour event they are offered by id, answering true for "a".
struct routing_class : html::element_class {
  static const routing_class& instance() {
    static const routing_class cls;
    return cls;
  }
  static inline strings* heard = nullptr;
  static inline long count = 0;
  bool on_behavior_event(html::element* self, html::view*, html::event_behavior&) const override {
    ++count;
    if (heard) heard->push_back(name_of(self));
    return name_of(self) == "a";
  }
};

TEST(BehaviorChain, EventRouteSkipsTheTargetAndHandledSubtrees) {
  view_test::shown_page page;
  auto add = [&](html::element* parent, const char* id) {
    html::element* e = page.add(parent, id);
    e->retype(routing_class::instance());
    return e;
  };
  html::element* top = add(page.doc, "top");
  html::element* a = add(top, "a");
  add(a, "a1");
  html::element* b = add(top, "b");
  add(b, "b1");
  html::element* t = add(top, "t");
  add(t, "t1");
  strings heard;
  routing_class::heard = &heard;
  html::event_behavior evt(t, t, 17, 0);
  EXPECT_FALSE(top->on_event_route(page.window, evt));
  EXPECT_EQ(heard, (strings{"top", "a", "b", "b1", "t1"}));
  heard.clear();
  EXPECT_TRUE(a->on_event_route(page.window, evt));  // handled by the element itself
  EXPECT_EQ(heard, (strings{"a"}));
  routing_class::heard = nullptr;
}

TEST(BehaviorChain, EventRouteOverAHundredThousandLevels) {
  constexpr int depth = 100000;
  tool::handle<html::element> root(new html::element(html::tag::t_div));
  root->retype(routing_class::instance());
  html::element* at = root;
  for (int i = 1; i < depth; ++i) {
    tool::handle<html::element> c(new html::element(html::tag::t_div));
    c->retype(routing_class::instance());
    at->append(c, nullptr);
    at = c;
  }
  routing_class::count = 0;
  html::event_behavior evt(at, at, 17, 0);  // the deepest is the target
  EXPECT_FALSE(root->on_event_route(nullptr, evt));
  EXPECT_EQ(routing_class::count, depth - 1);
}

}  // namespace
