// Tag table, attribute-name atoms and mark names: the fixed rows and names against tables typed
// from their definition, lookups in any letter case, unknown and out-of-range ids, growth, the
// set-up and shut-down of the tables, and interning from several threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/mark_names.h"
#include "html/dom/name_tables.h"
#include "html/dom/names_lock.h"
#include "html/dom/tags.h"
#include "tool/key_hash.h"
#include "tool/resource.h"

namespace {

std::string str(const tool::string& s) { return std::string(s.c_str(), s.length()); }

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The fixed tag rows as runs of ids sharing type, parse flags and content model.
struct tag_run {
  int first, last;
  const char* names;
  int type, parse_flags, content_model;
};
const tag_run tag_runs[] = {
    {0, 7, "_unknown tt i b u strike s q", 3, 0, 1},
    {8, 9, "del ins", 3, 0, 2},
    {10, 21, "big small sub sup em strong dfn code samp kbd var cite", 3, 0, 1},
    {22, 23, "br input", 1, 1, 5},
    {24, 24, "output", 1, 0, 1},
    {25, 26, "button select", 1, 0, 0},
    {27, 27, "textarea", 1, 2, 3},
    {28, 29, "htmlarea richtext", 2, 0, 0},
    {30, 30, "plaintext", 2, 2, 3},
    {31, 32, "p text", 2, 0, 1},
    {33, 35, "_before _after _marker", 3, 0, 1},
    {36, 41, "_shade ul ol dl dir menu", 2, 0, 0},
    {42, 42, "pre", 2, 0, 1},
    {43, 49, "div center blockquote dd dt li form", 2, 0, 0},
    {50, 50, "hr", 2, 1, 0},
    {51, 51, "splitter", 2, 0, 0},
    {52, 57, "h1 h2 h3 h4 h5 h6", 2, 0, 1},
    {58, 58, "address", 2, 0, 0},
    {59, 59, "a", 3, 0, 2},
    {60, 60, "img", 1, 1, 5},
    {61, 61, "font", 3, 0, 1},
    {62, 62, "basefont", 8, 1, 3},
    {63, 64, "map area", 8, 0, 0},
    {65, 66, "html body", 2, 0, 0},
    {67, 67, "head", 8, 0, 0},
    {68, 68, "table", 4, 0, 0},
    {69, 70, "td th", 7, 0, 0},
    {71, 73, "tbody thead tfoot", 5, 0, 0},
    {74, 74, "caption", 2, 0, 0},
    {75, 75, "col", 8, 1, 5},
    {76, 76, "colgroup", 8, 0, 0},
    {77, 77, "tr", 6, 0, 0},
    {78, 80, "title isindex base", 8, 0, 3},
    {81, 81, "style", 8, 2, 3},
    {82, 83, "meta link", 8, 1, 3},
    {84, 86, "script component reactor", 8, 2, 3},
    {87, 90, "option optgroup options widget", 2, 0, 0},
    {91, 91, "param", 8, 0, 3},
    {92, 92, "object", 1, 0, 0},
    {93, 94, "fieldset legend", 2, 0, 0},
    {95, 95, "span", 3, 0, 1},
    {96, 97, "label nobr", 3, 0, 0},
    {98, 101, "iframe frame frameset popup", 2, 0, 0},
    {102, 102, "include", 2, 0, 3},
    {103, 114, "picture section article aside hgroup header footer main pageframe pagebox nav toolbar", 2, 0, 0},
    {115, 115, "mark", 3, 0, 1},
    {116, 117, "progress meter", 1, 0, 0},
    {118, 118, "time", 3, 0, 0},
    {119, 121, "figure figcaption details", 2, 0, 0},
    {122, 132, "svg g path rect circle ellipse line polyline polygon switch use", 1, 0, 0},
    {133, 134, "defs mask", 8, 0, 0},
    {135, 137, "radialgradient lineargradient stop", 1, 0, 0},
    {138, 138, "video", 2, 0, 0},
    {139, 139, "source", 8, 1, 3},
    {140, 140, "canvas", 2, 1, 0},
    {141, 142, "_service _fragment", 8, 0, 0},
    {143, 143, "_total", 3, 0, 0},
};

struct tag_row {
  int id;
  std::string name;
  int type, parse_flags, content_model;
};

std::vector<tag_row> expected_tag_rows() {
  std::vector<tag_row> rows;
  for (const tag_run& r : tag_runs) {
    std::vector<std::string> names = words(r.names);
    EXPECT_EQ(int(names.size()), r.last - r.first + 1) << r.names;
    for (size_t k = 0; k < names.size(); ++k)
      rows.push_back({r.first + int(k), names[k], r.type, r.parse_flags, r.content_model});
  }
  return rows;
}

// The fixed attribute names in the "id name, ..." form of their definition.
const char* const attribute_list_text =
    "0 UNKNOWN, 1 class, 2 style, 3 name, 4 id, 5 key, 6 href, 7 src, 8 width, 9 height, "
    "10 target, 11 type, 12 lang, 13 forlang, 14 styleset, 15 background, 16 bgcolor, "
    "17 vspace, 18 hspace, 19 border, 20 bordercolor, 21 cellpadding, 22 cellspacing, "
    "23 fixedrows, 24 fixedcols, 25 fixedlayout, 26 align, 27 valign, 28 alt, 29 size, "
    "30 value, 31 novalue, 32 placeholder, 33 color, 34 nowrap, 35 rowspan, 36 colspan, "
    "37 flow, 38 minwidth, 39 minheight, 40 maxwidth, 41 maxheight, 42 face, 43 tabindex, "
    "44 checked, 45 selected, 46 disabled, 47 readonly, 48 current, 49 anchor, 50 multiple, "
    "51 label, 52 popup, 53 cols, 54 rows, 55 title, 56 titleid, 57 role, 58 prototype, "
    "59 max, 60 maxvalue, 61 min, 62 minvalue, 63 step, 64 maxlength, 65 dir, 66 command, "
    "67 start, 68 tooltip, 69 expanded, 70 collapsed, 71 visible, 72 hidden, 73 for, 74 at, "
    "75 contenteditable, 76 rel, 77 aria-label, 78 aria-labelledby, 79 aria-describedby, "
    "80 aria-description, 81 media, 82 rx, 83 ry, 84 r, 85 x, 86 y, 87 viewbox, 88 d, 89 x1, "
    "90 y1, 91 x2, 92 y2, 93 cx, 94 cy, 95 fill, 96 fill-opacity, 97 fill-rule, 98 stroke, "
    "99 stroke-width, 100 stroke-linecap, 101 stroke-linejoin, 102 stroke-miterlimit, "
    "103 stroke-dasharray, 104 stroke-dashoffset, 105 stroke-opacity, 106 marker, "
    "107 marker-start, 108 marker-mid, 109 marker-end, 110 stop-color, 111 stop-opacity, "
    "112 opacity, 113 text-anchor, 114 alignment-baseline, 115 dominant-baseline, "
    "116 gradientunits, 117 offset, 118 gradienttransform, 119 transform, 120 points, "
    "121 spellcheck, 122 as, 123 theme, 124 window-state";

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

TEST(TagTable, FixedRowsMatchTheirDefinition) {
  std::vector<tag_row> rows = expected_tag_rows();
  ASSERT_EQ(rows.size(), 144u);
  for (const tag_row& r : rows) {
    ASSERT_EQ(r.id, &r - rows.data());
    int id = r.id;
    EXPECT_EQ(str(html::tag::name_of(id)), r.name);
    EXPECT_EQ(html::tag::id_of(r.name.c_str()), r.id) << r.name;
    EXPECT_EQ(html::tag::id_of(upper(r.name).c_str()), r.id) << r.name;
    EXPECT_EQ(html::tag::type_of(r.id), r.type) << r.name;
    EXPECT_EQ(html::tag::parse_flags_of(r.id), r.parse_flags) << r.name;
    EXPECT_EQ(html::tag::content_model_of(r.id), r.content_model) << r.name;
  }
  EXPECT_EQ(html::tag::t_switch, 131);
  EXPECT_EQ(html::tag::id_of("Tt"), 1);
  EXPECT_EQ(html::tag::id_of("SVG"), 122);
}

TEST(TagTable, InlineTagsAreTheInlineRowsWithoutA) {
  std::vector<int> expected;
  for (const tag_row& r : expected_tag_rows())
    if (r.type == 3 && r.id != 59) expected.push_back(r.id);
  tool::array<int> got;
  got.push(-7);  // appended to, not replaced
  html::tag::inline_tags(got);
  ASSERT_EQ(got.size(), expected.size() + 1);
  EXPECT_EQ(got[0], -7);
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[k + 1], expected[k]);
}

