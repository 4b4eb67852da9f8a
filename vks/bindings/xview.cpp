// The script-enabled view's life with its machine: choosing or making the machine, binding the
// console streams and loader of the machine's first view, the script objects it pins, the
// hand-over at detach, the feature test, the debug switch, the loader face, posted script
// functions and every native call into script.
#include "vks/bindings/xview.h"

#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "tool/async/audio.h"
#include "html/view/debug_mode.h"
#include "html/view/event_classes.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "vks/bindings/script_post.h"
#include "vks/bindings/view_class.h"
#include "vks/interp/event_handlers.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"

namespace vks {

namespace {

// The effective setting of a debug byte: 255 defers to the process-wide value.
bool effective_debug(int32_t setting) {
  uint8_t own = uint8_t(setting & 0xFF);
  return (own == 255 ? html::process_debug_mode() : own) != 0;
}

}  // namespace

xview::xview(const html::window_params& p) {
  // The documents of script views take the built-in sheets (the controls' behaviours among them).
  html::master_style_bag();
  // The machine: the parent's, else the thread's window machine, else a new one. Values 0, 255
  // and -1 of the flag share; any other asks for a machine of the view's own.
  bool share = p.own_vm == 0 || p.own_vm == 255 || p.own_vm == 0xFFFFFFFFu;
  if (share) {
    if (p.parent) {
      if (auto* parent = dynamic_cast<xview*>(p.parent.ptr()); parent && parent->vm) vm = parent->vm;
    } else if (xvm* current = xvm::current()) {
      vm = current;
    }
  }
  if (!vm) vm = new xvm();

  if (vm->views.empty()) {
    bool debug = effective_debug(p.debug) || effective_debug(debug_mode);
    vm->debug = debug;
    if (compiler* c = vm->compiler_state()) c->set_debug_mode(debug);
    bind_console(this);
  }
  vm->views.push_back(this);

  value obj = vm->new_native_object(vm->view_class);
  native_pointer(obj) = reinterpret_cast<value>(this);
  view_object.pin(vm, obj);
  value evt = vm->new_native_object(vm->event_class);
  native_pointer(evt) = reinterpret_cast<value>(this);
  event_object.pin(vm, evt);
  return_value.pin(vm, VOID_VALUE);
  delivery_value.pin(vm, UNDEFINED_VALUE);
  log_handler.pin(vm, UNDEFINED_VALUE);
  parameters.pin(vm, to_script_value(vm, p.parameters));
}

xview::~xview() {
  pending_releases.clear();
  unloaded_elements.clear();
  return_value.unpin();
  set_log_handler(UNDEFINED_VALUE);  // a delivery still queued finds no view
  log_output = nullptr;
  log_handler.unpin();
  // A view that never detached (print views) leaves the machine here, and its script objects
  // no longer reach it.
  if (vm) unbind_machine();
  parameters.unpin();
  event_object.unpin();
  view_object.unpin();
  delivery_value.unpin();
}

void xview::bind_console(xview* v) {
  v->console_owner = 1;
  vm->first_view = v;
  vm->the_loader = v;
  v->std_in.bind(virtual_console_stream::input, v);
  v->std_out.bind(virtual_console_stream::output, v);
  v->std_err.bind(virtual_console_stream::error, v);
  vm->std_in = &v->std_in;
  vm->std_out = &v->std_out;
  vm->std_err = &v->std_err;
}

// The view leaves the machine: its objects are cut from it, the console and loader pass to the
// oldest remaining view (or to nothing), and the machine reference goes.
void xview::unbind_machine() {
  tool::handle<xvm> machine = vm;
  for (pinned_value* p : {&view_object, &event_object})
    if (p->is_pinned() && has_tag(p->get(), tag_object)) native_pointer(p->get()) = 0;
  auto& list = machine->views;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) {
      list.erase(list.begin() + ptrdiff_t(i));
      break;
    }
  if (machine->fixed_view == this) machine->fixed_view = nullptr;
  if (console_owner == 1) {
    console_owner = 255;
    if (!list.empty()) {
      bind_console(list.front());
    } else {
      machine->first_view = nullptr;
      machine->the_loader = machine.ptr();
      machine->std_in = machine->std_out = machine->std_err = blackhole_stream::instance();
    }
  }
  std_out.flush_line();
  std_err.flush_line();
  vm = nullptr;
}

void xview::close() {
  if (close_started) return;
  tool::handle<xview> hold(this);
  html::view::close();
  // Each stop joins its device thread, which posts nothing more to a closed view.
  tool::array<tool::handle<tool::audio>> sounds;
  sounds.swap(playing_sounds);
  for (tool::handle<tool::audio>& s : sounds) s->stop();
  detach_script();
}

void xview::detach_script() {
  if (!vm) return;
  tool::handle<xvm> machine = vm;
  for (pinned_value* p : {&view_object, &event_object})
    if (p->is_pinned() && has_tag(p->get(), tag_object)) native_pointer(p->get()) = 0;
  release_unloaded_elements();
  unbind_machine();
  event_object.unpin();
  view_object.unpin();
  parameters.unpin();
}

bool xview::is_feature_enabled(uint32_t mask) { return vm && vm->feature_allowed(mask); }

void xview::raise_permission_error(const char* feature) {
  VM* calling = current_vm();
  if (!calling) calling = vm.ptr();
  if (calling) calling->throw_error(err_not_available, feature);
}

bool xview::on_media_change() {
  bool result = html::view::on_media_change();
  window_event(0, u"mediachange", UNDEFINED_VALUE);
  return result;
}

