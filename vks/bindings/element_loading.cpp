// Element content, loading, files and calls of native behaviour methods: `load` from markup
// with a base, a string stream, bytes or a URL; `save` of the content markup (written whole or
// not at all); `swap`, `xcall`, `rawValue`, `clear`, `url`; the `text`, `value` and layout
// properties; the missing-method operation and the embedding entry that calls element scripts.
// Natives read their arguments into native values before they allocate: any allocation may move
// the script values they were given.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/tags.h"
#include "html/layout/image_block.h"
#include "html/layout/layout_factory.h"
#include "html/view/method_params.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/critical_section.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/whole_file_write.h"
#include "vks/bindings/element_operations.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/script_requests.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/bridge/object_proxy.h"
#include "vks/globals/stream_class.h"
#include "vks/interp/report.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

tool::wchars chars_of(value s) { return tool::wchars(string_data(s), string_length(s)); }

tool::string utf8_of(tool::wchars text) { return tool::to_utf8(text); }

tool::bytes bytes_of(const tool::string& s) {
  return tool::bytes(reinterpret_cast<const uint8_t*>(s.c_str()), s.length());
}

// The element's base URL: its document's, else that of the document its view shows.
tool::string base_url_of(html::element* e) {
  tool::string base = e->base_url();
  if (!base.is_empty()) return base;
  html::view* v = e->view();
  html::document* shown = v ? v->current_document() : nullptr;
  return shown ? shown->url().source : tool::string();
}

// A URL as scripts give it: percent-escaped, then resolved against the base.
tool::string resolved_url(tool::chars base, tool::wchars relative) {
  tool::string escaped = tool::url::escape(relative);
  return html::combine_url(base, escaped.view());
}

// The document URL an element's loads resolve against.
tool::string document_url_of(html::element* e) {
  html::document* d = e->document();
  return d ? d->url().source : tool::string();
}

// ---- load

// Markup handed to the element as a request that has arrived: its content becomes the parsed
// data with the request's URL as base.
bool load_markup(html::view* v, html::element* e, tool::bytes markup, const tool::string& url, int32_t method) {
  tool::handle<html::request> rq(new html::request(url.view(), html::DATA_HTML));
  if (method) rq->method = method;
  rq->data.append(markup.start, markup.length);
  rq->destination = e;
  rq->target_view = v;
  rq->done(200);
  e->route_request(v, rq);
  e->request_done(v, rq);
  return true;
}

// A URL load. Synchronous: the view's request operation waits, and a request that succeeded is
// delivered at once. Otherwise the request goes through this view's pump, which delivers it when
// it completes (also when the router answered it at once). A failed request reaches nobody, so
// the element keeps its content.
// A request that completed inside the router, whose completion posted nothing, is delivered
// from the view's queue.
void deliver_when_done(html::view* v, const tool::handle<html::request>& rq) {
  if (!rq->is_done()) return;
  tool::weak_handle<html::view> weak;
  weak = v;
  v->post(
      [weak, rq]() {
        html::view* at = weak.ptr();
        if (at && rq->get_pump() == static_cast<html::pump*>(at)) {
          tool::handle<html::request> handed = rq;
          at->deliver(handed);
        }
        return true;
      },
      false);
}

bool load_url(VM* vm, html::view* v, html::element* e, const tool::string& url, value option) {
  tool::handle<html::request> rq(new html::request(url.view(), html::DATA_HTML));
  rq->destination = e;
  bool synchronous = is_true(option);
  // Reading the object may allocate: `option` is not read after it.
  if (is_plain_object(option)) request_headers_from_object(vm, option, rq);
  rq->add_callback([](html::request* r) { return r->succeeded != 1; });
  tool::handle<html::view> hold(v);
  if (synchronous) {
    v->request_data(rq, true, e);
    bool ok = rq->is_done() && rq->succeeded == 1;
    if (!ok) {
      rq->consumed = 1;
      rq->detach_from_pump();
      return false;
    }
    tool::handle<html::request> handed = rq;
    v->deliver(handed);
    return true;
  }
  html::pump* own = v;
  if (!rq->get_pump()) own->add_request(rq);
  v->request_data(rq, false, e);
  bool at_once = rq->is_done() && rq->succeeded == 1;
  deliver_when_done(v, rq);
  return at_once;
}

// The whole text of an in-memory stream; false for a stream that is not in memory.
bool stream_text(VM* vm, value s, tool::string& out) {
  stream* st = stream_of(vm, s);
  if (!st || !st->is_string_stream()) return false;
  if (auto* text = dynamic_cast<string_stream*>(st)) {
    out = utf8_of(text->to_string().view());
    return true;
  }
  tool::array<char16_t> chars = st->read_all_chars();
  out = utf8_of(tool::wchars(chars.begin(), chars.size()));
  return true;
}

