// The inspector's side of the view: one highlighted element at a time, repainted as the mark
// moves and forgotten when the element leaves; and the named debug questions, answered first by
// the element's behaviours (the window-level handlers without an element), then by the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/highlighted_ctl.h"
#include "html/css/selector_queries.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "pal/accessibility/objects.h"
#include "test_window.h"

namespace {

using view_test::strings;

// Records the elements with an id whose area is repainted.
class inspected_window : public view_test::test_window {
 public:
  strings refreshed;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    std::string id = e ? std::string(tool::string(e->attributes.get(4).view()).c_str()) : "";
    if (!id.empty()) refreshed.push_back(id);
    test_window::refresh_element(e, area);
  }
};

tool::handle<inspected_window> inspected(const std::string& markup) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<inspected_window> w(new inspected_window());
  w->record_view = false;
  EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                           tool::chars("file:///t/inspect.htm")));
  w->flush_updates_now();
  w->current_document()->layout_at_size(w, {400, 300});
  return w;
}

html::element* find(html::view* w, const char16_t* selector) {
  return html::select_first(w, w->current_document(), selector, false, false);
}

int highlighters(html::element* e) {
  int n = 0;
  for (html::ctl* b = e->first_behavior(); b; b = b->next.ptr()) n += b->name() == tool::chars("highlighter");
  return n;
}

constexpr const char* page = "<html><body><p id=a>A</p><p id=b>B</p><div id=c><span id=d>D</span></div></body></html>";

TEST(ViewInspector, HighlightMovesBetweenElements) {
  auto w = inspected(page);
  html::element *a = find(w, u"#a"), *b = find(w, u"#b");
  EXPECT_EQ(w->get_highlighted_element(), nullptr);
  EXPECT_TRUE(w->set_highlighted_element(a));
  EXPECT_EQ(w->get_highlighted_element(), a);
  EXPECT_EQ(w->refreshed, (strings{"a"}));
  EXPECT_EQ(highlighters(a), 1);

  w->refreshed.clear();
  EXPECT_TRUE(w->set_highlighted_element(b));
  EXPECT_EQ(w->get_highlighted_element(), b);
  EXPECT_EQ(w->refreshed, (strings{"a", "b"}));  // the old place repaints, then the new
  EXPECT_EQ(highlighters(a), 0);
  EXPECT_EQ(highlighters(b), 1);

  // The mark is no control: it does not make the element one.
  html::ctl* mark = b->first_behavior();
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->is_control());
  EXPECT_NE(static_cast<html::behavior::highlighted_ctl*>(mark)->get_image(), nullptr);

  w->refreshed.clear();
  EXPECT_FALSE(w->set_highlighted_element(nullptr));
  EXPECT_EQ(w->get_highlighted_element(), nullptr);
  EXPECT_EQ(w->refreshed, (strings{"b"}));
  EXPECT_EQ(highlighters(b), 0);
}

TEST(ViewInspector, AnotherViewsElementLeavesNothingMarked) {
  auto w = inspected(page);
  auto other = inspected(page);
  html::element* a = find(w, u"#a");
  ASSERT_TRUE(w->set_highlighted_element(a));
  html::element* foreign = find(other, u"#b");
  EXPECT_FALSE(w->set_highlighted_element(foreign));
  EXPECT_EQ(w->get_highlighted_element(), nullptr);
  EXPECT_EQ(highlighters(a), 0);
  EXPECT_EQ(highlighters(foreign), 0);
  // An element outside any document is refused alike.
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  EXPECT_FALSE(w->set_highlighted_element(loose));
  EXPECT_EQ(highlighters(loose), 0);
}

TEST(ViewInspector, RemovedElementIsNoLongerHighlighted) {
  auto w = inspected(page);
  tool::handle<html::element> d(find(w, u"#d"));
  ASSERT_TRUE(w->set_highlighted_element(d));
  tool::handle<html::element> c(find(w, u"#c"));
  c->detach(false, w);  // the marked element leaves with its parent, though something still holds it
  EXPECT_EQ(w->get_highlighted_element(), nullptr);
  EXPECT_EQ(highlighters(d), 0);
  // The highlighter is kept and marks again.
  html::behavior::highlighted_ctl* kept = static_cast<html::behavior::highlighted_ctl*>(w->highlighter.ptr());
  EXPECT_TRUE(w->set_highlighted_element(find(w, u"#a")));
  EXPECT_EQ(static_cast<html::behavior::highlighted_ctl*>(w->highlighter.ptr()), kept);
}

