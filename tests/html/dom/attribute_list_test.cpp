// Attribute lists: set and remove with the change word, class words, the '@' count, merging,
// copies sharing their arrays, the typed readers and the presentational readers.
#include "html/dom/attribute_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/default_style_values.h"
#include "tests/tool/failing_heap.h"

namespace {

using html::attribute_list;
namespace an = html::attribute_names;

std::u16string str(tool::wchars s) { return std::u16string(s.start ? s.start : u"", s.length); }

// Test labels: the value with its units narrowed, or "absent".
std::string label(const char16_t* value) {
  if (!value) return "absent";
  std::string out;
  for (; *value; ++value) out += char(*value);
  return out;
}

std::vector<std::u16string> class_words(const attribute_list& l) {
  std::vector<std::u16string> out;
  for (const tool::wchars& w : l.class_words()) out.push_back(str(w));
  return out;
}

// The list's entries as "name=value" pairs in order.
std::vector<std::string> entries_of(const attribute_list& l) {
  std::vector<std::string> out;
  for (size_t k = 0; k < l.size(); ++k) {
    const html::attribute_entry& e = l.item(ptrdiff_t(k));
    tool::string name = html::attribute_id_to_name(int32_t(e.name));
    std::string v;
    for (char16_t c : str(e.value)) v += char(c);
    out.push_back(std::string(name.c_str()) + "=" + v);
  }
  return out;
}

TEST(AttributeList, SetAnswersWhetherTheValueChanged) {
  attribute_list l;
  EXPECT_TRUE(l.set(an::a_title, u"one"));
  l.set_change_word(7);
  EXPECT_FALSE(l.set(an::a_title, u"one"));  // another string with the same text
  EXPECT_EQ(l.change_word(), 7);
  tool::wstring same = l.get(an::a_title);
  EXPECT_FALSE(l.set(an::a_title, same));  // the stored string itself
  EXPECT_EQ(l.change_word(), 7);
  EXPECT_TRUE(l.set(an::a_title, u"two"));
  EXPECT_EQ(l.change_word(), 0);
  EXPECT_EQ(l.size(), 1u);
  EXPECT_EQ(str(l.get(an::a_title)), u"two");

  l.set_change_word(3);
  EXPECT_TRUE(l.remove(an::a_title));
  EXPECT_EQ(l.change_word(), 0);
  l.set_change_word(3);
  EXPECT_FALSE(l.remove(an::a_title));
  EXPECT_EQ(l.change_word(), 3);
}

TEST(AttributeList, LookupsAndIdsThatReadAsUnknown) {
  attribute_list l;
  EXPECT_EQ(l.item(0).name, 0xFFFFFFFFu);
  EXPECT_TRUE(l.item(-1).value.is_empty());
  l.set(an::a_id, u"a");
  l.set(an::a_href, u"h");
  l.set(-1, u"u");
  EXPECT_EQ(entries_of(l), (std::vector<std::string>{"id=a", "href=h", "UNKNOWN=u"}));
  for (int32_t id : {0, -1, -2}) EXPECT_EQ(str(l.get(id)), u"u") << id;
  EXPECT_EQ(&l.item(3), &l.item(-5));

  tool::wstring out(u"kept");
  EXPECT_FALSE(l.get_to(an::a_src, out));
  EXPECT_EQ(str(out), u"kept");
  EXPECT_TRUE(l.get_to(an::a_href, out));
  EXPECT_EQ(str(out), u"h");
  EXPECT_EQ(str(l.get(an::a_src)), u"");
  EXPECT_EQ(str(l.get(an::a_src, u"dflt")), u"dflt");
  EXPECT_TRUE(l.has(an::a_id));
  EXPECT_FALSE(l.has(an::a_src));
}

TEST(AttributeList, BooleanTristateAndIntegerReaders) {
  struct row {
    const char16_t* value;  // null: absent
    bool as_bool;           // with default true
    int tristate;
    int as_int;  // with default -99
  };
  const row rows[] = {
      {nullptr, true, 255, -99}, {u"off", false, 0, -99},  {u"Off", true, 1, -99},
      {u"no", false, 0, -99},    {u"false", false, 0, -99}, {u"falsey", true, 1, -99},
      {u"", true, 1, -99},       {u"-7", true, 1, -7},     {u"12px", true, 1, 12},
      {u" 7", true, 1, 7},       {u"px", true, 1, -99},
  };
  for (const row& r : rows) {
    attribute_list l;
    if (r.value) l.set(an::a_value, r.value);
    std::string what = label(r.value);
    EXPECT_EQ(l.get_bool(an::a_value, true), r.as_bool) << what;
    EXPECT_EQ(l.get_tristate(an::a_value), r.tristate) << what;
    EXPECT_EQ(l.get_int(an::a_value, -99), r.as_int) << what;
  }
  attribute_list empty;
  EXPECT_FALSE(empty.get_bool(an::a_value, false));
  EXPECT_TRUE(attribute_list::is_unset_tristate(empty.get_tristate(an::a_value)));
  EXPECT_FALSE(attribute_list::is_unset_tristate(1));
}

TEST(AttributeList, ClassWordsSplitAtEveryBlank) {
  struct row {
    const char16_t* value;
    std::vector<std::u16string> words;
  };
  const row rows[] = {
      {u"x", {u"x"}},
      {u"a  b", {u"a", u"", u"b"}},
      {u" a", {u"", u"a"}},
      {u"a ", {u"a", u""}},
      {u"", {u""}},
      {u"a\tb\u00A0c", {u"a\tb\u00A0c"}},  // only U+0020 cuts
  };
  for (const row& r : rows) {
    attribute_list l;
    l.set(an::a_class, r.value);
    EXPECT_EQ(class_words(l), r.words) << label(r.value);
  }

  attribute_list l;
  l.set(an::a_class, u"x  y");
  EXPECT_TRUE(l.has_class(u"x"));
  EXPECT_TRUE(l.has_class(u"y"));
  EXPECT_TRUE(l.has_class(u""));
  EXPECT_FALSE(l.has_class(u"X"));
  EXPECT_FALSE(l.has_class(u"x "));
  l.set(an::a_class, u"z");
  EXPECT_EQ(class_words(l), std::vector<std::u16string>{u"z"});
  l.remove(an::a_class);
  EXPECT_TRUE(class_words(l).empty());
  EXPECT_FALSE(l.has_class(u""));
}

TEST(AttributeList, AtSignNamesAreCounted) {
  int32_t on_click = html::attribute_name_to_id("@list-test-click");
  int32_t plain = html::attribute_name_to_id("list-test-plain@");
  attribute_list l;
  l.set(on_click, u"a");
  l.set(plain, u"b");
  EXPECT_EQ(l.at_sign_count(), 1);
  l.set(on_click, u"changed");
  EXPECT_EQ(l.at_sign_count(), 1);
  EXPECT_TRUE(l.remove(on_click));
  EXPECT_EQ(l.at_sign_count(), 0);
  EXPECT_FALSE(l.remove(on_click));
  EXPECT_EQ(l.at_sign_count(), 0);
}

TEST(AttributeList, MergeTakesTheOtherFromItsLastEntry) {
  int32_t at = html::attribute_name_to_id("@list-test-merge");
  attribute_list other;
  other.set(an::a_id, u"a");
  other.set(an::a_class, u"p q");
  other.set(at, u"c");

  attribute_list empty;
  empty.set_change_word(5);
  empty.merge(other);
  EXPECT_EQ(entries_of(empty),
            (std::vector<std::string>{"@list-test-merge=c", "class=p q", "id=a"}));
  EXPECT_EQ(class_words(empty), (std::vector<std::u16string>{u"p", u"q"}));
  EXPECT_EQ(empty.at_sign_count(), 1);
  EXPECT_EQ(empty.change_word(), 0);

  attribute_list mine;
  mine.set(an::a_class, u"own");
  mine.set(an::a_title, u"t");
  mine.merge(other);  // a present id takes the other's value
  EXPECT_EQ(entries_of(mine), (std::vector<std::string>{"class=p q", "title=t",
                                                        "@list-test-merge=c", "id=a"}));
  EXPECT_EQ(class_words(mine), (std::vector<std::u16string>{u"p", u"q"}));

  mine.merge(mine);  // with itself: nothing moves
  EXPECT_EQ(entries_of(mine).size(), 4u);
  EXPECT_EQ(mine.at_sign_count(), 1);
}

TEST(AttributeList, CopiesShareUntilOneSideChanges) {
  attribute_list a;
  a.set(an::a_id, u"one");
  a.set(an::a_class, u"x y");
  a.set_change_word(9);

  attribute_list b(a);
  EXPECT_EQ(b.change_word(), 0);
  attribute_list c;
  c.assign(a);
  EXPECT_EQ(c.change_word(), 9);

  a.set(an::a_id, u"two");
  a.set(an::a_class, u"changed");
  a.set(an::a_title, u"new");
  EXPECT_EQ(entries_of(b), (std::vector<std::string>{"id=one", "class=x y"}));
  EXPECT_EQ(class_words(b), (std::vector<std::u16string>{u"x", u"y"}));  // words stay readable
  EXPECT_EQ(class_words(a), std::vector<std::u16string>{u"changed"});

  c.remove(an::a_id);
  c.resize(0);
  EXPECT_EQ(entries_of(b), (std::vector<std::string>{"id=one", "class=x y"}));
  EXPECT_EQ(entries_of(a), (std::vector<std::string>{"id=two", "class=changed", "title=new"}));
  a = b;
  EXPECT_EQ(entries_of(a), entries_of(b));
  EXPECT_TRUE(a.has_class(u"y"));
}

TEST(AttributeList, TakeMovesEverythingAndEmptiesTheSource) {
  int32_t at = html::attribute_name_to_id("@list-test-take");
  attribute_list from;
  from.set(an::a_id, u"one");
  from.set(an::a_class, u"x y");
  from.set(at, u"c");
  from.set_change_word(7);

  attribute_list to;
  to.set(an::a_title, u"dropped");
  to.take(from);
  EXPECT_EQ(entries_of(to), (std::vector<std::string>{"id=one", "class=x y", "@list-test-take=c"}));
  EXPECT_EQ(class_words(to), (std::vector<std::u16string>{u"x", u"y"}));
  EXPECT_EQ(to.at_sign_count(), 1);
  EXPECT_EQ(to.change_word(), 7);
  EXPECT_EQ(from.size(), 0u);
  EXPECT_TRUE(from.class_words().empty());
  EXPECT_EQ(from.at_sign_count(), 0);

  from.set(an::a_id, u"again");  // the emptied list is an ordinary one
  EXPECT_EQ(entries_of(to).front(), "id=one");
  to.take(to);
  EXPECT_EQ(to.size(), 3u);
}

TEST(AttributeList, ResizeAndCopyEntries) {
  int32_t at = html::attribute_name_to_id("@list-test-resize");
  attribute_list l;
  l.set(an::a_id, u"i");
  l.set(an::a_class, u"k");
  l.set(at, u"v");
  ASSERT_TRUE(l.resize(5));
  EXPECT_EQ(l.item(4).name, 0xFFFFFFFFu);
  EXPECT_TRUE(l.item(4).value.is_empty());
  ASSERT_TRUE(l.resize(1));  // dropping the class and '@' entries drops their words and count
  EXPECT_EQ(entries_of(l), std::vector<std::string>{"id=i"});
  EXPECT_TRUE(class_words(l).empty());
  EXPECT_EQ(l.at_sign_count(), 0);

  html::attribute_entry run[4] = {{1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u"d"}};
  attribute_list::copy_entries(run, 4, run, 4);  // onto itself
  EXPECT_EQ(str(run[2].value), u"c");
  attribute_list::copy_entries(run + 1, 3, run, 2);  // min(3, 2) entries, overlapping forwards
  EXPECT_EQ(run[1].name, 1u);
  EXPECT_EQ(str(run[2].value), u"b");
  EXPECT_EQ(str(run[3].value), u"d");
}

TEST(AttributeList, FailedGrowthStoresNothing) {
  attribute_list l;
  for (int k = 0; k < 4; ++k) l.set(html::attribute_name_to_id(("list-test-" + std::to_string(k)).c_str()), u"v");
  attribute_list copy(l);
  {
    failing_heap refuse;  // no block can be allocated
    EXPECT_FALSE(l.set(an::a_title, u"grows"));
    EXPECT_FALSE(l.set(html::attribute_name_to_id("list-test-0"), u"shared"));  // would copy
  }
  EXPECT_EQ(l.size(), 4u);
  EXPECT_FALSE(l.has(an::a_title));
  EXPECT_EQ(str(copy.get(html::attribute_name_to_id("list-test-0"))), u"v");
  EXPECT_TRUE(l.set(an::a_title, u"grows"));
  EXPECT_EQ(l.size(), 5u);
}

// Past a few entries a list finds ids through an index: ids that share its slots, ids that
// read as UNKNOWN, changes in place and removals all answer as the search in order would, and
// a list whose index cannot be allocated still answers by that search.
TEST(AttributeList, LongListsFindEveryIdThroughTheirIndex) {
  attribute_list l;
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < 40; ++k) ids.insert(ids.end(), {7000 + 256 * k, 7001 + 256 * k});  // one home slot each
  ids.push_back(-1);
  auto value_of = [](int32_t id) { return tool::wstring(tool::chars(std::to_string(id).c_str())); };
  for (int32_t id : ids) ASSERT_TRUE(l.set(id, value_of(id)));
  ASSERT_EQ(l.size(), ids.size());
  for (int32_t id : ids) EXPECT_EQ(str(l.get(id)), str(value_of(id))) << id;
  for (int32_t id : {0, -2}) EXPECT_EQ(str(l.get(id)), u"-1");
  for (int32_t id : {7002, 7000 + 256 * 40, int32_t(an::a_title)}) EXPECT_FALSE(l.has(id)) << id;

