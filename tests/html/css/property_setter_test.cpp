// The property setter and getter by id: a sample declaration per property, what the getter reads
// back, and that value written again giving an equal record; then the return and field rules of
// the setter's families.
#include <gtest/gtest.h>

#include <string>

#include "html/css/style.h"
#include "setter_fixture.h"

namespace {

using setter_test::setter;
using setter_test::show;

// round: 1 the read value set again gives an equal record; 0 it reads undefined (shorthands and
// write-only properties) or does not round-trip (said in the comment).
struct row {
  int32_t id;
  const char16_t* text;
  const char* read;
  bool round;
};

const row rows[] = {
    {0, u"rtl", "enum direction 1", true},
    {1, u"block", "enum display 3", true},
    {2, u"hidden", "enum visibility 1", true},
    {3, u"both", "enum clear 3", true},
    {4, u"left", "enum float 1", true},
    {5, u"red", "color ff", true},
    {6, u"12px/1.5 Arial", "undef", false},
    {7, u"Arial, serif", "\"Arial,serif\"", true},
    {8, u"12px", "len 12000/u7", true},
    {9, u"italic", "enum font-style 1", true},
    {10, u"small-caps common-ligatures", "undef", false},  // write-only: the fields are checked below
    {11, u"no-common-ligatures no-contextual", "enum font-variant-ligatures 9", true},
    {12, u"small-caps", "undef", false},
    {13, u"bold", "int 700", true},
    {14, u"classic", "enum font-rendering-mode 1", true},
    {15, u"2px", "len 2000/u7", true},
    {16, u"1.5", "len 150000/u3", true},
    {17, u"center", "enum text-align 2", true},
    {18, u"underline wavy red 2px", "undef", false},
    {19, u"wavy", "enum text-decoration-style 4", true},
    {20, u"underline", "enum text-decoration 1", true},
    {21, u"blue", "color ff0000", true},
    {22, u"2px", "len 2000/u7", true},
    {23, u"10", "len 10000/u14", true},
    {24, u"ellipsis", "enum text-overflow 1", true},
    {25, u"1px 2px 3px", "[0: len 1000/u7, len 2000/u7, len 3000/u7]", true},
    {26, u"uppercase", "enum text-tranform 2", true},
    {27, u"nowrap", "enum white-space 1", true},
    {29, u"break-word", "enum overflow-wrap 1", true},
    {30, u"break-all", "enum word-break 2", true},
    {31, u"4", "int 4", true},
    {32, u"red", "color ff", true},
    {33, u"blue", "color ff0000", true},
    {34, u"lime", "color ff00", true},
    {35, u"red blue", "undef", false},
    {36, u"10px", "len 10000/u7", true},
    {37, u"5em", "len 5000/u1", true},
    {38, u"50%", "len 50000/u3", true},
    {39, u"100px", "len 100000/u7", true},
    {40, u"10", "len 10000/u13", true},
    {41, u"1*", "len 1000/u4", true},
    {42, u"10px 20px", "undef", false},
    {43, u"border-box", "enum box-sizing 2", true},
    {44, u"padding-box", "enum clip-box 2", true},
    {45, u"middle", "enum vertical-align 2", true},
    {46, u"bottom", "enum vertical-align 3", true},
    {47, u"center", "enum text-align 2", true},
    {48, u"right", "enum text-align 3", true},
    {49, u"red url(a.png) no-repeat", "undef", false},
    // The getter gives the attachment as an enumeration value; the reader takes only the words.
    {50, u"fixed", "enum image-attachment 1", false},
    {51, u"red", "color ff", true},
    {52, u"url(a.png)", "url \"http://site/a.png\"", true},
    {53, u"left top", "undef", false},
    {54, u"50%", "len 50000/u3", true},
    {55, u"10px", "len 10000/u7", true},
    {56, u"5px", "len 5000/u7", true},
    {57, u"7px", "len 7000/u7", true},
    {58, u"no-repeat", "name no-repeat", true},
    {64, u"cover", "undef", false},
    {65, u"10px", "len 10000/u7", true},
    {66, u"20px", "len 20000/u7", true},
    {67, u"content-box", "enum clip 3", true},
    {68, u"2", "int 2", true},
    {70, u"1px solid red", "undef", false},
    {71, u"1px solid red", "undef", false},
    {72, u"red", "color ff", true},
    {73, u"solid", "enum border-style 1", true},
    {74, u"2px", "len 2000/u7", true},
    {75, u"collapse", "enum border-collapse 1", true},
    {76, u"red", "undef", false},
    {77, u"2px dashed blue", "undef", false},
    {78, u"blue", "color ff0000", true},
    {79, u"dashed", "enum border-style 3", true},
    {80, u"3px", "len 3000/u7", true},
    {81, u"2px dashed blue", "undef", false},
    {82, u"red", "color ff", true},
    {83, u"dotted", "enum border-style 2", true},
    {84, u"1px", "len 1000/u7", true},
    {85, u"solid", "undef", false},
    {86, u"dotted", "undef", false},
    {87, u"blue", "color ff0000", true},
    {88, u"double", "enum border-style 4", true},
    {89, u"4px", "len 4000/u7", true},
    {90, u"1px", "undef", false},
    {91, u"1px", "undef", false},
    {92, u"1px", "len 1000/u7", true},
    {93, u"2px", "len 2000/u7", true},
    {94, u"3px", "len 3000/u7", true},
    {95, u"4px", "len 4000/u7", true},
    {96, u"1px", "undef", false},
    {97, u"1px", "len 1000/u7", true},
    {98, u"2px", "len 2000/u7", true},
    {99, u"3px", "len 3000/u7", true},
    {100, u"4px", "len 4000/u7", true},
    {101, u"square inside", "undef", false},
    {102, u"url(dot.png)", "url \"http://site/dot.png\"", true},
    {103, u"inside", "enum list-style-position 1", true},
    {104, u"square", "enum list-style-type 3", true},
    {105, u"red", "color ff", true},
    {106, u"5px", "len 5000/u7", true},
    {107, u"dashed", "enum border-style 3", true},
    {108, u"hidden", "undef", false},
    {109, u"auto", "enum overflow 3", true},
    {110, u"scroll", "enum overflow 2", true},
    {111, u"pointer", "name pointer", true},
    {112, u"red", "color ff", true},
    {113, u"2px", "len 2000/u7", true},
    {114, u"solid", "enum border-style 1", true},
    {115, u"1px", "len 1000/u7", true},
    {116, u"solid red 2px 1px", "undef", false},
    {117, u"pixelated", "enum image-rendering-mode 1", true},
    {118, u"5", "int 5", true},
    {119, u"absolute", "enum position 2", true},
    {120, u"1px", "len 1000/u7", true},
    {121, u"2px", "len 2000/u7", true},
    {122, u"3px", "len 3000/u7", true},
    {123, u"4px", "len 4000/u7", true},
    {124, u"\"abc\"", "\"abc\"", true},
    {125, u"2px", "undef", false},
    {126, u"2px", "len 2000/u7", true},
    {127, u"3px", "len 3000/u7", true},
    {128, u"0.5", "float 0.498", true},  // 127 / 255
    {129, u"1px", "undef", false},
    {130, u"1px", "len 1000/u7", true},
    {131, u"2px", "len 2000/u7", true},
    {132, u"5px", "undef", false},
    {133, u"5px", "undef", false},
    {134, u"5px", "undef", false},
    {135, u"5px", "undef", false},
    {136, u"5px", "undef", false},
    {137, u"1px", "len 1000/u7", true},
    {138, u"2px", "len 2000/u7", true},
    {139, u"3px", "len 3000/u7", true},
    {140, u"4px", "len 4000/u7", true},
    {141, u"5px", "len 5000/u7", true},
    {142, u"6px", "len 6000/u7", true},
    {143, u"7px", "len 7000/u7", true},
    {144, u"8px", "len 8000/u7", true},
    {145, u"blur(2px) grayscale(50%)", "undef", false},
    {146, u"sepia(1)", "undef", false},
    {147, u"10px 20px", "undef", false},
    {148, u"10px", "len 10000/u7", true},
    {149, u"20px", "len 20000/u7", true},
    {150, u"rotate(90deg) translate(10px, 5px)", "[0: rotate(angle 1.5708), translate(len 10000/u7, len 5000/u7)]",
     true},
    // Page breaks read back as the stored integers; the reader takes percentages and words only.
    {151, u"avoid", "int 100", false},
    {152, u"50%", "int 50", false},
    {153, u"auto", "int -1", false},
    {154, u"inset 1px 2px 3px 4px", "[0: name inset, len 1000/u7, len 2000/u7, len 3000/u7, len 4000/u7]", true},
    {155, u"red", "color ff", true},
    {156, u"1", "float 1", true},
    {157, u"evenodd", "enum fill-rule 1", true},
    {158, u"blue", "color ff0000", true},
    {159, u"2", "len 2000/u14", true},
    {160, u"round", "enum stroke-linecap 2", true},
    {161, u"bevel", "enum stroke-linejoin 1", true},
    {162, u"4", "float 4", true},
    {163, u"4 2", "[0: int 4, int 2]", true},
    {164, u"3", "len 3000/u14", true},
    {165, u"0.2", "float 0.2", true},  // 51 / 255
    {166, u"red", "color ff", true},
    {167, u"1", "float 1", true},
    {172, u"vertical", "enum flow 1", true},
    {173, u"none", "undef", false},
    {174, u"none", "null/afee", true},
    {175, u"inherit", "null/ffff", true},
    {176, u"button", "\"button\"", true},
    {177, u"blue url(f.png)", "undef", false},
    {178, u"local", "enum image-attachment 2", false},  // as 50
    {179, u"red", "color ff", true},
    {180, u"url(f.png)", "url \"http://site/f.png\"", true},
    {181, u"center", "undef", false},
    {182, u"1px", "len 1000/u7", true},
    {183, u"2px", "len 2000/u7", true},
    {184, u"3px", "len 3000/u7", true},
    {185, u"4px", "len 4000/u7", true},
    {186, u"repeat-x", "name repeat-x", true},
    {187, u"contain", "undef", false},
    {188, u"10px", "len 10000/u7", true},
    {189, u"20px", "len 20000/u7", true},
    {190, u"border-box", "enum clip 0", true},
    {191, u"3", "int 3", true},
    {192, u"inherit", "null/ffff", true},
    {194, u"button", "\"button\"", true},
    {195, u"opacity 1s", "undef", false},
    {196, u"1s", "dur 1", true},
    {197, u"1s 2s", "[0: dur 1, dur 2]", true},
    {198, u"opacity", "name opacity", true},
    {199, u"ease-in", "name ease-in", true},
    {200, u"spin 2s", "undef", false},
    {201, u"spin", "name spin", true},
    {202, u"2s", "int 2000", false},   // milliseconds read back as a plain integer
    {203, u"0.5s", "int 500", false},  // likewise
    {204, u"infinite", "int -3", true},
    {205, u"alternate", "enum animation-direction 2", true},
    {207, u"forwards", "enum animation-fill-mode 1", true},
    {208, u"paused", "enum animation-play-state 1", true},
    {209, u"Foo url(foo.js)", "[0: \"Foo\", url \"http://site/foo.js\"]", true},
    {210, u"Foo url(a.js)", "[0: [0: name Foo, url \"http://site/a.js\"]]", false},  // pairs are no declaration
    {211, u"flip-x() ~", "undef", false},
    {212, u"flip-y() ~", "undef", false},
    {213, u"v-bar", "\"v-bar\"", true},
    {214, u"h-bar", "\"h-bar\"", true},
    {215, u"url(menu.htm)", "url \"http://site/menu.htm\"", true},
    {216, u"my-set", "\"my-set\"", true},
    {217, u"base-set", "undef", false},
    {218, u"none", "enum appearance 1", true},
    // In the order the setter reads (top, right, bottom, left), so that it reads it back.
    {219, u"1px 2px 3px 4px", "[0: len 1000/u7, len 2000/u7, len 3000/u7, len 4000/u7]", true},
    {220, u"files", "\"files\"", false},  // read back as a selector string, which names no drop kind
    {221, u"copy-move", "undef", false},
    {222, u"append", "undef", false},
    // A gradient's value form is its call name alone (no arguments), which the setter refuses (a
    // gradient call needs three arguments); a gradient is written back as the object itself.
    {241, u"linear-gradient(to right, red, blue)", "linear-gradient()", false},
    {242, u"radial-gradient(circle, red, blue)", "radial-gradient()", false},
    {243, u"left-to-right", "undef", false},
    // The two points as integers: the reader takes the position words only.
    {244, u"top-left bottom-right", "[0: int 7, int 3]", false},
    {247, u"150%", "float 1.5", true},
};

TEST(PropertySetter, EveryIdReadsBackWhatItWrote) {
  setter f;
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.id) + " " + html::css_property_name(r.id).c_str());
    html::style a;
    EXPECT_TRUE(f.set(a, r.id, r.text));
    tool::value read = setter::get(a, r.id);
    EXPECT_EQ(show(read), r.read);
    if (!r.round) continue;
    html::style b;
    EXPECT_TRUE(f.set_value(b, r.id, read));
    EXPECT_TRUE(a.equals(b)) << show(setter::get(b, r.id));
  }
}

