// View.window: a modeless window opened from an options object. The calling view's application
// (the window layer's, installed as the process's application) makes it through its virtual
// create_frame, as a frame whose parent is the calling window, so it shares the caller's machine;
// the result is the new window's View object.
#include "gool/application.h"
#include "html/dom/document.h"
#include "html/view/debug_mode.h"
#include "html/view/window_params.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/prop_readers.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::view_natives {

namespace {

// The readers leave the field as it is when the option is absent; a value of the wrong type
// raises the reader's error.
void read_int(VM* vm, value options, const char* name, int32_t& field) {
  int32_t v = 0;
  if (get_prop_int(vm, options, name, &v)) field = v;
}

template <typename Field>
void read_bool(VM* vm, value options, const char* name, Field& field) {
  bool v = false;
  if (get_prop_bool(vm, options, name, &v)) field = v ? 1 : 0;
}

// The window states a script may ask for; anything else is shown.
uint32_t requested_state(int32_t code) { return code >= 2 && code <= 5 ? uint32_t(code) : 1u; }

}  // namespace

void read_html_option(tool::wchars text, tool::array<tool::byte>& out) {
  static const tool::byte signature[] = {0xEF, 0xBB, 0xBF};
  tool::string utf8(text);
  out.append(tool::bytes(signature, sizeof(signature)));
  out.append(tool::bytes(reinterpret_cast<const tool::byte*>(utf8.c_str()), size_t(utf8.length())));
}

tool::string resolve_against_document(xview& parent, tool::wchars url) {
  html::document* d = parent.current_document();
  tool::string base = d ? d->html::element::base_url() : tool::string();
  tool::string escaped = tool::url::escape(url);
  return html::combine_url(base.view(), escaped.view());
}

void read_placement_options(VM* vm, value options, html::window_params& p) {
  get_prop_string(vm, options, "caption", &p.caption);
  read_int(vm, options, "alignment", p.alignment);
  read_int(vm, options, "screen", p.screen);
  read_int(vm, options, "width", p.width);
  read_int(vm, options, "height", p.height);
  read_int(vm, options, "x", p.x);
  read_int(vm, options, "y", p.y);
  read_bool(vm, options, "client", p.client);
  read_bool(vm, options, "direct", p.direct);
}

// window(options): see the file comment. Undefined when there is no view to act for, null when
// no window was made.
value open_window(VM* vm, value self, value) {
  value options = 0;
  get_args(vm, "V*V=", &self, &options, &object_dispatch);
  protector_t guard(vm, options);

  html::window_params p(html::window_tool);
  tool::handle<xview> parent = view_or_null(vm, self);
  if (!parent) {
    parent = machine(vm)->current_view();
    p.unowned = 1;
  }
  if (!parent) return UNDEFINED_VALUE;
  p.parent = parent.ptr();
  p.debug = html::debug_mode(parent.ptr()) ? 1 : 0;

  tool::wstring url_text, html_text;
  get_prop_string(vm, options, "url", &url_text);
  bool has_html = get_prop_string(vm, options, "html", &html_text);
  tool::handle<html::request> rq(new html::request(tool::string(url_text.view()).view(), html::DATA_HTML));
  if (has_html) {
    read_html_option(html_text.view(), rq->data);
  } else if (url_text.is_empty()) {
    vm->throw_error(err_text, "url or html required");
  }
  if (has_html) {
    p.url = tool::string(url_text.view());
    p.html = tool::bytes(rq->data.head(), rq->data.size());
  } else {
    p.url = resolve_against_document(*parent, url_text.view());
  }

  read_placement_options(vm, options, p);
  int32_t type = 0;
  if (get_prop_int(vm, options, "type", &type)) {
    p.type = type;
    p.apply_type_styles();
  }
  int32_t state = 1;
  get_prop_int(vm, options, "state", &state);
  p.state = requested_state(state);
  value parameters = UNDEFINED_VALUE;
  if (get_prop_any(vm, options, symbol_of("parameters"), &parameters))
    to_tool_value(p.parameters, vm, parameters, true);

  gool::application* app = parent->graphics_application();
  tool::handle<html::view> made;
  if (!app || !app->create_frame(made, p) || !made) return NULL_VALUE;
  auto* x = dynamic_cast<xview*>(made.ptr());
  if (!x) return NULL_VALUE;
  if (!rq->data.is_empty()) x->add_request_consumer(nullptr, rq);
  if (x->window_state() != int32_t(p.state)) x->window_ops().set_window_state(*x, int32_t(p.state));
  return x->view_object.get();
}

}  // namespace vks::view_natives
