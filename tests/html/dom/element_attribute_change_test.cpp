// Attribute changes of live elements: the mutators' chain (hook answer, container refresh and
// update level, the styled next sibling, behaviours told) as one table, the hooks' effects on the
// state word, the id map and the language caches, the bulk operations and the runtime style.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "html/view/update_queue.h"
#include "tests/html/view/test_window.h"
#include "tool/utf8.h"

namespace {

using namespace html::attribute_names;
using view_test::name_of;
using strings = std::vector<std::string>;

std::string join(const strings& s) {
  std::string out;
  for (const std::string& x : s) out += (out.empty() ? "" : ",") + x;
  return out.empty() ? "-" : out;
}

tool::wstring w(const char* s) { return tool::from_utf8(tool::chars(s)); }

// Records each refresh of an element's area: "<id>" for the whole area, else "<id>*".
class change_window : public view_test::test_window {
 public:
  strings refreshes;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    bool whole = area.left == 0 && area.top == 0 && area.right == -1 && area.bottom == -1;
    refreshes.push_back(name_of(e) + (whole ? "" : "*"));
    test_window::refresh_element(e, area);
  }
};

// Writes every notice a behaviour gets as "<notice> <element>[ <attribute>]".
class notice_recorder : public html::ctl {
 public:
  explicit notice_recorder(strings& out) : log(out) {}
  strings& log;
  void on_attribute_change(html::view* v, html::element* e, int id) override {
    log.push_back("attr " + name_of(e) + " " + std::string(html::attribute_id_to_name(id).c_str()));
    html::ctl::on_attribute_change(v, e, id);
  }
};

const char* const body =
    "<div id=box><p id=t>one</p><p id=n title=old>two</p></div>"
    "<div id=outer lang=en><p id=l1><span id=l2>x</span></p><p id=l3>y</p></div>"
    "<div id=dup1 class=d></div><div id=dup2></div>"
    "</body></html>";

struct change_page {
  tool::handle<change_window> view{new change_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::current_view_scope current{view};
  strings told;

  // The sheet tests "title" when `title_rule` is set; ::after of #n always shows attr(title); classes
// "c" and "d" colour.
  explicit change_page(bool title_rule = false) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    std::string markup = std::string("<html><head><style>#n::after { content: attr(title) } "
                                     ".c { color: green } .d { color: blue }") +
                         (title_rule ? "[title] { color: red }" : "") + "</style></head><body>" + body;
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    for (const char* id : {"box", "t", "n", "outer", "l1", "l2", "l3"})
      EXPECT_TRUE(find(id)->attach_behavior(view, new notice_recorder(told)));
    settle();
  }
  // Styles and lays everything out, then forgets what that queued and recorded.
  void settle() {
    view->flush_updates_now();
    doc->layout_at_size(view, view->client_size);
    view->updates.clear();
    view->pending_restyle_root = nullptr;
    view->refreshes.clear();
    told.clear();
  }
  html::element* find(const char* id) { return doc->element_by_id(w(id).view()); }
  static bool styled(html::element* e) { return e->current_style() != html::style::shared_empty(); }

  // What a change did: its answer, the refreshed areas, the queued updates, whether the next
  // element sibling lost its style, and what the behaviours were told.
  std::string trace(bool answer, html::element* target) {
    strings queued;
    for (const html::update_queue::entry& e : view->updates.entries)
      queued.push_back(name_of(e.element) + ":" + std::to_string(e.level));
    html::element* next = target->next_element_sibling();
    return std::string("answer=") + (answer ? "1" : "0") + " refresh=" + join(view->refreshes) +
           " queued=" + join(queued) + " next=" + (next && !styled(next) ? "restyled" : "-") + " told=" + join(told);
  }
};

enum class via { none, passed, in_view };

struct change_row {
  const char* what;
  bool title_rule;
  const char* target;
  bool removal;
  via how;
  int id;
  const char* value;  // of a set
  const char* expected;
};