TEST(PropertySetter, IdsWithoutABranchAnswerFalse) {
  setter f;
  const int32_t none[] = {28, 59, 60, 61, 62, 63, 69, 168, 169, 170, 171, 193, 223, 230, 240, 245, 246, 248, 5000};
  for (int32_t id : none) {
    html::style s;
    EXPECT_FALSE(f.set(s, id, u"1px")) << id;
    EXPECT_TRUE(s.equals(html::style())) << id;
    EXPECT_EQ(show(setter::get(s, id)), "undef") << id;
  }
  // An empty list answers true for every id, with or without a branch, and changes nothing.
  for (int32_t id : {1, 28, 172, 300}) {
    html::style s;
    EXPECT_TRUE(html::property_setter(f.doc, &s, id, {}, nullptr)) << id;
    EXPECT_TRUE(s.equals(html::style())) << id;
  }
  // flow answers its reader's result.
  html::style s;
  EXPECT_FALSE(f.set(s, "flow", u"sideways"));
  EXPECT_TRUE(f.set(s, "flow", u"h-flow"));
  EXPECT_EQ(setter::got(s, "flow"), "enum flow 3");
  // A grid keeps its call; a keyword after it drops the call.
  EXPECT_TRUE(f.set(s, "flow", u"grid(1, 2)"));
  EXPECT_EQ(setter::got(s, "flow"), "grid(int 1, int 2)");
  EXPECT_TRUE(f.set(s, "flow", u"vertical"));
  EXPECT_EQ(setter::got(s, "flow"), "enum flow 1");
}

