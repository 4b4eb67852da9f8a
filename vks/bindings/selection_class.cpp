// The Selection class. Every member reads the context from its receiver first: a receiver of
// another class, or a released one, answers undefined. Positions cross into script as bookmark
// Tuples and come back only in their exact form. A context whose editor went away keeps its
// positions (counted nodes), so a kept object answers from them, or undefined without a view.
#include "vks/bindings/selection_class.h"

#include <algorithm>

#include "gool/rect_ops.h"
#include "html/dom/bookmark.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/range_writer.h"
#include "html/layout/block_formatting.h"
#include "html/layout/selection_ctx.h"
#include "html/layout/text_block.h"
#include "html/layout/text_marks.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/string.h"
#include "vks/bindings/binding_names.h"
#include "vks/bindings/rect_parts.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

using rect = gool::geom::rect_t<int>;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

html::selection_ctx*& payload(value v) { return *reinterpret_cast<html::selection_ctx**>(&native_pointer(v)); }

// The context of a receiver whose class is exactly Selection; null otherwise or once released.
html::selection_ctx* context_of(VM* vm, value self) {
  dispatch* d = machine(vm)->selection_class;
  if (!d || !has_tag(self, tag_object) || dispatch_of(self) != d) return nullptr;
  return payload(self);
}

struct names {
  value caret = symbol_of("caret"), text = symbol_of("text"), blocks = symbol_of("blocks"), cells = symbol_of("cells"),
        to_caret = symbol_of("toCaret"), to_anchor = symbol_of("toAnchor"), to_start = symbol_of("toStart"),
        to_end = symbol_of("toEnd"), content = symbol_of("content"), both = symbol_of("both"),
        anchor = symbol_of("anchor"), start = symbol_of("start"), end = symbol_of("end");
};
const names& sym() {
  static const names n;
  return n;
}

// The step symbols and the move kinds they stand for.
struct step_kind {
  const char* name;
  int kind;
};
constexpr step_kind steps[] = {{"next", 1},      {"prior", 0},    {"wordStart", 6}, {"wordEnd", 7},
                               {"lineStart", 8}, {"lineEnd", 9},  {"first", 10},    {"last", 11}};
constexpr int step_first = 10, step_last = 11;

int step_of(value v) {
  static const value symbols[] = {symbol_of(steps[0].name), symbol_of(steps[1].name), symbol_of(steps[2].name),
                                  symbol_of(steps[3].name), symbol_of(steps[4].name), symbol_of(steps[5].name),
                                  symbol_of(steps[6].name), symbol_of(steps[7].name)};
  for (size_t i = 0; i < std::size(steps); ++i)
    if (v == symbols[i]) return steps[i].kind;
  return -1;
}

bool usable(const html::bookmark& b) { return b.is_live(); }
html::view* view_of(const html::bookmark& b) { return b.node ? b.node->view() : nullptr; }

// The earlier of two positions: the anchor when it lies before the caret, else the caret.
const html::bookmark& earlier(const html::bookmark& anchor, const html::bookmark& caret) {
  return usable(anchor) && usable(caret) && anchor < caret ? anchor : caret;
}

// The place just past the last character of a range that ends at `end` (exclusive), in the
// inclusive form the mark writer takes: the character before a text position, or the place
// before the text node when the range ends at its first character.
html::bookmark last_char_end(const html::bookmark& end) {
  if (!end.node || !end.node->is_text()) return end;
  html::bookmark e = end.normalized();
  if (e.pos > 0) return html::bookmark(e.node, e.pos - 1, false);
  html::element* parent = e.node->parent();
  if (!parent) return e;
  return html::bookmark(parent, e.node->node_index(), false);
}

// Whether a range [start, end) holds no character at all (so nothing is marked).
bool empty_range(const html::bookmark& start, const html::bookmark& end) {
  return start.normalized().same_as(end.normalized());
}

// ---- Mark names

// The names of a String, or the String forms of an Array's items; error 6 for anything else.
tool::array<tool::string> mark_names(VM* vm, value names) {
  tool::array<tool::string> out;
  if (is_string(names)) {
    out.push(tool::string(string_text(names).view()));
  } else if (is_array(names)) {
    protector_t hold(vm, names);
    for (uint32_t i = 0; i < array_length(names); ++i) {
      value item = vector_item(word_at(names, aw_items), i);
      value text = to_string_value(vm, item);
      out.push(tool::string(string_text(text).view()));
    }
  } else {
    vm->throw_error(err_type_expected, names, " is not a string or array of strings");
  }
  return out;
}

