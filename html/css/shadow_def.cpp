// Shadow lists: hash, comparison and release, each a loop over the links, and the declaration
// readers.
#include "html/css/shadow_def.h"

#include "html/css/color_interpolation.h"
#include "html/css/gradient.h"
#include "html/css/pixels.h"
#include "html/css/style_hash.h"
#include "tool/array_value.h"

namespace html {

using namespace style_hash;

shadow_def::shadow_def(const shadow_def& o)
    : tool::resource(), kind(o.kind), x(o.x), y(o.y), blur(o.blur), spread(o.spread), color(o.color), next(o.next) {}

shadow_def::~shadow_def() {
  tool::handle<shadow_def> tail = std::move(next);
  while (tail && tail->ref_count() == 1) {
    tool::handle<shadow_def> after = std::move(tail->next);
    tail = std::move(after);
  }
}

uint32_t shadow_def::list_hash(const shadow_def* list) {
  // Each shadow folds its own fields and then the hash of the rest: computed from the tail back.
  tool::array<const shadow_def*> chain;
  for (const shadow_def* s = list; s; s = s->next) chain.push(s);
  uint32_t rest = 0;
  for (size_t i = chain.size(); i-- > 0;) {
    const shadow_def* s = chain[i];
    uint32_t h = fold(0, mix(s->kind));
    h = fold(h, of_length(s->x));
    h = fold(h, of_length(s->y));
    h = fold(h, of_length(s->blur));
    h = fold(h, of_length(s->spread));
    h = fold(h, of_color(s->color));
    rest = fold(h, rest);
  }
  return rest;
}

bool shadow_def::list_equals(const shadow_def* a, const shadow_def* b) {
  auto norm = [](uint32_t k) { return k == 0xFFFFFFFFu || k == 0xFFu ? 0u : k; };
  for (; a && b; a = a->next, b = b->next) {
    if (a == b) return true;
    if (norm(a->kind) != norm(b->kind) || !length_equal(a->x, b->x) || !length_equal(a->y, b->y) ||
        !length_equal(a->blur, b->blur) || !length_equal(a->spread, b->spread) ||
        a->color.word() != b->color.word())
      return false;
  }
  return a == b;
}

bool shadow_def::same_shape(const shadow_def& o) const {
  auto inset = [](uint32_t k) { return k == 0xFFFFFFFFu || k == 0xFFu ? 0u : k; };
  const shadow_def* a = this;
  const shadow_def* b = &o;
  for (; a && b; a = a->next, b = b->next)
    if (inset(a->kind) != inset(b->kind)) return false;
  return !a && !b;
}

// ---- List operations of transitions

tool::handle<shadow_def> shadow_def::clone_list(const shadow_def* list) {
  tool::handle<shadow_def> head;
  shadow_def* last = nullptr;
  for (const shadow_def* s = list; s; s = s->next) {
    tool::handle<shadow_def> copy(new shadow_def(*s));
    copy->next = nullptr;
    if (last)
      last->next = copy;
    else
      head = copy;
    last = copy;
  }
  return head;
}

tool::handle<shadow_def> shadow_def::neutral_list(const shadow_def* list) {
  tool::handle<shadow_def> head = clone_list(list);
  // White with the inverted alpha byte at 255: no ink at all.
  for (shadow_def* s = head; s; s = s->next) s->color.assign(0x00000000FFFFFFFFull);
  return head;
}

void shadow_def::interpolate_list(shadow_def* current, const interpolation_context& ctx, const shadow_def* from,
                                  const shadow_def* to, double progress) {
  for (; current && from && to; current = current->next, from = from->next, to = to->next) {
    current->color.assign(color_values::interpolate(ctx.colors, from->color.word(), to->color.word(), progress));
    lengths::interpolate(current->x, ctx.view, ctx.element, from->x, to->x, progress);
    lengths::interpolate(current->y, ctx.view, ctx.element, from->y, to->y, progress);
    lengths::interpolate(current->blur, ctx.view, ctx.element, from->blur, to->blur, progress);
    lengths::interpolate(current->spread, ctx.view, ctx.element, from->spread, to->spread, progress);
  }
}

shadow_def* shadow_def::default_instance() {
  static shadow_def* const instance = [] {
    shadow_def* s = new shadow_def;
    s->add_ref();  // held to the end of the process
    return s;
  }();
  return instance;
}

shadow_def* shadow_def::none_instance() {
  static shadow_def* const instance = [] {
    shadow_def* s = new shadow_def;
    s->color.assign(gool::color_v::transparent);
    s->add_ref();  // held to the end of the process
    return s;
  }();
  return instance;
}

// ---- Declaration readers

tool::handle<shadow_def> parse_shadow(tool::slice<tool::value> items) {
  shadow_def s;
  bool inset = false, coloured = false;
  int lengths = 0;
  length_value* slots[4] = {&s.x, &s.y, &s.blur, &s.spread};
  for (const tool::value& v : items) {
    if (tool::value::is_none(v)) return nullptr;
    if (v.is_symbol()) {
      if (inset || v.get_chars() != tool::wchars(u"inset")) return nullptr;
      inset = true;
      s.kind = 1;
    } else if (v.is_color()) {
      if (coloured) return nullptr;
      coloured = true;
      s.color.from_value_css(v);
    } else if (v.is_length() || v.type() == tool::value::t_int ||
               (v.type() == tool::value::t_float && v.get_double() == 0)) {
      if (lengths == 4) return nullptr;
      slots[lengths++]->evaluate(v, 2);
    }
    // Anything else (strings, other numbers, other calls) is passed over.
  }
  return tool::handle<shadow_def>(new shadow_def(s));
}

bool parse_shadow_list(tool::handle<shadow_def>& head, tool::slice<tool::value> values) {
  head = nullptr;
  if (!values.length) return false;
  if (!values[0].get_array()) {
    head = parse_shadow(values);
    return bool(head);
  }
  // Comma groups, read from the last so that the first shadow ends up at the head.
  tool::handle<shadow_def> chain;
  for (size_t i = values.length; i-- > 0;) {
    tool::array_value* group = values[i].get_array();
    if (!group) return false;  // what was read goes with `chain`
    tool::handle<shadow_def> s = parse_shadow(tool::slice<tool::value>(group->items.head(), group->items.size()));
    if (!s) return false;
    s->next = chain;
    chain = s;
  }
  head = chain;
  return true;
}

}  // namespace html
