// Fuzz target: a program of value-family calls through the public function table over four value
// slots. Each step is an opcode byte and its operands: setters of every kind, items by index and
// key, enumeration, text in every mode both ways, comparison, copies, isolation and native
// functors. Items stored into containers are never containers themselves (nested containers come
// only from the text readers), so no value can hold itself and every payload is freed at the end;
// each functor's release must have run exactly once by then.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "api/function_table.h"
#include "api/value_functions.h"
#include "fuzz/input_reader.h"

namespace {

constexpr int slots = 4;

using fuzz_input::reader;

// Counts within the engine's bound stay small enough to replay quickly; refused ones (negative or
// past 16,777,216) are kept as they are.
int32_t tame(int32_t n) {
  if (n > 4096 && n <= 16777216) return 4096 + n % 64;
  if (n < -4096 && n >= -16777216) return -(4096 + (-(n + 1)) % 64);
  return n;
}

int live_functors, released_functors;
// Answers its first argument.
void functor_invoke(void* tag, uint32_t argc, const VALUE* argv, VALUE* retval) {
  const VelkinApi* t = static_cast<const VelkinApi*>(tag);
  if (argc) t->value_copy(retval, &argv[0]);
}
void functor_release(void*) { ++released_functors; }

int32_t enum_budget;
volatile uint8_t sink;
int32_t enum_step(void*, const VALUE*, const VALUE*) { return --enum_budget > 0; }

bool is_container(const VALUE& v) {
  return v.t == T_ARRAY || v.t == T_MAP || v.t == T_FUNCTION || v.t == T_OBJECT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const VelkinApi* t = api::function_table();
  // Texts cut at 64 Ki characters keep a unit quick.
  static const bool limited = (api::set_value_text_limit(1 << 16), true);
  (void)limited;
  VALUE v[slots];
  for (VALUE& x : v) t->value_init(&x);
  live_functors = released_functors = 0;
  reader in{data, size};
  for (int steps = 0; in.more() && steps < 512; ++steps) {
    uint8_t op = in.byte();
    VALUE& a = v[in.byte() % slots];
    VALUE& b = v[in.byte() % slots];
    switch (op % 20) {
      case 0: t->value_clear(&a); break;
      case 1: {
        uint32_t type = in.byte() % 24, units = in.byte() % 32;
        t->value_int_data_set(&a, tame(in.number<int32_t>()), type, units);
        break;
      }
      case 2: {
        uint32_t type = in.byte() % 24, units = in.byte() % 32;
        t->value_float_data_set(&a, in.number<double>(), type, units);
        break;
      }
      case 3: {
        uint32_t type = in.byte() % 24;
        if (type == T_ASSET) type = T_DATE;  // an asset's number is an address the host owns
        t->value_int64_data_set(&a, in.number<int64_t>(), type, in.byte() & 1);
        break;
      }
      case 4: {
        uint32_t units = in.byte();
        std::vector<char16_t> s = in.text();
        t->value_string_data_set(&a, s.data(), uint32_t(s.size()), units);
        break;
      }
      case 5: {
        uint32_t mode = in.byte() % 6;
        std::vector<char16_t> s = in.text();
        // The text in a block of exactly its length, so that a read past its end is caught.
        std::vector<char16_t> exact(s);
        t->value_from_string(&a, exact.empty() ? nullptr : exact.data(), uint32_t(exact.size()), mode);
        break;
      }
      case 6: {
        t->value_to_string(&a, in.byte() % 6);
        const VWCHAR* chars = nullptr;
        uint32_t length = 0;
        // Quoting a text again doubles it; the text stays within the limit and its marker.
        if (t->value_string_data(&a, &chars, &length) == 0 &&
            length > api::value_text_limit() + api::cut_text_marker.size())
          __builtin_trap();
        break;
      }
      case 7: {
        int32_t index = tame(in.number<int32_t>());
        if (!is_container(b)) t->value_nth_element_value_set(&a, index, &b);
        break;
      }
      case 8: t->value_nth_element_value(&a, tame(in.number<int32_t>()), &b); break;
      case 9: t->value_nth_element_key(&a, tame(in.number<int32_t>()), &b); break;
      case 10: {
        VALUE& item = v[in.byte() % slots];
        if (!is_container(item) && !is_container(b)) t->value_set_value_to_key(&a, &b, in.byte() & 1 ? &item : nullptr);
        break;
      }
      case 11: t->value_get_value_of_key(&a, &b, &v[in.byte() % slots]); break;
      case 12:
        enum_budget = in.byte();
        t->value_enum_elements(&a, enum_step, nullptr);
        break;
      case 13: t->value_compare(&a, &b); break;
      case 14: t->value_copy(&a, &b); break;
      case 15: t->value_isolate(&a); break;
      case 16: {
        uint32_t type = 0, units = 0;
        int32_t i = 0;
        int64_t l = 0;
        double d = 0;
        const VWCHAR* chars = nullptr;
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        t->value_type(&a, &type, &units);
        if (t->value_string_data(&a, &chars, &length) == 0 && chars[length] != 0) __builtin_trap();
        t->value_int_data(&a, &i);
        t->value_int64_data(&a, &l);
        t->value_float_data(&a, &d);
        if (a.t == T_BYTES && t->value_binary_data(&a, &bytes, &length) == 0 && length)
          sink = bytes[length - 1];  // the last byte is readable
        t->value_elements_count(&a, &i);
        break;
      }
      case 17: {
        std::vector<char16_t> s = in.text();
        t->value_binary_data_set(&a, reinterpret_cast<const uint8_t*>(s.data()), uint32_t(s.size() * 2),
                                 T_BYTES, in.byte());
        break;
      }
      case 18:
        if (t->value_native_functor_set &&
            t->value_native_functor_set(&a, functor_invoke, functor_release, const_cast<VelkinApi*>(t)) == 0)
          ++live_functors;
        break;
      case 19: {
        uint32_t argc = in.byte() % 3;
        VALUE out;
        t->value_init(&out);
        t->value_invoke(&a, &b, argc, argc ? &v[0] : nullptr, &out);
        t->value_clear(&out);
        break;
      }
    }
  }
  for (VALUE& x : v) t->value_clear(&x);
  if (released_functors != live_functors) __builtin_trap();
  return 0;
}
