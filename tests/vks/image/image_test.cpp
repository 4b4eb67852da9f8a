// Compiled images: the exact bytes of a value image, round trips of every kind of value, the
// header's version rules, a reader that refuses hostile data without crashing, a writer that
// stops on self-holding Tuples, and code images that are verified before they run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../interp/assembler.h"
#include "vks/compiler/script_compiler.h"
#include "vks/image/code_verifier.h"
#include "vks/image/image_reader.h"
#include "vks/image/image_writer.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks::testing {
namespace {

using bytes_t = std::vector<uint8_t>;

class Image : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  assembler* as = nullptr;
  void SetUp() override {
    install_compiler();
    vm = new VM;
    install_interpreter(vm);
    as = new assembler(vm);
  }
  void TearDown() override {
    delete as;
    delete vm;
  }

  bool write(value v, bytes_t* out) {
    binary_o_stream s;
    bool ok = write_value_image(vm, v, &s);
    out->assign(s.bytes().begin(), s.bytes().end());
    return ok;
  }
  bytes_t image_of(value v) {
    bytes_t b;
    EXPECT_TRUE(write(v, &b));
    return b;
  }
  // The value read back, or 0 when the read failed.
  value read(const bytes_t& b) {
    binary_i_stream s(tool::array<uint8_t>(b.data(), b.size()), false);
    value out = 0;
    return read_value_image(vm, &s, &out) ? out : 0;
  }
  int error_of_read(const bytes_t& b) {
    try {
      read(b);
    } catch (const script_exception& e) {
      return e.code;
    }
    return -1;
  }
  std::string printed(value v) { return tool::string(print_to_string(vm, v).view()).c_str(); }
  value compile(const char16_t* text) {
    string_i_stream in(text, std::char_traits<char16_t>::length(text));
    auto* cc = static_cast<script_compiler*>(vm->compiler_state());
    return word_at(cc->compile_expression(&in), fw_code);
  }
};

// A value image header with the given symbols, then the body bytes.
bytes_t value_image(std::vector<std::string> symbols, bytes_t body, uint32_t v4 = 0) {
  bytes_t b = {0x63, 0x02, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 7};
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v4 >> (8 * i)));
  uint32_t n = uint32_t(symbols.size());
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(n >> (8 * i)));
  for (auto& s : symbols) {
    uint32_t len = uint32_t(s.size());
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(len >> (8 * i)));
    b.insert(b.end(), s.begin(), s.end());
  }
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

TEST_F(Image, ArrayIsByteExact) {
  value arr = vm->new_array(3);
  protector_t hold(vm, arr);
  array_store(arr, 0, int_value(1));
  value a = vm->new_string_cstr("a");
  array_store(arr, 1, a);
  array_store(arr, 2, symbol_of("b"));
  bytes_t expected = {0x63, 0x02, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 0,
                      0, 0, 0, 1, 0, 0, 0, 1, 0x62, 0x06, 0, 0, 0, 3, 0x0A, 0, 0, 0,
                      1, 0x09, 0, 0, 0, 1, 0x61, 0x08, 0, 0, 0, 0};
  EXPECT_EQ(image_of(arr), expected);
}

