// Host calls into scripts, the loader of script extension libraries, and Asset objects crossing
// the value bridge, on the engine's side.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "api/extension_libraries.h"
#include "api/function_table.h"
#include "api/message_loop.h"
#include "mswin/application.h"
#include "tool/function_value.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/asset_class.h"
#include "vks/bridge/bridge.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace {

class script_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::application::instance());
    t = api::function_table();
    hwnd = t->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    static const char page[] =
        "<html><body><p id='x'>x</p><script type='text/vkscript'>function add(a, b) { return a + b; }"
        "var answer = 42;</script></body></html>";
    ASSERT_TRUE(t->load_html(hwnd, reinterpret_cast<const uint8_t*>(page), sizeof page - 1, u"file:///t/calls.htm"));
    for (int i = 0; i < 20; ++i) api::pump_messages(false);
  }
  void TearDown() override {
    if (hwnd) t->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
  }
  int32_t int_of(const VALUE& v) {
    int32_t n = -12345;
    t->value_int_data(&v, &n);
    return n;
  }
  const VelkinApi* t = nullptr;
  HWINDOW hwnd = nullptr;
};

TEST_F(script_window, call_runs_only_functions_and_eval_gives_the_value) {
  VALUE args[2], r;
  for (VALUE* v : {&args[0], &args[1], &r}) t->value_init(v);
  t->value_int_data_set(&args[0], 2, T_INT, 0);
  t->value_int_data_set(&args[1], 3, T_INT, 0);
  EXPECT_EQ(t->call(hwnd, "add", 2, args, &r), 1u);
  EXPECT_EQ(int_of(r), 5);
  t->value_int_data_set(&r, -7, T_INT, 0);
  EXPECT_EQ(t->call(hwnd, "answer", 0, nullptr, &r), 0u) << "a number is not called";
  EXPECT_EQ(t->call(hwnd, "add", 2, nullptr, &r), 0u) << "a count without an array";
  EXPECT_EQ(int_of(r), -7);
  EXPECT_EQ(t->eval(hwnd, u"1 + 2", 5, &r), 1u);
  EXPECT_EQ(int_of(r), 3);
  t->value_int_data_set(&r, -7, T_INT, 0);
  EXPECT_EQ(t->eval(hwnd, u"throw 1", 7, &r), 0u);
  EXPECT_EQ(int_of(r), -7);
  for (VALUE* v : {&args[0], &args[1], &r}) t->value_clear(v);
}

// ---- Script extension libraries

struct machine_fixture : ::testing::Test {
  void SetUp() override {
    vm = new vks::VM;
    vks::install_interpreter(vm);
    vks::install_globals(vm);
  }
  void TearDown() override { delete vm; }
  vks::VM* vm = nullptr;
};

// The error a load raises: its code and message.
std::pair<int, std::string> load_error(vks::VM* vm, const std::string& name) {
  tool::wstring path = tool::from_utf8((tool::url::executable_folder() + name.c_str()).view());
  tool::value out;
  try {
    api::load_script_library(vm, path, out);
  } catch (const vks::script_exception& e) {
    return {e.code, tool::to_utf8(tool::wchars(vm->error_message().data(), vm->error_message().size())).c_str()};
  }
  return {0, ""};
}

using script_libraries = machine_fixture;

TEST_F(script_libraries, names_that_leave_the_folder_open_no_file) {
  int before = api::script_library_load_attempts();
  for (const char* name : {"../x", "/abs", "file:///tmp/x", "a/b", "", ".hidden", "x\\y"}) {
    EXPECT_EQ(load_error(vm, name).first, 19) << name;
  }
  EXPECT_EQ(api::script_library_load_attempts(), before);
}

TEST_F(script_libraries, the_file_name_gets_so_and_a_missing_library_names_its_path) {
  for (auto [name, file] : {std::pair{"no_such_lib", "no_such_lib.so"}, std::pair{"no_such_lib.dll", "no_such_lib.so"},
                            std::pair{"no_such_lib.so", "no_such_lib.so"}}) {
    int before = api::script_library_load_attempts();
    auto [code, message] = load_error(vm, name);
    EXPECT_EQ(code, 19);
    std::string expected = std::string(tool::url::executable_folder().c_str()) + file;
    EXPECT_NE(message.find(expected), std::string::npos) << message;
    EXPECT_EQ(api::script_library_load_attempts(), before + 1);
  }
}