TEST(TagTable, UnknownAndOutOfRangeIds) {
  EXPECT_EQ(html::tag::id_of("no-such-tag-ever"), 0);
  EXPECT_EQ(html::tag::id_of(""), 0);

  struct row {
    int id;
    int type, parse_flags, content_model;
    const char* name;
  };
  const row rows[] = {
      {-1, 3, 0, 1, "_unknown"},  // -1 and -2 read as id 0
      {-2, 3, 0, 1, "_unknown"},
      {-3, 3, 0, 0, "_unknown"},
      {5000, 3, 0, 0, "_unknown"},
      {22, 1, 1, 5, "br"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(html::tag::type_of(r.id), r.type) << r.id;
    EXPECT_EQ(html::tag::parse_flags_of(r.id), r.parse_flags) << r.id;
    EXPECT_EQ(html::tag::content_model_of(r.id), r.content_model) << r.id;
    EXPECT_EQ(str(html::tag::name_of(r.id)), r.name) << r.id;
  }

  int id = 5000;  // an id past the rows is rewritten to 0
  EXPECT_EQ(str(html::tag::name_of(id)), "_unknown");
  EXPECT_EQ(id, 0);
  id = -1;  // -1 reads as 0 but stays as it is
  EXPECT_EQ(str(html::tag::name_of(id)), "_unknown");
  EXPECT_EQ(id, -1);

  tool::critical_section::lock guard(html::global_names_lock());
  const html::tag::tag_def& empty = html::tag::def_by_index(5000);
  EXPECT_TRUE(empty.name.is_empty());
  EXPECT_EQ(empty.type, 0);
  EXPECT_EQ(empty.parse_flags, 0);
  EXPECT_EQ(empty.content_model, 0);
  EXPECT_EQ(empty.defaults.ptr(), nullptr);
  EXPECT_EQ(&html::tag::def_at(-9), &empty);
  EXPECT_EQ(&html::tag::def_by_index(-1), &html::tag::def_by_index(0));
}

TEST(TagTable, NamesWithHighBytesKeepThemAndHashAsSignedBytes) {
  // The table hashes with the ELF hash over the bytes taken as signed values.
  struct row {
    const char* text;
    uint32_t hash;
  };
  const row rows[] = {{"x-\xC3\x89l", 0x007A8BFC}, {"\xFF", 0x0FFFFF0F}, {"my-widget", 0x04DFD904}};
  for (const row& r : rows) EXPECT_EQ(tool::elf_hash(tool::chars(r.text)), r.hash) << r.text;

  int upper_form = html::tag::intern("X-\xC3\x89L");
  EXPECT_GE(upper_form, html::tag::fixed_count);
  EXPECT_EQ(str(html::tag::name_of(upper_form)), "x-\xC3\x89l");  // only ASCII letters lowered
  EXPECT_EQ(html::tag::id_of("x-\xC3\x89l"), upper_form);
  int other = html::tag::intern("x-\xC3\xA9l");  // a different byte: another name
  EXPECT_NE(other, upper_form);
  EXPECT_EQ(html::tag::intern("X-\xC3\xA9L"), other);
}

class counted : public tool::resource {
 public:
  explicit counted(int* deaths) : deaths(deaths) {}
  ~counted() override { ++*deaths; }

 private:
  int* deaths;
};

TEST(TagTable, RegisteringAgainKeepsTheRowAndReleasesItsDefaults) {
  int deaths = 0;
  tool::handle<counted> style(new counted(&deaths));
  {
    tool::critical_section::lock guard(html::global_names_lock());
    html::tag::def_by_index(html::tag::t_div).defaults = style.ptr();
  }
  style = nullptr;
  EXPECT_FALSE(html::tag::register_tag("DIV", 8, 2, 3));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(html::tag::id_of("div"), 43);
  EXPECT_EQ(html::tag::type_of(43), 2);
  EXPECT_EQ(html::tag::parse_flags_of(43), 0);
  EXPECT_EQ(html::tag::content_model_of(43), 0);
}

TEST(NameTables, SetUpOnceAndShutDownReleasesDefaults) {
  html::init_name_tables(true);
  int deaths = 0;
  {
    tool::critical_section::lock guard(html::global_names_lock());
    html::tag::def_by_index(html::tag::t_p).defaults = new counted(&deaths);
  }
  html::init_name_tables(true);  // no second registration: the default styles stay
  EXPECT_EQ(deaths, 0);
  html::init_name_tables(false);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(html::tag::id_of("p"), 31);
  EXPECT_EQ(html::tag::type_of(31), 2);
  html::init_name_tables(false);  // the flag is already clear
  html::init_name_tables(true);
  EXPECT_EQ(html::attribute_name_to_id("style"), 2);
  EXPECT_EQ(html::tag::id_of("_total"), 143);
}

TEST(AttributeNames, FixedNamesMatchTheirDefinition) {
  std::vector<std::string> items;
  std::string text = attribute_list_text;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find(", ", at);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(items.size(), 125u);
  for (size_t k = 0; k < items.size(); ++k) {
    std::istringstream in(items[k]);
    int id = -1;
    std::string name;
    in >> id >> name;
    ASSERT_EQ(id, int(k)) << items[k];
    EXPECT_EQ(html::attribute_name_to_id(name.c_str()), id) << name;
    EXPECT_EQ(html::attribute_name_to_id(upper(name).c_str()), id) << name;
    EXPECT_EQ(str(html::attribute_id_to_name(id)), name);
  }
  EXPECT_EQ(html::attribute_names::a_window_state, 124);
  EXPECT_EQ(html::attribute_names::a_aria_label, 77);
}

TEST(AttributeNames, LookupsInAnyCaseAndIdsOutsideTheTable) {
  EXPECT_EQ(html::attribute_name_to_id("CLASS"), 1);
  EXPECT_EQ(html::attribute_name_to_id("unknown"), 0);
  EXPECT_EQ(str(html::attribute_id_to_name(1)), "class");
  for (int id : {-1, -2, -3, 1 << 30}) EXPECT_EQ(str(html::attribute_id_to_name(id)), "UNKNOWN") << id;

  int a = html::attribute_name_to_id("Names-Test-Mixed");
  EXPECT_GE(a, 125);
  EXPECT_EQ(html::attribute_name_to_id("names-test-MIXED"), a);
  EXPECT_EQ(str(html::attribute_id_to_name(a)), "Names-Test-Mixed");
  int b = html::attribute_name_to_id("names-test-\xC4");  // bytes from 0x80 up are not case-folded
  EXPECT_NE(html::attribute_name_to_id("names-test-\xE4"), b);
  EXPECT_EQ(html::attribute_name_to_id("NAMES-TEST-\xC4"), b);
}

TEST(AttributeNames, ThreadsInterningTogetherAgreeOnDenseIds) {
  constexpr int threads = 4, names = 300;
  std::vector<std::vector<int>> ids(threads, std::vector<int>(names));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int k = 0; k < names; ++k) {
        int n = t % 2 ? names - 1 - k : k;  // half of them walk backwards
        std::string name = "thread-name-" + std::to_string(n);
        if (t >= 2) name = upper(name);
        ids[size_t(t)][size_t(n)] = html::attribute_name_to_id(name.c_str());
      }
    });
  for (std::thread& th : pool) th.join();
  std::vector<bool> seen(names, false);
  int lowest = ids[0][0];
  for (int n = 0; n < names; ++n) lowest = std::min(lowest, ids[0][size_t(n)]);
  for (int n = 0; n < names; ++n) {
    for (int t = 1; t < threads; ++t) EXPECT_EQ(ids[size_t(t)][size_t(n)], ids[0][size_t(n)]);
    int slot = ids[0][size_t(n)] - lowest;
    ASSERT_TRUE(slot >= 0 && slot < names);
    EXPECT_FALSE(seen[size_t(slot)]);
    seen[size_t(slot)] = true;
  }
}

