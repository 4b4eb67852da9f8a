// Secret storage is zero-filled before it goes, and the observer sees each wipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tool/secure_wipe.h"
#include "tool/string.h"
#include "tool/value.h"

namespace {

struct wipes {
  static inline std::vector<std::vector<unsigned char>> seen;
  static void observe(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    seen.emplace_back(b, b + n);
  }
};

bool all_zero(const std::vector<unsigned char>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c == 0; });
}

TEST(SecureWipe, SecretStringsAreZeroFilledOnTheirLastRelease) {
  wipes::seen.clear();
  tool::secure_wipe_observer before = tool::set_secure_wipe_observer(&wipes::observe);
  {
    tool::value secret(tool::wchars(u"hunter2"), tool::value::string_secure);
    tool::value copy = secret;
    tool::wstring plain(u"not secret");
    secret.clear();
    EXPECT_TRUE(wipes::seen.empty()) << "a copy still holds the block";
  }
  tool::set_secure_wipe_observer(before);
  ASSERT_EQ(wipes::seen.size(), 1u) << "only the secure block is wiped";
  EXPECT_GE(wipes::seen[0].size(), 7 * sizeof(char16_t));
  EXPECT_TRUE(all_zero(wipes::seen[0]));
}

}  // namespace
