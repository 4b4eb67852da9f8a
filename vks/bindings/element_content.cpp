// Element HTML content and tree changes: markup read and written, markup parsed into free nodes,
// content inserted from markup, descriptions or existing nodes, children replaced, template
// insertions, and elements taken out of the tree.
#include <sys/stat.h>

#include <climits>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/ostream.h"
#include "html/dom/parser.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/async/mm_file.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/query_functions.h"
#include "vks/bindings/tree_checks.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/globals/stream_class.h"
#include "vks/globals/value_functions.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

constexpr const char* not_attached = "The element is not attached to the DOM";

value string_of(VM* vm, const tool::array<char16_t>& units) { return vm->new_string(units.begin(), units.size()); }

tool::wstring string_chars(value s) { return tool::wstring(tool::wchars(string_data(s), string_length(s))); }

// The text of a Stream object: a string stream's accumulated text, else what it reads.
tool::wstring stream_text(VM* vm, value v) {
  stream* s = stream_of(vm, v);
  if (!s) return {};
  if (auto* ss = dynamic_cast<string_stream*>(s)) return ss->to_string();
  tool::array<char16_t> units = s->read_all_chars();
  return tool::wstring(tool::wchars(units.begin(), units.size()));
}

// Markup text from a String or a Stream; error 6 with "html string" for anything else.
tool::wstring markup_text(VM* vm, value v) {
  if (is_string(v)) return string_chars(v);
  if (is_stream_object(v)) return stream_text(vm, v);
  vm->throw_error(err_type_expected, v, "html string");
}

tool::string utf8_of(const tool::wstring& w) { return tool::to_utf8(w.view()); }

bool is_attached(html::node* n) { return n->parent() && n->is_connected(); }

tool::string document_url(html::element* e) {
  html::document* d = e->is_document() ? static_cast<html::document*>(e) : e->document();
  return d ? d->url_.to_string() : tool::string();
}

// ---- Reading and writing markup

value element_html_get(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  html::ostream_w out;
  html::emit_children(e, out);
  return string_of(vm, out.data);
}

value element_outer_html(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  html::ostream_w out;
  html::serialize(e, out);
  return string_of(vm, out.data);
}

value element_to_string(VM* vm, value self, value data) { return element_outer_html(vm, self, data); }

void element_html_set(VM* vm, value self, value val, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->element_of(self);
  if (!e) return;
  tool::string markup = utf8_of(markup_text(vm, val));
  html::document* d = e->is_document() ? static_cast<html::document*>(e.ptr()) : e->document();
  if (!d) d = x->current_document();
  html::view* v = d ? d->view() : nullptr;
  if (!v) vm->throw_error(err_text, not_attached);
  tool::string base = d->url_.to_string();
  html::set_element_html(v, e, tool::bytes(reinterpret_cast<const tool::byte*>(markup.c_str()), markup.length()), 0,
                         base.view());
}

void element_outer_html_set(VM* vm, value self, value val, value) {
  tool::handle<html::element> e = machine(vm)->element_of(self);
  if (!e) return;
  tool::wstring markup = markup_text(vm, val);
  html::view* v = e->view();
  if (!e->document() || !v) return;
  tool::string base = document_url(e);
  html::set_element_html_w(v, e, markup.view(), 3, base.view());
}

// ---- parseHtml

