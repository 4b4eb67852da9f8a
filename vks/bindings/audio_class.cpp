// Audio objects: a vks::audio (the sound and its device) paired with a script object whose native
// slot holds one reference to it. The device thread never touches script nor takes a reference:
// its notices are closures posted to the view holding the sound's link, run on the UI thread,
// where a sound gone or detached makes them do nothing. Invariant: the native slot and `object` are set and
// cleared together, and the slot's reference is released exactly once.
#include "vks/bindings/audio_class.h"

#include <cmath>
#include <string>

#include "html/view/view.h"
#include "tool/async/audio.h"
#include "tool/async/request.h"
#include "tool/handle.h"
#include "tool/url.h"
#include "tool/weak.h"
#include "vks/bindings/view_class.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/event_handlers.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

void audio_finalize(VM* vm, value v);

class audio;

// What a posted notice holds: the device thread takes no reference to the sound itself, so the
// last reference is always let go on the UI thread. `target` is read and cleared there only.
struct notice_link : tool::resource {
  audio* target = nullptr;
};

class audio final : public tool::audio {
 public:
  tool::weak_handle<html::view> view;
  value object = UNDEFINED_VALUE;  // the script object while attached
  tool::wstring url;
  VM* machine = nullptr;
  // The view while the device runs: the device thread posts through it, so it is held from the
  // start to the stop on the UI thread and never changes in between.
  tool::handle<html::view> posting_view;
  tool::handle<notice_link> link;

  audio() : link(new notice_link()) { link->target = this; }
  ~audio() override {
    release_playback();  // the device thread is gone before any member goes
    link->target = nullptr;
  }

  tool::chars type_name() const override { return tool::chars("vks::audio"); }
  bool attached() const { return object != UNDEFINED_VALUE; }

  void on_heartbeat(void*, const void*, uint32_t) override {
    html::view* v = posting_view.ptr();
    if (!v) return;
    auto* notice = new html::view_closure([link = link] {
      if (audio* a = link->target) a->fire("heartbit");
    });
    // A closed view takes nothing: playback ends here, without waiting for this very thread.
    if (!v->post_closure(notice, false)) tool::audio::stop();
  }

  void on_stopped() override {
    html::view* v = posting_view.ptr();
    if (!v) return;
    v->post_closure(new html::view_closure([link = link] {
                      audio* a = link->target;
                      if (!a) return;
                      tool::handle<audio> hold(a);
                      a->fire("stop");  // nothing when detached
                      a->stop();
                    }),
                    false);
  }

  bool stop() override {
    tool::handle<audio> keep(this);  // the releases below may be the last but one
    tool::audio::stop();
    if (has_device()) return true;  // asked on the device thread: the UI thread detaches later
    leave_view();
    detach();
    return true;
  }

  // The view holds a playing sound, so that one nobody keeps (view.audio(url).play()) still plays
  // to its end; the stop on the UI thread takes it out again.
  void join_view() {
    if (auto* x = dynamic_cast<xview*>(posting_view.ptr())) x->playing_sounds.push(tool::handle<tool::audio>(this));
  }
  void leave_view() {
    tool::handle<html::view> shown = posting_view;
    posting_view = nullptr;
    auto* x = dynamic_cast<xview*>(shown.ptr());
    if (!x) return;
    auto& list = x->playing_sounds;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].ptr() == this) {
        list.remove(i);
        break;
      }
  }

  // UI thread: the object's observers of the event; nothing once detached.
  void fire(const char* event) {
    if (!attached() || !machine) return;
    tool::handle<audio> hold(this);
    value obj = object;
    value name = symbol_of(event);
    protector_t keep(machine, obj, name);
    fire_observers(machine, obj, name, 0);
  }

  // Cuts the pairing; the release may destroy this object.
  void detach() {
    if (!attached()) return;
    native_pointer(object) = 0;
    object = UNDEFINED_VALUE;
    view.clear();
    release();
  }
};

audio* native_of(value v) { return reinterpret_cast<audio*>(native_pointer(v)); }
dispatch* record(VM* vm) { return owning_class(vm, audio_finalize); }

void audio_finalize(VM*, value v) {
  audio* a = native_of(v);
  native_pointer(v) = 0;
  if (!a) return;
  a->object = UNDEFINED_VALUE;
  a->release();  // a sound still playing is held by its view and plays on, detached
}

// The collector moved the object: the native's back link follows it.
void audio_scan(VM* vm, value v) {
  if (audio* a = native_of(v)) a->object = v;
  native_scan(vm, v);
}

bool audio_print(VM*, value v, stream* out, int) {
  audio* a = native_of(v);
  out->put_str("Audio(");
  if (a) out->put_chars(a->url.c_str(), a->url.length());
  return out->put_str(")");
}

// The native of an Audio receiver (error 6 for another value); null when detached.
audio* receiver(VM* vm, value self) {
  get_args(vm, "V=*", &self, record(vm));
  return native_of(self);
}

[[noreturn]] void raise(VM* vm, const std::string& message) { vm->throw_error(err_text, message.c_str()); }

// The bytes of a URL that is not a "file:" one, through the view's synchronous request.
bool fetch(audio* a, tool::array<tool::byte>& out) {
  tool::handle<html::view> v = a->view.ptr();
  if (!v) return false;
  tool::string url(a->url.view());
  if (auto* x = dynamic_cast<xview*>(v.ptr())) url = view_natives::resolve_against_document(*x, a->url.view());
  tool::handle<html::request> rq(new html::request(url.view(), html::DATA_AUDIO));
  // An answered request that failed (a missing file, a 404) is as not found as an unanswered one.
  if (!v->request_data(rq, true) || rq->succeeded != 1 || rq->data.is_empty()) return false;
  out = rq->data;
  return true;
}