  EXPECT_TRUE(l.set(7000 + 256 * 3, u"changed"));
  EXPECT_EQ(l.size(), ids.size());
  EXPECT_EQ(str(l.get(7000 + 256 * 3)), u"changed");
  EXPECT_TRUE(l.remove(7001));  // later entries move down
  EXPECT_FALSE(l.has(7001));
  EXPECT_EQ(str(l.get(7001 + 256 * 39)), str(value_of(7001 + 256 * 39)));
  EXPECT_TRUE(l.set(an::a_title, u"t"));
  EXPECT_EQ(l.item(ptrdiff_t(l.size() - 1)).name, uint32_t(an::a_title));

  attribute_list copy(l);  // copies build an index of their own on their first lookup
  const std::u16string last = str(value_of(7000 + 256 * 39));
  std::u16string title, found;
  bool removed_found = true;
  {
    failing_heap refuse;
    title = str(copy.get(an::a_title));
    found = str(copy.get(7000 + 256 * 39));
    removed_found = copy.has(7001);
  }
  EXPECT_EQ(title, u"t");
  EXPECT_EQ(found, last);
  EXPECT_FALSE(removed_found);
}

TEST(AttributeList, PresentationalNumbers) {
  struct row {
    const char16_t* value;  // null: absent
    int number_or_percent;
    int whole;
    int border;
  };
  const row rows[] = {
      {nullptr, INT_MAX, -32768, -32768},
      {u"", INT_MAX, -32768, 1},
      {u"50%", -50, -32768, -32768},
      {u"50px", 50, -32768, -32768},
      {u"50", 50, 50, 50},
      {u"2x", 2, -32768, -32768},
      {u"-3", 0, -3, -3},
      {u"%", 0, -32768, -32768},
      {u"99999999999%", -(INT_MAX - 1), -32768, -32768},
  };
  for (const row& r : rows) {
    attribute_list l;
    if (r.value) {
      for (int32_t id : {an::a_width, an::a_height, an::a_cellspacing, an::a_border}) l.set(id, r.value);
    }
    std::string what = label(r.value);
    EXPECT_EQ(l.width_number(), r.number_or_percent) << what;
    EXPECT_EQ(l.height_number(), r.number_or_percent) << what;
    EXPECT_EQ(l.cellspacing_number(), r.whole) << what;
    EXPECT_EQ(l.border_number(), r.border) << what;
  }
}

