// View.dialog and View.msgbox: modal windows over the calling one, sharing its machine. The
// document comes from a URL (loaded through the caller, waiting for it), an in-memory stream or
// markup; the message box is the built-in template page expanded from its options. Both run the
// window's modal loop and answer the value the dialog's script passed to View.close.
#include <memory>

#include "gool/application.h"
#include "html/view/debug_mode.h"
#include "html/view/load_directly.h"
#include "html/view/window_params.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/bridge/bridge.h"
#include "vks/globals/globals.h"
#include "vks/globals/stream_class.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/prop_readers.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::view_natives {

namespace {

constexpr int32_t centred_on_screen = 5;
constexpr int32_t centred_over_parent = -5;
constexpr const char* msgbox_url = "velkin:msgbox.htm";
constexpr size_t template_capacity = 256;

// The request's bytes as text, the signature EF BB BF dropped.
tool::wstring text_of(const tool::array<tool::byte>& data) {
  tool::bytes b(data.head(), data.size());
  if (b.length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) b = b.sub(3);
  return tool::wstring(tool::chars(reinterpret_cast<const char*>(b.start), b.length));
}

// Loads the request through the view and waits for it; false when nothing was received.
bool load_now(xview& v, html::request* rq) { return html::load_directly(rq, &v, true) && !rq->data.is_empty(); }

// The parent's live view; error 31 when it is closing.
tool::handle<xview> open_parent(VM* vm, value self) {
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = view_or_null(vm, self);
  if (v && v->closed) vm->throw_error(err_text, "view is closed");
  return v;
}

// Makes the dialog, takes the request's consumer, runs the modal loop. Null when no window was
// made; `ran` tells whether the loop ran.
tool::handle<xview> run_dialog(xview& parent, const html::window_params& p, html::request* rq, bool& ran) {
  ran = false;
  gool::application* app = parent.graphics_application();
  tool::handle<html::view> made;
  if (!app || !app->create_dialog(made, p) || !made) return nullptr;
  tool::handle<xview> x(dynamic_cast<xview*>(made.ptr()));
  if (!x) return nullptr;
  if (rq) x->add_request_consumer(nullptr, rq);
  ran = x->window_ops().run_modal(*x);
  return x;
}

}  // namespace

// dialog(source[, parameters[, alignment]]).
value dialog(VM* vm, value self, value) {
  tool::handle<xview> parent = open_parent(vm, self);
  if (!parent) return UNDEFINED_VALUE;
  value source = arg_at(vm, 0);
  protector_t guard(vm, source);

  html::window_params p(html::window_dialog);
  p.parent = parent.ptr();
  p.debug = html::debug_mode(parent.ptr()) ? 1 : 0;
  p.alignment = centred_on_screen;
  tool::handle<html::request> rq;
  tool::array<tool::byte> stream_html;
  stream* s = is_stream_object(source) ? stream_of(vm, source) : nullptr;

  if (is_plain_object(source)) {
    tool::wstring url_text, html_text;
    get_prop_string(vm, source, "url", &url_text);
    bool has_html = get_prop_string(vm, source, "html", &html_text);
    rq = new html::request(tool::string(url_text.view()).view(), html::DATA_HTML);
    if (has_html) {
      read_html_option(html_text.view(), rq->data);
      p.url = tool::string(url_text.view());
    } else if (!url_text.is_empty()) {
      p.url = resolve_against_document(*parent, url_text.view());
      rq->url = p.url;
      if (!load_now(*parent, rq)) vm->throw_error(19, url_text.c_str());
    }
    p.html = tool::bytes(rq->data.head(), rq->data.size());
    read_placement_options(vm, source, p);
    value parameters = UNDEFINED_VALUE;
    get_prop_any(vm, source, symbol_of("parameters"), &parameters);
    to_tool_value(p.parameters, vm, parameters, true);
  } else {
    if (is_string(source) && string_length(source) > 0) {
      tool::wstring text(tool::wchars(string_data(source), string_length(source)));
      p.url = resolve_against_document(*parent, text.view());
      rq = new html::request(p.url.view(), html::DATA_HTML);
      // Waits for the bytes: a page served over the network would otherwise open empty.
      if (!load_now(*parent, rq)) vm->throw_error(19, text.c_str());
      p.url = rq->url;
      p.html = tool::bytes(rq->data.head(), rq->data.size());
    } else if (s && s->is_string_stream()) {
      tool::wstring text;
      if (auto* ss = dynamic_cast<string_stream*>(s)) {
        text = ss->to_string();
      } else {
        tool::array<char16_t> chars = s->read_all_chars();
        text = tool::wstring(tool::wchars(chars.head(), chars.size()));
      }
      // No request is made for a stream.
      read_html_option(text.view(), stream_html);
      p.url = tool::string(s->name() ? tool::wchars(s->name()) : tool::wchars());
      p.html = tool::bytes(stream_html.head(), stream_html.size());
    } else {
      vm->throw_error(err_type_expected, source, "source is neither url:string nor in-memory stream");
    }
    to_tool_value(p.parameters, vm, arg_at(vm, 1), true);
    value alignment = arg_at(vm, 2);
    if (alignment != UNDEFINED_VALUE) {
      if (!is_int(alignment)) vm->throw_error(err_type_expected, alignment, "integer");
      p.alignment = to_int(alignment);
    }
  }

  bool ran = false;
  tool::handle<xview> x = run_dialog(*parent, p, rq.ptr(), ran);
  if (!x) return UNDEFINED_VALUE;
  value result = x->return_value.get();
  return ran && result != VOID_VALUE ? result : VOID_VALUE;
}

