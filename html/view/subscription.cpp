// Parsing subscription names and matching events against them, with delegation by selector.
#include "html/view/subscription.h"

#include "html/css/css_parser.h"
#include "html/css/style_def.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/event_names.h"

namespace html {

namespace {

// -1 and -2 (unset) compare as 0.
uint32_t settled(uint32_t v) { return v >= 0xFFFFFFFEu ? 0 : v; }

// Whether the dotted word occurs among the dotted words of the list.
bool has_segment(tool::wchars list, tool::wchars word) {
  size_t start = 0;
  for (size_t i = 0; i <= list.length; ++i)
    if (i == list.length || list[i] == u'.') {
      if (list.sub(start, i - start) == word) return true;
      start = i + 1;
    }
  return false;
}

// Every non-empty segment of the event's namespace occurs in the subscription's.
bool namespace_matches(tool::wchars wanted, tool::wchars given) {
  size_t start = 0;
  for (size_t i = 0; i <= given.length; ++i)
    if (i == given.length || given[i] == u'.') {
      tool::wchars segment = given.sub(start, i - start);
      if (!segment.empty() && !has_segment(wanted, segment)) return false;
      start = i + 1;
    }
  return true;
}

bool code_matches(uint32_t wanted_group, uint32_t wanted_code, const html::event& evt) {
  uint32_t g = evt.group(), c = evt.code();
  if (wanted_code == CLICK)
    return (g == HANDLE_MOUSE && c == MOUSE_CLICK) ||
           (g == HANDLE_BEHAVIOR_EVENT &&
            (c == BUTTON_CLICK || c == MENU_ITEM_CLICK || c == CLICK || c == HYPERLINK_CLICK));
  if (wanted_code == CHANGE)
    return g == HANDLE_BEHAVIOR_EVENT && (c == BUTTON_STATE_CHANGED || c == EDIT_VALUE_CHANGED ||
                                          c == SELECT_VALUE_CHANGED || c == FORM_VALUE_CHANGED || c == CHANGE);
  return settled(wanted_group) == g && settled(wanted_code) == c;
}

}  // namespace

subscription::subscription(tool::wchars name, tool::wchars selector_text) : selector(selector_text) {
  parse_event_name(name);
}

subscription::~subscription() = default;

void subscription::parse_event_name(tool::wchars name) {
  group = code = 0xFFFFFFFFu;
  if (!name.empty() && (name[0] == u'~' || name[0] == u'^')) {
    sinking = 1;
    name.advance(1);
  }
  if (name.empty()) return;
  tool::wchars event_name = name;
  ptrdiff_t dot = name.index_of(u'.');
  if (dot >= 0) {
    ns = tool::wstring(name.sub(size_t(dot) + 1));
    event_name = name.sub(0, size_t(dot));
  } else {
    ns = tool::wstring();
  }
  if (const event_name_row* row = find_event_name(event_name)) {
    group = row->group;
    code = row->code;
    extra = row->extra;
    return;
  }
  if (event_name.length >= 5 && event_name.starts_with(tool::wchars(u"exec:"))) {
    group = HANDLE_COMMAND;
    code = COMMAND_EXEC;
    command_name = tool::wstring(event_name.sub(5));
  } else if (event_name.length >= 6 && event_name.starts_with(tool::wchars(u"query:"))) {
    group = HANDLE_COMMAND;
    code = COMMAND_QUERY;
    command_name = tool::wstring(event_name.sub(6));
  } else {
    group = HANDLE_BEHAVIOR_EVENT;
    code = CUSTOM;
    custom_name = tool::wstring(event_name);
  }
}

bool subscription::matches_event(html::event& evt) const {
  if (evt.is_handled()) return false;
  if (evt.is_sinking() != (sinking != 0)) return false;
  if (!code_matches(group, code, evt)) return false;
  if (!command_name.is_empty() && !(evt.command() == command_name.view())) return false;
  if (extra != -1 && settled(uint32_t(extra)) != settled(evt.reason())) return false;
  if (!custom_name.is_empty() && !(evt.name() == custom_name.view())) return false;
  if (!ns.is_empty() && !namespace_matches(ns.view(), evt.event_namespace().view())) return false;
  return true;
}

bool subscription::match(html::event& evt, tool::handle<html::element>& out, html::element* scope) const {
  if (!matches_event(evt)) return false;
  html::element* target = evt.target;
  if (selector.is_empty()) {
    out = target;
    return true;
  }
  if (!target) return false;
  html::element* stop = scope ? scope : static_cast<html::element*>(target->document());
  tool::wstring text = selector;
  text += u" {}";
  html::css_parser p(text.view(), tool::string(), 1);
  tool::array<tool::handle<html::style_def>> rules;
  if (!p.parse_selector_list(nullptr, rules) || rules.is_empty()) return false;
  for (html::element* e = target; e && e != stop; e = e->parent()) {
    for (const tool::handle<html::style_def>& rule : rules)
      if (html::style_def::match(rule, e, stop, false)) {
        out = e;
        return true;
      }
  }
  return false;
}

}  // namespace html