TEST(AttributeChanges, TheChainPerMutator) {
  const change_row rows[] = {
      // "title" has no hook: false, yet a rule on it restyles heavily, the styled sibling too.
      {"title under [title]", true, "t", false, via::none, a_title, "x",
       "answer=0 refresh=t queued=t:4 next=restyled told=attr t title"},
      {"title without a rule, no view", false, "t", false, via::none, a_title, "x",
       "answer=0 refresh=- queued=- next=- told=-"},
      {"title without a rule, a view passed", false, "t", false, via::passed, a_title, "x",
       "answer=0 refresh=- queued=- next=- told=attr t title"},
      {"title without a rule, in view", false, "t", false, via::in_view, a_title, "x",
       "answer=0 refresh=- queued=- next=- told=attr t title"},
      {"removing title under [title]", true, "n", true, via::passed, a_title, "",
       "answer=0 refresh=n queued=n:4 next=- told=attr n title"},
      {"the value it has", true, "n", false, via::passed, a_title, "old", "answer=0 refresh=- queued=- next=- told=-"},
      {"removing an absent one", true, "t", true, via::passed, a_title, "", "answer=0 refresh=- queued=- next=- told=-"},
      // "id" affects style lightly: level 1, a plain restyle; its hook answers true.
      {"id", false, "t", false, via::none, a_id, "t2", "answer=1 refresh=t2 queued=t2:1 next=restyled told=attr t2 id"},
      {"class is heavy", false, "t", false, via::passed, a_class, "c",
       "answer=0 refresh=t queued=t:4 next=restyled told=attr t class"},
      // A class no selector names cannot change a style: nothing is restyled, behaviours are told.
      {"a class no rule names", false, "t", false, via::passed, a_class, "unnamed",
       "answer=0 refresh=- queued=- next=- told=attr t class"},
      // The hook writes the state bit; no rule tests the attribute itself.
      {"disabled", false, "t", false, via::in_view, a_disabled, "",
       "answer=1 refresh=- queued=- next=- told=attr t disabled"},
  };
  for (const change_row& r : rows) {
    change_page p(r.title_rule);
    html::element* e = p.find(r.target);
    html::view* v = r.how == via::none ? nullptr : p.view.ptr();
    bool answer;
    if (r.removal)
      answer = r.how == via::in_view ? e->remove_attribute_in_view(v, r.id) : e->remove_attribute(r.id, v);
    else
      answer = r.how == via::in_view ? e->set_attribute_in_view(v, r.id, w(r.value)) : e->set_attribute(r.id, w(r.value), v);
    EXPECT_EQ(p.trace(answer, e), r.expected) << r.what;
  }
}

TEST(AttributeChanges, DetachedElementsOnlyChangeTheList) {
  change_page p;
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  e->attach_behavior(p.view, new notice_recorder(p.told));
  p.told.clear();
  EXPECT_TRUE(e->set_attribute(a_disabled, w(""), p.view));
  EXPECT_TRUE(e->set_attribute_in_view(p.view, a_href, w("u.htm")));
  EXPECT_EQ(e->state & (html::state_disabled | html::state_link), 0u);  // no hook ran
  EXPECT_TRUE(e->remove_attribute(a_disabled, p.view));
  EXPECT_FALSE(e->remove_attribute(a_disabled, p.view));
  EXPECT_EQ(e->attributes.get(a_href), w("u.htm"));
  EXPECT_EQ(join(p.told), "-");
}

TEST(AttributeChanges, StateHooksWriteTheStateWord) {
  struct row {
    int id;
    const char* value;  // null: removed
    uint64_t bit;
    bool on;
  };
  const row rows[] = {
      {a_disabled, "", html::state_disabled, true},       {a_disabled, "disabled", html::state_disabled, true},
      {a_disabled, "false", html::state_disabled, false}, {a_disabled, "no", html::state_disabled, false},
      {a_disabled, "off", html::state_disabled, false},   {a_disabled, "False", html::state_disabled, true},
      {a_disabled, nullptr, html::state_disabled, false}, {a_readonly, "", html::state_readonly, true},
      {a_readonly, "off", html::state_readonly, false},   {a_readonly, nullptr, html::state_readonly, false},
      {a_href, "u.htm", html::state_link, true},          {a_href, "", html::state_link, false},
      {a_href, nullptr, html::state_link, false},
  };
  for (const row& r : rows) {
    change_page p;
    html::element* e = p.find("t");
    // Start from the opposite bit, with the attribute present for a removal.
    e->state = r.on ? e->state & ~r.bit : e->state | r.bit;
    if (!r.value) e->attributes.set(r.id, w("x"));
    bool answer = r.value ? e->set_attribute(r.id, w(r.value)) : e->remove_attribute(r.id);
    EXPECT_TRUE(answer) << r.id << " " << (r.value ? r.value : "removed");
    EXPECT_EQ((e->state & r.bit) != 0, r.on) << r.id << " " << (r.value ? r.value : "removed");
  }
}

