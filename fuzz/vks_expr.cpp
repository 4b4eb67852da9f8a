// Fuzz target: arbitrary bytes read as UTF-8 script source, tokenised to the end, then compiled
// as one expression and as a data expression; the same text runs through the source scanner
// with and without hyphenated names, with an island end at a position taken from the input.
// Syntax errors are expected outcomes; a crash, a hang, a leak or undefined behaviour is a
// finding.
#include <cstddef>
#include <cstdint>

#include "tool/source_scanner.h"
#include "tool/utf8.h"
#include "vks/compiler/script_compiler.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"

namespace {

vks::VM* machine() {
  static vks::VM* vm = [] {
    vks::install_compiler();
    auto* m = new vks::VM;
    m->set_heap_limit(64u << 20);
    m->std_err = nullptr;  // warnings are not the point here
    return m;
  }();
  return vm;
}

// Answers the text, then 0xFFFF from `island` on (a few times) and 0.
class island_source : public tool::char_source {
 public:
  island_source(tool::wchars t, size_t island) : text(t), island(island) {}
  char16_t get_char() override {
    if (at < text.length && at < island) return text[at++];
    if (at >= island && ends++ < 8) return 0xFFFF;
    return 0;
  }

 private:
  tool::wchars text;
  size_t island;
  size_t at = 0;
  int ends = 0;
};

template <typename F>
void guarded(F f) {
  try {
    f();
  } catch (const vks::script_exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vks::VM* vm = machine();
  auto* cc = static_cast<vks::script_compiler*>(vm->compiler_state());
  tool::wstring text = tool::from_utf8(tool::bytes(data, size));
  vks::string_i_stream in(text.c_str(), text.length());
  in.set_name(u"fuzz.vks");

  guarded([&] {
    cc->reset(false);
    cc->open_source(&in);
    while (cc->next_token() != vks::tk_eof) {
    }
  });
  guarded([&] {
    in.seek(0);
    cc->compile_expression(&in);
  });
  guarded([&] {
    in.seek(0);
    cc->compile_data_expression(&in);
  });

  size_t island = size ? data[0] % (text.length() + 1) : 0;
  for (bool hyphens : {false, true}) {
    island_source src(text.view(), island);
    tool::source_scanner scanner(src, hyphens);
    for (int guard = 0; guard < 1 << 20 && scanner.next_token() != tool::source_scanner::tok_end; ++guard) {
    }
  }
  return 0;
}