// ---- Asset objects and the bridge

struct counted_asset {
  vom_asset_t base;
  int refs = 0;
  vom_passport_t* passport = nullptr;
};
counted_asset* of(vom_asset_t* a) { return reinterpret_cast<counted_asset*>(a); }
const vom_asset_class_t counted_ops = {
    [](vom_asset_t* a) { return ++of(a)->refs; }, [](vom_asset_t* a) { return --of(a)->refs; },
    [](vom_asset_t*, const char*, void**) { return 0; }, [](vom_asset_t* a) { return of(a)->passport; }};

int32_t answer_seven(vom_asset_t*, VALUE* out) {
  *reinterpret_cast<tool::value*>(out) = tool::value(7);
  return 1;
}
int32_t decline(vom_asset_t*, VALUE*) { return 0; }

using asset_bridge = machine_fixture;

TEST_F(asset_bridge, asset_values_cross_both_ways_and_the_debugger_sees_answering_properties) {
  vom_property_def_t props[] = {{0, vks::symbol_of("seven"), answer_seven, nullptr},
                                {0, vks::symbol_of("shy"), decline, nullptr},
                                {0, vks::symbol_of("blank"), nullptr, nullptr}};
  vom_passport_t passport{0,      vks::symbol_of("thing"), props, 3, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                          nullptr};
  counted_asset a{{&counted_ops}, 0, &passport};
  {
    tool::value engine = tool::value::make_asset(&a.base);
    EXPECT_EQ(a.refs, 1);
    vks::value obj = vks::to_script_value(vm, engine);
    vks::protector_t hold(vm, obj);
    EXPECT_TRUE(vks::is_asset_object(obj));
    EXPECT_EQ(vks::asset_of(obj), &a.base);
    EXPECT_EQ(a.refs, 2) << "the Asset object holds its own reference";
    tool::value back;
    vks::to_tool_value(back, vm, obj, false);
    EXPECT_EQ(back.type(), tool::value::t_asset);
    EXPECT_EQ(back.get_asset(), &a.base);
    tool::value seen;
    vks::to_tool_value_checked(seen, vm, obj);
    ASSERT_TRUE(seen.is_map());
    ASSERT_EQ(seen.get_map()->params.size(), 1u);
    EXPECT_EQ(seen.get_map()->params.value_at(0).get_int(), 7);
    EXPECT_EQ(seen.get_map()->params.key_at(0).to_string(), tool::wstring(u"seven"));
  }
  delete vm;
  vm = nullptr;
  EXPECT_EQ(a.refs, 0) << "finalising the object gives its reference back";
}

TEST(global_assets, a_thread_without_a_machine_gets_a_window_machine_for_the_asset) {
  vom_passport_t passport{0,      vks::symbol_of("lonely"), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                          nullptr};
  counted_asset a{{&counted_ops}, 0, &passport};
  counted_asset faceless{{&counted_ops}, 0, nullptr};
  // A name word that is no symbol of the table would become a bogus script value.
  vom_passport_t unnamed{0, 0x12345, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
  counted_asset nameless{{&counted_ops}, 0, &unnamed};
  bool published = false, window_machine = false, bound = false, refused = true;
  std::thread([&] {
    refused = api::function_table()->set_global_asset(&faceless.base) == 0 &&
              api::function_table()->set_global_asset(&nameless.base) == 0;
    published = api::function_table()->set_global_asset(&a.base) == 1;
    vks::xvm* m = vks::xvm::current();
    window_machine = m != nullptr;
    if (!m) return;
    vks::value v = 0;
    if (vks::value rec = vks::find_property(m, m->global_namespace(), vks::symbol_of("lonely")))
      v = vks::vector_item(rec, vks::pt_value);
    bound = vks::asset_of(v) == &a.base;
  }).join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(published);
  EXPECT_TRUE(window_machine);
  EXPECT_TRUE(bound);
  EXPECT_EQ(faceless.refs + nameless.refs, 0);
  EXPECT_EQ(a.refs, 0) << "the thread's machine ended with its thread and gave the reference back";
}

}  // namespace