value element_load(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  value source = arg_at(vm, 0), option = arg_at(vm, 1);
  if (is_string(source) && is_string(option)) {
    tool::string markup = utf8_of(chars_of(source));
    tool::string url = resolved_url(document_url_of(e).view(), chars_of(option));
    return bool_value(load_markup(v, e, bytes_of(markup), url, 5));
  }
  if (is_string(source)) {
    tool::string url = resolved_url(document_url_of(e).view(), chars_of(source));
    return bool_value(load_url(vm, v, e, url, option));
  }
  tool::string text;
  if (is_stream_object(source) && stream_text(vm, source, text))
    return bool_value(load_markup(v, e, bytes_of(text), document_url_of(e), 0));
  if (is_bytes(source)) {
    tool::bytes data(bytes_data(source), bytes_length(source));
    return bool_value(load_markup(v, e, data, document_url_of(e), 0));
  }
  if (!is_instance_of(source, x->image_class))
    vm->throw_error(err_type_expected, source, "source is neither string (url) nor in-memory stream");
  if (e->layout_kind() != html::kind_image) vm->throw_error(err_text, "loading image to non-image element");
  gool::image* img = image_of(x, source);
  if (!img) vm->throw_error(err_text, "loading invalid image");
  html::block_image_class::set_image(v, e, img);
  return TRUE_VALUE;
}

// ---- Images bound to URLs and loaded for scripts

// What a loadImage request keeps until it completes: the view, weakly, the URL and cache flag,
// and the script callback pinned.
struct image_load {
  tool::weak_handle<xview> view;
  tool::string url;
  bool cached = false;
  pinned_value callback;
};

// The picture of a completed request (null when it failed or its bytes do not decode), bound in
// the document's image cache when asked.
tool::handle<gool::image> decoded_image(html::request* rq, html::document* d, html::view* v, const tool::string& url,
                                        bool cached) {
  if (!rq->is_done() || rq->succeeded != 1) return nullptr;
  tool::array<tool::byte> data;
  {
    std::lock_guard<std::mutex> guard(rq->transfer_lock());
    data = rq->data;
  }
  tool::handle<gool::image> img = gool::image::create_from_data(data, url.view());
  if (img && cached && d) {
    img->url = url;
    d->set_image(v, img);
  }
  return img;
}

// Runs the callback of a completed load in the document's namespace; errors go to the report.
bool finish_image_load(const std::shared_ptr<image_load>& load, html::request* rq) {
  tool::handle<xview> v(load->view.ptr());
  html::element* e = rq->destination.ptr();
  html::document* d = e ? e->document() : nullptr;
  if (!v || !v->vm || !d || load->callback.vm() != v->vm.ptr()) return true;
  tool::handle<gool::image> img = decoded_image(rq, d, v, load->url, load->cached);
  xvm* vm = v->vm.ptr();
  value fn = load->callback.get(), args[2] = {NULL_VALUE, int_value(rq->status)};
  protector_t hold(vm, fn, args[0]);
  args[0] = img ? new_image_object(vm, img) : NULL_VALUE;
  v->call_script(fn, UNDEFINED_VALUE, args, 2, xview::namespace_of(d));
  return true;
}