void xview::set_debug_mode(int32_t mode) {
  html::view::set_debug_mode(mode);
  if (!vm) return;
  vm->debug = is_debug_mode();
  if (compiler* c = vm->compiler_state()) c->set_debug_mode(vm->debug);
}

void xview::set_machine_option(int option, int64_t value) {
  if (!vm) return;
  if (option == 8) vm->features = uint32_t(value);
  if (option == 10) set_debug_mode(int32_t(value & 0xFF));
}

// ---- Loader face

tool::wstring xview::resolve_url(const tool::wstring& base, const tool::wstring& relative) {
  tool::string b = tool::url::escape(base.view());
  tool::string r = tool::url::escape(relative.view());
  return tool::wstring(html::combine_url(b.view(), r.view()).view());
}

stream* xview::open_source(const tool::wstring& url, bool text) {
  if (!vm) return nullptr;
  // The element `self` names where the code runs loads through its own view's router; code
  // without one, and a load that view does not answer, use the machine's plain loader.
  html::element* self = vm->current_self();
  xview* through = nullptr;
  if (self)
    for (xview* mine : vm->views)
      if (static_cast<html::view*>(mine) == self->view()) through = mine;
  if (!through) return vm->VM::open_source(url, text);
  // Code of a network page reaches no local file through the router either.
  if (vm->running_remote_code() && url.length() >= 5 &&
      tool::string(tool::wchars(url.c_str(), 5)) == tool::string("file:"))
    return nullptr;
  tool::handle<xview> hold(through);
  tool::handle<html::element> hold_self(self);
  tool::handle<html::request> rq(new html::request(tool::url::escape(url.view()).view(), html::DATA_RAW));
  rq->target_view = through;
  rq->destination = self->is_document() ? self : self->document();
  if (!through->request_data(rq.ptr(), true)) return vm->VM::open_source(url, text);
  if (!rq->succeeded) return nullptr;
  tool::wstring name(rq->real_url().view());
  if (text) {
    string_stream_sd* s = string_stream_sd::from_utf8(rq->data.head(), rq->data.size());
    s->set_name(name.c_str());
    return s;
  }
  tool::array<uint8_t> bytes;
  bytes.append(rq->data.head(), rq->data.size());
  auto* s = new binary_i_stream(std::move(bytes), true);
  s->set_name(name.c_str());
  return s;
}

// ---- Posted functions and window events

void xview::post_function(value fn, bool coalesce) {
  if (coalesce) {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    for (auto& queued : posted_events)
      if (script_post* sp = script_post_of(queued); sp && sp->fn == fn) return;
  }
  tool::handle<html::posted_event> evt(new html::posted_event(nullptr, nullptr, 0, 0));
  evt->coalesce_key = new script_post(fn);
  post_event(evt, false);
}

void xview::deliver_posted_event(html::posted_event* evt) {
  script_post* sp = script_post_of(evt);
  if (!sp) {
    html::view::deliver_posted_event(evt);
    return;
  }
  if (!vm) return;
  tool::handle<html::posted_event> hold(evt);
  tool::handle<tool::resource> hold_post(sp);
  value fn = sp->fn;
  sp->fn = UNDEFINED_VALUE;  // the queue no longer keeps it
  if (html::element* target = evt->target.ptr()) {
    // A post for an element runs with its object as `this`, in its script namespace.
    value self = UNDEFINED_VALUE, target_ns = element_namespace(vm.ptr(), target);
    protector_t hold_values(vm, fn, self, target_ns);
    self = vm->wrap_element(target);
    if (!is_namespace(target_ns)) target_ns = vm->global_namespace();
    call_script(fn, self, nullptr, 0, target_ns);
    return;
  }
  // Without a target the machine's global namespace is both `this` and the call's namespace.
  value global = vm->global_namespace();
  call_script(fn, global, nullptr, 0, global);
}

bool xview::fire_view_event(tool::wchars name, value arg) {
  if (!vm || !view_object.is_pinned()) return false;
  value result = FALSE_VALUE;
  {
    running_view_scope running(vm, this);
    value self = view_object.get(), data = arg;
    protector_t hold(vm, self, data);
    try {
      result = fire_observers(vm, self, symbol_of(name), data ? data : 0);
    } catch (const script_exception& e) {
      if (e.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
      result = FALSE_VALUE;
    }
  }
  return result == TRUE_VALUE;
}

bool xview::script_call(html::element*, tool::chars name, const tool::value* argv, int argc, tool::value& out) {
  for (tool::handle<html::ctl> h = window_handlers; h; h = h->next)
    if (h->on_script_call(this, nullptr, name, argc, argv, out)) return true;
  return false;
}

value xview::call_script(value fn, value self, const value* args, int n, value ns, bool* raised) {
  if (raised) *raised = false;
  if (!vm) return UNDEFINED_VALUE;
  tool::handle<xvm> machine = vm;
  tool::handle<xview> hold_view(this);
  running_view_scope running(machine, this);
  GC_vector roots(machine);
  roots.items.push_back(fn);
  roots.items.push_back(self);
  roots.items.push_back(is_namespace(ns) ? ns : machine->global_namespace());
  for (int i = 0; i < n; ++i) roots.items.push_back(args[i]);
  auto_scope scope(machine, roots.items[2]);
  try {
    return call_function_from_native(machine, roots.items[0], roots.items[1], n ? roots.items.data() + 3 : nullptr, n);
  } catch (const script_exception& e) {
    if (raised) *raised = true;
    if (e.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
  }
  return UNDEFINED_VALUE;
}

}  // namespace vks
