// Late-bound functions against a test-built library in a stand-in system folder: a missing
// library is tried once and cached as missing, a missing export keeps the library cached, a
// present export is called through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pal/dynamic_library.h"
#include "tool/async/func_proxy.h"
#include "tool/async/system_dll_cache.h"
#include "tool/async/system_functions.h"

namespace {

namespace fs = std::filesystem;
using add_fn = int (*)(int, int);

class func_proxy_test : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("func_proxy_" + std::to_string(getpid()));
    fs::create_directories(folder);
    pal::set_system_library_folder(tool::chars(folder.c_str()));
  }
  void TearDown() override {
    pal::set_system_library_folder(tool::chars());
    fs::remove_all(folder);
  }
  void install(const char* name) { fs::copy_file(PROXY_TEST_LIBRARY, folder / name); }
  static bool cached(const char16_t* name, void** handle) {
    void* const* h = tool::system_dll_cache().find(tool::wchars(name));
    if (h) *handle = *h;
    return h != nullptr;
  }
  fs::path folder;
};

TEST_F(func_proxy_test, absent_library_is_tried_once_and_cached_as_missing) {
  mswin::func_proxy<add_fn> first(u"absent_once.dll", "proxy_test_add");
  EXPECT_FALSE(first.load());
  EXPECT_TRUE(first.tried());
  void* handle = &handle;
  ASSERT_TRUE(cached(u"absent_once.dll", &handle));
  EXPECT_EQ(handle, nullptr);

  // The library appearing later changes nothing: neither record loads again.
  install("absent_once.dll");
  EXPECT_FALSE(first.load());
  mswin::func_proxy<add_fn> second(u"absent_once.dll", "proxy_test_add");
  EXPECT_FALSE(second.load());
  EXPECT_EQ(second.get(), nullptr);
}

TEST_F(func_proxy_test, missing_export_clears_the_record_but_keeps_the_library_cached) {
  install("present_missing.dll");
  mswin::func_proxy<add_fn> missing(u"present_missing.dll", "no_such_export");
  EXPECT_FALSE(missing.load());
  EXPECT_EQ(missing.module_handle(), nullptr);
  void* handle = nullptr;
  ASSERT_TRUE(cached(u"present_missing.dll", &handle));
  EXPECT_NE(handle, nullptr);

  mswin::func_proxy<add_fn> present(u"present_missing.dll", "proxy_test_add");
  ASSERT_TRUE(present.load());
  EXPECT_EQ(present.module_handle(), handle);
  EXPECT_EQ(present.get()(2, 3), 5);
  EXPECT_TRUE(present.load());
}

TEST_F(func_proxy_test, names_with_a_folder_are_never_loaded) {
  // The library sits one folder above the system folder: only a relative name could reach it.
  install("nested.dll");
  fs::create_directories(folder / "inner");
  pal::set_system_library_folder(tool::chars((folder / "inner").c_str()));
  mswin::func_proxy<add_fn> nested(u"../nested.dll", "proxy_test_add");
  EXPECT_FALSE(nested.load());
}

TEST(system_functions, windows_libraries_are_absent_so_the_records_answer_false) {
  EXPECT_FALSE(mswin::locale_name_to_lcid.load());
  EXPECT_FALSE(mswin::get_computer_name_ex.load());
  EXPECT_TRUE(mswin::get_computer_name_ex.tried());
}

}  // namespace
