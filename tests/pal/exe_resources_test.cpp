// The parts appended to an executable: synthetic files with trailers that fit, do not fit or are
// cut short, older archives in between, and resource parts built and read back.
#include "pal/exe_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/archive.h"

namespace {

using bytevec = std::vector<uint8_t>;

void put_u32(bytevec& v, uint32_t x) {
  for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
}

// Appends a part with its trailer: the bytes, their length and the tag.
void append_part(bytevec& file, const std::string& body, uint32_t tag) {
  file.insert(file.end(), body.begin(), body.end());
  put_u32(file, uint32_t(body.size()));
  put_u32(file, tag);
}

std::string text(tool::bytes b) { return std::string(b.begin(), b.end()); }

tool::bytes view(const bytevec& v) { return tool::bytes(v.data(), v.size()); }

}  // namespace

TEST(ExeParts, TrailersAndSteps) {
  const uint32_t app = pal::application_archive_tag, res = pal::resource_archive_tag;
  auto with = [](std::initializer_list<std::pair<std::string, uint32_t>> parts, std::string runner = "ELF-image") {
    bytevec f(runner.begin(), runner.end());
    for (auto& [body, tag] : parts) append_part(f, body, tag);
    return f;
  };
  auto raw = [](std::initializer_list<uint8_t> b) { return bytevec(b); };
  bytevec fits_exactly = with({{"A", app}}, "");  // L = size - 8
  bytevec one_too_long = fits_exactly;
  one_too_long[one_too_long.size() - 8] = 2;  // L = size - 7
  bytevec older_17 = with({{"R", res}}), older_16 = with({{"R", res}});
  for (int k = 0; k < 17; ++k) append_part(older_17, "old", app);
  for (int k = 0; k < 16; ++k) append_part(older_16, "old", app);
  append_part(older_17, "new", app);
  append_part(older_16, "new", app);

  const struct {
    const char* what;
    bytevec file;
    std::string application, resources;
  } rows[] = {
      {"no trailer", with({}), "", ""},
      {"empty file", {}, "", ""},
      {"three bytes", raw({0xAF, 0, 0}), "", ""},
      {"four bytes, tag only", raw({0xED, 0xAF, 0, 0}), "", ""},
      {"five bytes ending in the tag", raw({0, 0xED, 0xAF, 0, 0}), "", ""},
      {"six bytes ending in the tag", raw({0, 0, 0xED, 0xAF, 0, 0}), "", ""},
      {"seven bytes ending in the tag", raw({0, 0, 0, 0xED, 0xAF, 0, 0}), "", ""},
      {"length exactly the bytes before the trailer", fits_exactly, "A", ""},
      {"length one more than the bytes before", one_too_long, "", ""},
      {"an older archive, then a newer", with({{"old", app}, {"new", app}}), "new", ""},
      {"resources without an application archive", with({{"R", res}}), "", "R"},
      {"resources, then an application archive", with({{"R", res}, {"A", app}}), "A", "R"},
      {"two application archives over one resource archive", with({{"R", res}, {"A1", app}, {"A2", app}}), "A2", "R"},
      {"a newer resource archive wins", with({{"R1", res}, {"A1", app}, {"R2", res}, {"A2", app}}), "A2", "R2"},
      {"16 older archives stepped over", older_16, "new", "R"},
      {"17 older archives are too many", older_17, "new", ""},
  };
  for (const auto& r : rows) {
    pal::exe_parts p = pal::find_exe_parts(view(r.file));
    EXPECT_EQ(text(p.application), r.application) << r.what;
    EXPECT_EQ(text(p.resources), r.resources) << r.what;
    EXPECT_LE(p.appended_at, r.file.size()) << r.what;
  }

  // Where the appended parts begin: the runner's bytes end there.
  bytevec f = with({{"R", res}, {"A", app}});
  EXPECT_EQ(pal::find_exe_parts(view(f)).appended_at, std::string("ELF-image").size());
  bytevec damaged = with({{"R", res}});
  damaged[damaged.size() - 8] = 0xFF;  // a resource length larger than the file
  pal::exe_parts p = pal::find_exe_parts(view(damaged));
  EXPECT_TRUE(p.resources.empty());
  EXPECT_EQ(p.appended_at, damaged.size());
}

TEST(ExeParts, ResourcePartReadsBackThroughTheArchive) {
  bytevec part;
  std::string error;
  ASSERT_TRUE(pal::build_resource_part({{u"icon/1", {1, 2, 3}}, {u"version/ProductName", {'L', 0}}}, part, error))
      << error;
  bytevec file = {'E', 'L', 'F'};
  file.insert(file.end(), part.begin(), part.end());
  append_part(file, "APP", pal::application_archive_tag);
  pal::exe_parts p = pal::find_exe_parts(view(file));
  ASSERT_FALSE(p.resources.empty());
  tool::archive a;
  ASSERT_TRUE(a.open(p.resources));
  EXPECT_EQ(a.get(u"ICON/1").length, 3u);
  EXPECT_EQ(a.get(u"version/productname").length, 2u);
  EXPECT_EQ(text(p.application), "APP");

  EXPECT_FALSE(pal::build_resource_part({{u"a", {1}}, {u"A", {2}}}, part, error));  // fold to one name
}

TEST(ExeParts, TheTestProgramCarriesNoResources) {
  EXPECT_FALSE(pal::own_executable().empty());
  EXPECT_TRUE(pal::own_resource(u"group_icon/107").empty());
  EXPECT_TRUE(pal::own_resource(u"").empty());
}
