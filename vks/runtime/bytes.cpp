// Bytes: inline bytes after the header, or a counted native buffer shared with engine code. A
// shared buffer is linked into its space's buffer list so that the collector drops the
// reference when the object dies.
#include <cstring>
#include <vector>

#include "tool/array.h"
#include "tool/murmur_hash.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using byte_array = tool::array<uint8_t>;

uint64_t inline_bytes(uint64_t n) { return (n + 7) / 8 * 8; }

size_t bytes_size(value b) {
  return size_t(bytes_words * 8 + (word_at(b, bw_buffer) ? 0 : inline_bytes(word_at(b, bw_length))));
}

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }

void scan_bytes(VM* vm, value b) {
  gc_forward(vm, word_at(b, bw_type));
  gc_forward(vm, word_at(b, bw_name));
  if (word_at(b, bw_buffer) && !vm->is_verifying()) vm->add_shared_buffer(b);
}

uint32_t bytes_hash(value b) {
  return tool::murmur3_32(bytes_data(b), bytes_length(b), 37);
}

bool print_bytes(VM*, value, stream* out, int) {
  return out->put_chars(u"Bytes", 5);
}

bool bytes_get_prop(VM* vm, value* b, value key, value* out) {
  return vm->bytes_class && get_class_member(vm, vm->bytes_class, *b, key, out);
}

bool bytes_set_prop(VM* vm, value b, value key, value val) {
  return vm->bytes_class && set_class_member(vm, vm->bytes_class, b, key, val);
}

// b[i]: the byte of an Integer index within the length; error 8 outside; undefined for other keys.
value bytes_get_item(VM* vm, value b, value key) {
  if (!is_int(key)) return UNDEFINED_VALUE;
  int32_t i = to_int(key);
  if (i < 0 || size_t(i) >= bytes_length(b)) vm->throw_error(err_index_range, key);
  return int_value(bytes_data(b)[i]);
}

// b[i] = v: an Integer's low byte; a shared buffer is read-only; other keys change nothing.
void bytes_set_item(VM* vm, value b, value key, value val) {
  if (!is_int(val)) vm->throw_error(err_type, val);
  if (!is_int(key)) return;
  if (word_at(b, bw_buffer)) vm->throw_error(err_read_only, b);
  int32_t i = to_int(key);
  if (i < 0 || size_t(i) >= bytes_length(b)) vm->throw_error(err_index_range, key);
  const_cast<uint8_t*>(bytes_data(b))[i] = uint8_t(to_int(val));
}

value construct_bytes(VM* vm, value) { return vm->new_bytes(nullptr, 0); }

}  // namespace

dispatch bytes_dispatch = {
    "Bytes", &bytes_dispatch, bytes_get_prop, bytes_set_prop, construct_bytes, print_bytes,
    bytes_size, gc_move, scan_bytes, bytes_hash, bytes_get_item, bytes_set_item, nullptr,
    nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

const uint8_t* bytes_data(value b) {
  if (void* block = reinterpret_cast<void*>(word_at(b, bw_buffer))) {
    byte_array a = byte_array::of_block(block);
    const uint8_t* p = a.head();
    return p;
  }
  return reinterpret_cast<const uint8_t*>(&word_at(b, bytes_words));
}

size_t bytes_length(value b) {
  if (void* block = reinterpret_cast<void*>(word_at(b, bw_buffer)))
    return byte_array::of_block(block).size();
  return size_t(word_at(b, bw_length));
}

void release_bytes_buffer(value b) {
  if (void* block = reinterpret_cast<void*>(word_at(b, bw_buffer))) {
    byte_array::release_block(block);
    word_at(b, bw_buffer) = 0;
  }
}

value VM::new_bytes(const uint8_t* data, size_t n) {
  if (n > heap_size_cap) throw_error(err_memory);
  std::vector<uint8_t> copy;
  if (data && (current->holds(data) || spare->holds(data))) {
    copy.assign(data, data + n);
    data = copy.data();
  }
  value b = allocate(size_t(bytes_words * 8 + inline_bytes(n)));
  word_at(b, 0) = reinterpret_cast<value>(&bytes_dispatch);
  word_at(b, bw_length) = n;
  word_at(b, bw_type) = UNDEFINED_VALUE;
  word_at(b, bw_name) = UNDEFINED_VALUE;
  if (data && n) std::memcpy(&word_at(b, bytes_words), data, n);
  return b;
}

value VM::new_bytes_shared(const byte_array& buffer) {
  value b = allocate(bytes_words * 8);
  word_at(b, 0) = reinterpret_cast<value>(&bytes_dispatch);
  word_at(b, bw_type) = UNDEFINED_VALUE;
  word_at(b, bw_name) = UNDEFINED_VALUE;
  if (void* block = buffer.get_block()) {
    byte_array::add_ref_block(block);
    word_at(b, bw_buffer) = reinterpret_cast<value>(block);
    add_shared_buffer(b);
  }
  return b;
}

}  // namespace vks