TEST(PropertySetter, KeywordFamiliesKeepOrReset) {
  setter f;
  struct {
    const char* name;
    const char16_t* first;
    const char* after_bad;  // after the first value and then "foo"
  } cases[] = {
      {"direction", u"rtl", "enum direction 1"},
      {"display", u"block", "enum display 3"},
      {"visibility", u"hidden", "enum visibility 1"},
      {"white-space", u"pre", "undef"},
      {"position", u"fixed", "undef"},
      {"text-align", u"center", "undef"},
      {"border-top-style", u"solid", "undef"},
  };
  for (const auto& c : cases) {
    html::style s;
    EXPECT_TRUE(f.set(s, c.name, c.first));
    EXPECT_TRUE(f.set(s, c.name, u"foo"));
    EXPECT_EQ(setter::got(s, c.name), c.after_bad) << c.name;
  }
  // font-variant-caps keeps too; the getter does not read it.
  html::style s;
  f.set(s, "font-variant-caps", u"small-caps");
  f.set(s, "font-variant-caps", u"foo");
  EXPECT_EQ(s.font_variant_caps, 1);
  // 'INHERIT' for any keyword gives the inherit marker back.
  f.set(s, "display", u"INHERIT");
  EXPECT_EQ(setter::got(s, "display"), "null/ffff");
}

