// Items 0 .. total-1 for a virtual list's "contentrequired" requests, given the way a page's handler
// gives them: a replacement (where 0) both counts, an append (1) what comes after, a prepend (-1)
// what comes before. Each item is a DIV holding the label of its number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "tool/value.h"

namespace vlist_fixture {

class item_source : public html::ctl {
 public:
  using label_fn = std::string (*)(int32_t);
  item_source(int32_t total, label_fn label) : total(total), label(label) {}

  bool on_behavior_event(html::view* v, html::element* list, html::event_behavior& evt) override {
    if (evt.code() != html::CONTENT_REQUIRED || evt.is_sinking()) return false;
    tool::value r = evt.data();
    int32_t length = r.get_item("length").get_int(0), where = r.get_item("where").get_int(0);
    tool::value start = r.get_item("start");
    tool::value answer = tool::value::make_map();
    if (where >= 0) {
      int32_t first = start.is_undefined() ? 0 : std::clamp(start.get_int(0), 0, total);
      if (where == 0) list->clear_children(v);
      int32_t n = std::min(length, total - first);
      for (int32_t i = 0; i < n; ++i) list->append(item(first + i), v);
      if (where == 0) answer.set_item(tool::value::symbol("morebefore"), tool::value(first));
      answer.set_item(tool::value::symbol("moreafter"), tool::value(total - first - n));
    } else {
      int32_t end = start.is_undefined() ? total - 1 : start.get_int(0);
      int32_t first = std::max(0, end - length + 1);
      for (int32_t i = end; i >= first; --i) list->insert(0, item(i), v);
      answer.set_item(tool::value::symbol("morebefore"), tool::value(first));
    }
    evt.set_data(answer);
    return true;
  }

  tool::handle<html::element> item(int32_t i) const {
    tool::handle<html::element> e(new html::element(uint32_t(html::tag::t_div)));
    std::string t = label(i);
    e->append(tool::handle<html::node>(new html::text(tool::wstring(tool::chars(t.c_str(), t.size())))), nullptr);
    return e;
  }

 private:
  int32_t total;
  label_fn label;
};

}  // namespace vlist_fixture
