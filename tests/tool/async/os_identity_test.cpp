// User, computer and locale names.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tool/async/backend_code.h"
#include "tool/async/os_identity.h"

TEST(os_identity, computer_name_short_form_is_the_first_label_of_the_dns_form) {
  tool::wstring dns = tool::computer_name(true);
  tool::wstring short_name = tool::computer_name(false);
  ASSERT_FALSE(dns.is_empty());
  EXPECT_LT(short_name.view().index_of(u'.'), 0);
  EXPECT_TRUE(dns.view().starts_with(short_name.view()));
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(tool::string(dns.view()), host);
}

TEST(os_identity, user_and_locale_names) {
  EXPECT_FALSE(tool::user_name().is_empty());
  tool::wstring language, country;
  EXPECT_TRUE(tool::user_locale_names(language, country));
  EXPECT_FALSE(language.is_empty());
  tool::wstring again_language = u"x", again_country;
  tool::user_locale_names(again_language, again_country);
  EXPECT_EQ(again_language, language);
  EXPECT_EQ(again_country, country);
}

TEST(os_identity, backend_code_selects_the_hardware_path) { EXPECT_EQ(mswin::backend_code().load(), 3); }
