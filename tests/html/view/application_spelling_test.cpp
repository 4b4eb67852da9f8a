// The application's spell checkers: one factory for the process, made on the first request; a
// checker per request, or null for a language without a dictionary.
#include <gtest/gtest.h>

#include "html/view/application.h"
#include "pal/spelling.h"

namespace {

TEST(ApplicationSpelling, FactoryIsMadeOnceAndAskedPerLanguage) {
  pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling");
  tool::handle<tool::spell_checker> first = html::application::get_spell_checker(u"en-ZZ");
  ASSERT_TRUE(first);
  tool::handle<tool::spell_checker_factory> factory = html::application::spell_checker_factory();
  ASSERT_TRUE(factory);

  tool::handle<tool::spell_checker> second = html::application::get_spell_checker(u"en-ZZ");
  ASSERT_TRUE(second);
  EXPECT_FALSE(html::application::get_spell_checker(u"xx-QQ"));
  EXPECT_EQ(html::application::spell_checker_factory().ptr(), factory.ptr());

  int errors = 0;
  EXPECT_FALSE(second->check(u"teh cat", [&](tool::spelling_action, uint32_t, uint32_t, tool::wchars) { ++errors; }));
  EXPECT_EQ(errors, 1);
}

}  // namespace