TEST(PropertySetter, ValueRules) {
  setter f;
  struct {
    const char* name;
    const char16_t* text;
    const char* read;
  } cases[] = {
      {"color", u"currentcolor", "undef"},
      {"color", u"inherit", "color c001000000000000"},
      {"line-height", u"1.5", "len 150000/u3"},
      {"width", u"10", "len 10000/u13"},
      {"width", u"10.6", "len 11000/u13"},
      {"stroke-width", u"2", "len 2000/u14"},
      {"opacity", u"2", "float 1"},
      {"opacity", u"inherit", "null/ffff"},
      {"opacity", u"5px", "undef"},
      {"opacity", u"1e30", "float 1"},
      {"opacity", u"-3", "float 0"},
      {"z-index", u"auto", "int 0"},
      {"tab-size", u"2.7", "int 2"},
      {"stroke-miterlimit", u"none", "undef"},
      {"letter-spacing", u"normal", "len 0/u23"},
      {"zoom", u"2", "float 2"},
      {"zoom", u"1px", "undef"},
      {"min-width", u"foo", "undef"},
      {"stroke-dasharray", u"4px 2px", "undef"},
      {"animation-iteration-count", u"foo", "undef"},
      {"animation-duration", u"1e10s", "int 2147483647"},
      {"animation-delay", u"foo", "undef"},
  };
  for (const auto& c : cases) {
    html::style s;
    EXPECT_TRUE(f.set(s, c.name, c.text));
    EXPECT_EQ(setter::got(s, c.name), c.read) << c.name << ": " << tool::string(tool::wchars(c.text)).c_str();
  }
  // opacity stores the byte: 0.5 is 127.
  html::style s;
  f.set(s, "opacity", u"0.5");
  EXPECT_EQ(s.opacity, 127u);
  // A fresh length replaces min-width: a bad value clears an earlier one.
  f.set(s, "min-width", u"5px");
  f.set(s, "min-width", u"foo");
  EXPECT_FALSE(s.min_width.is_set());
  // A side colour changes only when a colour results.
  f.set(s, "border-top-color", u"red");
  f.set(s, "border-top-color", u"10px");
  EXPECT_EQ(setter::got(s, "border-top-color"), "color ff");
}

