// Paired rings: positions wrap at the capacity; a count of unread bytes keeps a ring filled to
// its read position apart from an empty one, so no byte is ever overwritten or lost.
#include "tool/async/ring_pair.h"

#include <cstring>
#include <new>

namespace tool::async::ring_pair {

std::pair<ring_half*, ring_half*> make(int32_t capacity) {
  auto* a = new (std::nothrow) ring_half();
  auto* b = new (std::nothrow) ring_half();
  byte* ba = a && b ? new (std::nothrow) byte[size_t(capacity)] : nullptr;
  byte* bb = ba ? new (std::nothrow) byte[size_t(capacity)] : nullptr;
  if (!bb) {
    delete[] ba;
    delete a;
    delete b;
    return {nullptr, nullptr};
  }
  a->buffer = ba;
  b->buffer = bb;
  a->capacity = b->capacity = capacity;
  a->peer = b;
  b->peer = a;
  return {a, b};
}

int write(ring_half* h, const byte* data, size_t length) {
  if (!h->peer) return -2;
  if (h->used == h->capacity) return -1;
  if (h->write_pos == h->capacity) h->write_pos = 0;  // the end is reached: continue at the start
  int32_t room = h->write_pos < h->read_pos || (h->used && h->write_pos == h->read_pos)
                     ? h->read_pos - h->write_pos
                     : h->capacity - h->write_pos;
  if (room == 0) return -1;
  int32_t n = length < size_t(room) ? int32_t(length) : room;
  std::memcpy(h->buffer + h->write_pos, data, size_t(n));
  h->write_pos += n;
  h->used += n;
  if (h->write_pos == h->capacity && h->read_pos > 0) h->write_pos = 0;
  return n;
}

int read(ring_half* h, byte* out, size_t length) {
  ring_half* p = h->peer;
  if (!p) return -2;
  if (p->used == 0) return -1;
  int32_t end = p->read_pos < p->write_pos ? p->write_pos : p->capacity;
  int32_t n = int32_t(end - p->read_pos);
  if (size_t(n) > length) n = int32_t(length);
  std::memcpy(out, p->buffer + p->read_pos, size_t(n));
  p->read_pos += n;
  p->used -= n;
  if (p->read_pos == p->capacity) p->read_pos = 0;
  if (p->used == 0) p->read_pos = p->write_pos = 0;
  return n;
}

size_t pending(const ring_half* h) { return h->peer ? size_t(h->peer->used) : 0; }

void free_chain(ring_half* chain) {
  while (chain) {
    ring_half* next = chain->next;
    if (chain->peer) chain->peer->peer = nullptr;
    delete[] chain->buffer;
    delete chain;
    chain = next;
  }
}

}  // namespace tool::async::ring_pair