// Checks that need the tables as a new process has them: the first names met get the first
// free ids and bits. They run in a child process of their own, which reports failures on stderr.
std::string child_failures;
void check(bool ok, int line, const std::string& what) {
  if (!ok) child_failures += "line " + std::to_string(line) + ": " + what + "\n";
}
#define CHILD_EQ(a, b) check((a) == (b), __LINE__, #a " == " #b)
#define CHILD_TRUE(a) check(bool(a), __LINE__, #a)

void first_names_in_a_new_process() {
  // Tags: the first unknown name gets 144 in any case, with an empty row.
  CHILD_EQ(html::tag::id_of("my-widget"), 0);
  CHILD_EQ(html::tag::id_of("my-widget", true), 144);
  CHILD_EQ(html::tag::intern("MY-Widget"), 144);
  CHILD_EQ(html::tag::id_of("My-Widget"), 144);
  CHILD_EQ(str(html::tag::name_of(144)), "my-widget");
  CHILD_EQ(html::tag::type_of(144), 0);
  CHILD_EQ(html::tag::parse_flags_of(144), 0);
  CHILD_EQ(html::tag::content_model_of(144), 0);
  CHILD_EQ(html::tag::intern("x-other"), 145);

  // Atoms: the first new name gets 125 and keeps the form it was first written in.
  CHILD_EQ(html::attribute_name_to_id("Data-Foo"), 125);
  CHILD_EQ(html::attribute_name_to_id("DATA-FOO"), 125);
  CHILD_EQ(html::attribute_name_to_id("data-foo"), 125);
  CHILD_EQ(str(html::attribute_id_to_name(125)), "Data-Foo");
  CHILD_EQ(html::attribute_name_to_id(""), 126);
  CHILD_EQ(html::attribute_name_to_id(""), 126);

  // Marks: 16 names get one bit each, then 0.
  CHILD_TRUE(!html::marks_have_name(0, "m0"));  // an empty set interns nothing
  for (int k = 0; k < 17; ++k) {
    std::string name = "m" + std::to_string(k);
    uint16_t want = k < 16 ? uint16_t(1u << k) : uint16_t(0);
    check(html::name_bit16(name.c_str()) == want, __LINE__, name);
    check(html::name_bit16(upper(name).c_str()) == want, __LINE__, upper(name));
  }
  CHILD_TRUE(html::marks_have_name(0x8001, "M15"));
  CHILD_TRUE(html::marks_have_name(0x8001, "m0"));
  CHILD_TRUE(!html::marks_have_name(0x7FFE, "m0"));
  CHILD_TRUE(!html::marks_have_name(0xFFFF, "m16"));
  CHILD_EQ(html::name_bit16("m2"), 0x0004);
}

TEST(NameTablesDeathTest, FirstNamesInANewProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, not a fork of this one
  EXPECT_EXIT(
      {
        first_names_in_a_new_process();
        std::fputs(child_failures.c_str(), stderr);
        std::exit(child_failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