// The keyword readers of the properties the getter does not read back (or reads in a form of its
// own): the fields each declaration leaves, as "a b" for two fields.
TEST(PropertySetter, KeywordReadersWriteTheirFields) {
  setter f;
  using field_text = std::string (*)(const html::style&);
  struct {
    const char* name;
    const char16_t* first;
    const char16_t* second;  // applied after the first, or null
    field_text read;
    const char* expected;
  } cases[] = {
      {"font-variant", u"small-caps no-contextual", nullptr,
       [](const html::style& s) { return std::to_string(s.font_variant_ligatures) + " " + std::to_string(s.font_variant_caps); },
       "8 1"},
      {"text-decoration", u"underline wavy red 2px", nullptr,
       [](const html::style& s) {
         return std::to_string(s.text_decoration_line) + " " + std::to_string(s.text_decoration_style) + " " +
                show(s.text_decoration_color.to_value()) + " " + show(s.text_decoration_thickness.to_value());
       },
       "1 4 color ff len 2000/u7"},
      // A style alone sets the line to underline; a bad item stops after the items before it.
      {"text-decoration", u"dotted", nullptr,
       [](const html::style& s) { return std::to_string(s.text_decoration_line) + " " + std::to_string(s.text_decoration_style); },
       "1 2"},
      {"text-decoration", u"overline foo", nullptr,
       [](const html::style& s) { return std::to_string(s.text_decoration_line) + " " + std::to_string(s.text_decoration_style); },
       "2 -2147483648"},
      {"background-attachment", u"fixed", u"sticky",
       [](const html::style& s) { return std::to_string(s.background.attachment); }, "1"},
      {"foreground-attachment", u"local", nullptr,
       [](const html::style& s) { return std::to_string(s.foreground.attachment); }, "2"},
      {"page-break-inside", u"150%", nullptr, [](const html::style& s) { return std::to_string(s.page_break_inside); },
       "100"},
      {"page-break-before", u"always", u"sometimes",
       [](const html::style& s) { return std::to_string(s.page_break_before); }, "0"},
      {"draggable", u"none", nullptr, [](const html::style& s) { return std::to_string(s.draggable); }, "0"},
      {"draggable", u"only-move", u"inherit", [](const html::style& s) { return std::to_string(s.draggable); },
       "-2147483647"},
      {"drop", u"replace", u"none", [](const html::style& s) { return std::to_string(s.drop); }, "4"},
      // Bits 0-2 (margin) and 9-14 (both background parts) hold mode 3; the rest 0.
      {"mapping", u"left-to-right(margin, background)", nullptr,
       [](const html::style& s) { return std::to_string(s.mapping); }, "13827"},
      {"popup-position", u"bottom-right", nullptr,
       [](const html::style& s) { return std::to_string(s.popup_position[0]) + " " + std::to_string(s.popup_position[1]); },
       "-2147483648 3"},
      {"popup-position", u"none", u"top-left nowhere",
       [](const html::style& s) { return std::to_string(s.popup_position[0]) + " " + std::to_string(s.popup_position[1]); },
       "0 0"},
  };
  for (const auto& c : cases) {
    html::style s;
    EXPECT_TRUE(f.set(s, c.name, c.first));
    if (c.second) {
      EXPECT_TRUE(f.set(s, c.name, c.second));
    }
    EXPECT_EQ(c.read(s), c.expected) << c.name << ": " << tool::string(tool::wchars(c.first)).c_str();
  }
}