// The names joined with single blanks: the clearing form takes one text.
tool::string joined(const tool::array<tool::string>& names) {
  tool::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) text += " ";
    text += names[i];
  }
  return text;
}

// The view of a mark range, once both ends are usable and the range holds a character; null
// otherwise (nothing to mark).
html::view* mark_view(const html::bookmark& start, const html::bookmark& end) {
  if (!usable(start) || !usable(end) || empty_range(start, end)) return nullptr;
  return view_of(start);
}

int32_t add_marks(const html::bookmark& start, const html::bookmark& end, const tool::array<tool::string>& names) {
  tool::handle<html::view> v = mark_view(start, end);
  if (!v) return 0;
  tool::array<tool::chars> list;
  for (const tool::string& n : names) list.push(n.view());
  return html::apply_marks(v, start, last_char_end(end), list.as_slice());
}

// The marks named in a blank-separated text; every mark for an empty one.
int32_t drop_marks(const html::bookmark& start, const html::bookmark& end, const tool::string& names) {
  tool::handle<html::view> v = mark_view(start, end);
  if (!v) return 0;
  return html::text_block::clear_marks(v, start, last_char_end(end), names.view());
}

// ---- Properties

value get_is_collapsed(VM* vm, value self, value) {
  html::selection_ctx* s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  const html::bookmark &a = s->anchor(), &c = s->caret();
  return bool_value(a.node.ptr() == c.node.ptr() && a.index() == c.index() && a.after == c.after);
}

value get_anchor(VM* vm, value self, value) {
  html::selection_ctx* s = context_of(vm, self);
  return s ? machine(vm)->bookmark_to_value(s->anchor()) : UNDEFINED_VALUE;
}

value get_caret(VM* vm, value self, value) {
  html::selection_ctx* s = context_of(vm, self);
  return s ? machine(vm)->bookmark_to_value(s->caret()) : UNDEFINED_VALUE;
}

value get_start(VM* vm, value self, value) {
  html::selection_ctx* s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  if (!usable(s->anchor())) return NULL_VALUE;
  return machine(vm)->bookmark_to_value(earlier(s->anchor(), s->caret()));
}

value get_end(VM* vm, value self, value) {
  html::selection_ctx* s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  if (!usable(s->caret())) return NULL_VALUE;
  const html::bookmark &a = s->anchor(), &c = s->caret();
  return machine(vm)->bookmark_to_value(usable(a) && a > c ? a : c);
}

value get_text(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  if (!usable(s->caret())) return NULL_VALUE;
  html::view* v = view_of(s->caret());
  if (!v) return UNDEFINED_VALUE;
  html::selection_range r = s->ordered_range();
  html::ostream_w out;
  html::range_to_text(v, out, r.caret, r.anchor);
  return vm->new_string(out.data.as_slice());
}

// The part between the fragment markers of a range written with them.
tool::wchars fragment_of(tool::wchars all) {
  static const tool::wstring open(u"<!--StartFragment-->"), close(u"<!--EndFragment-->");
  int at = all.index_of(open.view());
  if (at < 0) return all;
  tool::wchars rest = all.sub(size_t(at) + open.length());
  int stop = rest.index_of(close.view());
  return stop < 0 ? rest : rest.sub(0, size_t(stop));
}

value get_html(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  if (!usable(s->caret()) || !view_of(s->caret())) return NULL_VALUE;
  html::selection_range r = s->ordered_range();
  html::ostream_w out;
  html::range_to_html(out, r.caret, r.anchor, s->caret().node->document());
  return vm->new_string(fragment_of(out.data.as_slice()));
}

value get_type(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  html::view* v = usable(s->caret()) ? view_of(s->caret()) : nullptr;
  if (!v) return NULL_VALUE;
  const names& n = sym();
  switch (s->selection_kind(v)) {
    case html::view_selection::kind_caret: return n.caret;
    case html::view_selection::kind_text: return n.text;
    case html::view_selection::kind_element: return n.blocks;
    case html::view_selection::kind_cells: return n.cells;
    default: return NULL_VALUE;
  }
}

