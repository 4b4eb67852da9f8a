// Script subscriptions: name parsing (table names case-insensitively, phases, namespaces, command
// prefixes case-sensitively, custom names as written) and matching events, as one table of
// (name, selector, event) -> (match, element); delegation through a selector.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/view/subscription.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

tool::wstring w(const char* s) { return tool::wstring(tool::chars(s)); }

TEST(Subscription, ParsesNames) {
  struct {
    const char* name;
    uint32_t group, code;
    uint32_t sinking;
    const char* ns;
    const char* custom;
    const char* command;
  } cases[] = {
      {"click", 256, 22, 0, "", "", ""},
      {"Click", 256, 22, 0, "", "", ""},
      {"CLICK", 256, 22, 0, "", "", ""},
      {"~click", 256, 22, 1, "", "", ""},
      {"^click.a.b", 256, 22, 1, "a.b", "", ""},
      {"dblclick", 1, 5, 0, "", "", ""},
      {"exec:edit:copy", 0x8000, 1, 0, "", "", "edit:copy"},
      {"query:edit:paste", 0x8000, 0, 0, "", "", "edit:paste"},
      {"exec:", 0x8000, 1, 0, "", "", ""},
      {"Exec:edit:copy", 256, 240, 0, "", "Exec:edit:copy", ""},
      {"myevent.x", 256, 240, 0, "x", "myevent", ""},
      {".ns", 256, 240, 0, "ns", "", ""},
      {"", 0xFFFFFFFF, 0xFFFFFFFF, 0, "", "", ""},
      {"~", 0xFFFFFFFF, 0xFFFFFFFF, 1, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    html::subscription s(w(c.name).view(), tool::wchars());
    EXPECT_EQ(s.group, c.group);
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(s.sinking, c.sinking);
    EXPECT_TRUE(s.ns == w(c.ns).view());
    EXPECT_TRUE(s.custom_name == w(c.custom).view());
    EXPECT_TRUE(s.command_name == w(c.command).view());
  }
}

struct page_with_list : shown_page {
  html::element *ul, *li, *span;
  page_with_list() {
    ul = add(doc, "ul", html::tag::id_of(tool::chars("ul")));
    li = add(ul, "li", html::tag::id_of(tool::chars("li")));
    span = add(li, "span", html::tag::t_span);
  }
};

using maker = std::function<tool::handle<html::event>(page_with_list&)>;

tool::handle<html::event> behavior(html::element* t, uint32_t word, const char* name = "", const char* ns = "",
                                   uint32_t reason = 0) {
  tool::handle<html::event_behavior> e(new html::event_behavior(t, t, word, reason));
  e->custom_name = w(name);
  e->ns = w(ns);
  return e.ptr();
}

TEST(Subscription, MatchesEventsAndDelegates) {
  struct match_case {
    const char* name;
    const char* selector;
    maker make;
    bool matches;
    const char* element;  // id of the element the handler runs for
  };
  auto span_of = [](page_with_list& p) { return p.span; };
  const match_case cases[] = {
      {"click", "", [&](page_with_list& p) { return behavior(span_of(p), html::CLICK); }, true, "span"},
      {"click", "", [&](page_with_list& p) { return behavior(p.span, html::BUTTON_CLICK); }, true, "span"},
      {"click", "", [&](page_with_list& p) { return behavior(p.span, html::MENU_ITEM_CLICK); }, true, "span"},
      {"click", "", [&](page_with_list& p) { return behavior(p.span, html::HYPERLINK_CLICK); }, true, "span"},
      {"click", "",
       [&](page_with_list& p) {
         tool::handle<html::event_mouse> m(new html::event_mouse(p.span, {0, 0}, 1, 0));
         m->code_word = html::MOUSE_CLICK;
         return tool::handle<html::event>(m.ptr());
       },
       true, "span"},
      {"click", "", [&](page_with_list& p) { return behavior(p.span, html::CLICK | html::SINKING); }, false, ""},
      {"~click", "", [&](page_with_list& p) { return behavior(p.span, html::CLICK | html::SINKING); }, true, "span"},
      {"click", "", [&](page_with_list& p) { return behavior(p.span, html::CLICK | html::HANDLED); }, false, ""},
      {"change", "", [&](page_with_list& p) { return behavior(p.span, html::EDIT_VALUE_CHANGED); }, true, "span"},
      {"change", "", [&](page_with_list& p) { return behavior(p.span, html::SELECT_VALUE_CHANGED); }, true, "span"},
      {"changing", "", [&](page_with_list& p) { return behavior(p.span, html::EDIT_VALUE_CHANGING); }, true, "span"},
      {"changing", "", [&](page_with_list& p) { return behavior(p.span, html::EDIT_VALUE_CHANGED); }, false, ""},
      {"myevent", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "myevent"); }, true, "span"},
      {"myevent", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "MyEvent"); }, false, ""},
      {"x.b.a.c", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "x", "a.b"); }, true, "span"},
      {"x.a", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "x", "a.b"); }, false, ""},
      {"x.a", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "x", ""); }, true, "span"},
      {"x", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "x", "any"); }, true, "span"},
      {".ns", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "anything", "ns"); }, true, "span"},
      {".ns", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "other", ""); }, true, "span"},
      {".ns", "", [&](page_with_list& p) { return behavior(p.span, html::CUSTOM, "other", "zz"); }, false, ""},
      {"animationstart", "", [&](page_with_list& p) { return behavior(p.span, html::ANIMATION, "", "", 1); }, true, "span"},
      {"animationstart", "", [&](page_with_list& p) { return behavior(p.span, html::ANIMATION, "", "", 0); }, false, ""},
      {"animationend", "",
       [&](page_with_list& p) { return behavior(p.span, html::ANIMATION, "", "", 0xFFFFFFFF); }, true, "span"},
      {"", "", [&](page_with_list& p) { return behavior(p.span, 0); }, false, ""},
      {"~", "", [&](page_with_list& p) { return behavior(p.span, html::SINKING); }, false, ""},
      {"exec:edit:copy", "",
       [&](page_with_list& p) {
         tool::handle<html::event_command> c(new html::event_command(p.span, p.doc));
         c->command_name = u"edit:copy";
         return tool::handle<html::event>(c.ptr());
       },
       true, "span"},
      {"exec:", "",
       [&](page_with_list& p) {
         tool::handle<html::event_command> c(new html::event_command(p.span, p.doc));
         c->command_name = u"edit:anything";
         return tool::handle<html::event>(c.ptr());
       },
       true, "span"},
      {"exec:edit:copy", "",
       [&](page_with_list& p) {
         tool::handle<html::event_command> c(new html::event_command(p.span, p.doc));
         c->command_name = u"edit:cut";
         return tool::handle<html::event>(c.ptr());
       },
       false, ""},
      {"Exec:edit:copy", "",
       [&](page_with_list& p) {
         tool::handle<html::event_command> c(new html::event_command(p.span, p.doc));
         c->command_name = u"edit:copy";
         return tool::handle<html::event>(c.ptr());
       },
       false, ""},
      {"click", "li", [&](page_with_list& p) { return behavior(p.span, html::CLICK); }, true, "li"},
      {"click", "ul", [&](page_with_list& p) { return behavior(p.span, html::CLICK); }, true, "ul"},
      {"click", "li", [&](page_with_list& p) { return behavior(p.ul, html::CLICK); }, false, ""},
      {"click", "li", [&](page_with_list&) { return behavior(nullptr, html::CLICK); }, false, ""},
  };
  for (const match_case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.selector);
    page_with_list page;
    html::subscription s(w(c.name).view(), w(c.selector).view());
    tool::handle<html::event> e = c.make(page);
    tool::handle<html::element> out;
    EXPECT_EQ(s.match(*e, out), c.matches);
    if (c.matches) {
      EXPECT_EQ(name_of(out), c.element);
    }
  }
}

TEST(Subscription, TheScopeIsNeverACandidate) {
  page_with_list page;
  html::subscription s(u"click", u"li");
  tool::handle<html::event> e = behavior(page.span, html::CLICK);
  tool::handle<html::element> out;
  EXPECT_FALSE(s.match(*e, out, page.li));
  EXPECT_TRUE(s.match(*e, out, page.ul));
  EXPECT_EQ(out.ptr(), page.li);
}

}  // namespace