// The bytes of a local file a "file://" URL names; error 29 without FILE IO, error 19 when the
// file is missing. An empty file gives no bytes.
tool::array<tool::byte> file_bytes(VM* vm, const tool::wstring& url) {
  if (!vm->feature_allowed(feature_file_io)) vm->throw_error(err_not_available, "FILE IO");
  tool::mm_file file;
  if (file.open(url.view())) return tool::array<tool::byte>(file.data(), size_t(file.size()));
  tool::wstring path = tool::url::url_to_path(url.view());
  struct stat st {};
  if (::stat(utf8_of(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return {};
  vm->throw_error(19, path.c_str());
}

tool::array<tool::byte> source_bytes(VM* vm, value src) {
  auto from_text = [](const tool::wstring& w) {
    tool::string u = tool::to_utf8(w.view());
    return tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(u.c_str()), u.length());
  };
  if (is_stream_object(src)) return from_text(stream_text(vm, src));
  if (is_bytes(src)) return tool::array<tool::byte>(bytes_data(src), bytes_length(src));
  if (!is_string(src)) vm->throw_error(err_type_expected, src, "html string");
  tool::wstring text = string_chars(src);
  if (text.like(u"file://*")) return file_bytes(vm, text);
  return from_text(text);
}

value node_list_of(xvm* x, const html::node_list& nodes) {
  value list = x->new_array(nodes.size());
  protector_t hold(x, list);
  for (size_t i = 0; i < nodes.size(); ++i) {
    value item = x->wrap_node(nodes[i].ptr());
    vector_item(word_at(list, aw_items), i) = item;
  }
  if (x->node_list_class) word_at(list, aw_proto) = x->node_list_class;
  return list;
}

value element_parse_html(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::array<tool::byte> bytes = source_bytes(vm, arg_at(vm, 0));
  html::view* v = e->view();
  if (!v) return UNDEFINED_VALUE;
  // A document of the element's URL that only knows its view: nothing is told of it, and it
  // gets no namespace and runs no script.
  tool::string url = document_url(e);
  tool::handle<html::document> d(new html::document(url.view(), uint32_t(html::tag::t_html)));
  d->flags |= html::flag_generated;
  d->attach_view(v);
  html::istream in(tool::bytes(bytes.begin(), bytes.size()), url.view());
  in.set_utf8();
  html::parse_result parsed = html::parse_html(v, in, d, nullptr, nullptr);
  if (parsed.rooted) return x->wrap_element(d);
  html::node_list nodes;
  for (int i = 0; i < d->child_count(); ++i) nodes.push(tool::handle<html::node>(d->child(i)));
  d->clear_children(nullptr);
  d->attach_view(nullptr);
  bool all_elements = true;
  for (const tool::handle<html::node>& n : nodes) all_elements = all_elements && n->is_element();
  if (!all_elements) return node_list_of(x, nodes);
  tool::array<tool::handle<html::element>> elements;
  for (const tool::handle<html::node>& n : nodes)
    elements.push(tool::handle<html::element>(static_cast<html::element*>(n.ptr())));
  return element_list_of(x, elements);
}

// ---- insert, append, prepend

// A description built for this element; none when nothing is built.
tool::handle<html::element> build_for(xvm* x, html::view* v, value description, html::element* into,
                                      move_journal& journal) {
  ElementCreatorCtx ctx(x, v, description, tool::handle<html::element>(into));
  ctx.journal = &journal;
  return ctx.create_element();
}

value element_insert(VM* vm, value self, value data) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->element_of(self);
  if (!e) return FALSE_VALUE;
  html::view* v = e->view();
  if (!v) v = x->current_view();
  if (!v) return FALSE_VALUE;
  value what = arg_at(vm, 0);
  // Without an index the position is the start or the end: the element children need no count.
  int index = to_int(data) == -1 ? -1 : INT32_MAX;
  if (argn(vm) > 1 && arg_at(vm, 1) != UNDEFINED_VALUE) {
    value i = arg_at(vm, 1);
    if (!is_int(i)) vm->throw_error(err_type_expected, i, "integer");
    index = to_int(i);
  }
  int count = index >= 0 && index < INT32_MAX ? e->element_child_count() : 0;
  bool after = argn(vm) > 2 && arg_at(vm, 2) == TRUE_VALUE;
  html::element* at = index >= 0 && index < count ? e->nth_element_child(index) : nullptr;
  int position = index < 0 ? 0 : at ? at->node_index() + (after ? 1 : 0) : e->child_count();
  protector_t hold(vm, self, what);
  move_guard moves;

  if (is_string(what)) {
    if (string_length(what) == 0) return FALSE_VALUE;
    tool::handle<html::element> target = at ? at : e.ptr();
    int mode = index < 0 ? 1 : !at ? 2 : after ? 5 : 4;
    tool::string base;
    return bool_value(
        html::set_element_html_w(v, target, tool::wchars(string_data(what), string_length(what)), mode, base.view()));
  }
  if (x->is_element_object(what)) {
    tool::handle<html::element> moved = x->element_of(what);
    if (!moved) return FALSE_VALUE;
    check_no_cycle(x, moved, e);
    // A free element going after the last child is appended: only it is restyled, where an
    // insertion restyles every child. Its layout starts afresh either way.
    if (position == e->child_count() && !moved->is_connected()) {
      e->append(moved, v);
      moved->reset_layout(v);
    } else {
      e->insert(position, moved, v);
    }
    moved->style(v);
    return what;
  }
  if (x->is_node_object(what)) {
    if (html::node* n = x->unwrap_node(what)) {
      html::node_list list;
      list.push(tool::handle<html::node>(n));
      insert_built_nodes(x, e, position, list, v);
    }
    return what;
  }
  if (is_array(what)) {
    // Existing nodes are checked before anything is built; nothing goes in until every item
    // has been accepted.
    uint32_t n = array_length(what);
    for (uint32_t i = 0; i < n && i < array_length(what); ++i) {
      value item = get_item(vm, what, int_value(int32_t(i)));
      if (is_vnode(item)) continue;
      html::node* node = x->unwrap_node(item);
      if (node) check_no_cycle(x, node, e);
    }
    html::node_list list;
    for (uint32_t i = 0; i < array_length(what); ++i) {
      value item = get_item(vm, what, int_value(int32_t(i)));
      if (is_vnode(item)) {
        if (tool::handle<html::element> built = build_for(x, v, item, e, moves.journal))
          list.push(tool::handle<html::node>(built.ptr()));
        continue;
      }
      if (html::node* node = x->unwrap_node(item)) {
        for (size_t k = 0; k < list.size(); ++k)
          if (list[k].ptr() == node) {
            list.remove(k);
            break;
          }
        list.push(tool::handle<html::node>(node));
      }
    }
    insert_built_nodes(x, e, position, list, v);
    return what;
  }
  if (is_vnode(what)) {
    tool::handle<html::element> built = build_for(x, v, what, e, moves.journal);
    if (!built) vm->throw_error(err_type_expected, what, "VNode tuple");
    html::node_list list;
    list.push(tool::handle<html::node>(built.ptr()));
    insert_built_nodes(x, e, position, list, v);
    return x->wrap_element(built);
  }
  vm->throw_error(err_type_expected, what, "either Element, Tuple(template) or string(html)");
}

// ---- content and the template insertions

// The element of the receiver, which must be an attached Element shown in a view.
html::element* shown_element(xvm* x, value self) {
  html::element* e = x->unwrap_element(self);
  if (!e || !e->view()) x->throw_error(err_text, not_attached);
  return e;
}

value element_content(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = shown_element(x, self);
  protector_t hold_self(vm, self);  // building the content allocates: the answer is the moved object
  html::view* v = e->view();
  html::node_list list;
  move_guard moves;
  {
    ElementCreatorCtx ctx(x, v, UNDEFINED_VALUE, e);
    ctx.objects_ignored = true;
    ctx.journal = &moves.journal;
    for (int i = 0; i < argn(vm); ++i) ctx.add_child(arg_at(vm, i), list, i);
  }
  for (const tool::handle<html::node>& n : list) check_no_cycle(x, n, e);
  e->clear_children(v);
  insert_built_nodes(x, e, 0, list, v);
  return self;
}

value element_html_stringizer(VM* vm, value self, value data) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = shown_element(x, self);
  string_stream_sd out(size_t(128));
  for (int i = 0; i < argn(vm); ++i) {
    value part = arg_at(vm, i);
    if (i % 2) {
      print_html_string(vm, part, &out);
    } else if (is_string(part)) {
      out.put_chars(string_data(part), string_length(part));
    } else if (is_symbol(part)) {
      std::u16string name = symbol_name(part);
      out.put_chars(name.data(), name.size());
    } else {
      out.print_value(vm, part);
    }
  }
  tool::wstring text = out.to_string();
  tool::handle<html::element> handle = e;
  tool::string base;
  if (!html::set_element_html_w(e->view(), handle, text.view(), to_int(data), base.view())) return NULL_VALUE;
  return handle ? x->wrap_element(handle) : NULL_VALUE;
}

