// Spell checking with the tests' own dictionaries (en_ZZ in UTF-8, en_YY in ISO 8859-1) and, when
// installed, the system's en_US: errors with UTF-16 ranges, suggestions, dictionaries by tag.
#include "tool/async/spell_checker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "pal/spelling.h"
#include "tool/utf8.h"

namespace {

using error = std::tuple<int, uint32_t, uint32_t, std::u16string>;  // action, start, length, replacement

class SpellCheckerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling"); }

  static tool::handle<tool::spell_checker> checker(const char16_t* tag) {
    tool::handle<tool::spell_checker_factory> factory = tool::spell_checker_factory_impl::create();
    return factory ? factory->create_checker(tag) : nullptr;
  }

  static std::vector<error> errors_of(tool::spell_checker* c, const std::u16string& text, bool* answer = nullptr) {
    std::vector<error> found;
    bool ok = c->check(tool::wchars(text.data(), text.size()),
                       [&](tool::spelling_action action, uint32_t start, uint32_t length, tool::wchars replacement) {
                         found.emplace_back(int(action), start, length, std::u16string(replacement.start, replacement.length));
                       });
    if (answer) *answer = ok;
    return found;
  }

  static std::vector<std::u16string> suggestions(tool::spell_checker* c, const std::u16string& word) {
    std::vector<std::u16string> out;
    for (const tool::wstring& s : c->suggest(tool::wchars(word.data(), word.size())))
      out.emplace_back(s.c_str(), s.length());
    return out;
  }

  static bool contains(const std::vector<std::u16string>& list, const std::u16string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

TEST_F(SpellCheckerTest, ReportsMisspelledWordsWithUtf16Ranges) {
  tool::handle<tool::spell_checker> c = checker(u"en-ZZ");
  ASSERT_TRUE(c);
  struct {
    std::u16string text;
    std::vector<std::pair<uint32_t, uint32_t>> misspelled;
  } cases[] = {
      {u"teh cat", {{0, 3}}},
      {u"the quick brown fox jumps over the lazy dog", {}},
      {u"\U0001D11E teh, cat! wrold.", {{3, 3}, {13, 5}}},     // a symbol outside the BMP first
      {u"\U0001D400bc teh", {{0, 4}, {5, 3}}},                 // a letter outside the BMP in a word
      {u"12345 cat 3.14 1,000", {}},                           // numbers are not checked
      {u"caf\u00e9 don't, hello\u2014world", {}},
      {u"  \t\n...!?", {}},
      {u"Hello  wrld\r\nmat", {{7, 4}}},
  };
  for (const auto& t : cases) {
    bool answer = false;
    std::vector<error> expected;
    for (auto [start, length] : t.misspelled) expected.emplace_back(1, start, length, u"");
    EXPECT_EQ(errors_of(c.ptr(), t.text, &answer), expected) << tool::to_utf8(tool::wchars(t.text.data(), t.text.size())).c_str();
    EXPECT_EQ(answer, t.misspelled.empty());
  }
}

TEST_F(SpellCheckerTest, EmptyTextAnswersTrueAndCallsNothing) {
  tool::handle<tool::spell_checker> c = checker(u"en-ZZ");
  ASSERT_TRUE(c);
  bool answer = false;
  EXPECT_TRUE(errors_of(c.ptr(), u"", &answer).empty());
  EXPECT_TRUE(answer);
}

TEST_F(SpellCheckerTest, SuggestsCorrectionsInBothEncodings) {
  tool::handle<tool::spell_checker> utf8 = checker(u"en-ZZ");
  ASSERT_TRUE(utf8);
  EXPECT_TRUE(contains(suggestions(utf8.ptr(), u"teh"), u"the"));
  EXPECT_TRUE(contains(suggestions(utf8.ptr(), u"cafe"), u"caf\u00e9"));
  EXPECT_TRUE(suggestions(utf8.ptr(), u"\xD800x").empty());  // a lone surrogate cannot be looked up

  tool::handle<tool::spell_checker> latin1 = checker(u"en-YY");
  ASSERT_TRUE(latin1);
  EXPECT_TRUE(errors_of(latin1.ptr(), u"caf\u00e9 na\u00efve cat").empty());
  // Greek cannot be written in ISO 8859-1: the word counts as misspelled.
  EXPECT_EQ(errors_of(latin1.ptr(), u"\u03b1\u03b2\u03b3 caf\u00e9"), (std::vector<error>{{1, 0, 3, u""}}));
  EXPECT_TRUE(contains(suggestions(latin1.ptr(), u"cafe"), u"caf\u00e9"));
}

TEST_F(SpellCheckerTest, TagsSelectDictionaries) {
  struct {
    const char16_t* tag;
    const char* name;
  } cases[] = {
      {u"en-ZZ", "en_ZZ"}, {u"EN_zz", "en_ZZ"}, {u"en-Latn-ZZ", "en_ZZ"},
      {u"xx", ""},         {u"xx-QQ", ""},      {u"", ""},
      {u"en-ZZ/../../en_ZZ", ""}, {u"../spelling/en_ZZ", ""}, {u"en--ZZ", ""},  // never a path
  };
  for (const auto& t : cases) EXPECT_STREQ(pal::spelling::dictionary_name_for(t.tag).c_str(), t.name) << t.name;
  // A bare language takes its first regional dictionary: ours come before the system's.
  EXPECT_STREQ(pal::spelling::dictionary_name_for(u"en").c_str(), "en_YY");
  EXPECT_FALSE(checker(u"xx-QQ"));
  EXPECT_FALSE(checker(u"../etc"));
}

TEST_F(SpellCheckerTest, CheckersShareADictionaryAcrossThreads) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      tool::handle<tool::spell_checker> c = checker(u"en-ZZ");
      for (int i = 0; i < 100; ++i)
        if (errors_of(c.ptr(), u"the cat sat on teh mat") != std::vector<error>{{1, 15, 3, u""}}) ++wrong;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SpellCheckerTest, SystemEnglishDictionaryWhenInstalled) {
  struct stat st;
  if (::stat("/usr/share/hunspell/en_US.dic", &st) != 0) GTEST_SKIP() << "en_US dictionary not installed";
  tool::handle<tool::spell_checker> c = checker(u"en-US");
  ASSERT_TRUE(c);
  EXPECT_EQ(errors_of(c.ptr(), u"The weather is nice, teh end."), (std::vector<error>{{1, 21, 3, u""}}));
  EXPECT_TRUE(contains(suggestions(c.ptr(), u"teh"), u"the"));
}

}  // namespace