value get_block_formatting_context(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  const html::bookmark &a = s->anchor(), &c = s->caret();
  html::view* v = usable(a) && usable(c) ? view_of(c) : nullptr;
  if (!v) return NULL_VALUE;
  html::element* common = html::node::common_parent(c.node, a.node);
  if (common && !html::is_block_formatting_root(v, common)) common = html::block_formatting_root(v, common);
  return common ? machine(vm)->wrap_element(common) : NULL_VALUE;
}

// ---- collapse, select, advance

value selection_collapse(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  html::view* v = usable(s->caret()) ? view_of(s->caret()) : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold(v);
  const names& n = sym();
  const value target = args::at(vm, 0);
  const html::bookmark a = s->anchor(), c = s->caret();
  html::bookmark to;
  if (target == n.to_caret) to = c;
  else if (target == n.to_anchor) to = a;
  else if (target == n.to_start) to = usable(a) && a < c ? a : c;
  else if (target == n.to_end) to = usable(a) && a >= c ? a : c;
  else return FALSE_VALUE;  // another symbol, or none: nothing changes
  s->set_caret(v, to, false);
  return machine(vm)->bookmark_to_value(s->caret());
}

value select_element(VM* vm, html::selection_ctx* s, value element_object) {
  tool::handle<html::element> e = machine(vm)->element_of(element_object);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  if (!v) vm->throw_error(err_type_expected, element_object, "element is not in the DOM");
  tool::handle<html::view> hold(v);
  html::bookmark anchor, caret;
  if (args::at(vm, 1) == sym().content) {
    anchor = e->first_caret_position();
    caret = e->last_caret_position();
  } else {
    anchor = e->start_position();
    caret = e->end_position();
  }
  s->set_selection(v, caret, anchor);
  return TRUE_VALUE;
}

value selection_select(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  xvm* x = machine(vm);
  value first = args::at(vm, 0);
  if (x->is_element_object(first)) return select_element(vm, s, first);
  value caret_value = UNDEFINED_VALUE, anchor_value = UNDEFINED_VALUE;
  get_args(vm, "**V=|V=", &caret_value, &tuple_dispatch, &anchor_value, &tuple_dispatch);
  const html::bookmark caret = x->bookmark_from_value(caret_value);
  if (!usable(caret)) vm->throw_error(err_type_expected, caret_value, "invalid caret position");
  html::bookmark anchor = caret;
  if (args::count(vm) >= 2) {
    anchor = x->bookmark_from_value(anchor_value);
    if (!usable(anchor)) vm->throw_error(err_type_expected, anchor_value, "invalid anchor position");
  }
  html::view* v = view_of(caret);
  if (!v) vm->throw_error(err_type_expected, caret_value, "caret position is not in the DOM");
  tool::handle<html::view> hold(v);
  s->set_selection(v, caret, anchor);
  return TRUE_VALUE;
}

// Which end an advance moves: the caret or the anchor; none for a target outside the set.
enum class moved_end { caret, anchor, both, none };

moved_end end_to_move(html::selection_ctx* s, value target) {
  const names& n = sym();
  if (target == n.both) return moved_end::both;
  if (target == n.caret) return moved_end::caret;
  if (target == n.anchor) return moved_end::anchor;
  const html::bookmark &a = s->anchor(), &c = s->caret();
  if (target == n.start) return !usable(a) || c <= a ? moved_end::caret : moved_end::anchor;
  if (target == n.end) return !usable(a) || c >= a ? moved_end::caret : moved_end::anchor;
  return moved_end::none;
}

value selection_advance(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  tool::handle<html::element> root = s->root_element();
  html::view* v = root ? root->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold(v);
  const value step = args::at(vm, 0);
  const value target = args::count(vm) >= 2 ? args::at(vm, 1) : sym().both;
  const int kind = step_of(step);
  moved_end which = end_to_move(s, target);
  const bool needs_no_position = kind == step_first || kind == step_last;
  if (which == moved_end::none && !needs_no_position)
    vm->throw_error(err_type_expected, target, "target identifier");
  if (kind < 0) vm->throw_error(err_type_expected, step, "wrong step identifier");
  html::bookmark pos = which == moved_end::anchor ? s->anchor() : s->caret();
  if (!needs_no_position && !usable(pos)) return FALSE_VALUE;
  const gool::geom::point_t<int> hint{s->caret_x, s->caret_y};
  if (!v->move_caret_in(root, pos, kind, hint) || !usable(pos)) return FALSE_VALUE;
  // Copies: selecting moves the context's own ends while it reads its arguments.
  const html::bookmark caret = s->caret(), anchor = s->anchor();
  switch (which) {
    case moved_end::none: return TRUE_VALUE;  // the step succeeded; the selection stays
    case moved_end::both: s->set_selection(v, pos, pos); break;
    case moved_end::caret: s->set_selection(v, pos, anchor); break;
    case moved_end::anchor: s->set_selection(v, caret, pos); break;
  }
  return TRUE_VALUE;
}

