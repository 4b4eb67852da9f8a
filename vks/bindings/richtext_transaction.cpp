// The element method `transact` and the RichtextTransaction class: a script function changes an
// editor's content through a transaction object, and all it changes becomes one undo step. Only
// an answer of exactly false rolls back; a script error rolls back and is reported; afterwards a
// kept transaction object refuses every method.
#include "vks/bindings/richtext_transaction.h"

#include <exception>

#include "html/behaviors/range_wrap.h"
#include "html/behaviors/rich_merge.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/richtext_transaction.h"
#include "html/behaviors/structural_actions.h"
#include "html/dom/element.h"
#include "html/dom/morph_options.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"
#include "tool/utf8.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/report.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using html::behavior::richtext_transaction;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

richtext_transaction*& payload(value v) { return *reinterpret_cast<richtext_transaction**>(&native_pointer(v)); }

constexpr const char* passive_text = "passive Richtext transaction object";

// The open transaction of a receiver: error 6 for another class, and for an object whose
// transaction has ended.
richtext_transaction& transaction_of(VM* vm, value self) {
  dispatch* d = machine(vm)->richtext_transaction_class;
  if (!d || !has_tag(self, tag_object) || dispatch_of(self) != d)
    vm->throw_error(err_type_expected, self, "RichtextTransaction");
  richtext_transaction* t = payload(self);
  if (!t || !t->is_open()) vm->throw_error(err_type_expected, self, passive_text);
  return *t;
}

tool::wstring string_arg(VM* vm, int i) {
  value s = arg_at(vm, i);
  if (!is_string(s)) vm->throw_error(err_type_expected, s, "String");
  return tool::wstring(tool::wchars(string_data(s), string_length(s)));
}

html::element* element_arg(VM* vm, int i) {
  html::element* e = machine(vm)->unwrap_element(arg_at(vm, i));
  if (!e) vm->throw_error(err_type_expected, arg_at(vm, i), "Element");
  return e;
}

// A Node or Element argument whose node still lives.
html::node* node_arg(VM* vm, int i) {
  html::node* n = machine(vm)->unwrap_node(arg_at(vm, i));
  if (!n) vm->throw_error(err_type_expected, arg_at(vm, i), "is not a DOM node or element");
  return n;
}

html::bookmark position_arg(VM* vm, int i) { return machine(vm)->bookmark_from_value(arg_at(vm, i)); }

value position_value(VM* vm, const html::bookmark& b) { return machine(vm)->bookmark_to_value(b); }

value two_positions(VM* vm, const html::bookmark& a, const html::bookmark& b) {
  value first = position_value(vm, a), second = NULL_VALUE;
  protector_t hold(vm, first, second);
  second = position_value(vm, b);
  return make_value_list2(vm, first, second);
}

// ---- The transaction methods, in table order

value rt_attr(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::element* e = element_arg(vm, 0);
  tool::wstring name = string_arg(vm, 1);
  value v = arg_at(vm, 2);
  tool::string narrow(name.view());
  if (v == UNDEFINED_VALUE) {
    html::behavior::change_attr::exec_remove(t.view(), *t.editor(), *t.current_action(), e, narrow.view());
  } else {
    tool::wstring text = string_arg(vm, 2);
    html::behavior::change_attr::exec(t.view(), *t.editor(), *t.current_action(), e, narrow.view(), text);
  }
  return self;
}

value rt_tag(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::element* e = element_arg(vm, 0);
  tool::wstring name = string_arg(vm, 1);
  tool::string narrow(name.view());
  const int32_t tag = html::tag::id_of(narrow.view(), true);
  html::behavior::morph_element::exec(t.view(), *t.editor(), *t.current_action(), e, tag);
  return self;
}

value rt_split(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::bookmark pos = position_arg(vm, 0);
  html::element* limit = element_arg(vm, 1);
  if (!pos.is_live() || !pos.is_within_node(limit) || pos.node.ptr() == limit) return NULL_VALUE;
  bool split = false;
  html::behavior::split_node_path(t.view(), *t.editor(), *t.current_action(), pos, limit, true, split, nullptr,
                                  false);
  return position_value(vm, pos);
}

value rt_wrap(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::bookmark start = position_arg(vm, 0), end = position_arg(vm, 1);
  html::element* wrapper = element_arg(vm, 2);
  if (!start.is_live() || !end.is_live()) return NULL_VALUE;
  if (end < start) html::bookmark::swap(start, end);
  if (!html::behavior::wrap_range(t.view(), *t.editor(), *t.current_action(), start, end, wrapper)) return NULL_VALUE;
  return two_positions(vm, start, end);
}