TEST(AttributeChanges, IdChangesKeepTheFirstElementInDocumentOrder) {
  change_page p;
  html::element* t = p.find("t");
  ASSERT_TRUE(t->set_attribute(a_id, w("b")));
  EXPECT_EQ(p.find("b"), t);
  EXPECT_EQ(p.find("t"), nullptr);

  html::element* first = p.find("dup1");
  html::element* second = p.find("dup2");
  // The map holds the first; a later element taking the id must not take the lookup.
  ASSERT_TRUE(second->set_attribute(a_id, w("dup1")));
  EXPECT_EQ(p.find("dup1"), first);
  // Removing it from the element the map gives leaves the other one to be found.
  ASSERT_TRUE(first->remove_attribute(a_id));
  EXPECT_EQ(p.find("dup1"), second);
  // The map gives the later element; the earlier one taking the id comes first again.
  ASSERT_TRUE(first->set_attribute(a_id, w("dup1")));
  EXPECT_EQ(p.find("dup1"), first);
  // Removing it from an element the map does not give leaves the entry alone.
  ASSERT_TRUE(second->remove_attribute(a_id));
  EXPECT_EQ(p.find("dup1"), first);
}

TEST(AttributeChanges, AnOpenBatchCollectsTheRestyle) {
  change_page p;
  html::element* t = p.find("t");
  ASSERT_TRUE(p.view->begin_deferred_changes(t));
  t->set_attribute(a_class, w("c"), p.view);
  EXPECT_EQ(p.trace(false, t), "answer=0 refresh=- queued=- next=- told=attr t class");
  EXPECT_EQ(p.view->deferred_changes.last().flags, 4u);
  // The _in_view forms never defer; without a view no batch is asked either.
  p.told.clear();
  t->set_attribute_in_view(p.view, a_class, w("d"));
  EXPECT_EQ(p.trace(false, t), "answer=0 refresh=t queued=t:4 next=restyled told=attr t class");
  p.view->end_deferred_changes();
}

TEST(AttributeChanges, RemovingInViewRestylesAtOnce) {
  for (bool in_view : {false, true}) {
    change_page p;
    html::element* t = p.find("t");
    // "id" restyles lightly: queued by remove_attribute, done now by remove_attribute_in_view.
    ASSERT_TRUE(in_view ? t->remove_attribute_in_view(p.view, a_id) : t->remove_attribute(a_id, p.view));
    EXPECT_EQ(change_page::styled(t), in_view);
  }
}

TEST(AttributeChanges, AssignAttributesLeavesIdUnlessAsked) {
  for (bool include_id : {false, true}) {
    change_page p;
    html::element* t = p.find("t");
    t->attributes.set(a_title, w("x"));
    t->attributes.set(a_class, w("a"));
    html::attribute_list list;
    list.set(a_class, w("b"));
    list.set(a_lang, w("fr"));
    list.set(a_id, w("other"));
    EXPECT_TRUE(t->assign_attributes(list, p.view, include_id));  // the "lang" hook answers true
    EXPECT_EQ(t->attributes.get(a_id), w(include_id ? "other" : "t"));
    EXPECT_EQ(t->attributes.get(a_class), w("b"));
    EXPECT_EQ(t->attributes.get(a_lang), w("fr"));
    EXPECT_FALSE(t->attributes.has(a_title));
    EXPECT_EQ(t->attributes.size(), 3u);
  }
  // An empty list removes everything but "id".
  change_page p;
  html::element* n = p.find("n");
  html::attribute_list none;
  EXPECT_FALSE(n->assign_attributes(none, p.view, false));
  EXPECT_EQ(n->attributes.get(a_id), w("n"));
  EXPECT_FALSE(n->attributes.has(a_title));
}

// The text of the ::after part of an element, "-" without one.
std::string after_text(html::element* e) {
  html::css_content* c = e->generated_content();
  if (!c || !c->after) return "-";
  html::css_content* g = c->after->generated_content();
  if (!g || !g->text) return "(none)";
  return std::string(tool::to_utf8(g->text->chars()).c_str());
}