value audio_play(VM* vm, value self, value) {
  audio* a = receiver(vm, self);
  if (!a) raise(vm, "audio::playback stopped");
  if (a->state.load() == tool::audio::state_paused) {
    a->resume();
    return self;
  }
  // Already playing: the running device keeps its decoder; nothing is reopened.
  if (a->state.load() == tool::audio::state_playing) return self;
  tool::handle<audio> hold(a);
  tool::audio::outcome opened;
  if (a->url.view().starts_with(tool::wchars(u"file:"))) {
    opened = a->open_file(tool::string(tool::url::url_to_path(a->url.view()).view()));
  } else {
    tool::array<tool::byte> bytes;
    if (!fetch(a, bytes)) raise(vm, "audio::sound '" + std::string(tool::string(a->url.view()).c_str()) + "' not found");
    opened = a->open_memory(bytes);
  }
  if (opened != tool::audio::outcome::ok) raise(vm, "audio::file open error");
  a->posting_view = a->view.ptr();
  tool::audio::outcome started = a->start_device();
  if (started == tool::audio::outcome::ok) a->join_view();
  if (started != tool::audio::outcome::ok) {
    a->posting_view = nullptr;
    raise(vm, started == tool::audio::outcome::device_error ? "audio::playback device error" : "audio::playback error");
  }
  return self;
}

value audio_pause(VM* vm, value self, value) {
  audio* a = receiver(vm, self);
  if (!a) raise(vm, "audio::playback stopped");
  a->pause();
  return self;
}

value audio_stop(VM* vm, value self, value) {
  if (audio* a = receiver(vm, self)) {
    tool::handle<audio> hold(a);
    a->stop();
  }
  return self;
}

value audio_volume(VM* vm, value self, value) {
  float v = -1.0f;
  get_args(vm, "V=*|f", &self, record(vm), &v);
  audio* a = native_of(self);
  if (!a) return UNDEFINED_VALUE;
  bool active = a->state.load() != tool::audio::state_stopped && a->has_device();
  if (v >= 0.0f) {
    a->volume = v;
    if (active && v <= 1.0f) a->set_device_volume(v);
    return self;
  }
  if (!active) return float_value(-1.0);
  a->volume = a->device_volume();
  return float_value(a->volume);
}

value audio_status(VM* vm, value self, value) {
  audio* a = record(vm) && is_instance_of(self, record(vm)) ? native_of(self) : nullptr;
  return a ? int_value(int32_t(a->state.load())) : UNDEFINED_VALUE;
}

value audio_progress(VM* vm, value self, value) {
  audio* a = record(vm) && is_instance_of(self, record(vm)) ? native_of(self) : nullptr;
  if (!a || a->length_frames == 0) return UNDEFINED_VALUE;
  return float_value(double(float(a->progress())));
}

// on(name, fn) and off([name or fn]): the observers that hear "heartbit" and "stop"; they live on
// the script object and outlast a detach.
value audio_on(VM* vm, value self, value) {
  const char16_t* name = nullptr;
  int32_t length = 0;
  value fn = 0;
  get_args(vm, "V=*S#V=", &self, record(vm), &name, &length, &fn, &function_dispatch);
  tool::string event(tool::wchars(name, size_t(length)));
  protector_t keep(vm, self);
  add_observer_named(vm, self, fn, event.c_str(), nullptr);
  return self;
}

value audio_off(VM* vm, value self, value) {
  value what = UNDEFINED_VALUE;
  get_args(vm, "V=*|V", &self, record(vm), &what);
  protector_t keep(vm, self, what);
  if (what == UNDEFINED_VALUE)
    remove_handlers(vm, self, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
  else
    remove_observer(vm, self, what);
  return self;
}

native_method_def audio_methods[] = {
    VKS_METHOD("play", audio_play),
    VKS_METHOD("pause", audio_pause),
    VKS_METHOD("stop", audio_stop),
    VKS_METHOD("volume", audio_volume),
    VKS_METHOD("on", audio_on),
    VKS_METHOD("off", audio_off),
    VKS_END_METHODS,
};

native_property_def audio_properties[] = {
    VKS_PROPERTY("status", audio_status, nullptr),
    VKS_PROPERTY("progress", audio_progress, nullptr),
    VKS_END_PROPERTIES,
};

const constant_def audio_constants[] = {
    {"STOPPED", int_value(tool::audio::state_stopped)},
    {"PLAYING", int_value(tool::audio::state_playing)},
    {"PAUSED", int_value(tool::audio::state_paused)},
    {nullptr, 0},
};

}  // namespace

void register_audio_class(xvm* vm) {
  dispatch* d = define_owning_class(vm, "Audio", audio_methods, audio_properties, audio_constants, audio_finalize,
                                    audio_scan);
  d->print = audio_print;
}

value view_audio(VM* vm, value self, value) {
  const char16_t* chars = nullptr;
  int32_t length = 0;
  get_args(vm, "V=*S#", &self, static_cast<xvm*>(vm)->view_class, &chars, &length);
  tool::handle<xview> v = view_natives::closed_check(vm, self);
  dispatch* d = record(vm);
  if (!d) vm->throw_error(err_memory);
  tool::handle<audio> made(new audio());
  made->view = v.ptr();
  made->url = tool::wstring(chars, size_t(length));
  made->machine = vm;
  value obj = vm->new_native_object(d);
  made->add_ref();  // the script object's reference
  native_pointer(obj) = reinterpret_cast<value>(made.ptr());
  made->object = obj;
  return obj;
}

}  // namespace vks