value rt_unwrap(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::element* e = element_arg(vm, 0);
  html::selection_range r = html::behavior::unwrap_element::exec(t.view(), *t.editor(), *t.current_action(), e);
  html::bookmark a = r.anchor, b = r.caret;
  if (b < a) html::bookmark::swap(a, b);
  return two_positions(vm, a, b);
}

value rt_insert_node(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::bookmark pos = position_arg(vm, 0);
  html::node* n = node_arg(vm, 1);
  if (!t.insert_node(pos, n)) vm->throw_error(err_type_expected, arg_at(vm, 1), "failed to insert");
  return self;
}

value rt_remove_node(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  return bool_value(t.remove_node(node_arg(vm, 0)));
}

value rt_insert_html(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::bookmark pos = position_arg(vm, 0);
  tool::wstring markup = string_arg(vm, 1);
  tool::array<tool::byte> utf8;
  tool::wchars(markup.view()).to_utf8(utf8);
  html::node_list nodes = t.insert_html(pos, tool::bytes(utf8.begin(), utf8.size()));
  value out = vm->new_array(0);
  protector_t hold(vm, out);
  for (const tool::handle<html::node>& n : nodes) array_push(vm, out, machine(vm)->wrap_node(n));
  return out;
}

value rt_insert_text(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::bookmark pos = position_arg(vm, 0);
  tool::wstring text = string_arg(vm, 1);
  if (!pos.is_live() || !pos.node->is_text()) vm->throw_error(err_type_expected, arg_at(vm, 0), "text position");
  html::behavior::insert_text::exec(t.view(), *t.editor(), *t.current_action(), pos, text.view());
  return position_value(vm, pos);
}

value rt_text(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  tool::handle<html::node> n(node_arg(vm, 0));
  tool::wstring text = string_arg(vm, 1);
  if (!t.set_text(n, text.view())) return NULL_VALUE;
  return position_value(vm, n->last_caret_position());
}

value rt_remove_range(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  html::bookmark a = position_arg(vm, 0), b = position_arg(vm, 1);
  html::bookmark r = a.is_live() && b.is_live() ? t.remove_range(a, b) : t.delete_range();
  return r.valid() ? position_value(vm, r) : NULL_VALUE;
}

value rt_exec_command(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  tool::wstring name = string_arg(vm, 0);
  if (name.is_empty()) return UNDEFINED_VALUE;
  tool::value data;
  if (argn(vm) > 1) to_tool_value(data, vm, arg_at(vm, 1), false);
  tool::handle<html::element> e(t.element());
  html::event_command evt(e, e);
  evt.command_name = name;
  evt.set_data(data);
  return bool_value(html::event_dispatcher(t.view()).send_command_event(e, evt));
}

// The options of a transaction's merge with a script callback: every patch but a move is first
// reported to the callback (`this` the transaction object), then recorded into the transaction
// whatever the callback answered or raised. A raised error is reported and the merge goes on.
class reporting_merge : public html::morph_options {
 public:
  reporting_merge(xvm* vm, richtext_transaction& t, value& self, value& callback)
      : html::morph_options(true),
        vm(vm),
        recorder(html::behavior::recording_morph_options(t.view(), t.current_action(), *t.editor())),
        self(self),
        callback(callback) {}

  bool change_text(html::node* text, tool::wchars chars) override {
    {
      value args[3] = {symbol_of("change-text"), vm->wrap_node(text), UNDEFINED_VALUE};
      protector_t hold(vm, args[0], args[1], args[2]);
      args[2] = vm->new_string(chars);
      report(args, 3);
    }
    return recorder->change_text(text, chars);
  }
  bool remove_node(html::node* n) override {
    {
      value args[2] = {symbol_of("remove-node"), vm->wrap_node(n)};
      protector_t hold(vm, args[0], args[1]);
      report(args, 2);
    }
    return recorder->remove_node(n);
  }
  bool insert_node(html::element* parent, int index, html::node* n) override {
    {
      tool::handle<html::node> keep(n);
      value args[4] = {symbol_of("insert-node"), vm->wrap_element(parent), int_value(index), UNDEFINED_VALUE};
      protector_t hold(vm, args[0], args[1], args[2], args[3]);
      args[3] = vm->wrap_node(n);
      report(args, 4);
    }
    return recorder->insert_node(parent, index, n);
  }
  bool replace_node(html::node* replaced, html::node* by) override {
    {
      tool::handle<html::node> keep(by);
      value args[3] = {symbol_of("replace-node"), vm->wrap_node(replaced), UNDEFINED_VALUE};
      protector_t hold(vm, args[0], args[1], args[2]);
      args[2] = vm->wrap_node(by);
      report(args, 3);
    }
    return recorder->replace_node(replaced, by);
  }
  bool reposition_node(html::element* parent, int index, html::node* n) override {
    return recorder->reposition_node(parent, index, n);
  }
  bool update_attributes(html::element* e, const html::attribute_list& list) override {
    {
      value args[2] = {symbol_of("update-attributes"), vm->wrap_element(e)};
      protector_t hold(vm, args[0], args[1]);
      report(args, 2);
    }
    return recorder->update_attributes(e, list);
  }