// loadImage(url[, callback[, cache]]): the cached picture, or a request for it.
value element_load_image(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  value url = arg_at(vm, 0), callback = arg_at(vm, 1), cache = arg_at(vm, 2);
  if (!is_string(url)) vm->throw_error(err_type_expected, url, "source is neither string (url) nor byte array");
  const bool with_callback = callback != UNDEFINED_VALUE && callback != NULL_VALUE;
  if (with_callback && !is_function(callback)) vm->throw_error(err_type_expected, callback, "callback must be function");
  html::document* d = e ? e->document() : nullptr;
  xview* v = e ? dynamic_cast<xview*>(e->view()) : nullptr;
  if (!d || !v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  const bool cached = is_true(cache);
  tool::string address = html::combine_url(document_url_of(e).view(), utf8_of(chars_of(url)).view());
  if (cached)
    if (gool::image* img = d->image_of(address.view())) {
      if (!with_callback) return new_image_object(x, img);
      value args[2] = {NULL_VALUE, int_value(200)};
      protector_t keep(vm, callback, args[0]);
      args[0] = new_image_object(x, img);
      v->call_script(callback, UNDEFINED_VALUE, args, 2, xview::namespace_of(d));
      return NULL_VALUE;
    }
  tool::handle<html::request> rq(new html::request(address.view(), cached ? html::DATA_IMAGE : html::DATA_RAW));
  rq->destination = e;
  tool::handle<html::view> hold_view(v);
  if (!with_callback) {
    v->request_data(rq, true, e);  // the view waits at most its request limit
    tool::handle<gool::image> img = decoded_image(rq, d, v, address, cached);
    rq->consumed = 1;
    rq->detach_from_pump();
    return img ? new_image_object(x, img) : NULL_VALUE;
  }
  auto load = std::make_shared<image_load>();
  load->view = v;
  load->url = address;
  load->cached = cached;
  load->callback.pin(vm, callback);
  rq->add_callback([load](html::request* r) { return finish_image_load(load, r); });
  html::pump* own = v;
  if (!rq->get_pump()) own->add_request(rq);
  v->request_data(rq, false, e);
  deliver_when_done(v, rq);
  return NULL_VALUE;
}

// bindImage(url[, image]): the picture bound to the URL in the document's cache, or binds one.
value element_bind_image(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  value url = arg_at(vm, 0), picture = arg_at(vm, 1);
  if (!is_string(url)) vm->throw_error(err_type_expected, url, "string");
  html::document* d = e ? e->document() : nullptr;
  html::view* v = e ? e->view() : nullptr;
  if (!d || !v) return UNDEFINED_VALUE;
  tool::string address = resolved_url(document_url_of(e).view(), chars_of(url));
  if (!is_instance_of(picture, x->image_class)) {
    gool::image* img = d->image_of(address.view());
    if (!img) return NULL_VALUE;
    if (!img->is_bitmap()) vm->throw_error(err_text, "image is not a bitmap");
    return new_image_object(x, img);
  }
  gool::image* img = image_of(x, picture);
  if (!img) return UNDEFINED_VALUE;
  img->url = address;
  d->set_image(v, img);
  return TRUE_VALUE;
}

// ---- save

value element_save(VM* vm, value self, value) {
  if (!vm->feature_allowed(feature_file_io)) vm->throw_error(err_not_available, "FILE IO");
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  value destination = arg_at(vm, 0);
  if (destination == UNDEFINED_VALUE) {
    html::ostream_w out;
    e->emit_children(out, 0);
    return vm->new_string(out.data.begin(), out.data.size());
  }
  if (!is_string(destination)) vm->throw_error(err_type_expected, destination, "destination is not \"file://path\"");
  tool::wchars path = chars_of(destination);
  if (path.starts_with(tool::wchars(u"file://"))) path = path.sub(7);
  std::string file = utf8_of(path).c_str();
  html::ostream_8 out;
  e->emit_children(out, 0);
  if (!tool::write_whole_file(file, tool::bytes(out.data.begin(), out.data.size()))) vm->throw_error(13);
  return TRUE_VALUE;
}

// ---- swap, clear, url, rawValue

value element_swap(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  html::element* other = x->unwrap_element(arg_at(vm, 0));
  if (!e || !other) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e), hold_other(other);
  html::view* v = e->view();
  if (!v) v = other->view();
  if (!e->swap_with(other, v)) vm->throw_error(err_text, "Incompatible types of elements");
  return self;
}

value element_clear(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  e->clear_children(v);
  return self;
}

value element_url(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  tool::string base = base_url_of(e);
  value relative = arg_at(vm, 0);
  tool::string out = is_string(relative) ? resolved_url(base.view(), chars_of(relative)) : base;
  return vm->new_string_cstr(out.c_str());
}

value element_raw_value(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  if (argn(vm) > 0) {
    tool::value given;
    to_tool_value(given, vm, arg_at(vm, 0), false);
    v->set_element_value(e, given, 0);
  }
  tool::value own;
  if (!e->get_value_default(own, false)) return UNDEFINED_VALUE;
  return to_script_value(vm, own);
}

// ---- Behaviour method calls

// The call's arguments from `first` on, as engine values.
std::vector<tool::value> call_arguments(VM* vm, int first) {
  int n = argn(vm) - first;
  std::vector<tool::value> out(size_t(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) to_tool_value(out[size_t(i)], vm, arg_at(vm, first + i), false);
  return out;
}

tool::string symbol_text(value sym) {
  std::u16string name = symbol_name(sym);
  return utf8_of(tool::wchars(name.data(), name.size()));
}

value element_xcall(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  value name = arg_at(vm, 0);
  if (!is_name_symbol(name)) vm->throw_error(err_type_expected, name, "Symbol");
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::string method = symbol_text(name);
  std::vector<tool::value> args = call_arguments(vm, 1);
  tool::value out;
  if (!call_behavior_by_name(v, e, method.view(), args.data(), int(args.size()), out)) return UNDEFINED_VALUE;
  return to_script_value(vm, out);
}

// ---- Properties

value get_text(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::wstring text = e->inner_text(v);
  return vm->new_string(text.c_str(), text.length());
}

void set_text(VM* vm, value self, value val, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return;
  tool::handle<html::element> hold(e);
  value text = to_string_value(vm, val);
  tool::wstring chars(chars_of(text));
  e->set_inner_text(v, chars.view());
}

value get_value(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::value out;
  v->get_element_value(e, out, 0);
  return to_script_value(vm, out);
}

value get_content_model(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  static const char* const models[] = {"block-inside", "inline-inside", "transparent", "text-only", "table"};
  int32_t model = html::tag::content_model_of(e->tag_id());
  if (model < 0 || model >= int32_t(std::size(models))) return UNDEFINED_VALUE;
  return symbol_of(models[model]);
}

value get_is_block_element(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  return bool_value(v && e->is_block_level(v));
}

value get_is_box_element(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  return bool_value(v && e->is_block_box(v));
}

}  // namespace