// ---- Marks

// The range of a positional call: two bookmark Tuples after the receiver, each end normalised on
// its node when it lies in a document; the start is the earlier one.
void positional_range(VM* vm, html::bookmark& start, html::bookmark& end) {
  xvm* x = machine(vm);
  value caret_value = UNDEFINED_VALUE, anchor_value = UNDEFINED_VALUE;
  get_args(vm, "**V=V=", &caret_value, &tuple_dispatch, &anchor_value, &tuple_dispatch);
  html::bookmark caret = x->bookmark_from_value(caret_value);
  if (!usable(caret)) vm->throw_error(err_type_expected, caret_value, "invalid caret position");
  html::bookmark anchor = x->bookmark_from_value(anchor_value);
  if (!usable(anchor)) vm->throw_error(err_type_expected, anchor_value, "invalid anchor position");
  for (html::bookmark* b : {&caret, &anchor})
    if (b->node->document()) b->node->normalize_position(*b);
  const bool anchor_first = anchor < caret;
  start = anchor_first ? anchor : caret;
  end = anchor_first ? caret : anchor;
}

value selection_apply_mark(VM* vm, value self, value) {
  html::bookmark start, end;
  value names_value = UNDEFINED_VALUE;
  if (tool::handle<html::selection_ctx> s = context_of(vm, self)) {
    html::selection_range r = s->ordered_range();
    start = r.caret, end = r.anchor;
    names_value = args::at(vm, 0);
  } else if (has_tag(self, tag_object) && dispatch_of(self) == machine(vm)->selection_class) {
    return UNDEFINED_VALUE;  // a released Selection
  } else {
    positional_range(vm, start, end);
    names_value = args::at(vm, 2);
  }
  tool::array<tool::string> names = mark_names(vm, names_value);
  return int_value(add_marks(start, end, names));
}

// The whole content of an Element or a Node object: from its start position to its end position.
bool content_range(VM* vm, value v, html::bookmark& start, html::bookmark& end, bool& gone) {
  xvm* x = machine(vm);
  if (!x->is_element_object(v) && !x->is_node_object(v)) return false;
  html::node* n = x->unwrap_node(v);
  gone = !n;
  if (n) {
    start = n->start_position();
    end = n->end_position();
    // The mark range ends before the end position; an element's end lies after its last child.
    if (n->is_element()) end = html::bookmark(n, int32_t(static_cast<html::element*>(n)->child_count()), false);
    else end = html::bookmark(n, int32_t(n->chars().length), false);
  }
  return true;
}

value selection_clear_mark(VM* vm, value self, value) {
  html::bookmark start, end;
  value names_value = VOID_VALUE;
  if (tool::handle<html::selection_ctx> s = context_of(vm, self)) {
    html::selection_range r = s->ordered_range();
    start = r.caret, end = r.anchor;
    names_value = args::at(vm, 0);
  } else if (has_tag(self, tag_object) && dispatch_of(self) == machine(vm)->selection_class) {
    return UNDEFINED_VALUE;
  } else {
    bool gone = false;
    if (content_range(vm, args::at(vm, 0), start, end, gone))
      return int_value(gone ? 0 : drop_marks(start, end, tool::string()));
    positional_range(vm, start, end);
    names_value = args::at(vm, 2);
  }
  if (names_value == VOID_VALUE || names_value == UNDEFINED_VALUE) return int_value(drop_marks(start, end, tool::string()));
  return int_value(drop_marks(start, end, joined(mark_names(vm, names_value))));
}

// ---- box, contains, elements