TEST(AttributeChanges, GeneratedContentShowingTheAttributeFollowsIt) {
  change_page p;
  html::element* n = p.find("n");
  ASSERT_EQ(after_text(n), "old");
  // No rule tests "title": no restyle, yet ::after shows the new title and the element is
  // queued at level 3, with no view passed (the element's own is used).
  EXPECT_FALSE(n->set_attribute(a_title, w("new")));
  EXPECT_EQ(after_text(n), "new");
  EXPECT_EQ(p.trace(false, n), "answer=0 refresh=- queued=n:3 next=- told=-");
  p.settle();
  EXPECT_FALSE(n->remove_attribute(a_title, p.view));  // no hook knows "title"
  EXPECT_EQ(after_text(n), "");
  EXPECT_EQ(p.trace(false, n), "answer=0 refresh=- queued=n:3 next=- told=attr n title");
  // An element without generated parts queues nothing for the same change.
  p.settle();
  html::element* t = p.find("t");
  t->set_attribute(a_title, w("x"));
  EXPECT_EQ(p.trace(false, t), "answer=0 refresh=- queued=- next=- told=-");
}

// A settings list of name/value pairs, in the order given.
html::setting_list settings(std::initializer_list<std::pair<const char*, tool::value>> entries) {
  html::setting_list list;
  for (const auto& [name, value] : entries)
    list.push(html::id_value{uint32_t(html::attribute_name_to_id(tool::chars(name))), value});
  return list;
}

// Records the values a behaviour is given.
class value_recorder : public html::ctl {
 public:
  explicit value_recorder(strings& out) : log(out) {}
  strings& log;
  bool set_value(html::view*, html::element* e, const tool::value& v) override {
    log.push_back("value " + name_of(e) + " " + tool::to_utf8(v.to_string().view()).c_str());
    return true;
  }
};

TEST(AttributeChanges, ApplyValueAndStates) {
  using html::state_collapsed, html::state_expanded, html::state_checked, html::state_current;
  struct row {
    const char* what;
    bool with_view, detached;
    uint64_t before;
    html::setting_list list;
    bool answer;
    uint64_t after;  // of the bits below
    const char* told;
  };
  const uint64_t watched = state_collapsed | state_expanded | state_checked | state_current;
  tool::value yes(true), no(false), none;
  const row rows[] = {
      {"nothing applicable", true, false, 0, settings({{"title", yes}}), false, 0, "-"},
      {"expanded false collapses, view", true, false, state_expanded, settings({{"expanded", no}}), true,
       state_collapsed, "-"},
      {"expanded false collapses, direct", false, false, state_expanded, settings({{"expanded", no}}), true,
       state_collapsed, "-"},
      {"collapsed cleared expands, direct", false, false, state_collapsed, settings({{"collapsed", no}}), true,
       state_expanded, "-"},
      {"undefined sets", false, false, 0, settings({{"checked", none}}), true, state_checked, "-"},
      {"false clears", true, false, state_checked, settings({{"checked", no}}), true, 0, "-"},
      {"the first value wins", true, false, 0, settings({{"value", tool::value(1)}, {"value", tool::value(2)}}),
       true, 0, "value t 1"},
      {"detached keeps it pending", true, true, 0, settings({{"value", tool::value(7)}}), true, 0, "-"},
      {"no view keeps it pending", false, false, 0, settings({{"value", tool::value(7)}}), true, 0, "-"},
  };
  for (const row& r : rows) {
    change_page p;
    tool::handle<html::element> e(r.detached ? new html::element(html::tag::t_div) : p.find("t"));
    e->attach_behavior(p.view, new value_recorder(p.told));
    p.told.clear();
    e->state = (e->state & ~watched) | r.before;
    EXPECT_EQ(e->apply_value_and_states(r.list, r.with_view ? p.view.ptr() : nullptr), r.answer) << r.what;
    EXPECT_EQ(e->state & watched, r.after) << r.what;
    EXPECT_EQ(join(p.told), r.told) << r.what;
    // A value kept pending reaches the behaviour when it is delivered.
    bool pending = std::string(r.what).find("pending") != std::string::npos;
    p.told.clear();
    e->deliver_pending_value(p.view);
    EXPECT_EQ(p.told.size(), pending ? 1u : 0u) << r.what;
  }
}

