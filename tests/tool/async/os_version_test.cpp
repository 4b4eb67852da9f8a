// The reported system version: the modern code, the true name, and the comparisons behind them;
// the user-agent text carries the name.
#include <gtest/gtest.h>

#include "tool/async/http_globals.h"
#include "tool/async/os_version.h"

TEST(os_version, reports_the_newest_code_and_the_true_name) {
  EXPECT_EQ(tool::os_version_code(), 338);
  EXPECT_STREQ(tool::os_name(), "Linux");
  struct {
    int major, minor, sp;
    bool at_least;
  } cases[] = {{5, 1, 0, true}, {6, 1, 1, true}, {10, 0, 0, true}, {10, 0, 1, false}, {10, 1, 0, false}, {11, 0, 0, false}};
  for (auto& c : cases)
    EXPECT_EQ(tool::os_version_at_least(c.major, c.minor, c.sp), c.at_least) << c.major << "." << c.minor << " sp" << c.sp;
}

TEST(os_version, user_agent_names_the_system_once_composed) {
  tool::string ua = html::user_agent();
  EXPECT_EQ(ua, "velkin 4.4.7.0; Linux; velkin.dev)");
  EXPECT_EQ(html::user_agent().get_block(), ua.get_block());  // composed once, shared afterwards
}
