// The matcher against PCRE2 (16-bit, UTF, interpreted) on patterns and texts where the two
// languages agree: the match and every group position must be the same.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/vks/regexp/conformance_rows.h"
#include "vks/regexp/re_program.h"

namespace vks {
namespace {

// "no", or the group ranges "s-e" (unset "-") separated by spaces.
std::string ours(const std::u16string& pattern, const std::u16string& text, int flags) {
  std::unique_ptr<re_program> p;
  int code = re_compile(pattern.data(), pattern.size(), flags, p);
  if (code) return "error " + std::to_string(code);
  re_result r;
  if (p->match(text.data(), text.data() + text.size(), r) != re_matched) return "no";
  std::string out;
  for (int g = 0; g < r.count; ++g) {
    if (g) out += ' ';
    if (r.groups[g].start == re_unset) out += '-';
    else out += std::to_string(r.groups[g].start) + "-" + std::to_string(r.groups[g].end);
  }
  return out;
}

std::string theirs(const std::u16string& pattern, const std::u16string& text, int flags) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  uint32_t options = PCRE2_UTF | (flags & re_ignore_case ? PCRE2_CASELESS : 0) |
                     (flags & re_multiline ? PCRE2_MULTILINE : 0);
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error, &offset, nullptr);
  if (!code) return "error";
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data,
                       nullptr);
  std::string out;
  if (rc < 0) {
    out = "no";
  } else {
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
    for (uint32_t g = 0; g <= groups; ++g) {
      if (g) out += ' ';
      if (int(g) >= rc || v[2 * g] == PCRE2_UNSET) out += '-';
      else out += std::to_string(v[2 * g]) + "-" + std::to_string(v[2 * g + 1]);
    }
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return out;
}

TEST(RegexpConformance, SameMatchesAndGroupsAsPcre2) {
  for (const conformance_row& row : conformance_rows) {
    std::u16string pattern = row.pattern, text = row.text;
    std::string expected = theirs(pattern, text, row.flags);
    ASSERT_NE(expected, "error") << "PCRE2 refuses row " << (&row - conformance_rows);
    EXPECT_EQ(ours(pattern, text, row.flags), expected) << "row " << (&row - conformance_rows);
  }
}

}  // namespace
}  // namespace vks