 private:
  void report(value* args, int n) {
    try {
      call_function(vm, callback, self, args, n);
    } catch (const script_exception& ex) {
      if (ex.code == err_exit) throw;
      report_unhandled_exception(vm, vm->unhandled_handler);
    }
  }

  xvm* vm;
  std::unique_ptr<html::morph_options> recorder;
  value& self;
  value& callback;
};

value rt_merge(VM* vm, value self, value) {
  richtext_transaction& t = transaction_of(vm, self);
  value source = arg_at(vm, 0), callback = arg_at(vm, 1);
  protector_t hold(vm, self, source, callback);
  tool::array<tool::byte> markup;
  if (is_string(source)) {
    tool::wchars(string_data(source), string_length(source)).to_utf8(markup);
  } else if (is_bytes(source)) {
    // A copy: the callback may run the collector, which moves the script's buffers.
    const uint8_t* data = bytes_data(source);
    markup.append(data, bytes_length(source));
  } else {
    vm->throw_error(err_type_expected, source, "string or bytes");
  }
  if (argn(vm) < 2) {
    t.merge(tool::bytes(markup.begin(), markup.size()), nullptr);
    return NULL_VALUE;
  }
  if (!is_callable(callback)) vm->throw_error(err_type_expected, callback, "Function");
  reporting_merge options(machine(vm), t, self, callback);
  t.merge(tool::bytes(markup.begin(), markup.size()), &options);
  return NULL_VALUE;
}

native_method_def transaction_methods[] = {
    VKS_METHOD("attr", rt_attr),
    VKS_METHOD("tag", rt_tag),
    VKS_METHOD("split", rt_split),
    VKS_METHOD("wrap", rt_wrap),
    VKS_METHOD("unwrap", rt_unwrap),
    VKS_METHOD("insertNode", rt_insert_node),
    VKS_METHOD("removeNode", rt_remove_node),
    VKS_METHOD("insertHtml", rt_insert_html),
    VKS_METHOD("insertText", rt_insert_text),
    VKS_METHOD("text", rt_text),
    VKS_METHOD("removeRange", rt_remove_range),
    VKS_METHOD("execCommand", rt_exec_command),
    VKS_METHOD("merge", rt_merge),
    VKS_END_METHODS,
};

// ---- transact

value element_transact(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e(x->unwrap_element(self));
  if (!e) return UNDEFINED_VALUE;
  value fn = arg_at(vm, 0), name = arg_at(vm, 1), obj = NULL_VALUE, answer = UNDEFINED_VALUE;
  protector_t hold(vm, self, fn, name, obj);
  if (!is_callable(fn)) vm->throw_error(err_type_expected, fn, "Function");
  tool::wstring title = is_string(name) ? tool::wstring(tool::wchars(string_data(name), string_length(name)))
                                        : tool::wstring(u"transaction");
  richtext_transaction t(e, title.view());
  if (!t.is_open()) vm->throw_error(err_type_expected, self, "object is not a richtext");
  tool::handle<html::view> view_hold(t.view());
  obj = x->new_native_object(x->richtext_transaction_class);
  payload(obj) = &t;
  // The object outlives the record: it goes passive on every way out.
  struct go_passive {
    value& o;
    ~go_passive() { payload(o) = nullptr; }
  } passive{obj};
  try {
    answer = call_function(vm, fn, self, &obj, 1);
  } catch (const script_exception& ex) {
    t.rollback();
    if (ex.code == err_exit) throw;
    report_unhandled_exception(vm, vm->unhandled_handler);
    return FALSE_VALUE;
  } catch (const std::exception&) {
    t.rollback();
    return FALSE_VALUE;
  }
  if (answer == FALSE_VALUE) {
    t.rollback();
    return FALSE_VALUE;
  }
  t.commit();
  return TRUE_VALUE;
}

native_method_def transact_methods[] = {
    VKS_METHOD("transact", element_transact),
    VKS_END_METHODS,
};

}  // namespace

void register_richtext_transaction_class(xvm* vm) {
  dispatch* d = vm->define_native_class("RichtextTransaction", transaction_methods, nullptr, nullptr);
  if (!d) vm->throw_error(err_memory);
  vm->richtext_transaction_class = d;
}

element_rows element_transact_rows() { return {transact_methods, nullptr}; }

}  // namespace vks
