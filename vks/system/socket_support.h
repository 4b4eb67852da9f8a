// What the socket classes of Net share: the error symbol of a libuv status, the check of an
// attached socket for its own methods, the bytes a String or Bytes value sends, and the gate.
// Internal to vks/system.
#pragma once

#include "tool/array.h"
#include "tool/async/dispatch.h"
#include "tool/async/pipe_connection.h"
#include "tool/handle.h"
#include "vks/interp/event_handlers.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"
#include "vks/runtime/vm.h"
#include "vks/system/async_object.h"

namespace vks {

inline constexpr const char* gate_socket_io = "SOCKET IO";
inline constexpr const char* inactive_socket = "inactive socket";

// A symbol named by libuv's message for a negative status; the empty name otherwise.
value status_symbol(int uv_status);

// How a String is encoded for the wire: as is (a lone surrogate as its three-byte form, which the
// engine's own decoder reads back) or with each lone surrogate sent as U+FFFD.
enum class lone_surrogates { kept, replaced };

// The bytes a value sends: a String's UTF-8 (no signature), a Bytes value's bytes. Any other
// value raises error 6 with `expected`. `text` tells which of the two it was.
tool::array<uint8_t> bytes_to_send(VM* vm, value v, const char* expected, lone_surrogates mode, bool* text);

// The native of a socket's `this` while attached; error 31 "inactive socket" once detached.
template <typename T>
T* attached_socket(VM* vm, value self) {
  T* native = T::native_of(vm, self);
  if (!native) vm->throw_error(err_text, inactive_socket);
  return native;
}

// Starts a pipe connect whose failures all come later: a name the layer refuses at once (one
// holding "/", or too long) is tried on the next pump, after the caller attached its observers.
void start_pipe_connect(tool::async::pipe_connection* c, const tool::string& name);

// A new listener's pairing: its script object, with the handler as its "accept" observer.
template <typename L>
void pair_listener(L* l, VM* vm, value handler) {
  protector_t keep(vm, handler);
  value obj = l->pair(vm);
  protector_t keep_obj(vm, obj);
  add_observer_named(vm, obj, handler, "accept", nullptr);
}

// Takes the waiting client of a listener into a connection that closes at once: a client no
// observer accepted hears the end, and the listener goes on hearing later ones.
void turn_away(tool::async::pipe_connection* listener);

// An incoming connection on a paired listener: a new native of class C is paired with a script
// object and fired as "accept"; the connection goes into it when an observer answered true.
template <typename C, typename L>
void offer_incoming(L* listener) {
  tool::handle<L> hold(listener);
  if (!listener->attached()) {
    turn_away(listener);
    return;
  }
  VM* vm = listener->machine;
  deliver_guarded(vm, [&] {
    tool::handle<C> c = new C(tool::async::dispatch::current(true));
    value obj = c->pair(vm);
    protector_t keep(vm, obj);
    if (listener->fire(u"accept", obj))
      listener->accept(c);
    else
      turn_away(listener);
  });
}

}  // namespace vks