// Answers one query name with a string, and records every name it was asked.
class answering_ctl : public html::ctl {
 public:
  explicit answering_ctl(std::string n) : answers(std::move(n)) {}
  std::string answers;
  strings asked;
  tool::chars name() const override { return tool::chars("answering"); }
  bool on_script_call(html::view*, html::element*, tool::chars query, int, const tool::value*,
                      tool::value& result) override {
    asked.emplace_back(query.start, query.length);
    if (std::string(query.start, query.length) != answers) return false;
    result = tool::value(tool::wstring(u"from the behaviour"));
    return true;
  }
};

struct event_recorder {
  std::vector<pal::acc::win_event> seen;
  int id = pal::acc::subscribe_events([this](const pal::acc::win_event& e) { seen.push_back(e); });
  ~event_recorder() { pal::acc::unsubscribe_events(id); }
};

TEST(ViewInspector, DebugQueries) {
  auto w = inspected(page);
  html::element* a = find(w, u"#a");
  tool::value out;
  // The view's own answers.
  EXPECT_TRUE(w->get_debug_info(a, tool::chars("_used_style_properties_"), 0, nullptr, out));
  EXPECT_FALSE(out.is_undefined());
  EXPECT_TRUE(w->get_debug_info(a, tool::chars("_applied_style_rules_"), 0, nullptr, out));
  EXPECT_FALSE(w->get_debug_info(a, tool::chars("_no_such_query_"), 0, nullptr, out));
  EXPECT_FALSE(w->get_debug_info(a, tool::chars("applied_style_rules_"), 0, nullptr, out));
  EXPECT_FALSE(w->get_debug_info(nullptr, tool::chars("_used_style_properties_"), 0, nullptr, out));

  // A behaviour answering the name comes first.
  tool::handle<answering_ctl> own(new answering_ctl("_applied_style_rules_"));
  a->insert_behavior(w, own);
  out.clear();
  EXPECT_TRUE(w->get_debug_info(a, tool::chars("_applied_style_rules_"), 0, nullptr, out));
  EXPECT_EQ(out.get_string(), tool::wstring(u"from the behaviour"));
  // Any name reaches the behaviours; only "_" names reach the view.
  EXPECT_FALSE(w->get_debug_info(a, tool::chars("plain"), 0, nullptr, out));
  EXPECT_EQ(own->asked, (strings{"_applied_style_rules_", "plain"}));

  // Without an element the window-level handlers are asked.
  tool::handle<answering_ctl> window_level(new answering_ctl("_window_"));
  w->attach_window_handler(window_level);
  EXPECT_TRUE(w->get_debug_info(nullptr, tool::chars("_window_"), 0, nullptr, out));
  EXPECT_FALSE(w->get_debug_info(a, tool::chars("_window_"), 0, nullptr, out));
  EXPECT_EQ(window_level->asked, (strings{"_window_"}));
  w->window_handlers = nullptr;
}

TEST(ViewInspector, NotifyWinEventQuery) {
  auto w = inspected(page);
  w->has_window = true;
  html::element* a = find(w, u"#a");
  event_recorder events;
  struct row {
    std::vector<tool::value> args;
    bool answered;
  };
  const row rows[] = {
      {{tool::value(0x8005)}, true},
      {{tool::value(0x8005), tool::value(1)}, false},
      {{tool::value(tool::wstring(u"0x8005"))}, false},
      {{}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.size());
    events.seen.clear();
    tool::value out;
    EXPECT_EQ(w->get_debug_info(a, tool::chars("_notifyWinEvent"), int(r.args.size()), r.args.data(), out),
              r.answered);
    ASSERT_EQ(events.seen.size(), r.answered ? 1u : 0u);
    if (!r.answered) continue;
    EXPECT_TRUE(out.get_bool());
    EXPECT_EQ(events.seen[0].event, 0x8005u);
    EXPECT_EQ(events.seen[0].window, pal::window_handle(reinterpret_cast<uintptr_t>(w->window_handle())));
    EXPECT_NE(events.seen[0].window, 0u);
    EXPECT_EQ(events.seen[0].object_id, a->uid());
    EXPECT_EQ(events.seen[0].child_id, 0);
  }
  // Without an element nothing is raised.
  tool::value one[] = {tool::value(0x8005)};
  tool::value out;
  EXPECT_FALSE(w->get_debug_info(nullptr, tool::chars("_notifyWinEvent"), 1, one, out));
  EXPECT_TRUE(events.seen.empty());
}

}  // namespace