rect box_of_selection(html::view* v, html::selection_ctx* s) {
  rect r{0, 0, -1, -1};
  switch (s->selection_kind(v)) {
    case html::view_selection::kind_caret:
    case html::view_selection::kind_text:
      for (const html::bookmark* b : {&s->caret(), &s->anchor()}) {
        r = gool::geom::united(r, b->caret_rect(v));
      }
      break;
    case html::view_selection::kind_element:
    case html::view_selection::kind_cells: {
      html::element_list now = s->selected;
      for (const tool::handle<html::element>& e : now) {
        if (!e || e->view() != v) continue;
        r = gool::geom::united(r, gool::geom::moved_saturated(e->border_box(v, 0), e->view_position(v)));
      }
      break;
    }
    default:
      break;
  }
  return r;
}

value selection_box(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  const value asked = args::at(vm, 0);
  value part = is_binding_name(asked) ? asked : left_part();
  if (!is_rect_part(part)) vm->throw_error(err_bad_value, asked);
  html::view* v = usable(s->caret()) && usable(s->anchor()) ? view_of(s->caret()) : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold(v);
  return rect_part(vm, box_of_selection(v, s), part);
}

// The view for the element queries: both ends usable and the caret's node shown; null otherwise.
html::view* query_view(html::selection_ctx* s) {
  return usable(s->caret()) && usable(s->anchor()) ? view_of(s->caret()) : nullptr;
}

value selection_contains(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  std::u16string selector = args::text_at(vm, 0);
  html::view* v = query_view(s);
  if (!v) return UNDEFINED_VALUE;
  html::element* found = s->find_element(v, tool::wchars(selector.data(), selector.size()));
  return found ? machine(vm)->wrap_element(found) : NULL_VALUE;
}

value selection_elements(VM* vm, value self, value) {
  tool::handle<html::selection_ctx> s = context_of(vm, self);
  if (!s) return UNDEFINED_VALUE;
  std::u16string selector = args::text_at(vm, 0);
  html::view* v = query_view(s);
  if (!v) return UNDEFINED_VALUE;
  html::element_list found;
  s->collect_elements(v, tool::wchars(selector.data(), selector.size()), found);
  xvm* x = machine(vm);
  value list = x->new_array(found.size());
  protector_t hold(x, list);
  for (size_t i = 0; i < found.size(); ++i) {
    value item = x->wrap_element(found[i]);
    vector_item(word_at(list, aw_items), i) = item;
  }
  return list;
}

void selection_finalize(VM*, value v) {
  html::selection_ctx* s = payload(v);
  payload(v) = nullptr;
  if (s) s->release();
}

native_method_def selection_methods[] = {
    VKS_METHOD("collapse", selection_collapse),
    VKS_METHOD("select", selection_select),
    VKS_METHOD("advance", selection_advance),
    VKS_METHOD("applyMark", selection_apply_mark),
    VKS_METHOD("clearMark", selection_clear_mark),
    VKS_METHOD("box", selection_box),
    VKS_METHOD("contains", selection_contains),
    VKS_METHOD("elements", selection_elements),
    VKS_END_METHODS,
};

native_property_def selection_properties[] = {
    VKS_PROPERTY("isCollapsed", get_is_collapsed, nullptr),
    VKS_PROPERTY("anchor", get_anchor, nullptr),
    VKS_PROPERTY("caret", get_caret, nullptr),
    VKS_PROPERTY("start", get_start, nullptr),
    VKS_PROPERTY("end", get_end, nullptr),
    VKS_PROPERTY("text", get_text, nullptr),
    VKS_PROPERTY("html", get_html, nullptr),
    VKS_PROPERTY("type", get_type, nullptr),
    VKS_PROPERTY("blockFormattingContext", get_block_formatting_context, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

void register_selection_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Selection", selection_methods, selection_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->finalize = selection_finalize;
  vm->selection_class = d;
}

value new_selection_object(xvm* vm, html::selection_ctx* ctx) {
  if (!ctx || !vm->selection_class) return NULL_VALUE;
  tool::handle<html::selection_ctx> hold(ctx);
  value v = vm->new_native_object(vm->selection_class);
  ctx->add_ref();
  payload(v) = ctx;
  return v;
}

html::selection_ctx* editing_selection_of(html::element* e) {
  if (!e) return nullptr;
  for (html::ctl* b = e->first_behavior(); b; b = b->next.ptr())
    if (auto* s = dynamic_cast<html::selection_ctx*>(b)) return s;
  return nullptr;
}

html::selection_ctx* xvm::selection_of(value v) { return context_of(this, v); }

}  // namespace vks