// msgbox(type | options[, content[, caption[, buttons[, onLoad[, onClose]]]]]).
value msgbox(VM* vm, value self, value) {
  static const char* const keys[] = {"type", "content", "caption", "buttons", "onLoad", "onClose"};
  value options = vm->new_object(vm->object_class);
  protector_t guard(vm, options);
  vm->set_prop(options, symbol_of("title"), UNDEFINED_VALUE);
  for (const char* k : keys) vm->set_prop(options, symbol_of(k), UNDEFINED_VALUE);

  tool::handle<xview> parent = open_parent(vm, self);
  if (!parent) return UNDEFINED_VALUE;

  tool::handle<html::request> rq(new html::request(tool::chars(msgbox_url), html::DATA_HTML));
  if (!load_now(*parent, rq)) return UNDEFINED_VALUE;

  value first = arg_at(vm, 0);
  if (is_plain_object(first)) {
    // The given keys over the prepared ones: the template reads absent keys as undefined and
    // leaves the caller's object as it was.
    protector_t hold(vm, first);
    value v = UNDEFINED_VALUE;
    protector_t hold_v(vm, v);
    vm->set_prop(options, symbol_of("icon"), UNDEFINED_VALUE);
    for (const char* k : {"type", "title", "caption", "content", "buttons", "onLoad", "onClose", "icon"})
      if (get_prop_any(vm, first, symbol_of(k), &v)) vm->set_prop(options, symbol_of(k), v);
  } else {
    value content = arg_at(vm, 1);
    value type = first;
    protector_t hold(vm, content, type);
    if (content == UNDEFINED_VALUE && is_string(first)) {
      content = first;
      type = symbol_of("information");
    }
    vm->set_prop(options, symbol_of("type"), type);
    vm->set_prop(options, symbol_of("content"), content);
    for (int i = 2; i < 6; ++i) vm->set_prop(options, symbol_of(keys[i]), arg_at(vm, i));
  }

  // The template's names are the options' keys.
  tool::wstring source = text_of(rq->data);
  string_stream in(source.c_str(), size_t(source.length()));
  in.set_name(u"velkin:msgbox.htm");
  string_stream out(template_capacity);
  {
    value env = options;
    load_object(vm, &env);
    auto_scope env_scope(vm, env, 1);
    CsScope here(vm, vm->current_namespace());
    load_stream(&here, &in, &out);
  }

  html::window_params p(html::window_dialog);
  p.parent = parent.ptr();
  p.alignment = centred_over_parent;
  p.url = tool::string(msgbox_url);
  p.direct = 0;
  // The page reads its options, functions included, through View.parameters.
  to_tool_value(p.parameters, vm, options, false);
  tool::array<tool::byte> html;
  read_html_option(out.to_string().view(), html);
  p.html = tool::bytes(html.head(), html.size());
  rq->data = html;

  bool ran = false;
  tool::handle<xview> x = run_dialog(*parent, p, rq.ptr(), ran);
  if (!x) return UNDEFINED_VALUE;
  value result = x->return_value.get();
  return ran && result != VOID_VALUE ? result : UNDEFINED_VALUE;
}

}  // namespace vks::view_natives