TEST_F(Image, ValuesRoundTrip) {
  const char16_t smile[] = u"x\U0001F600";
  value values[] = {
      int_value(-5),
      float_value(2.5),
      NAN_VALUE,
      INF_VALUE,
      unit_value(tag_duration, 10, 1),
      unit_value(tag_length, 1500, 3),
      unit_value(tag_angle, 31416, 2),
      color_value(0x11223344),
      TRUE_VALUE,
      NULL_VALUE,
      UNDEFINED_VALUE,
      symbol_of("sym"),
  };
  for (value v : values) {
    value back = read(image_of(v));
    EXPECT_EQ(back, v) << printed(v);
  }
  value s = vm->new_string(smile, 3);
  bytes_t b = image_of(s);
  // Each surrogate travels as its own three-byte sequence.
  bytes_t tail(b.end() - 12, b.end());
  EXPECT_EQ(tail, (bytes_t{0x09, 0, 0, 0, 3, 'x', 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
  value back = read(b);
  ASSERT_TRUE(is_string(back));
  EXPECT_EQ(std::u16string(string_data(back), string_length(back)), std::u16string(smile));
}

TEST_F(Image, BytesInlineAndShared) {
  for (size_t n : {size_t(0), size_t(1023), size_t(5000)}) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = uint8_t(i * 7);
    value b = vm->new_bytes(data.data(), n);
    value back = read(image_of(b));
    ASSERT_TRUE(is_bytes(back));
    ASSERT_EQ(bytes_length(back), n);
    EXPECT_TRUE(n == 0 || std::equal(data.begin(), data.end(), bytes_data(back)));
  }
}

TEST_F(Image, SelfContainingArrayAndSharedObject) {
  value arr = vm->new_array(2), obj = 0;
  protector_t hold(vm, arr, obj);
  array_store(arr, 0, arr);
  obj = vm->new_object(vm->object_class);
  object_add_prop(vm, obj, symbol_of("k"), int_value(3));
  array_store(arr, 1, obj);
  array_push(vm, arr, obj);
  bytes_t b = image_of(arr);
  value back = read(b);
  ASSERT_TRUE(is_array(back));
  value items = word_at(back, aw_items);
  EXPECT_EQ(vector_item(items, 0), back);
  EXPECT_EQ(vector_item(items, 1), vector_item(items, 2));
  EXPECT_EQ(printed(vector_item(items, 1)), printed(obj));
}

TEST_F(Image, ObjectOfAClassReadsBackPlain) {
  value cls = vm->new_class(vm->object_class, symbol_of("Point")), obj = 0;
  protector_t hold(vm, cls, obj);
  obj = vm->new_object(cls);
  object_add_prop(vm, obj, symbol_of("x"), int_value(1));
  object_add_prop(vm, obj, symbol_of("y"), int_value(2));
  value back = read(image_of(obj));
  ASSERT_TRUE(is_plain_object(back));
  EXPECT_EQ(word_at(back, ow_proto), vm->object_class);
  value x = 0;
  value o = back;
  ASSERT_TRUE(object_get_prop(vm, &o, symbol_of("y"), &x));
  EXPECT_EQ(x, int_value(2));
}

TEST_F(Image, TuplesAndTheirSelfHolding) {
  value t = vm->new_tuple(2, symbol_of("div"));
  protector_t hold(vm, t);
  tuple_items(t)[0] = int_value(1);
  tuple_items(t)[1] = vm->new_string_cstr("x");
  value back = read(image_of(t));
  ASSERT_TRUE(is_tuple(back));
  EXPECT_EQ(word_at(back, tw_tag), symbol_of("div"));
  EXPECT_EQ(printed(back), printed(t));
  // A Tuple that holds itself is refused instead of looping.
  tuple_items(t)[0] = t;
  bytes_t b;
  EXPECT_FALSE(write(t, &b));
}

TEST_F(Image, WriterRefusesWhatNoImageCarries) {
  value code = compile(u"1");
  value fn = vm->new_closure(code, NULL_VALUE, vm->global_namespace());
  bytes_t b;
  EXPECT_FALSE(write(fn, &b));
  EXPECT_FALSE(write(vm->global_namespace(), &b));
  // 1,001 nested arrays are past the limit, 1,000 are not.
  value outer = vm->new_array(0), inner = 0;
  protector_t hold(vm, outer, inner);
  inner = outer;
  for (int i = 0; i < 1000; ++i) {
    value next = vm->new_array(0);
    array_push(vm, inner, next);
    inner = next;
  }
  EXPECT_FALSE(write(outer, &b));
  value second = vector_item(word_at(outer, aw_items), 0);
  EXPECT_TRUE(write(second, &b));
  EXPECT_NE(read(b), 0u);
}

TEST_F(Image, VersionRules) {
  bytes_t ok = value_image({}, {0x0A, 0, 0, 0, 9});
  EXPECT_EQ(read(ok), int_value(9));
  EXPECT_EQ(error_of_read(value_image({}, {0x0A, 0, 0, 0, 9}, 1)), 23);
  bytes_t wrong_kind = ok;
  wrong_kind[1] = 1;
  EXPECT_EQ(error_of_read(wrong_kind), 22);
  // A code image ignores its third and fourth version numbers.
  binary_o_stream out;
  ASSERT_TRUE(write_code_image(vm, compile(u"6 * 7"), &out));
  bytes_t code(out.bytes().begin(), out.bytes().end());
  code[13] = 9;
  code[17] = 3;
  binary_i_stream in(tool::array<uint8_t>(code.data(), code.size()), false);
  ASSERT_TRUE(check_bytecode_header(vm, &in, true));
  value c = read_code_image_body(vm, &in);
  ASSERT_NE(c, 0u);
  try {
    value r = run_code(vm, c, vm->global_namespace());
    EXPECT_EQ(r, int_value(42));
  } catch (const script_exception& e) {
    ADD_FAILURE() << e.code << tool::string(tool::wstring(vm->error_message().c_str()).view()).c_str();
  }
  code[5] = 5;
  binary_i_stream bad(tool::array<uint8_t>(code.data(), code.size()), false);
  EXPECT_FALSE(check_bytecode_header(vm, &bad, false));
  bad.rewind();
  try {
    check_bytecode_header(vm, &bad, true);
    ADD_FAILURE();
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, 23);
  }
}

TEST_F(Image, HostileValueImagesFailTheRead) {
  struct row {
    const char* what;
    bytes_t body;
  } rows[] = {
      {"reference to nothing", {0x06, 0, 0, 0, 1, 0x04, 0, 0, 0, 5}},
      {"reference before any container", {0x04, 0, 0, 0, 0}},
      {"symbol index outside the table", {0x08, 0, 0, 0, 1}},
      {"array longer than its data", {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {"string longer than its data", {0x09, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}},
      {"bytes longer than their data", {0x0C, 0x3F, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
      {"tuple longer than its data", {0x10, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"code longer than its data", {0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"malformed UTF-8 in a string", {0x09, 0, 0, 0, 1, 0xE2, 0x28, 0xA1}},
      {"four-byte sequence in a string", {0x09, 0, 0, 0, 1, 0xF0, 0x9F, 0x98, 0x80}},
      {"overlong sequence in a string", {0x09, 0, 0, 0, 1, 0xC0, 0x80}},
      {"unknown tag", {0x13}},
      {"date before the Date class exists", {0x0D, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"truncated integer", {0x0A, 0, 0}},
      {"object with an array key", {0x07, 0x00, 0, 0, 0, 1, 0x06, 0, 0, 0, 0, 0x00}},
  };
  for (auto& r : rows) EXPECT_EQ(read(value_image({}, r.body)), 0u) << r.what;
  EXPECT_EQ(read(value_image({"a\xC3"}, {0x00})), 0u) << "malformed symbol name";
}

TEST_F(Image, NestingIsLimited) {
  auto nested = [](int levels) {
    bytes_t body;
    for (int i = 0; i < levels; ++i) body.insert(body.end(), {0x06, 0, 0, 0, 1});
    body.push_back(0x00);
    return value_image({}, body);
  };
  EXPECT_NE(read(nested(1000)), 0u);
  EXPECT_EQ(read(nested(1001)), 0u);
  EXPECT_EQ(read(nested(100000)), 0u);
}

// An object's class must name a script Class, and reading it runs no script code.
int constructor_calls = 0;
value counting_constructor(VM*, value self, value) {
  ++constructor_calls;
  return self;
}
native_method_def constructor_def = VKS_METHOD("this", counting_constructor);

TEST_F(Image, ObjectClassIsOnlyAScriptClass) {
  value cls = vm->new_class(vm->object_class, symbol_of("Pt"));
  protector_t hold(vm, cls);
  constructor_def.type = &native_function_dispatch;
  vm->set_prop(cls, symbol_of("this"), method_value(&constructor_def));
  vm->set_prop(vm->global_namespace(), symbol_of("Pt"), cls);
  value code = compile(u"1");
  value fn = vm->new_closure(code, NULL_VALUE, vm->global_namespace());
  vm->set_prop(vm->global_namespace(), symbol_of("notAClass"), fn);
  auto object_of_class = [&](const char* name) {
    bytes_t body = {0x07, 0x08, 0, 0, 0, 0, 0, 0, 0, 1, 0x08, 0, 0, 0, 1, 0x0A, 0, 0, 0, 4};
    return read(value_image({name, "x"}, body));
  };
  constructor_calls = 0;
  value back = object_of_class("Pt");
  ASSERT_NE(back, 0u);
  EXPECT_EQ(word_at(back, ow_proto), cls);
  value x = 0, o = back;
  ASSERT_TRUE(object_get_prop(vm, &o, symbol_of("x"), &x));
  EXPECT_EQ(x, int_value(4));
  EXPECT_EQ(constructor_calls, 0);
  for (const char* other : {"notAClass", "String", "noSuchName", "Math"})
    EXPECT_EQ(object_of_class(other), 0u) << other;
  // A class given as anything but a symbol fails too.
  EXPECT_EQ(read(value_image({}, {0x07, 0x0A, 0, 0, 0, 1, 0, 0, 0, 0})), 0u);
}

// Code read from an image runs only once it has passed the verifier.
TEST_F(Image, VerifierVerdicts) {
  struct row {
    const char* what;
    const char* text;
    bool sound;
  } rows[] = {
      {"sound", "AFRAME 2 0\nLIT 1\nBRT a\nLIT 2\na: RETURN\n", true},
      {"sound switch", "AFRAME 2 0\nLIT 1\nSWITCH 1 a b\na: RETURN\nb: RETURN\n", true},
      {"line first", ".line 3\nLINE 3\nAFRAME 2 0\nRETURN\n", true},
      {"no frame setup", "LIT 1\nRETURN\n", false},
      {"frame setup later", "NOP\nAFRAME 2 0\nRETURN\n", false},
      {"unknown opcode", "AFRAME 2 0\n.byte 47\nRETURN\n", false},
      {"cut instruction", "AFRAME 2 0\n.byte 3 0\n", false},
      {"branch into an operand", "AFRAME 2 0\n.byte 3 4 0\nRETURN\n", false},
      {"branch past the end", "AFRAME 2 0\n.byte 3 200 0\nRETURN\n", false},
      {"handler into an operand", "AFRAME 2 0\n.byte 59 1 0\nRETURN\n", false},
      {"literal index", "AFRAME 2 0\n.byte 25 0 0\nRETURN\n", false},
      {"frame literal", "AFRAME 2 0\n.byte 35 1 9 0\nRETURN\n", false},
      {"switch literal", "AFRAME 2 0\n.byte 52 1 0 5 0 9 0 9 0\nRETURN\n", false},
      {"switch count past the end", "AFRAME 2 0\n.byte 52 200 0\nRETURN\n", false},
      {"frame without its slots", "AFRAME 1 0\nRETURN\n", false},
      {"debug mode", "AFRAME 2 0\n.byte 85 7\nRETURN\n", false},
  };
  for (auto& r : rows) {
    value code = as->assemble(r.text);
    EXPECT_EQ(verify_code(code) == nullptr, r.sound) << r.what << ": " << verify_code(code);
  }
}

// A kind 1 image whose code fails verification raises error 22 and never runs; inside a value
// image the same code fails the read.
TEST_F(Image, UnverifiedCodeNeverRuns) {
  value code = as->assemble("AFRAME 2 0\nLIT 1\nRETURN\n");
  binary_o_stream out;
  ASSERT_TRUE(write_code_image(vm, code, &out));
  bytes_t b(out.bytes().begin(), out.bytes().end());
  // The LIT's index is the last two bytes of the code before RETURN: point it past the table.
  const uint8_t pattern[] = {25, 6, 0, 30};
  auto lit = std::search(b.begin(), b.end(), std::begin(pattern), std::end(pattern));
  ASSERT_NE(lit, b.end());
  lit[1] = 7;
  binary_i_stream in(tool::array<uint8_t>(b.data(), b.size()), false);
  in.set_name(u"bad.bc");
  ASSERT_TRUE(check_bytecode_header(vm, &in, true));
  try {
    read_code_image_body(vm, &in);
    ADD_FAILURE();
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, 22);
    EXPECT_NE(tool::string(tool::wstring(vm->error_message().c_str()).view()).c_str(),
              std::string());
  }
  b[1] = 2;
  EXPECT_EQ(read(b), 0u);
}

}  // namespace
}  // namespace vks::testing