// ---- Shared with the class operations

bool call_behavior_by_name(html::view* v, html::element* e, tool::chars name, const tool::value* argv, int argc,
                           tool::value& out) {
  if (!v || !e) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  html::script_call_params call(name, argc, argv);
  if (v->call_behavior_method(e, call)) {
    out = call.result;
    return true;
  }
  // The inspector's names: the view's debug queries.
  if (name.length && name[0] == '_') return v->get_debug_info(e, name, argc, argv, out);
  return false;
}

bool element_call_missing_method(VM* vm, value obj, value name, int, value* result) {
  html::element* e = machine(vm)->element_of(obj);
  html::view* v = e ? e->view() : nullptr;
  if (!v || !e->first_behavior() || !is_name_symbol(name)) return false;
  tool::string method = symbol_text(name);
  std::vector<tool::value> args = call_arguments(vm, 0);
  tool::value out;
  if (!call_behavior_by_name(v, e, method.view(), args.data(), int(args.size()), out)) return false;
  *result = to_script_value(vm, out);
  return true;
}

// ---- The embedding entry

bool xvm::call_node_script(html::node* n, tool::chars name, const tool::value* argv, int argc, tool::value& out,
                           bool method) {
  out.clear();
  if (!n) return false;
  tool::handle<html::node> hold(n);
  auto* v = dynamic_cast<xview*>(n->view());
  if (!v || !v->vm) return false;
  html::element* e = n->is_element() ? static_cast<html::element*>(n) : n->parent();
  if (!e) return false;
  tool::handle<html::element> hold_element(e);
  tool::handle<xview> hold_view(v);
  tool::handle<xvm> m = v->vm;
  tool::critical_section::lock guard(m->lock());
  running_view_scope running(m, v);
  value ns = element_namespace(m, e);
  if (!is_namespace(ns)) {
    if (!method) return false;
    ns = m->global_namespace();
  }
  protector_t hold_ns(m, ns);
  std::string text(name.start, name.length);
  try {
    auto_scope scope(m, ns);
    if (!method) {
      // The name is looked up, never read as source text.
      value lookup = ns, found = UNDEFINED_VALUE;
      protector_t hold_found(m, lookup, found);
      if (!get_property(m, &lookup, symbol_of(text.c_str()), &found) || !is_function(found)) return false;
      GC_vector args(m);
      args.items.push_back(found);
      for (int i = 0; i < argc; ++i) {
        value a = to_script_value(m, argv[i]);
        args.items.push_back(a);
      }
      value result = v->call_script(args.items[0], ns, argc ? args.items.data() + 1 : nullptr, argc, ns);
      protector_t hold_result(m, result);
      to_tool_value(out, m, result, true);
      return true;
    }
    value obj = m->wrap_element(e);
    protector_t hold_obj(m, obj);
    return call_by_name(m, obj, text.c_str(), argc, argv, out);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(m, m->unhandled_handler);
  }
  return false;
}

// ---- Rows

element_rows element_loading_rows() {
  static native_method_def methods[] = {
      VKS_METHOD("swap", element_swap),          VKS_METHOD("load", element_load),
      VKS_METHOD("save", element_save),          VKS_METHOD("xcall", element_xcall),
      VKS_METHOD("clear", element_clear),        VKS_METHOD("url", element_url),
      VKS_METHOD("rawValue", element_raw_value), VKS_METHOD("loadImage", element_load_image),
      VKS_METHOD("bindImage", element_bind_image), VKS_END_METHODS,
  };
  static native_property_def properties[] = {
      VKS_PROPERTY("text", get_text, set_text),
      VKS_PROPERTY("value", get_value, ignore_write),
      VKS_PROPERTY("contentModel", get_content_model, nullptr),
      VKS_PROPERTY("isBlockElement", get_is_block_element, nullptr),
      VKS_PROPERTY("isBoxElement", get_is_box_element, nullptr),
      VKS_END_PROPERTIES,
  };
  return {methods, properties};
}

}  // namespace vks
