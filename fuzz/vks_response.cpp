// Fuzz target: arbitrary response bytes with a content type and a charset turned into script
// values in every output mode (stream, JSON, bytes, string, and the automatic choice), on a
// machine with a small heap. The input is the content type, a line feed, the charset, a line
// feed, then the body. Script errors (the heap limit) are expected outcomes; a crash, a leak or
// undefined behaviour is a finding, and so is an automatic choice other than JSON, stream or bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vks/bindings/script_requests.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"

namespace {

// The text up to the next line feed, taken off the front of the input.
std::string_view take_line(std::string_view& in) {
  size_t end = in.find('\n');
  std::string_view line = in.substr(0, end);
  in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string_view type = take_line(in), charset = take_line(in);
  vks::response_parts r;
  r.content_type = tool::string(tool::chars(type.data(), type.size()));
  r.charset = tool::string(tool::chars(charset.data(), charset.size()));
  r.url = "http://fuzz.example/response";
  r.data.append(reinterpret_cast<const tool::byte*>(in.data()), in.size());
  int automatic = vks::automatic_output(r.content_type.view(), r.data.as_slice());
  if (automatic != vks::output_json && automatic != vks::output_stream && automatic != vks::output_bytes) std::abort();

  vks::set_default_features(0);
  auto* vm = new vks::VM;
  vm->set_heap_limit(8u << 20);
  vks::install_interpreter(vm);
  vks::install_globals(vm);
  for (int mode = vks::output_auto; mode <= vks::output_string; ++mode) {
    try {
      vks::value v = vks::response_to_value(vm, r, mode);
      vks::protector_t hold(vm, v);
      vm->collect_garbage();
    } catch (const vks::script_exception&) {
    }
  }
  delete vm;
  return 0;
}
