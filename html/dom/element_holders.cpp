// The element's holders: line numbers, sequential ids and pending values, appended in order; the
// first one found by type tag answers.
#include "html/dom/element_holders.h"

#include "html/dom/element.h"

namespace html {

const void* line_no_holder::tag() {
  static const char t = 0;
  return &t;
}

const void* sequential_id_holder::tag() {
  static const char t = 0;
  return &t;
}

const void* value_holder::tag() {
  static const char t = 0;
  return &t;
}

namespace {

tool::resource* first_holder(const element& e, const void* tag) {
  for (const tool::handle<tool::resource>& h : e.holders)
    if (h.ptr() && h->type_tag() == tag) return h.ptr();
  return nullptr;
}

}  // namespace

void element::add_line_number(int32_t line) { holders.push(tool::handle<tool::resource>(new line_no_holder(line))); }

int32_t element::line_number() const {
  auto* h = static_cast<line_no_holder*>(first_holder(*this, line_no_holder::tag()));
  return h ? h->line : no_line_number;
}

void element::add_sequential_id(tool::chars id) {
  holders.push(tool::handle<tool::resource>(new sequential_id_holder(id)));
}

tool::string element::sequential_id() const {
  auto* h = static_cast<sequential_id_holder*>(first_holder(*this, sequential_id_holder::tag()));
  return h ? h->id : tool::string();
}

void element::add_pending_value(const tool::value& val) {
  holders.push(tool::handle<tool::resource>(new value_holder(val)));
}

void element::remove_value_holders() {
  for (size_t i = holders.size(); i-- > 0;)
    if (holders[i].ptr() && holders[i]->type_tag() == value_holder::tag()) holders.remove(i);
}

void element::deliver_pending_value(html::view* v) {
  auto* h = static_cast<value_holder*>(first_holder(*this, value_holder::tag()));
  if (!h) return;
  tool::value val = h->value;
  remove_value_holders();
  set_value(v, val, true);
}

}  // namespace html
