// A page with a rich-text editor "ed" on an offscreen view: the editor's content marked with '|'
// where positions stand (the marks are taken out before the test), its markup as bytes (U+00A0
// written as '~'), every node of the content in document order for identity checks, and a
// window-level log of the editor's CONTENT_MODIFIED ("modified R") and EDIT_VALUE_CHANGED
// ("changed R") events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/serializer.h"
#include "html/dom/text.h"
#include "tests/html/behaviors/editor_page.h"

namespace richtext_test {

using strings = std::vector<std::string>;

class event_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::CONTENT_MODIFIED) log.push_back("modified " + std::to_string(evt.reason()));
    if (evt.code() == html::EDIT_VALUE_CHANGED) log.push_back("changed " + std::to_string(evt.reason()));
    return false;
  }
  strings log;
};

// A position as text: a text's characters and the place in them ('ab'@1), or an element's tag,
// child index and "+" for the after form (p@0+).
inline std::string where(const html::bookmark& pos) {
  if (!pos.valid()) return "none";
  if (pos.node->is_text())
    return "'" + editor_test::narrow(pos.node->chars()) + "'@" + std::to_string(pos.index() + (pos.after ? 1 : 0));
  tool::string name = html::tag::name_of(static_cast<html::element*>(pos.node.ptr())->tag_id());
  return std::string(name.view().start, name.view().length) + "@" + std::to_string(pos.index()) + (pos.after ? "+" : "");
}

struct richtext_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(editor_test::backend(), {600, 400}, {96, 96})};
  tool::handle<event_log> events{new event_log()};
  tool::handle<html::behavior::richtext_ctl> ed{new html::behavior::richtext_ctl()};
  std::vector<html::bookmark> marks;

  explicit richtext_page(const std::string& content) { open(content); }
  // The same page on a view of the test's own kind.
  richtext_page(html::offscreen_view* own_view, const std::string& content) : view(own_view) { open(content); }
  void open(const std::string& content) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = "<html><body style='margin:0; font: 16px sans-serif'><div id=ed>" + content + "</div></body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/richtext.htm")));
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    root()->attach_behavior(view, ed);
    take_marks();
    lay();
    take_events();
  }
  // The editor leaves its element as it does when the document unloads: its history, which holds
  // the content's nodes, goes with it.
  ~richtext_page() {
    if (html::element* r = root()) r->detach_behavior(view, ed);
    view->window_handlers = nullptr;
  }

  html::element* root() { return view->current_document()->element_by_id(editor_test::wide("ed").view()); }
  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {600, 400});
  }
  strings take_events() {
    view->do_idle_now();
    strings out = events->log;
    events->log.clear();
    return out;
  }

  // The selection from the first mark (the anchor) to the second, or the caret at the only one.
  void select_marks() {
    if (marks.size() == 2)
      ed->set_selection(view, marks[1], marks[0]);
    else
      ed->set_selection(view, marks[0], html::bookmark());
  }
  // The change is one step on the stack that undoes to `before` and redoes to `after`.
  void expect_one_step(const std::string& before, const std::string& after) {
    ASSERT_EQ(ed->stack_size(), 1u);
    ASSERT_TRUE(ed->undo(view));
    EXPECT_EQ(bytes(), before);
    lay();
    ASSERT_TRUE(ed->redo(view));
    EXPECT_EQ(bytes(), after);
  }

  // The '|' marks of the texts, in document order, taken out of the texts.
  void take_marks() {
    for (html::node* n : nodes()) {
      if (!n->is_text()) continue;
      auto* t = static_cast<html::text*>(n);
      for (int i = 0; i < t->length();) {
        if (t->chars_.at(i) != u'|') {
          ++i;
          continue;
        }
        t->chars_.remove(i, 1);
        marks.push_back(i < t->length() || i == 0 ? html::bookmark(t, i, false) : html::bookmark(t, i - 1, true));
      }
    }
  }

  std::string bytes() {
    html::ostream_8 out;
    html::emit_children(root(), out);
    std::string s(reinterpret_cast<const char*>(out.data.head()), out.data.size());
    for (size_t at; (at = s.find("\xC2\xA0")) != std::string::npos;) s.replace(at, 2, "~");
    for (size_t at; (at = s.find("&nbsp;")) != std::string::npos;) s.replace(at, 6, "~");
    return s;
  }

  // Every node below the root, parents before children.
  std::vector<html::node*> nodes() {
    std::vector<html::node*> out, stack;
    for (int i = root()->child_count() - 1; i >= 0; --i) stack.push_back(root()->child(i));
    while (!stack.empty()) {
      html::node* n = stack.back();
      stack.pop_back();
      out.push_back(n);
      if (n->is_element())
        for (int i = static_cast<html::element*>(n)->child_count() - 1; i >= 0; --i)
          stack.push_back(static_cast<html::element*>(n)->child(i));
    }
    return out;
  }

  html::element* find(int tag, int nth = 0) {
    for (html::node* n : nodes())
      if (n->is_element() && static_cast<html::element*>(n)->tag_id() == tag && nth-- == 0)
        return static_cast<html::element*>(n);
    return nullptr;
  }
  html::node* text(int nth = 0) {
    for (html::node* n : nodes())
      if (n->is_text() && nth-- == 0) return n;
    return nullptr;
  }
};

}  // namespace richtext_test