TEST(DefaultStyleValues, InheritMarkerAndKeywordLength) {
  tool::value inherit = html::inherit_value();
  EXPECT_TRUE(inherit.is_null());
  EXPECT_EQ(inherit.units(), 0xFFFFu);
  tool::value medium = html::keyword_length_value(3);
  EXPECT_EQ(medium.type(), uint32_t(tool::value::t_length));
  EXPECT_EQ(medium.units(), 6u);
  EXPECT_EQ(medium, tool::value::make_length(3, 6));
}

}  // namespace

namespace {

attribute_list list_of(std::initializer_list<std::pair<int32_t, const char16_t*>> items) {
  attribute_list l;
  for (const auto& [id, value] : items) l.set(id, value);
  return l;
}

// equals: the same attributes in the same order with equal values; matches: every required
// attribute present, its value equal unless the required one is empty.
TEST(AttributeList, EqualsAndMatches) {
  const attribute_list a = list_of({{an::a_title, u"t"}, {an::a_href, u"h"}});
  EXPECT_TRUE(a.equals(list_of({{an::a_title, u"t"}, {an::a_href, u"h"}})));
  EXPECT_FALSE(a.equals(list_of({{an::a_href, u"h"}, {an::a_title, u"t"}})));  // order counts
  EXPECT_FALSE(a.equals(list_of({{an::a_title, u"t"}})));
  EXPECT_FALSE(a.equals(list_of({{an::a_title, u"t"}, {an::a_href, u"x"}})));
  attribute_list stamped = a, other = a;
  stamped.set_change_word(1);
  other.set_change_word(2);
  EXPECT_FALSE(stamped.equals(other));  // different stamps differ at once

  const struct {
    attribute_list required;
    bool matches;
  } rows[] = {
      {attribute_list(), true},
      {list_of({{an::a_href, u"h"}}), true},
      {list_of({{an::a_href, u""}}), true},  // present, any value
      {list_of({{an::a_href, u"x"}}), false},
      {list_of({{an::a_title, u"t"}, {an::a_id, u""}}), false},
  };
  for (const auto& r : rows) EXPECT_EQ(a.matches(r.required), r.matches);
}

}  // namespace