TEST(PropertySetter, CursorFloatAndTransformReads) {
  setter f;
  html::style s;
  // "no-drop" is stock cursor 10, read back by its name; an unknown word leaves the cursor.
  f.set(s, "cursor", u"no-drop");
  EXPECT_EQ(s.cursor.ptr(), gool::cursor::stock(10));
  EXPECT_EQ(setter::got(s, "cursor"), "name no");
  f.set(s, "cursor", u"progress");
  EXPECT_EQ(setter::got(s, "cursor"), "name no");
  // The inherit cursor reads as the inherit marker; stock 16 (none) has no name nor URL.
  f.set(s, "cursor", u"inherit");
  EXPECT_EQ(s.cursor.ptr(), gool::cursor::inherit());
  f.set(s, "cursor", u"none");
  EXPECT_EQ(s.cursor.ptr(), gool::cursor::stock(16));
  EXPECT_EQ(setter::got(s, "cursor"), "undef");
  // A quoted float is stored as the string it is; an unknown name leaves the field.
  f.set(s, "float", u"\"left\"");
  EXPECT_EQ(setter::got(s, "float"), "\"left\"");
  f.set(s, "float", u"right");
  f.set(s, "float", u"middle");
  EXPECT_EQ(setter::got(s, "float"), "enum float 2");
  // A transform that does not read replaces the list with none; "none" is the empty list.
  f.set(s, "transform", u"scale(2)");
  f.set(s, "transform", u"spin(1)");
  EXPECT_FALSE(s.transform_list);
  EXPECT_EQ(setter::got(s, "transform"), "undef");
  f.set(s, "transform", u"none");
  ASSERT_TRUE(s.transform_list);
  EXPECT_EQ(setter::got(s, "transform"), "[0:]");
}

TEST(PropertySetter, GradientsWriteBackAsObjects) {
  setter f;
  for (const char* name : {"background-gradient", "foreground-gradient"}) {
    html::style a, b;
    f.set(a, name, u"linear-gradient(left, red, blue 40%, green)");
    const tool::handle<html::gradient>& held = std::string(name) == "background-gradient" ? a.background_gradient
                                                                                           : a.foreground_gradient;
    ASSERT_TRUE(held) << name;
    EXPECT_TRUE(f.set_value(b, html::css_property_id(name), tool::value::make_resource(held)));
    EXPECT_TRUE(a.equals(b)) << name;
    // The bare call the getter answers leaves the field as it was.
    EXPECT_TRUE(f.set_value(b, html::css_property_id(name), setter::get(a, html::css_property_id(name))));
    EXPECT_TRUE(a.equals(b)) << name;
  }
}

TEST(PropertySetter, SharedFields) {
  setter f;
  html::style s;
  f.set(s, "stop-color", u"red");
  EXPECT_EQ(setter::got(s, "stroke"), "color ff");
  f.set(s, "stroke", u"blue");
  EXPECT_EQ(setter::got(s, "stop-color"), "color ff0000");
  f.set(s, "stroke-opacity", u"0.2");
  EXPECT_EQ(setter::got(s, "stop-opacity"), "float 0.2");
  f.set(s, "horizontal-align", u"center");
  EXPECT_EQ(setter::got(s, "content-horizontal-align"), "enum text-align 2");
  f.set(s, "content-horizontal-align", u"right");
  EXPECT_EQ(setter::got(s, "horizontal-align"), "enum text-align 3");
}

TEST(PropertyGetter, ByName) {
  setter f;
  html::style s;
  f.set(s, "margin-left", u"3px");
  EXPECT_EQ(show(html::get_property(s, "margin-left")), "len 3000/u7");
  EXPECT_EQ(show(html::get_property(s, "margin")), "undef");
  EXPECT_EQ(show(html::get_property(s, "")), "undef");
  html::style_sink sink(f.doc, &s);
  sink.set_custom_property("--my-var", tool::value(7));
  EXPECT_EQ(show(html::get_property(s, "--my-var")), "int 7");
  EXPECT_EQ(show(html::get_property(s, "--other")), "undef");
  // An unknown name is registered and reads undefined.
  size_t before = html::css_property_count();
  EXPECT_EQ(show(html::get_property(s, "getter-test-unknown")), "undef");
  EXPECT_EQ(html::css_property_count(), before + 1);
  EXPECT_EQ(html::css_property_id("getter-test-unknown"), int32_t(before));
}

}  // namespace