// ---- remove and detach

value element_remove(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  static const value unwrap_symbol = symbol_of("unwrap");
  value first = arg_at(vm, 0), second = arg_at(vm, 1);
  if (argn(vm) >= 2 && is_int(first) && is_int(second)) {
    int64_t start = to_int(first), end = start + int64_t(to_int(second));
    if (end > INT_MAX) end = INT_MAX;
    e->remove_range(int(start), int(end), v);
    return self;
  }
  if (first == unwrap_symbol) {
    if (!is_attached(e)) return self;
    tool::handle<html::element> parent = e->parent();
    int at = e->node_index();
    html::node_list kids;
    for (int i = 0; i < e->child_count(); ++i) kids.push(tool::handle<html::node>(e->child(i)));
    e->clear_children(nullptr);
    e->detach(true, v);
    parent->insert_nodes(at, kids, v);
    if (v) v->request_update(parent, html::update_relayout);
    return self;
  }
  if (is_attached(e) && v) v->request_update(e->parent(), html::update_remeasure);
  e->detach(true, v);
  return self;
}

value element_detach(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  if (!v) vm->throw_error(err_text, not_attached);
  if (is_attached(e)) v->request_update(e, html::update_relayout);
  e->detach(false, v);
  return self;
}

native_method_def content_methods[] = {
    VKS_METHOD("toString", element_to_string),
    {nullptr, 0, "insert", element_insert, 0, int_value(0)},
    {nullptr, 0, "append", element_insert, 0, int_value(0)},
    {nullptr, 0, "prepend", element_insert, 0, int_value(-1)},
    VKS_METHOD("remove", element_remove),
    VKS_METHOD("detach", element_detach),
    VKS_METHOD("parseHtml", element_parse_html),
    {nullptr, 0, "$append", element_html_stringizer, 0, int_value(2)},
    {nullptr, 0, "$prepend", element_html_stringizer, 0, int_value(1)},
    {nullptr, 0, "$content", element_html_stringizer, 0, int_value(0)},
    {nullptr, 0, "$before", element_html_stringizer, 0, int_value(4)},
    {nullptr, 0, "$after", element_html_stringizer, 0, int_value(5)},
    {nullptr, 0, "$replace", element_html_stringizer, 0, int_value(3)},
    VKS_METHOD("content", element_content),
    VKS_END_METHODS,
};

native_property_def content_properties[] = {
    VKS_PROPERTY("html", element_html_get, element_html_set),
    VKS_PROPERTY("outerHtml", element_outer_html, element_outer_html_set),
    VKS_END_PROPERTIES,
};

}  // namespace

element_rows element_content_rows() { return {content_methods, content_properties}; }

}  // namespace vks
