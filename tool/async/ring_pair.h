// tool::async::ring_pair: two paired byte rings for a TLS engine that must never block. Writing
// into a half fills its own buffer; reading from a half empties its peer's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "tool/slice.h"

namespace tool::async {

struct ring_half {
  ring_half* next = nullptr;  // the chain freed together
  ring_half* peer = nullptr;
  byte* buffer = nullptr;
  int32_t capacity = 0;
  int32_t write_pos = 0;
  int32_t read_pos = 0;
  int32_t kind = 5;
  int32_t used = 0;  // unread bytes: tells a full ring from an empty one when the positions meet
};

namespace ring_pair {

constexpr int32_t default_capacity = 0x100000;

// Half A and half B, paired, each with its own buffer; nullptrs when memory is short.
std::pair<ring_half*, ring_half*> make(int32_t capacity = default_capacity);
// Copies as much as fits into the contiguous free room of the half's buffer: the count taken,
// -1 when the buffer is full, -2 when the half has no peer.
int write(ring_half* h, const byte* data, size_t length);
// Copies up to `length` contiguous unread bytes of the peer's buffer: the count, -1 when it is
// empty, -2 when the half has no peer.
int read(ring_half* h, byte* out, size_t length);
// Unread bytes in the peer's buffer, both sides of the wrap.
size_t pending(const ring_half* h);
// Frees every half of the chain and its buffer; their peers become unpaired.
void free_chain(ring_half* chain);

}  // namespace ring_pair

}  // namespace tool::async