TEST(AttributeChanges, DirectCurrentStatePostsOneEvent) {
  change_page p;
  html::element* t = p.find("t");
  t->state &= ~html::state_current;
  size_t before = p.view->posted_events.size();
  ASSERT_TRUE(t->apply_value_and_states(settings({{"current", tool::value(true)}}), nullptr));
  EXPECT_TRUE(t->state & html::state_current);
  ASSERT_EQ(p.view->posted_events.size(), before + 1);
  EXPECT_EQ(p.view->posted_events.last()->code(), 29u);
  // Already current: no second event.
  t->apply_value_and_states(settings({{"current", tool::value(true)}}), nullptr);
  EXPECT_EQ(p.view->posted_events.size(), before + 1);
  // The html key replaces the content.
  ASSERT_TRUE(t->apply_value_and_states(settings({{"html", tool::value(tool::wstring(u"<b id=bb>new</b>"))}}), p.view));
  ASSERT_NE(p.find("bb"), nullptr);
  EXPECT_EQ(p.find("bb")->parent(), t);
}

TEST(AttributeChanges, LanguageChangesTellBehavioursInPreOrder) {
  change_page p;
  html::element* outer = p.find("outer");
  // The chain's notice on attributes is not what this test looks at.
  struct lang_recorder : html::ctl {
    explicit lang_recorder(strings& out) : log(out) {}
    strings& log;
    void on_lang_changed(html::view*, html::element* e) override { log.push_back("lang " + name_of(e)); }
    void on_theme_changed(html::view*, html::element* e) override { log.push_back("theme " + name_of(e)); }
  };
  strings heard;
  for (const char* id : {"outer", "l1", "l2", "l3"}) p.find(id)->attach_behavior(p.view, new lang_recorder(heard));
  for (const char* id : {"l1", "l2", "l3"}) EXPECT_FALSE(p.find(id)->lang().is_empty());
  outer->set_attribute(a_lang, w("fr"));
  EXPECT_EQ(join(heard), "lang outer,lang l1,lang l2,lang l3");
  heard.clear();
  outer->set_attribute(a_theme, w("dark"));
  EXPECT_EQ(join(heard), "theme outer,theme l1,theme l2,theme l3");
  // Without a view known, only the caches are emptied.
  heard.clear();
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  loose->attach_behavior(p.view, new lang_recorder(heard));
  loose->lang_changed(nullptr);
  EXPECT_EQ(join(heard), "-");
}

TEST(AttributeChanges, LanguageChangeOnAHundredThousandLevels) {
  change_page p;
  html::element* outer = p.find("outer");
  html::element* at = outer;
  for (int i = 0; i < 100000; ++i) {
    tool::handle<html::element> c(new html::element(html::tag::t_div));
    at->append(c, nullptr);
    at = c.ptr();
  }
  at->lang_cache = w("en");
  outer->lang_changed(p.view);
  EXPECT_TRUE(at->lang_cache.is_empty());
}

TEST(AttributeChanges, RuntimeStylesNeedAShownDocument) {
  change_page p;
  html::element* t = p.find("t");
  uint32_t color = uint32_t(html::css_property_id("color"));
  uint32_t width = uint32_t(html::css_property_id("width"));
  html::setting_list list;
  list.push(html::id_value{color, tool::value(tool::wstring(u"red"))});
  list.push(html::id_value{width, tool::value(10)});
  list.push(html::id_value{color, tool::value(tool::wstring(u"blue"))});
  t->set_runtime_styles(list);
  auto* map = static_cast<html::style_prop_map*>(t->rare().runtime_style_map.ptr());
  ASSERT_NE(map, nullptr);
  auto value_of = [map](uint32_t id) {
    for (const html::style_prop_list::entry& e : map->row(false))
      if (e.id == id) return e.value.to_string();
    return w("absent");
  };
  // Last to first: of two entries for one property the first is set last and stays.
  EXPECT_EQ(value_of(color), w("red"));
  EXPECT_EQ(map->row(false).size(), 2u);
  EXPECT_FALSE(change_page::styled(t));  // restyled at the map's change class

  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  loose->set_runtime_style(color, tool::value(tool::wstring(u"red")));
  EXPECT_EQ(loose->rare_if_any(), nullptr);
}

}  // namespace
